/*
 * Drives stress trials of the bay program against a workshop database: the administrator session
 * writes one order's rows per trial, several bay processes are started on it, released at one
 * shared instant, and then checked, tallied and cleaned up. runTrial is the path: a prepare method
 * fills Trial.terminals, startTerminals waits for each READY record, a GO line carries the release
 * time and the kill point, failOver can kill a cluster node, finishTerminals collects the exits,
 * the check methods run and tally reads trial.checked and trial.broken. The Runner keeps state
 * across trials: nextOrder_ gives each trial a fresh order number, and statementsPerAction_ learns
 * from drop-free trials how many statements an action takes, which sets the range of later session
 * kills. report turns a list of Results into a text table with per-scenario details.
 */
#include "lab/bench/StressTrial.h"

#include "platform/data/Connection.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <algorithm>
#include <memory>
#include <stdexcept>

namespace Stress
{

namespace
{

// Terminals get ready one after another on a machine with few processors;
// a trial whose terminals take longer than these is a failure, not a wait.
constexpr int readyTimeoutMs = 90000;
// Shared budget, counted from the start of finishTerminals, for all terminals to end; failOver's
// polling loops also stop after this long.
constexpr int actionTimeoutMs = 120000;
// Between the last terminal reporting ready and the release: time for each
// to read its release line and go to sleep until the instant.
constexpr int releaseMarginMs = 150;
// The drop range when no trial without drops has run for the scenario.
constexpr int defaultStatementsPerAction = 10;
// A writer killed at a random instant dies this many milliseconds after the
// release at most: while the actions run, or the boards read their lists
// after them.
constexpr int killWindowMs = 300;

// An open service order of customer 1 that every board lists.
QString orderRow(int order)
{
    return QStringLiteral("insert into pedido (numped, codcli, dtpedido, dtprevisao, status, tipopedido, tipoos,"
                          " marca, modelo, placa, cor, ano) values (%1, 1, curdate() - interval 1 day,"
                          " curdate() + interval 2 day, 'A', 'N', 'S', 'VW', 'GOL 1.0 G5', 'ABC1D23', 'PRATA', 2015)")
        .arg(order);
}

} // namespace

// Folds each record takeRecords returns from the process output (pending is passed along on every
// call) into the terminal's state by its first field, the tag. Unknown tags are ignored, and a
// repeated tag overwrites the earlier value except MSG, which appends.
void Runner::Terminal::readOutput()
{
    for (const QStringList &fields : takeRecords(*process, pending)) {
        const QString &tag = fields.first();
        if (tag == QLatin1String("READY")) {
            ready = true;
            // Field 2 of READY is the server port the terminal's session reached; failOver maps it
            // to a cluster node.
            serverPort = fields.value(2).toInt();
        } else if (tag == QLatin1String("DONE"))
            done = true;
        else if (tag == QLatin1String("FAIL"))
            failure = unescapeField(fields.value(1));
        else if (tag == QLatin1String("MSG"))
            messages.append({ fields.value(1), unescapeField(fields.value(2)) });
        else if (tag == QLatin1String("KILL")) {
            // KILL gives where the session was killed and the escaped statement it preceded; tally
            // turns that statement into a drop place.
            killedAt = fields.value(1).toInt();
            killedBefore = unescapeField(fields.value(2));
        } else if (tag == QLatin1String("STATEMENTS"))
            statements = fields.value(1).toInt();
        else if (tag == QLatin1String("PRESSED"))
            pressedAt = fields.value(1).toLongLong();
        else if (tag == QLatin1String("HELD"))
            held = true;
        else if (tag == QLatin1String("CUT"))
            commitCut = true;
        else if (tag == QLatin1String("ACTED")) {
            acted = true;
            // Snapshot of how many messages had appeared when the action ended, so messages that
            // arrive later can be told apart from those of the action.
            messagesWhileActing = int(messages.size());
        } else if (tag == QLatin1String("REFRESHED"))
            refreshed = true;
    }
}

// With no node ports the runner talks only to target_.port; otherwise it also keeps one connection
// per node, named stress-node-<port>, each with causal reads on, and throws if any node cannot be
// opened or configured.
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
    // The admin session waits for causality too, so its checks after a trial see the terminals'
    // writes whichever node it is on.
    exec(QStringLiteral("set session wsrep_sync_wait = 1"));
    for (const int port : std::as_const(nodePorts_)) {
        QSqlDatabase node
            = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("stress-node-%1").arg(port));
        node.setHostName(target_.host);
        node.setPort(port);
        node.setUserName(target_.user);
        node.setPassword(target_.password);
        node.setDatabaseName(target_.database);
        QSqlQuery causal(node);
        // Either the open or the set statement may have failed, so both error texts are joined and
        // whichever failed supplies the message.
        if (!node.open() || !causal.exec(QStringLiteral("set session wsrep_sync_wait = 1")))
            throw std::runtime_error(QStringLiteral("cannot reach the node on port %1: %2")
                                         .arg(port)
                                         .arg(node.lastError().text() + causal.lastError().text())
                                         .toStdString());
        nodes_ << node;
    }
}

