/*
 * Runs concurrency trials against the database. Each trial writes a fresh service order with the
 * rows its scenario needs and starts one terminal process per bay with the action to perform. It
 * releases them all at one shared instant, reads the database back and records which invariants
 * the outcome broke. Terminals report over tab-separated tagged lines on standard output and
 * receive a single GO line on standard input. runTrial takes the fixed path prepare, reachNodes,
 * startTerminals, GO, finishTerminals, checks, tally and removeOrder; run repeats it into one
 * Result and report formats a list of Results. When node ports are given, terminals are spread
 * over the nodes and every admin read waits for the cluster's earlier writes.
 */
#include "StressRun.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <memory>
#include <stdexcept>

namespace Stress
{

namespace
{

// Both texts are compared exactly with the text of MSG lines: the first announces a concluded
// order, the second tells a terminal that its problem is already being run.
const QString pickup = QStringLiteral("Veículo já pode ser entrege ao cliente");
const QString alreadyRunning = QStringLiteral("Este serviço já está sendo executado");

// Terminals get ready one after another on a machine with few processors;
// a trial whose terminals take longer than these is a failure, not a wait.
constexpr int readyTimeoutMs = 90000;
// One budget shared by all terminals of a trial, counted from the start of finishTerminals, not
// per terminal.
constexpr int actionTimeoutMs = 120000;
// Between the last terminal reporting ready and the release: time for each
// to read its release line and go to sleep until the instant.
constexpr int releaseMarginMs = 150;
// The drop range when no trial without drops has run for the scenario.
constexpr int defaultStatementsPerAction = 10;

// One MSG line: the dialog kind, such as Error or Question, and its text after unescapeField.
struct Message {
    QString kind;
    QString text;
};

// Sorts its own copy, so lists that hold the same items in any order give the same text; for
// example 4,1,2 gives [1,2,4]. checkStart compares lists this way.
QString quotedList(QStringList items)
{
    std::sort(items.begin(), items.end());
    return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
}

// An open service order of customer 1 that every board lists.
QString orderRow(int order)
{
    // Status A, with its dates relative to today; checkFinish expects an unconcluded order to
    // still look exactly like this row.
    return QStringLiteral("insert into pedido (numped, codcli, dtpedido, dtprevisao, status, tipopedido, tipoos,"
                          " marca, modelo, placa, cor, ano) values (%1, 1, curdate() - interval 1 day,"
                          " curdate() + interval 2 day, 'A', 'N', 'S', 'VW', 'GOL 1.0 G5', 'ABC1D23', 'PRATA', 2015)")
        .arg(order);
}

} // namespace

// One terminal process and what it printed.
struct Runner::Terminal {
    // Zero-based position in the trial; user, name, bay and database port are all derived from it.
    int index = 0;
    QString action;
    int problem = 0;
    int product = 0;
    // Created and started in startTerminals; owning it here ties the process's lifetime to the
    // trial.
    std::unique_ptr<QProcess> process;
    // Bytes read but not yet ended by a newline; readOutput keeps an incomplete last line here
    // until the rest arrives.
    QByteArray pending;

    bool ready = false;
    bool done = false;
    QString failure;
    QList<Message> messages;
    // Statement number at which the session was killed, from a KILL line; zero means the
    // connection was not dropped.
    int killedAt = 0;
    QString killedBefore;
    // Statements the action ran, from a STATEMENTS line; -1 until reported.
    int statements = -1;
    // Time of the PRESSED line in ms since the epoch; zero when none came, which keeps the
    // terminal out of the trial's spread.
    qint64 pressedAt = 0;

    // Who the terminal is logged in as: each its own user and bay.
    int userCode() const { return 101 + index; }
    // Index 0 gives user 101 "MECÂNICO 01" in bay 1 "BOX 01 - MECANICA"; numbers are zero-padded
    // to two digits.
    QString userName() const { return QStringLiteral("MECÂNICO %1").arg(index + 1, 2, 10, QLatin1Char('0')); }
    int bay() const { return index + 1; }
    QString bayName() const { return QStringLiteral("BOX %1 - MECANICA").arg(bay(), 2, 10, QLatin1Char('0')); }
    QString label() const { return QStringLiteral("terminal %1").arg(index + 1); }

    // Exact match against the text of every dialog the terminal showed.
    bool showed(const QString &text) const
    {
        return std::any_of(messages.cbegin(), messages.cend(), [&text](const Message &m) { return m.text == text; });
    }
    bool showedError() const
    {
        return std::any_of(
            messages.cbegin(), messages.cend(), [](const Message &m) { return m.kind == QLatin1String("Error"); });
    }
    // Set only when a KILL line carried a positive statement number.
    bool dropped() const { return killedAt > 0; }

    // Parses complete lines only. The first tab-separated field is the tag; fields missing from a
    // short line read as empty through value(), and unknown tags are ignored. It can be called
    // repeatedly as output arrives.
    void readOutput()
    {
        pending += process->readAllStandardOutput();
        int end = 0;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            const QStringList fields = line.split(QLatin1Char('\t'));
            const QString &tag = fields.first();
            if (tag == QLatin1String("READY"))
                ready = true;
            else if (tag == QLatin1String("DONE"))
                done = true;
            else if (tag == QLatin1String("FAIL"))
                failure = unescapeField(fields.value(1));
            else if (tag == QLatin1String("MSG"))
                messages.append({ fields.value(1), unescapeField(fields.value(2)) });
            else if (tag == QLatin1String("KILL")) {
                // The KILL line carries the statement number and the escaped text of the statement
                // the kill came before.
                killedAt = fields.value(1).toInt();
                killedBefore = unescapeField(fields.value(2));
            } else if (tag == QLatin1String("STATEMENTS"))
                statements = fields.value(1).toInt();
            else if (tag == QLatin1String("PRESSED"))
                pressedAt = fields.value(1).toLongLong();
        }
    }