// Names are collected and the list cleared before removeDatabase, because Qt expects no
// QSqlDatabase copy of a connection to be alive when it is removed; removing while nodes_ still
// held copies would leave the connections in use.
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

// Spreads terminals round-robin over the node ports: with three ports, terminal 4 uses the second
// one (4 % 3 = 1). Without a cluster every terminal uses the target's port.
int Runner::terminalPort(int index) const
{
    return nodePorts_.isEmpty() ? target_.port : nodePorts_.at(index % nodePorts_.size());
}

// Waits until every node has the rows written so far.
void Runner::reachNodes()
{
    // Each node session has causal reads on, so this trivial read blocks until that node has
    // applied everything ordered before it; its result is discarded.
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

// Builds the report name: the scenario's sentence plus a suffix for the drop kind, none for
// Drop::None.
QString Runner::title(Scenario scenario, Drop drop)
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
    switch (drop) {
    case Drop::None:
        break;
    case Drop::Session:
        return name + QStringLiteral(", drop");
    case Drop::Commit:
        return name + QStringLiteral(", commit cut");
    case Drop::Failover:
        return name + QStringLiteral(", failover");
    }
    return name;
}

// True for the two MySQL lock errors, deadlock and lock wait timeout, matched case-insensitively
// anywhere in a dialog's text.
bool Runner::isLockDialog(const QString &text)
{
    return text.contains(QLatin1String("Deadlock found"), Qt::CaseInsensitive)
        || text.contains(QLatin1String("Lock wait timeout"), Qt::CaseInsensitive);
}

// On a cluster the administrator's session goes down with the writer node:
// it connects again through the proxy, for as long as the proxy takes to
// find another node. It is idle while the terminals act, so no statement of
// it is lost half-way.
QSqlQuery Runner::send(const QString &statement)
{
    // One timer covers every retry of the same statement.
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        QSqlQuery query(admin_);
        if (query.exec(statement))
            return query;
        const QString code = query.lastError().nativeErrorCode();
        // The connection counts as lost when Connection recognises the native error code, or when
        // the admin handle is no longer open.
        const bool lost = Connection::isConnectionLost(code) || !admin_.isOpen();
        // Outside a cluster, on any other error, or after 60 s of retries the statement fails with
        // its own text appended, so the caller sees which statement broke.
        if (!cluster_ || !lost || clock.elapsed() > 60000)
            throw std::runtime_error(
                (query.lastError().text() + QStringLiteral("\n-- in: ") + statement).toStdString());
        // Reopens after a 500 ms pause and retries the statement from scratch; an open that fails
        // here shows up on the next pass as a lost connection.
        admin_.close();
        QThread::msleep(500);
        admin_.open();
    }
}

// Runs a statement for its side effects only; errors still throw from send.
void Runner::exec(const QString &statement)
{
    send(statement);
}

// Returns each row as strings, one per column, with SQL NULL written as <null> so it stays
// distinct from an empty string in checks and examples.
QList<QStringList> Runner::rows(const QString &statement)
{
    QSqlQuery query = send(statement);
    QList<QStringList> result;
    while (query.next()) {
        QStringList row;
        for (int i = 0; i < query.record().count(); ++i)
            row << (query.value(i).isNull() ? QStringLiteral("<null>") : query.value(i).toString());
        result << row;
    }
    return result;
}

// Writes the fixed reference data the trials rely on: one specialty, eight bays numbered and named
// as Terminal computes them for indexes 0 to 7, one employee, customer 1 used by orderRow, and two
// sets of products.
void Runner::loadWorkshop()
{
    exec(QStringLiteral("insert into cadespecialidade (codespecialidade, especialidade) values (1, 'MECÂNICA')"));
    // One Terminal is reused only for its bay() and bayName() helpers, which follow its index.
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
    // Requested products 11 to 18, ten in stock each, priced at 1.5 times the code: product 12
    // costs 18.
    for (int code = 11; code <= 18; ++code) {
        exec(QStringLiteral("insert into cadprod (codprod, descricao, referencia, und, revenda, qtestoque, punit)"
                            " values (%1, 'PEÇA %1', 'P%1', 'UN', 'S', 10, %2)")
                 .arg(code)
                 .arg(code * 1.5));
    }
}

// Deletes the trial's rows from the five tables keyed by numped; the reference rows from
// loadWorkshop stay.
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
    exec(QStringLiteral("insert into problemaitens (codproblema, numped, descricao, codespecialidade, status, codusur,"
                        " usuario, dtinicio, hrinicio, codusurFim, usuarioFim, dtfim, hrfim, CodBox) values"
                        " (%1, %2, 'REVISÃO DOS 30.000 KM', 1, 'F', 1, 'JOSÉ', curdate(), '08:00:00', 1, 'JOSÉ',"
                        " curdate(), '09:00:00', 1)")
             .arg(trial.order * 10)
             .arg(trial.order));
    // Problems are numbered order*10 for the finished one and order*10+1+index for the open ones:
    // order 7 with 2 terminals gives 70 finished, 71 and 72 open. Eight terminals reach
    // order*10+8, still below the next order's block.
    for (int index = 0; index < terminals; ++index) {
        Terminal terminal;
        terminal.index = index;
        terminal.action = QStringLiteral("finish");
        terminal.problem = trial.order * 10 + 1 + index;
        exec(QStringLiteral("insert into problemaitens (codproblema, numped, descricao, codespecialidade, status,"
                            " codusur, usuario, dtinicio, hrinicio, CodBox) values (%1, %2, 'PROBLEMA %3', 1, 'M', %4,"
                            " '%5', curdate(), '08:30:00', %6)")
                 .arg(terminal.problem)
                 .arg(trial.order)
                 .arg(index + 1)
                 .arg(terminal.userCode())
                 .arg(terminal.userName())
                 .arg(terminal.bay()));
        // Each open problem gets one printed item in that terminal's bay, products 1 to 4 in turn
        // (index 5 gives product 2).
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
    // CodBox 0 and no status: no bay has started this problem yet.
    exec(QStringLiteral("insert into problemaitens (codproblema, numped, descricao, codespecialidade, CodBox) values"
                        " (%1, %2, 'BARULHO NA SUSPENSÃO DIANTEIRA', 1, 0)")
             .arg(problem)
             .arg(trial.order));
    // Products 1, 2 and 4 are unprinted ('N') and 3 is printed; the employees are 1, 0, 1 and
    // null, covering each kind.
    exec(QStringLiteral("insert into pedidoitens (numped, codprod, codproblema, codfunc, impresso, qt, ptabela, punit)"
                        " values (%1, 1, %2, 1, 'N', 4, 50, 42.9), (%1, 2, %2, 0, 'N', 1, 35, 32.5),"
                        " (%1, 3, %2, 1, 'S', 1, 80, 80), (%1, 4, %2, null, 'N', 2, 199, 189.9)")
             .arg(trial.order)
             .arg(problem));
    // Kept on the trial so the start check knows which items were unprinted.
    trial.unprintedProducts = QStringList { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4") };
    // Both terminals target the same problem, so their starts collide.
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
    // Already started (status 'M') by user 101 in bay 1.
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
        // Each terminal requests its own product, 11 to 18, so no two requests name the same part.
        terminal.product = 11 + index;
        trial.terminals.push_back(std::move(terminal));
    }
}