    // Joins the last four lines of standard error with " | ". Reading consumes what was buffered,
    // so a later call returns only newer output.
    QString errorTail() const
    {
        const QStringList lines = QString::fromUtf8(process->readAllStandardError()).split(QLatin1Char('\n'));
        return lines.mid(qMax(0, lines.size() - 4)).join(QLatin1String(" | "));
    }
};

// One trial: its order, its terminals and the invariants it broke.
struct Runner::Trial {
    // Built afresh for each trial by runTrial and discarded at its end.
    Scenario scenario;
    int order = 0;
    std::vector<Terminal> terminals;
    // The start scenario: the items that were unprinted before the release.
    QStringList unprintedProducts;
    // Maps an invariant's text to the details of each breach. Keying by invariant lets runTrial
    // count a trial once per invariant, however many breaches it had.
    QMap<QString, QStringList> broken;

    void broke(const QString &invariant, const QString &detail)
    {
        // Each detail is prefixed with the order number, for example "OS 7: terminal 2 ...".
        broken[invariant].append(QStringLiteral("OS %1: %2").arg(order).arg(detail));
    }
};

// Writes the target's sys.txt first; the cluster set-up below happens only when node ports are
// given.
Runner::Runner(const QSqlDatabase &admin, const Target &target, quint32 seed, const QList<int> &nodePorts)
    : admin_(admin)
    , target_(target)
    , nodePorts_(nodePorts)
    , random_(seed)
{
    target_.writeSysTxt();

    // A cluster node applies what other nodes committed a little later; a
    // causal read waits until it has applied every write the cluster ordered
    // before the read.
    if (nodePorts_.isEmpty())
        return;
    // The admin session is made causal too, so the checks read what terminals committed on any
    // node.
    exec(QStringLiteral("set session wsrep_sync_wait = 1"));
    for (const int port : std::as_const(nodePorts_)) {
        // Each node connection is named after its port. A failure to open it or to set the causal
        // wait throws, naming the port and both errors.
        QSqlDatabase node
            = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("stress-node-%1").arg(port));
        node.setHostName(target_.host);
        node.setPort(port);
        node.setUserName(target_.user);
        node.setPassword(target_.password);
        node.setDatabaseName(target_.database);
        QSqlQuery causal(node);
        if (!node.open() || !causal.exec(QStringLiteral("set session wsrep_sync_wait = 1")))
            throw std::runtime_error(QStringLiteral("cannot reach the node on port %1: %2")
                                         .arg(port)
                                         .arg(node.lastError().text() + causal.lastError().text())
                                         .toStdString());
        nodes_ << node;
    }
}

// Closes every node connection and drops the handles before removeDatabase, since Qt warns and
// keeps the connection while a QSqlDatabase copy of it is still alive.
Runner::~Runner()
{
    QStringList names;
    for (QSqlDatabase &node : nodes_) {
        names << node.connectionName();
        node.close();
    }
    nodes_.clear();
    for (const QString &name : std::as_const(names))
        QSqlDatabase::removeDatabase(name);
}

int Runner::terminalPort(int index) const
{
    // Without nodes every terminal uses the target's port; with nodes they go round-robin, so with
    // three nodes terminal index 4 gets the second one (4 % 3 = 1).
    return nodePorts_.isEmpty() ? target_.port : nodePorts_.at(index % nodePorts_.size());
}

// Waits until every node has the rows written so far.
void Runner::reachNodes()
{
    // A trivial read per node; with the causal wait set, it returns only once that node has
    // applied the rows written for the trial.
    for (const QSqlDatabase &node : std::as_const(nodes_)) {
        QSqlQuery query(node);
        if (!query.exec(QStringLiteral("select 1 from pedido limit 1")))
            throw std::runtime_error(query.lastError().text().toStdString());
    }
}

QList<Scenario> Runner::scenarios()
{
    return { Scenario::FinishLastTwo, Scenario::FinishLastEight, Scenario::StartSame, Scenario::RequestEight };
}

QString Runner::title(Scenario scenario, bool drops)
{
    QString name;
    switch (scenario) {
    case Scenario::FinishLastTwo:
        name = QStringLiteral("2 bays finish the last 2 problems");
        break;
    case Scenario::FinishLastEight:
        name = QStringLiteral("8 bays finish the last 8 problems");
        break;
    case Scenario::StartSame:
        name = QStringLiteral("2 bays start the same problem");
        break;
    case Scenario::RequestEight:
        name = QStringLiteral("8 bays request parts, one problem");
        break;
    }
    // Trials with drops get ", drop" appended, so the two runs of one scenario report separately.
    return drops ? name + QStringLiteral(", drop") : name;
}