// Starts every process first and only then waits, so the start-ups overlap. One clock covers the
// whole wait: readyTimeoutMs is a budget for all terminals together, not each. A terminal that
// cannot start or get ready is only given a failure text here.
void Runner::startTerminals(Trial &trial)
{
    QProcessEnvironment environment = target_.environment();

    for (Terminal &terminal : trial.terminals) {
        // The same environment is reused; only the port changes per terminal, following
        // terminalPort.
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
        // A cut point goes as --hold in failover trials and as --cut otherwise; its value is
        // answer or commit.
        if (!terminal.cut.isEmpty())
            arguments << (terminal.hold ? QStringLiteral("--hold") : QStringLiteral("--cut")) << terminal.cut;
        terminal.process->start(target_.bayProgram, arguments);
    }

    QElapsedTimer clock;
    clock.start();
    for (Terminal &terminal : trial.terminals) {
        if (!terminal.process->waitForStarted(readyTimeoutMs)) {
            terminal.failure = QStringLiteral("could not start ") + target_.bayProgram;
            continue;
        }
        while (!terminal.ready && terminal.failure.isEmpty()) {
            const int left = int(readyTimeoutMs - clock.elapsed());
            // Once the budget is spent left is not positive and no wait is made, but output
            // already buffered is still parsed.
            const bool more = left > 0 && terminal.process->waitForReadyRead(left);
            terminal.readOutput();
            // Stops when no more output arrives and READY was not seen; a failure already set by a
            // FAIL record keeps its text.
            if (!more && !terminal.ready) {
                if (terminal.failure.isEmpty())
                    terminal.failure = QStringLiteral("did not get ready: ") + errorTail(*terminal.process);
                break;
            }
        }
    }
}

// Waits for every process to exit within one shared actionTimeoutMs budget, kills any that
// overrun, then reads their last records.
void Runner::finishTerminals(Trial &trial)
{
    QElapsedTimer clock;
    clock.start();
    for (Terminal &terminal : trial.terminals) {
        QProcess &process = *terminal.process;
        // At least 1 ms, so a spent budget gives a short wait instead of a negative timeout, which
        // QProcess treats as waiting forever.
        const int left = int(qMax<qint64>(1, actionTimeoutMs - clock.elapsed()));
        if (process.state() != QProcess::NotRunning && !process.waitForFinished(left)) {
            process.kill();
            process.waitForFinished(5000);
            if (terminal.failure.isEmpty())
                terminal.failure = QStringLiteral("did not finish within %1 s").arg(actionTimeoutMs / 1000);
        }
        terminal.readOutput();
        // A terminal without its own failure still fails when it never wrote DONE, crashed or
        // exited nonzero; the tail of its error output is attached.
        if (terminal.failure.isEmpty()
            && (!terminal.done || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0))
            terminal.failure = QStringLiteral("ended without finishing (exit %1): %2")
                                   .arg(process.exitCode())
                                   .arg(errorTail(process));
    }
}

// Runs one trial from set-up to clean-up and returns true when no invariant broke.
bool Runner::runTrial(Scenario scenario, Drop drop, Result &result)
{
    Trial trial;
    trial.scenario = scenario;
    trial.drop = drop;
    // Each trial gets a fresh order number, so its rows never meet another trial's.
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

    // The terminal whose session is killed or whose commit is cut or held.
    Terminal *victim
        = drop == Drop::None ? nullptr : &trial.terminals[random_.bounded(quint32(trial.terminals.size()))];
    int killAt = 0;
    switch (drop) {
    case Drop::None:
        break;
    case Drop::Session:
        // killAt is drawn from 1 to the most statements a drop-free trial of this scenario needed,
        // or 1 to 10 before any has run: with a learned 6 the range is 1 to 6.
        killAt = 1 + int(random_.bounded(quint32(statementsPerAction_.value(scenario, defaultStatementsPerAction))));
        break;
    case Drop::Commit:
        // Half the commit trials lose the answer to COMMIT, half the COMMIT itself.
        victim->cut = random_.bounded(2) == 0 ? QStringLiteral("answer") : QStringLiteral("commit");
        break;
    case Drop::Failover:
        // A third of the kills at a random instant, the others while the
        // victim's COMMIT or its answer is on its way.
        if (const quint32 way = random_.bounded(3); way > 0) {
            // way 1 holds the answer and way 2 the COMMIT; way 0 clears the victim, so failOver
            // kills at a random instant instead.
            victim->cut = way == 1 ? QStringLiteral("answer") : QStringLiteral("commit");
            victim->hold = true;
        } else {
            victim = nullptr;
        }
        // Every node has the trial's rows before a terminal reads them.
        cluster_->orderRows(trial.order, target_.database);
        break;
    }

    // Without a cluster nodes_ is empty and this does nothing.
    reachNodes();
    startTerminals(trial);
    // One release instant for all, once the slowest is ready.
    const qint64 release = QDateTime::currentMSecsSinceEpoch() + releaseMarginMs;
    for (Terminal &terminal : trial.terminals) {
        if (terminal.process->state() == QProcess::NotRunning)
            continue;
        // Only a session victim gets a nonzero kill point; commit and failover victims get 0,
        // since their cut travels in the arguments.
        terminal.process->write(
            QStringLiteral("GO %1 %2\n").arg(release).arg(&terminal == victim ? killAt : 0).toUtf8());
        terminal.process->waitForBytesWritten(5000);
        // A failover trial tells the terminals when to refresh.
        if (drop != Drop::Failover)
            terminal.process->closeWriteChannel();
    }
    if (drop == Drop::Failover)
        failOver(trial, release, victim);
    finishTerminals(trial);
    // The killed node is started again before the checks and the next trial.
    if (trial.killedNode > 0)
        cluster_->start(trial.killedNode);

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
    if (drop == Drop::Failover)
        checkNodes(trial);

    tally(trial, result);
    // Clean-up runs even when invariants broke; a thrown error skips it.
    removeOrder(trial.order);
    return trial.broken.isEmpty();
}