// Matches the server's deadlock and lock-wait-timeout messages anywhere in a dialog's text,
// ignoring case.
bool Runner::isLockDialog(const QString &text)
{
    return text.contains(QLatin1String("Deadlock found"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("Lock wait timeout"), Qt::CaseInsensitive);
}

// Runs on the admin connection and throws with the server's error and the statement attached; a
// trial never goes on after a failed set-up write.
void Runner::exec(const QString &statement)
{
    QSqlQuery query(admin_);
    if (!query.exec(statement))
        throw std::runtime_error((query.lastError().text() + QStringLiteral("\n-- in: ") + statement).toStdString());
}

// Returns every row as strings. NULL becomes the text "<null>", so checks can tell it apart from
// the empty string that coalesce produces.
QList<QStringList> Runner::rows(const QString &statement)
{
    QSqlQuery query(admin_);
    if (!query.exec(statement))
        throw std::runtime_error((query.lastError().text() + QStringLiteral("\n-- in: ") + statement).toStdString());
    QList<QStringList> result;
    while (query.next()) {
        QStringList row;
        for (int i = 0; i < query.record().count(); ++i)
            row << (query.value(i).isNull() ? QStringLiteral("<null>") : query.value(i).toString());
        result << row;
    }
    return result;
}

// Writes the rows the trials refer to: one specialty, eight bays, one employee, one customer and
// the products the scenarios use.
void Runner::loadWorkshop()
{
    exec(QStringLiteral("insert into cadespecialidade (codespecialidade, especialidade) values (1, 'MECÂNICA')"));
    // A Terminal is used here only to derive each index's bay number and name, so the bays match
    // exactly what the terminals log in with.
    Terminal terminal;
    for (int index = 0; index < 8; ++index) {
        terminal.index = index;
        exec(QStringLiteral("insert into cadbox (codbox, descricao, codespecialidade) values (%1, '%2', 1)")
                 .arg(terminal.bay())
                 .arg(terminal.bayName()));
    }
    exec(QStringLiteral("insert into cadfunc (codfunc, nome, funcao, CodBox) values (1, 'JOSÉ CARLOS DA SILVA',"
                        " 'MECÂNICO', 1)"));
    exec(QStringLiteral("insert into cadcliente (codcli, cliente) values (1, 'MARIA APARECIDA DOS SANTOS')"));
    // Products 1 to 4 are the start scenario's items; 11 to 18 are requested.
    exec(QStringLiteral("insert into cadprod (codprod, descricao, referencia, und, revenda, qtestoque, punit) values"
                        " (1, 'ÓLEO MOTOR 5W30 1L', 'OL5W30', 'LT', 'S', 40, 42.9),"
                        " (2, 'FILTRO DE ÓLEO PSL55', 'PSL55', 'UN', 'S', 12, 32.5),"
                        " (3, 'MÃO DE OBRA - TROCA DE ÓLEO', 'MO-OLEO', 'SV', 'N', 0, 80),"
                        " (4, 'PASTILHA DE FREIO DIANTEIRA', 'PF-D', 'JG', 'S', 6, 189.9)"));
    // Requested parts 11 to 18, each priced at 1.5 times its code; for example 11 costs 16.5.
    for (int code = 11; code <= 18; ++code) {
        exec(QStringLiteral("insert into cadprod (codprod, descricao, referencia, und, revenda, qtestoque, punit)"
                            " values (%1, 'PEÇA %1', 'P%1', 'UN', 'S', 10, %2)")
                 .arg(code)
                 .arg(code * 1.5));
    }
}

// Deletes the trial order's rows from all five tables, so the next trial sees nothing of this one.
void Runner::removeOrder(int order)
{
    for (const QString &table : { QStringLiteral("pedido"), QStringLiteral("problemaitens"),
             QStringLiteral("pedidoitens"), QStringLiteral("imprimir"), QStringLiteral("solicitacaoitens") })
        exec(QStringLiteral("delete from %1 where numped=%2").arg(table).arg(order));
}

// The order has one problem finished earlier and one open problem per
// terminal, each started by that terminal's bay, with a printed item.
void Runner::prepareFinish(Trial &trial, int terminals)
{
    exec(orderRow(trial.order));
    // Problem numbers are derived from the order number: the finished problem is order*10 and
    // terminal i's problem is order*10+1+i. For example, order 5 with two terminals gives 50, 51
    // and 52, and eight terminals still fit within the order's ten numbers.
    exec(QStringLiteral("insert into problemaitens (codproblema, numped, descricao, codespecialidade, status, codusur,"
                        " usuario, dtinicio, hrinicio, codusurFim, usuarioFim, dtfim, hrfim, CodBox) values"
                        " (%1, %2, 'REVISÃO DOS 30.000 KM', 1, 'F', 1, 'JOSÉ', curdate(), '08:00:00', 1, 'JOSÉ',"
                        " curdate(), '09:00:00', 1)")
             .arg(trial.order * 10)
             .arg(trial.order));
    for (int index = 0; index < terminals; ++index) {
        Terminal terminal;
        terminal.index = index;
        terminal.action = QStringLiteral("finish");
        terminal.problem = trial.order * 10 + 1 + index;
        // Status M, with the start fields of the terminal's own user and bay and none of the
        // finish fields; checkFinish's untouched row is exactly this state.
        exec(QStringLiteral("insert into problemaitens (codproblema, numped, descricao, codespecialidade, status,"
                            " codusur, usuario, dtinicio, hrinicio, CodBox) values (%1, %2, 'PROBLEMA %3', 1, 'M', %4,"
                            " '%5', curdate(), '08:30:00', %6)")
                 .arg(terminal.problem)
                 .arg(trial.order)
                 .arg(index + 1)
                 .arg(terminal.userCode())
                 .arg(terminal.userName())
                 .arg(terminal.bay()));
        // The product cycles through 1 to 4 by index, and the item is already printed ('S').
        exec(QStringLiteral("insert into pedidoitens (numped, codprod, codproblema, codfunc, impresso, qt, ptabela,"
                            " punit, codbox) values (%1, %2, %3, 1, 'S', 1, 100, 90, %4)")
                 .arg(trial.order)
                 .arg(1 + index % 4)
                 .arg(terminal.problem)
                 .arg(terminal.bay()));
        trial.terminals.push_back(std::move(terminal));
    }
}

// One unstarted problem with four items, three of them unprinted, with and
// without an employee.
void Runner::prepareStart(Trial &trial)
{
    const int problem = trial.order * 10 + 1;
    exec(orderRow(trial.order));
    exec(QStringLiteral("insert into problemaitens (codproblema, numped, descricao, codespecialidade, CodBox) values"
                        " (%1, %2, 'BARULHO NA SUSPENSÃO DIANTEIRA', 1, 0)")
             .arg(problem)
             .arg(trial.order));
    // Products 1, 2 and 4 are unprinted, with employee 1, employee 0 and a null employee
    // respectively; product 3 is printed, and no item has a bay yet.
    exec(QStringLiteral("insert into pedidoitens (numped, codprod, codproblema, codfunc, impresso, qt, ptabela, punit)"
                        " values (%1, 1, %2, 1, 'N', 4, 50, 42.9), (%1, 2, %2, 0, 'N', 1, 35, 32.5),"
                        " (%1, 3, %2, 1, 'S', 1, 80, 80), (%1, 4, %2, null, 'N', 2, 199, 189.9)")
             .arg(trial.order)
             .arg(problem));
    trial.unprintedProducts = QStringList { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4") };
    // Two terminals, users 101 and 102 in bays 1 and 2, race to start the same problem.
    for (int index = 0; index < 2; ++index) {
        Terminal terminal;
        terminal.index = index;
        terminal.action = QStringLiteral("start");
        terminal.problem = problem;
        trial.terminals.push_back(std::move(terminal));
    }
}

// One started problem; each terminal requests its own product.
void Runner::prepareRequests(Trial &trial)
{
    const int problem = trial.order * 10 + 1;
    exec(orderRow(trial.order));
    // Already started by user 101 in bay 1, which is also terminal 0's user.
    exec(QStringLiteral("insert into problemaitens (codproblema, numped, descricao, codespecialidade, status, codusur,"
                        " usuario, dtinicio, hrinicio, CodBox) values (%1, %2, 'FREIO FAZENDO BARULHO', 1, 'M', 101,"
                        " 'MECÂNICO 01', curdate(), '08:30:00', 1)")
             .arg(problem)
             .arg(trial.order));
    for (int index = 0; index < 8; ++index) {
        Terminal terminal;
        terminal.index = index;
        terminal.action = QStringLiteral("request");
        terminal.problem = problem;
        // Terminal i requests product 11+i, so each request row can be traced back to its
        // terminal.
        terminal.product = 11 + index;
        trial.terminals.push_back(std::move(terminal));
    }
}

void Runner::startTerminals(Trial &trial)
{
    // One environment, changed only in the database port before each start.
    QProcessEnvironment environment = target_.environment();

    for (Terminal &terminal : trial.terminals) {
        environment.insert(QStringLiteral("MECAVANT_DB_PORT"), QString::number(terminalPort(terminal.index)));
        terminal.process = std::make_unique<QProcess>();
        terminal.process->setProcessEnvironment(environment);
        QStringList arguments { QStringLiteral("--action"), terminal.action, QStringLiteral("--order"),
            QString::number(trial.order), QStringLiteral("--problem"), QString::number(terminal.problem),
            QStringLiteral("--user-code"), QString::number(terminal.userCode()), QStringLiteral("--user-name"),
            terminal.userName(), QStringLiteral("--bay"), QString::number(terminal.bay()), QStringLiteral("--bay-name"),
            terminal.bayName() };
        if (terminal.product > 0)
            arguments << QStringLiteral("--product") << QString::number(terminal.product);
        // Every process is started before any is waited on, so they get ready in parallel.
        terminal.process->start(target_.bayProgram, arguments);
    }

    // One clock for all terminals: readyTimeoutMs bounds the whole start-up, not each terminal.
    QElapsedTimer clock;
    clock.start();
    for (Terminal &terminal : trial.terminals) {
        if (!terminal.process->waitForStarted(readyTimeoutMs)) {
            terminal.failure = QStringLiteral("could not start ") + target_.bayProgram;
            continue;
        }
        // Waits until READY or FAIL. When the time is spent, or no more output comes (the process
        // ended or the wait timed out), the terminal fails with the tail of its standard error.
        while (!terminal.ready && terminal.failure.isEmpty()) {
            const int left = int(readyTimeoutMs - clock.elapsed());
            const bool more = left > 0 && terminal.process->waitForReadyRead(left);
            terminal.readOutput();
            if (!more && !terminal.ready) {
                if (terminal.failure.isEmpty())
                    terminal.failure = QStringLiteral("did not get ready: ") + terminal.errorTail();
                break;
            }
        }
    }
}

void Runner::finishTerminals(Trial &trial)
{
    QElapsedTimer clock;
    clock.start();
    for (Terminal &terminal : trial.terminals) {
        QProcess &process = *terminal.process;
        // At least 1 ms even once the budget is spent, since Qt's waitForFinished waits without a
        // limit for -1.
        const int left = int(qMax<qint64>(1, actionTimeoutMs - clock.elapsed()));
        if (process.state() != QProcess::NotRunning && !process.waitForFinished(left)) {
            // The terminal is killed and given 5 s to end, so its exit status and any last output
            // can still be read.
            process.kill();
            process.waitForFinished(5000);
            if (terminal.failure.isEmpty())
                terminal.failure = QStringLiteral("did not finish within %1 s").arg(actionTimeoutMs / 1000);
        }
        // Read after the process ended, so late lines such as DONE, STATEMENTS and PRESSED are not
        // missed.
        terminal.readOutput();
        // An earlier failure is kept. Otherwise the terminal must have printed DONE and exited
        // normally with code 0.
        if (terminal.failure.isEmpty()
            && (!terminal.done || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0))
            terminal.failure = QStringLiteral("ended without finishing (exit %1): %2")
                                   .arg(process.exitCode())
                                   .arg(terminal.errorTail());
    }
}

bool Runner::runTrial(Scenario scenario, bool drops, Result &result)
{
    Trial trial;
    trial.scenario = scenario;
    // Each trial gets a new order number, so its rows never mix with an earlier trial's.
    trial.order = nextOrder_++;
    switch (scenario) {
    case Scenario::FinishLastTwo:
        prepareFinish(trial, 2);
        break;
    case Scenario::FinishLastEight:
        prepareFinish(trial, 8);
        break;
    case Scenario::StartSame:
        prepareStart(trial);
        break;
    case Scenario::RequestEight:
        prepareRequests(trial);
        break;
    }

    // Terminals may read from other nodes, so the prepared rows must be there before the terminals
    // load them.
    reachNodes();
    startTerminals(trial);
    int victim = -1;
    int killAt = 0;
    if (drops) {
        // One random terminal is the victim. Its kill point lies between 1 and the largest
        // statement count seen in drop-free trials of the scenario, or 10 before any such trial; a
        // maximum of 14 gives 1 to 14.
        victim = int(random_.bounded(quint32(trial.terminals.size())));
        killAt = 1 + int(random_.bounded(quint32(statementsPerAction_.value(scenario, defaultStatementsPerAction))));
    }
    // One release instant for all, once the slowest is ready.
    const qint64 release = QDateTime::currentMSecsSinceEpoch() + releaseMarginMs;
    for (size_t i = 0; i < trial.terminals.size(); ++i) {
        Terminal &terminal = trial.terminals[i];
        // Terminals that already ended get no GO line.
        if (terminal.process->state() == QProcess::NotRunning)
            continue;
        // GO carries the release instant in ms since the epoch and the kill point, which is zero
        // for every terminal but the victim.
        terminal.process->write(QStringLiteral("GO %1 %2\n").arg(release).arg(int(i) == victim ? killAt : 0).toUtf8());
        terminal.process->waitForBytesWritten(5000);
        // Closing standard input right after the single line means the terminal gets no further
        // input.
        terminal.process->closeWriteChannel();
    }
    finishTerminals(trial);

    checkCommon(trial);
    switch (scenario) {
    case Scenario::FinishLastTwo:
    case Scenario::FinishLastEight:
        checkFinish(trial);
        break;
    case Scenario::StartSame:
        checkStart(trial);
        break;
    case Scenario::RequestEight:
        checkRequests(trial);
        break;
    }

    qint64 first = 0;
    qint64 last = 0;
    for (const Terminal &terminal : trial.terminals) {
        // Only trials without drops feed the drop range used by later trials with drops.
        if (!drops)
            statementsPerAction_[scenario] = qMax(statementsPerAction_.value(scenario), terminal.statements);
        if (terminal.dropped()) {
            ++result.drops;
            // Numbers (order, problem, bay) vary between trials; the statement does not.
            ++result.dropPlaces[QString(terminal.killedBefore)
                                    .replace(QRegularExpression(QStringLiteral("\\d+")), QStringLiteral("N"))];
        }
        for (const Message &message : terminal.messages) {
            if (message.kind == QLatin1String("Question"))
                ++result.questions;
            else
                ++result.dialogs[message.kind + QStringLiteral(": ") + message.text];
        }
        if (terminal.pressedAt > 0) {
            // The spread is the latest PRESSED time minus the earliest, over the terminals that
            // reported one; 1000 and 1012 give 12 ms.
            first = first == 0 ? terminal.pressedAt : qMin(first, terminal.pressedAt);
            last = qMax(last, terminal.pressedAt);
        }
    }
    if (first > 0)
        result.spreads << last - first;
    // Each broken invariant counts once per trial; at most three example details per invariant are
    // kept across all trials of the run.
    for (auto it = trial.broken.cbegin(); it != trial.broken.cend(); ++it) {
        ++result.broken[it.key()];
        QStringList &examples = result.examples[it.key()];
        for (const QString &detail : it.value()) {
            if (examples.size() < 3)
                examples << detail;
        }
    }
    // Removed whatever the outcome, after the checks have read it.
    removeOrder(trial.order);
    // A trial holds when it broke no invariant.
    return trial.broken.isEmpty();
}

// Runs the trials one after another into one Result. elapsedMs covers all of them, including
// set-up, checks and clean-up.
Result Runner::run(Scenario scenario, bool drops, int trials)
{
    Result result;
    result.name = title(scenario, drops);
    result.withDrops = drops;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < trials; ++i) {
        ++result.trials;
        if (runTrial(scenario, drops, result))
            ++result.held;
    }
    result.elapsedMs = clock.elapsed();
    return result;
}

// Every terminal ran its action to the end; no deadlock or lock-wait dialog
// anywhere; an error dialog only on the terminal whose session was killed.
void Runner::checkCommon(Trial &trial)
{
    for (const Terminal &terminal : trial.terminals) {
        if (!terminal.failure.isEmpty())
            trial.broke(QStringLiteral("every terminal runs its action to the end"),
                terminal.label() + QStringLiteral(" ") + terminal.failure);
        for (const Message &message : terminal.messages) {
            // A lock dialog counts against every terminal, including the dropped one. An Error
            // dialog is allowed only on the terminal whose session was killed.
            if (isLockDialog(message.text))
                trial.broke(QStringLiteral("no deadlock or lock-wait dialog"),
                    terminal.label() + QStringLiteral(": ") + message.text);
            else if (message.kind == QLatin1String("Error") && !terminal.dropped())
                trial.broke(QStringLiteral("no error dialog where no connection was dropped"),
                    terminal.label() + QStringLiteral(": ") + message.text);
        }
    }
}

// Each problem is finished completely by its terminal or not at all, and a
// terminal that showed no error finished it. The order is concluded (status R
// with every conclusion field and chamarcliente) exactly when no problem is
// left open, and then exactly one terminal, the one recorded as concluding
// it, showed the pickup message; otherwise none did.
void Runner::checkFinish(Trial &trial)
{
    QMap<QString, QStringList> problems;
    // Per problem of the order: number, status, whether dtfim and hrfim are set (1 or 0), and the
    // finishing user's code and name, keyed by problem number.
    for (const QStringList &row : rows(QStringLiteral("select codproblema, coalesce(status, ''), dtfim is not null,"
                                                      " hrfim is not null, coalesce(codusurFim, ''),"
                                                      " coalesce(usuarioFim, '') from problemaitens where numped=%1")
                                           .arg(trial.order)))
        problems.insert(row.first(), row);

    // Counts every problem of the order without dtfim, not only the terminals' problems.
    int open = 0;
    for (const QStringList &row : std::as_const(problems))
        open += row.at(2) == QLatin1String("0") ? 1 : 0;

    for (const Terminal &terminal : trial.terminals) {
        const QStringList row = problems.value(QString::number(terminal.problem));
        if (row.isEmpty()) {
            trial.broke(QStringLiteral("no problem lost"), QStringLiteral("problem %1 is gone").arg(terminal.problem));
            continue;
        }
        // Whether a problem is finished is judged by dtfim alone; the whole row is then compared
        // with the full or the empty form.
        const bool finished = row.at(2) == QLatin1String("1");
        const QStringList complete { QString::number(terminal.problem), QStringLiteral("F"), QStringLiteral("1"),
            QStringLiteral("1"), QString::number(terminal.userCode()), terminal.userName() };
        const QStringList untouched { QString::number(terminal.problem), QStringLiteral("M"), QStringLiteral("0"),
            QStringLiteral("0"), QString(), QString() };
        if (finished && row != complete)
            trial.broke(QStringLiteral("a finished problem is finished completely, by its terminal"),
                QStringLiteral("problem %1: %2").arg(terminal.problem).arg(row.join(QLatin1Char('|'))));
        if (!finished && row != untouched)
            trial.broke(QStringLiteral("an open problem carries nothing of a finish"),
                QStringLiteral("problem %1: %2").arg(terminal.problem).arg(row.join(QLatin1Char('|'))));
        if (!finished && !terminal.showedError())
            trial.broke(QStringLiteral("a terminal that showed no error finished its problem"),
                terminal.label() + QStringLiteral(" left problem %1 open").arg(terminal.problem));
    }

    // The order's status and conclusion fields; value(0) yields an empty list when the order row
    // is gone.
    const QStringList order = rows(QStringLiteral("select coalesce(status, ''), dtconclusaoos = curdate(),"
                                                  " coalesce(usuarioaguardaretirada, ''),"
                                                  " coalesce(codusuarioaguadaretirarada, ''),"
                                                  " coalesce(codfuncfechaos, ''), chamarcliente"
                                                  " from pedido where numped=%1")
                                       .arg(trial.order))
                                  .value(0);
    if (order.isEmpty()) {
        trial.broke(QStringLiteral("no order lost"), QStringLiteral("the order is gone"));
        return;
    }
    const bool concluded = order.at(0) == QLatin1String("R");
    if (open == 0 && !concluded)
        trial.broke(QStringLiteral("an order with no open problem is concluded"),
            QStringLiteral("status %1, chamarcliente %2").arg(order.at(0), order.at(5)));
    if (open > 0 && concluded)
        trial.broke(QStringLiteral("an order with an open problem is not concluded"),
            QStringLiteral("%1 problem(s) open").arg(open));
    // An open order must still be exactly as orderRow wrote it: status A, no conclusion date (the
    // comparison yields NULL, read as <null>), empty conclusion fields and chamarcliente 0.
    if (!concluded
        && order
            != QStringList {
                QStringLiteral("A"), QStringLiteral("<null>"), QString(), QString(), QString(), QStringLiteral("0") })
        trial.broke(QStringLiteral("an open order carries nothing of a conclusion"), order.join(QLatin1Char('|')));

    QList<const Terminal *> announcers;
    for (const Terminal &terminal : trial.terminals) {
        if (terminal.showed(pickup))
            announcers << &terminal;
    }
    if (concluded) {
        // The concluder is the terminal whose user code is in codusuarioaguadaretirarada. The
        // conclusion is complete when the date is today, codfuncfechaos holds the same code,
        // chamarcliente is 1 and usuarioaguardaretirada starts with that terminal's name and " -
        // ".
        const auto concluder = std::find_if(trial.terminals.cbegin(), trial.terminals.cend(),
            [&order](const Terminal &terminal) { return QString::number(terminal.userCode()) == order.at(3); });
        const bool complete = order.at(1) == QLatin1String("1") && order.at(3) == order.at(4)
            && order.at(5) == QLatin1String("1") && concluder != trial.terminals.cend()
            && order.at(2).startsWith(concluder->userName() + QStringLiteral(" - "));
        if (!complete)
            trial.broke(
                QStringLiteral("a concluded order carries every conclusion field"), order.join(QLatin1Char('|')));
        // Exactly one terminal may announce pickup. If the concluder was found, the announcer must
        // be that terminal; otherwise only the count is checked.
        if (announcers.size() != 1)
            trial.broke(QStringLiteral("the pickup message is shown once when the order is concluded"),
                QStringLiteral("shown by %1 terminals").arg(announcers.size()));
        else if (concluder != trial.terminals.cend() && announcers.first() != &*concluder)
            trial.broke(QStringLiteral("the pickup message is shown by the terminal that concluded the order"),
                QStringLiteral("shown by %1, concluded by %2").arg(announcers.first()->label(), concluder->label()));
    } else if (!announcers.isEmpty()) {
        trial.broke(QStringLiteral("no pickup message while the order is not concluded"),
            QStringLiteral("shown by %1 terminals, %2 problem(s) open").arg(announcers.size()).arg(open));
    }
}

// The problem is started exactly once (one terminal keeps its connection, so
// it must be started), completely: the starter's user, name and bay, its
// items stamped with that bay and marked printed, and one released queue row
// per item that was unprinted before. Every other terminal was told
// "já está sendo executado" or showed an error: none believes it started the
// problem too.
void Runner::checkStart(Trial &trial)
{
    // Every terminal of this scenario carries the same problem number.
    const int problem = trial.terminals.front().problem;
    const QStringList row = rows(QStringLiteral("select coalesce(status, ''), dtinicio = curdate(),"
                                                " hrinicio is not null, coalesce(codusur, ''), coalesce(usuario, ''),"
                                                " coalesce(CodBox, ''), dtfim is null"
                                                " from problemaitens where codproblema=%1")
                                     .arg(problem))
                                .value(0);
    const QList<QStringList> items
        = rows(QStringLiteral("select codprod, coalesce(codbox, ''), coalesce(impresso, '') from pedidoitens"
                              " where codproblema=%1 order by codprod")
                   .arg(problem));
    const QList<QStringList> queue = rows(QStringLiteral("select codprod, coalesce(impressao, ''), coalesce(Box, ''),"
                                                         " numped from imprimir where CodProblema=%1")
                                              .arg(problem));
    // A missing or unstarted problem ends the check, since every later check needs a starter.
    if (row.isEmpty()) {
        trial.broke(QStringLiteral("no problem lost"), QStringLiteral("problem %1 is gone").arg(problem));
        return;
    }
    // Whether the problem was started is judged by dtinicio being today; a NULL date reads as
    // <null> and fails too.
    if (row.at(1) != QLatin1String("1")) {
        trial.broke(QStringLiteral("the problem is started"), row.join(QLatin1Char('|')));
        return;
    }
    // The starter is the terminal whose user code is in the problem's codusur.
    const auto starter = std::find_if(trial.terminals.cbegin(), trial.terminals.cend(),
        [&row](const Terminal &terminal) { return QString::number(terminal.userCode()) == row.at(3); });
    if (starter == trial.terminals.cend()
        || row
            != QStringList { QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"), row.at(3),
                starter->userName(), QString::number(starter->bay()), QStringLiteral("1") }) {
        trial.broke(
            QStringLiteral("a started problem is started completely, by one terminal"), row.join(QLatin1Char('|')));
        return;
    }

    // The starter must not also have been told that the problem is already running.
    if (starter->showed(alreadyRunning))
        trial.broke(QStringLiteral("the terminal that started the problem is not told it is already running"),
            starter->label());
    for (const Terminal &terminal : trial.terminals) {
        // Every other terminal must have been told, or have shown an error, so none can believe it
        // started the problem as well.
        if (&terminal != &*starter && !terminal.showed(alreadyRunning) && !terminal.showedError())
            trial.broke(QStringLiteral("one terminal starts the problem, the others are told"),
                QStringLiteral("%1 started it, %2 was told nothing").arg(starter->label(), terminal.label()));
    }

    QStringList stamps;
    QStringList printed;
    // Collects items whose bay is not the starter's, as product:bay, and items not marked printed.
    for (const QStringList &item : items) {
        if (item.at(1) != QString::number(starter->bay()))
            stamps << item.at(0) + QLatin1Char(':') + item.at(1);
        if (item.at(2) != QLatin1String("S"))
            printed << item.at(0);
    }
    if (!stamps.isEmpty())
        trial.broke(QStringLiteral("the items are stamped with the starting bay"),
            QStringLiteral("bay %1, items (product:bay) %2").arg(starter->bay()).arg(quotedList(stamps)));
    if (!printed.isEmpty())
        trial.broke(QStringLiteral("the unprinted items are marked printed"),
            QStringLiteral("products still impresso='N': %1").arg(quotedList(printed)));

    QStringList queued;
    QStringList wrongRows;
    for (const QStringList &entry : queue) {
        queued << entry.at(0);
        // After the product, a queue row must hold impressao 'N', the starter's bay name and the
        // order number.
        if (entry.mid(1) != QStringList { QStringLiteral("N"), starter->bayName(), QString::number(trial.order) })
            wrongRows << entry.join(QLatin1Char('|'));
    }
    // Compared as sorted lists, so order does not matter but duplicates do; queued [1,1,2,4]
    // against [1,2,4] breaks the invariant.
    if (quotedList(queued) != quotedList(trial.unprintedProducts))
        trial.broke(QStringLiteral("the print queue holds one row per unprinted item"),
            QStringLiteral("expected products %1, queued %2")
                .arg(quotedList(trial.unprintedProducts), quotedList(queued)));
    if (!wrongRows.isEmpty())
        trial.broke(
            QStringLiteral("the queue rows are released, with the starting bay"), wrongRows.join(QLatin1Char(' ')));
}

// Every terminal that showed no error left exactly one request row; one that
// showed an error left none or one; each row is the terminal's own product,
// quantity 1, pending, with its user, name and bay; no other rows.
void Runner::checkRequests(Trial &trial)
{
    const QList<QStringList> requests
        = rows(QStringLiteral("select coalesce(codusur, ''), codprod, qt, coalesce(status, ''), codproblema,"
                              " coalesce(codbox, ''), coalesce(usuario, ''),"
                              " dtsolicitacao = curdate() and hrsolicitacao is not null"
                              " from solicitacaoitens where numped=%1")
                   .arg(trial.order));
    // take() removes each terminal's group, so any group still left afterwards belongs to no
    // terminal.
    QMap<QString, QList<QStringList>> byUser;
    for (const QStringList &request : requests)
        byUser[request.at(0)].append(request);

    for (const Terminal &terminal : trial.terminals) {
        const QList<QStringList> own = byUser.take(QString::number(terminal.userCode()));
        if (own.size() > 1)
            trial.broke(QStringLiteral("no request duplicated"),
                QStringLiteral("%1 left %2 rows").arg(terminal.label()).arg(own.size()));
        if (own.isEmpty() && !terminal.showedError())
            trial.broke(QStringLiteral("no request lost"),
                QStringLiteral("%1 showed no error and left no row").arg(terminal.label()));
        // Fields in the query's order: user, product, quantity 1, status P, problem, bay, name,
        // and 1 for a request stamped with today's date and a time.
        const QStringList expected { QString::number(terminal.userCode()), QString::number(terminal.product),
            QStringLiteral("1"), QStringLiteral("P"), QString::number(terminal.problem),
            QString::number(terminal.bay()), terminal.userName(), QStringLiteral("1") };
        for (const QStringList &request : own) {
            if (request != expected)
                trial.broke(QStringLiteral("a request row is written completely"),
                    terminal.label() + QStringLiteral(": ") + request.join(QLatin1Char('|')));
        }
    }
    for (auto it = byUser.cbegin(); it != byUser.cend(); ++it)
        trial.broke(QStringLiteral("no request row of no terminal"),
            QStringLiteral("%1 row(s) of user %2").arg(it.value().size()).arg(it.key()));
}

// Builds a fixed-width table with one line per result, then per result its broken invariants with
// up to three examples, its dialog counts and the places where drops hit.
QString Runner::report(const QList<Result> &results)
{
    QString text;
    // A width of -42 left-aligns the scenario name in 42 columns; the other columns are
    // right-aligned.
    text += QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
                .arg(QStringLiteral("scenario"), -42)
                .arg(QStringLiteral("trials"), 6)
                .arg(QStringLiteral("held"), 5)
                .arg(QStringLiteral("failed"), 6)
                .arg(QStringLiteral("drops"), 5)
                .arg(QStringLiteral("spread ms"), 10)
                .arg(QStringLiteral("time s"), 7);
    for (const Result &result : results) {
        QList<qint64> spreads = result.spreads;
        std::sort(spreads.begin(), spreads.end());
        // The spread is shown as median/maximum of the sorted trial spreads; for example 3, 8, 20
        // gives 8/20, and with an even count the upper middle value is used.
        const QString spread = spreads.isEmpty()
            ? QStringLiteral("-")
            : QStringLiteral("%1/%2").arg(spreads.at(spreads.size() / 2)).arg(spreads.last());
        text += QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
                    .arg(result.name, -42)
                    .arg(result.trials, 6)
                    .arg(result.held, 5)
                    .arg(result.failed(), 6)
                    .arg(result.withDrops ? QString::number(result.drops) : QStringLiteral("-"), 5)
                    .arg(spread, 10)
                    .arg(QString::number(double(result.elapsedMs) / 1000.0, 'f', 1), 7);
    }
    for (const Result &result : results) {
        text += QStringLiteral("\n== %1: %2 of %3 trials held\n").arg(result.name).arg(result.held).arg(result.trials);
        for (auto it = result.broken.cbegin(); it != result.broken.cend(); ++it) {
            text += QStringLiteral("  broken in %1 trial(s): %2\n").arg(it.value()).arg(it.key());
            for (const QString &example : result.examples.value(it.key()))
                text += QStringLiteral("      e.g. %1\n").arg(example);
        }
        text += QStringLiteral("  dialogs (questions answered Yes: %1)\n").arg(result.questions);
        for (auto it = result.dialogs.cbegin(); it != result.dialogs.cend(); ++it)
            text += QStringLiteral("    %1 x %2\n")
                        .arg(it.value(), 4)
                        .arg(QString(it.key()).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        for (auto it = result.dropPlaces.cbegin(); it != result.dropPlaces.cend(); ++it)
            text += QStringLiteral("  dropped before \"%1\": %2\n").arg(it.key()).arg(it.value());
    }
    return text;
}

} // namespace Stress