// Adds what the trial's terminals did and the invariants it checked and
// broke to the scenario's result.
void Runner::tally(const Trial &trial, Result &result)
{
    qint64 first = 0;
    qint64 last = 0;
    for (const Terminal &terminal : trial.terminals) {
        // Only drop-free trials teach the statement count, and only the maximum over terminals and
        // trials is kept, so the kill range can only grow.
        if (trial.drop == Drop::None)
            statementsPerAction_[trial.scenario]
                = qMax(statementsPerAction_.value(trial.scenario), terminal.statements);
        if (terminal.dropped()) {
            ++result.drops;
            // Numbers (order, problem, bay) vary between trials; the statement does not.
            ++result
                  .dropPlaces[QStringLiteral("session killed before \"%1\"")
                                  .arg(QString(terminal.killedBefore)
                                           .replace(QRegularExpression(QStringLiteral("\\d+")), QStringLiteral("N")))];
        }
        // A held cut is not counted here: in a failover trial the node kill is the drop and is
        // counted once below.
        if (terminal.commitCut && !terminal.hold) {
            ++result.drops;
            ++result.dropPlaces[terminal.cut == QLatin1String("answer")
                    ? QStringLiteral("commit cut: its answer lost")
                    : QStringLiteral("commit cut: it never reached the server")];
        }
        // Question messages are only counted; every other dialog is counted by kind and text
        // together.
        for (const Message &message : terminal.messages) {
            if (message.kind == QLatin1String("Question"))
                ++result.questions;
            else
                ++result.dialogs[message.kind + QStringLiteral(": ") + message.text];
        }
        // The spread is the gap between the first and last press of the trial: presses at 1000,
        // 1003 and 1012 give 12 ms. Terminals that never pressed are left out.
        if (terminal.pressedAt > 0) {
            first = first == 0 ? terminal.pressedAt : qMin(first, terminal.pressedAt);
            last = qMax(last, terminal.pressedAt);
        }
    }
    if (trial.killedNode > 0) {
        ++result.drops;
        const auto holder = std::find_if(
            trial.terminals.cbegin(), trial.terminals.cend(), [](const Terminal &terminal) { return terminal.hold; });
        // No holder means the random-instant kill; a holder that never reported HELD had its
        // action end before the kill.
        ++result.dropPlaces[holder == trial.terminals.cend() ? QStringLiteral("writer killed at a random instant")
                : !holder->held ? QStringLiteral("writer killed after the holder's action ended without a COMMIT")
                : holder->cut == QLatin1String("answer")
                ? QStringLiteral("writer killed with a commit's answer on its way")
                : QStringLiteral("writer killed with a COMMIT on its way")];
    }
    if (first > 0)
        result.spreads << last - first;
    for (const QString &invariant : std::as_const(trial.checked))
        ++result.checked[invariant];
    // Each broken invariant counts once per trial, and at most three details are kept as examples
    // across all trials.
    for (auto it = trial.broken.cbegin(); it != trial.broken.cend(); ++it) {
        ++result.broken[it.key()];
        QStringList &examples = result.examples[it.key()];
        for (const QString &detail : it.value()) {
            if (examples.size() < 3)
                examples << detail;
        }
    }
}

// Kills the writer node, the one the terminals' sessions are on (the
// holder's, when they are not all on one), at a random instant early in the
// actions or once the holder's relay holds its COMMIT or its answer; then
// waits until every terminal has left its windows and has each board
// refresh.
void Runner::failOver(Trial &trial, qint64 release, Terminal *holder)
{
    // Counts sessions per node; with no holder the node with most sessions is the writer, ties
    // going to the lowest node number, since QMap iterates in key order and max_element keeps the
    // first maximum.
    QMap<int, int> sessions;
    for (const Terminal &terminal : trial.terminals)
        ++sessions[cluster_->nodeOfPort(terminal.serverPort)];
    const auto busiest = std::max_element(sessions.cbegin(), sessions.cend());
    const int writer = holder ? cluster_->nodeOfPort(holder->serverPort) : busiest.key();

    QElapsedTimer clock;
    clock.start();
    if (holder) {
        // Polls every 50 ms until the holder's relay reports HELD, its action ends, its process
        // exits or the action budget runs out.
        while (!holder->held && !holder->acted && holder->process->state() != QProcess::NotRunning
            && clock.elapsed() < actionTimeoutMs) {
            holder->process->waitForReadyRead(50);
            holder->readOutput();
        }
    } else {
        // A random instant from release to release + 299 ms.
        const qint64 instant = release + qint64(random_.bounded(quint32(killWindowMs)));
        QThread::msleep(quint64(qMax<qint64>(0, instant - QDateTime::currentMSecsSinceEpoch())));
    }
    // A node number of 0 means nodeOfPort placed no session on a node.
    if (writer == 0)
        throw std::runtime_error("the terminals' sessions are on no node of the cluster");
    cluster_->kill(writer);
    trial.killedNode = writer;

    // Waits, on the same clock as above, until every terminal reports ACTED or exits, so the
    // REFRESH below reaches boards that have finished acting.
    for (Terminal &terminal : trial.terminals) {
        while (
            !terminal.acted && terminal.process->state() != QProcess::NotRunning && clock.elapsed() < actionTimeoutMs) {
            terminal.process->waitForReadyRead(100);
            terminal.readOutput();
        }
    }
    for (Terminal &terminal : trial.terminals) {
        if (terminal.process->state() == QProcess::NotRunning)
            continue;
        // The write channel stays open from the release until here; closing it after REFRESH ends
        // the terminal's input.
        terminal.process->write("REFRESH\n");
        terminal.process->waitForBytesWritten(5000);
        terminal.process->closeWriteChannel();
    }
}

// Runs trials back to back on one Runner, so order numbers and the learned statement count carry
// over; held counts trials with no broken invariant, and elapsedMs includes set-up and clean-up.
Result Runner::run(Scenario scenario, Drop drop, int trials)
{
    Result result;
    result.name = title(scenario, drop);
    result.drop = drop;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < trials; ++i) {
        ++result.trials;
        if (runTrial(scenario, drop, result))
            ++result.held;
    }
    result.elapsedMs = clock.elapsed();
    return result;
}

QString Runner::report(const QList<Result> &results)
{
    QString text;
    // A negative width left-aligns the scenario name in 48 columns; the other columns are
    // right-aligned.
    text += QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
                .arg(QStringLiteral("scenario"), -48)
                .arg(QStringLiteral("trials"), 6)
                .arg(QStringLiteral("held"), 5)
                .arg(QStringLiteral("failed"), 6)
                .arg(QStringLiteral("drops"), 5)
                .arg(QStringLiteral("spread ms"), 10)
                .arg(QStringLiteral("time s"), 7);
    for (const Result &result : results) {
        QList<qint64> spreads = result.spreads;
        std::sort(spreads.begin(), spreads.end());
        // The spread column is median/maximum in ms, the median being the element at size/2, the
        // upper middle for an even count: spreads 3, 5, 9 and 40 give 9/40.
        const QString spread = spreads.isEmpty()
            ? QStringLiteral("-")
            : QStringLiteral("%1/%2").arg(spreads.at(spreads.size() / 2)).arg(spreads.last());
        text += QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
                    .arg(result.name, -48)
                    .arg(result.trials, 6)
                    .arg(result.held, 5)
                    .arg(result.failed(), 6)
                    .arg(result.drop != Drop::None ? QString::number(result.drops) : QStringLiteral("-"), 5)
                    .arg(spread, 10)
                    .arg(QString::number(double(result.elapsedMs) / 1000.0, 'f', 1), 7);
    }
    for (const Result &result : results) {
        text += QStringLiteral("\n== %1: %2 of %3 trials held\n").arg(result.name).arg(result.held).arg(result.trials);
        text += QStringLiteral("  %1 %2  invariant (trials)\n")
                    .arg(QStringLiteral("held"), 4)
                    .arg(QStringLiteral("failed"), 6);
        for (auto it = result.checked.cbegin(); it != result.checked.cend(); ++it) {
            const int broken = result.broken.value(it.key());
            // Held is the checked count minus the broken count for that invariant: checked 20 and
            // broken 3 give 17 and 3.
            text += QStringLiteral("  %1 %2  %3\n").arg(it.value() - broken, 4).arg(broken, 6).arg(it.key());
            for (const QString &example : result.examples.value(it.key()))
                text += QStringLiteral("      e.g. %1\n").arg(example);
        }
        text += QStringLiteral("  dialogs (questions answered Yes: %1)\n").arg(result.questions);
        // Newlines in dialog text are flattened so each dialog stays on one line.
        for (auto it = result.dialogs.cbegin(); it != result.dialogs.cend(); ++it)
            text += QStringLiteral("    %1 x %2\n")
                        .arg(it.value(), 4)
                        .arg(QString(it.key()).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        for (auto it = result.dropPlaces.cbegin(); it != result.dropPlaces.cend(); ++it)
            text += QStringLiteral("  %1: %2\n").arg(it.key()).arg(it.value());
    }
    return text;
}

} // namespace Stress
