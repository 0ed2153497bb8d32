// One bay terminal of the many-bays stress run (lab/scripts/stress): the program's
// own board, job window and request window on the offscreen platform, with
// the program's one connection, set up from the environment and sys.txt
// beside this executable like the program.
//
//   mecavant_bay --action finish|start|request --order N --problem P
//                [--product C] --user-code U --user-name NAME --bay B --bay-name NAME
//                [--cut answer|commit | --hold answer|commit]
//
// It logs in (the login's session given to the board directly), shows the
// board and points it at the order, double-clicks the problem as a person does,
// which opens the job window (and, for a request, the request window with the
// product code typed and Enter pressed), then prints "READY <connection id>
// <server port>" (the port tells a cluster node from another) and reads one
// line from its standard input: "GO <release time, ms since the epoch, UTC>
// <k>". It waits until the release instant and presses the action's button
// (for a request, Enter on the quantity). With k > 0, just before the k-th
// statement of the action an administrator connection kills this terminal's
// session, so that the statement finds the connection gone. Afterwards it
// leaves the windows as a person does (Esc); the board reads its list again.
//
// With --cut or --hold the terminal's connection goes through a relay of its
// own (CommitCutter) that, from the release on, cuts the action's commit: its
// answer is lost, or the COMMIT never reaches the server. With --hold the
// relay holds it back instead and prints "HELD"; the orchestrator then kills
// the cluster node behind the proxy, which closes the link.
//
// Once the windows are left it prints "ACTED" and reads one more line: with
// "REFRESH" it checks that the board's refresh timer runs and gives the board
// its tick (every 200 ms instead of every 30 seconds) until the board has read
// its list again, then prints "REFRESHED".
//
// Every message box is answered (Yes to questions) and printed; standard
// output carries one record per line, tab-separated:
//   READY <id> <port> | PRESSED <ms since the epoch> | MSG <kind> <text> |
//   KILL <k> <first line of the statement> | STATEMENTS <n> | HELD | CUT |
//   ACTED | REFRESHED | DONE
// A text's line breaks are printed as "\n".
#include "board/ServiceBoard.h"
#include "job/JobWindow.h"
#include "lab/bench/BayRecord.h"
#include "platform/data/Connection.h"
#include "platform/data/DatabaseSession.h"
#include "platform/data/Prompter.h"
#include "platform/data/ServerWait.h"
#include "platform/data/Statement.h"
#include "platform/ui/Application.h"
#include "platform/ui/Memo.h"
#include "platform/ui/PanelGrid.h"
#include "requests/RequestWindow.h"
#include "tests/support/CommitCutter.h"
#include "tools/WindowControls.h"

#include <QAbstractButton>
#include <QCommandLineParser>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

namespace
{

// Runs the action on the next visible modal window of the wanted class, from
// the event loop of whichever modal run is current (a fresh timer for each
// wait, so that a nested modal run started by the action is watched too).
template <class Window> void whenShown(std::function<void(Window *)> action, int timeoutMs = 30000)
{
    auto *timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, action, timeoutMs] {
        // A person's gestures wait while the program waits on the server (the
        // window holds them back): a window still loading is not worked in.
        if (ServerWait::holdingInput())
            return;
        auto *window = qobject_cast<Window *>(QApplication::activeModalWidget());
        if (window && window->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(window);
        } else if (clock->elapsed() > timeoutMs) {
            giveUp(
                QStringLiteral("the window %1 did not show").arg(QLatin1String(Window::staticMetaObject.className())));
        }
    });
    timer->start(10);
}

// A person clicks into a window before working in it: another window may
// hold the activation (the job window's while the request window shows).
void activate(QWidget *window)
{
    QElapsedTimer clock;
    clock.start();
    while (QApplication::activeWindow() != window && clock.elapsed() < 10000) {
        window->activateWindow();
        QTest::qWait(10);
    }
    if (QApplication::activeWindow() != window)
        giveUp(QStringLiteral("the window %1 did not become active").arg(window->objectName()));
}

QAbstractButton *button(const QWidget *window, const QString &caption)
{
    QAbstractButton *found = buttonCaptioned(window, caption);
    if (!found)
        giveUp(QStringLiteral("the window %1 shows no button %2").arg(window->objectName(), caption));
    return found;
}

QLineEdit *field(const QWidget *window, const QString &caption)
{
    QLineEdit *found = fieldCaptioned(window, caption);
    if (!found)
        giveUp(QStringLiteral("the window %1 shows no field %2").arg(window->objectName(), caption));
    return found;
}

// The row of the list whose field holds the wanted value; -1 when none does.
int rowOf(const ResultModel &list, const QString &field, const QString &wanted)
{
    for (int row = 0; row < list.rowCount(); ++row) {
        if (list.fieldText(row, field) == wanted)
            return row;
    }
    return -1;
}

// The session killer: its own connection to the same server, opened before
// the release so that the kill costs one statement.
class Killer
{
public:
    explicit Killer(const ConnectionSettings &settings)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name());
        db.setHostName(settings.host);
        db.setPort(settings.port);
        db.setUserName(settings.user);
        db.setPassword(settings.password);
        db.setDatabaseName(settings.database);
        if (!db.open())
            giveUp(QStringLiteral("the killer connection failed: ") + db.lastError().text());
    }

    // Kills the session and waits until the server has let it go, so that the
    // next statement of that session finds it gone.
    void kill(const QString &connectionId)
    {
        QSqlQuery query(QSqlDatabase::database(name(), false));
        if (!query.exec(QStringLiteral("KILL CONNECTION ") + connectionId))
            giveUp(QStringLiteral("KILL failed: ") + query.lastError().text());
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 5000) {
            if (!query.exec(
                    QStringLiteral("select count(*) from information_schema.processlist where id=") + connectionId)
                || !query.next())
                giveUp(QStringLiteral("processlist: ") + query.lastError().text());
            if (query.value(0).toInt() == 0)
                return;
            QThread::msleep(1);
        }
        giveUp(QStringLiteral("the killed session %1 did not end").arg(connectionId));
    }

private:
    static QString name() { return QStringLiteral("stress-killer"); }
};

struct Options {
    QString action;
    QString order;
    QString problem;
    QString product;
    // How the relay treats the action's commit; none without a relay.
    QString cut;
    bool hold = false;
};

CommitCutter::Cut cutOf(const QString &name)
{
    return name == QLatin1String("answer") ? CommitCutter::Cut::Answer : CommitCutter::Cut::Commit;
}

class Bay
{
public:
    Bay(const Options &options, ServiceBoard &board, Killer &killer, CommitCutter *cutter)
        : options_(options)
        , board_(board)
        , connection_(board.connection())
        , killer_(killer)
        , cutter_(cutter)
    {
    }

    void readConnectionId()
    {
        Statement query(connection_, QStringLiteral("stressSession"),
            QStringLiteral("select connection_id() as id, @@port as port"));
        query.open();
        connectionId_ = query.text(0, QStringLiteral("id"));
        serverPort_ = query.text(0, QStringLiteral("port"));
    }

    // Tells the orchestrator it is ready, reads the release time and the
    // statement to kill at, and returns at the release instant.
    void waitForRelease()
    {
        record({ QStringLiteral("READY"), connectionId_, serverPort_ });
        std::string line;
        if (!std::getline(std::cin, line))
            giveUp(QStringLiteral("no release time on the standard input"));
        const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() != 3 || words.at(0) != QLatin1String("GO"))
            giveUp(QStringLiteral("unexpected line: ") + QString::fromStdString(line));
        const qint64 release = words.at(1).toLongLong();
        killAt_ = words.at(2).toInt();
        const auto instant = std::chrono::system_clock::time_point(std::chrono::milliseconds(release));
        std::this_thread::sleep_until(instant);
        record({ QStringLiteral("PRESSED"), QString::number(QDateTime::currentMSecsSinceEpoch()) });
    }

    // Counts the action's statements and kills the session before the chosen
    // one; arms the relay for the action's commit.
    void traceAction(bool on)
    {
        if (!on) {
            connection_.setStatementTrace({});
            record({ QStringLiteral("STATEMENTS"), QString::number(statements_) });
            if (cutter_ && cutter_->cuts() > 0)
                record({ QStringLiteral("CUT") });
            return;
        }
        if (cutter_ && options_.hold)
            cutter_->holdNextCommit(cutOf(options_.cut), [] { record({ QStringLiteral("HELD") }); });
        else if (cutter_)
            cutter_->cutNextCommit(cutOf(options_.cut));
        connection_.setStatementTrace([this](const QString &statement, const QList<QVariant> &) {
            ++statements_;
            if (statements_ != killAt_)
                return;
            killer_.kill(connectionId_);
            record({ QStringLiteral("KILL"), QString::number(statements_),
                oneLine(statement.section(QLatin1Char('\n'), 0, 0).simplified()) });
        });
    }

    // The board's own double click on the problem's panel: the board checks
    // the problem is still open and opens the job window modally.
    void run(int problemRow)
    {
        if (options_.action == QLatin1String("request"))
            whenShown<JobWindow>([this](JobWindow *job) { openRequests(job); });
        else
            whenShown<JobWindow>([this](JobWindow *job) { pressInJob(job); });
        auto *panels = board_.findChild<PanelGrid *>();
        Memo *memo = panels ? panels->memo(problemRow) : nullptr;
        if (!memo)
            giveUp(QStringLiteral("the board shows no panel for problem %1").arg(options_.problem));
        activate(&board_);
        memo->setFocus(Qt::MouseFocusReason);
        if (panels->currentRow() != problemRow)
            giveUp(QStringLiteral("the panel of problem %1 did not become the current one").arg(options_.problem));
        QTest::mouseDClick(memo->viewport(), Qt::LeftButton);
    }

    bool acted() const { return acted_; }

private:
    void pressInJob(JobWindow *job)
    {
        acted_ = true;
        QPointer<JobWindow> window(job);
        QAbstractButton *pressed = button(job,
            options_.action == QLatin1String("start") ? QStringLiteral("INICIAR CONSERTO")
                                                      : QStringLiteral("FINALIZAR O CONSERTO"));
        if (!pressed->isEnabled())
            giveUp(QStringLiteral("the button %1 is disabled").arg(pressed->text()));
        readConnectionId();
        waitForRelease();
        traceAction(true);
        QTest::mouseClick(pressed, Qt::LeftButton);
        traceAction(false);
        if (window && window->isVisible())
            QTest::keyClick(window, Qt::Key_Escape);
    }

    void openRequests(JobWindow *job)
    {
        acted_ = true;
        QPointer<JobWindow> window(job);
        whenShown<RequestWindow>([this](RequestWindow *requests) { insertRequest(requests); });
        QTest::mouseClick(button(job, QStringLiteral("SOLICITAÇÃO DE PEÇAS E SERVIÇOS")), Qt::LeftButton);
        if (window && window->isVisible())
            QTest::keyClick(window, Qt::Key_Escape);
    }

    void insertRequest(RequestWindow *requests)
    {
        QPointer<RequestWindow> window(requests);
        activate(requests);
        QLineEdit *code = field(requests, QStringLiteral("CÓDIGO PRODUTO/SERVIÇO:"));
        QLineEdit *quantity = field(requests, QStringLiteral("QTDE:"));
        QAbstractButton *insert = button(requests, QStringLiteral("INSERIR"));
        code->setFocus();
        code->selectAll();
        QTest::keyClicks(code, options_.product);
        QTest::keyClick(code, Qt::Key_Return);
        if (requests->focusWidget() != quantity || !insert->isEnabled())
            giveUp(QStringLiteral("the product %1 was not found or Enter did not move on (focus on %2, INSERIR %3)")
                       .arg(options_.product,
                           requests->focusWidget() ? requests->focusWidget()->objectName() : QStringLiteral("nothing"),
                           insert->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled")));
        readConnectionId();
        waitForRelease();
        traceAction(true);
        QTest::keyClick(quantity, Qt::Key_Return);
        traceAction(false);
        if (window && window->isVisible())
            QTest::keyClick(window, Qt::Key_Escape);
    }

    Options options_;
    ServiceBoard &board_;
    Connection &connection_;
    Killer &killer_;
    CommitCutter *cutter_;
    QString connectionId_;
    QString serverPort_;
    int killAt_ = 0;
    int statements_ = 0;
    bool acted_ = false;
};

// After the action: the board's refresh timer runs (the job window's close
// switched it on again), and its tick, given every 200 ms instead of every
// 30 seconds, reads the list again; a tick whose refresh fails is followed by
// the next, as at the bay.
void refreshBoard(ServiceBoard &board)
{
    if (!board.model().refreshTimer().isActive())
        giveUp(QStringLiteral("the board's refresh timer is off after the action"));
    int reads = 0;
    QObject::connect(&board.model(), &BoardModel::lastSearchChanged, &board, [&reads] { ++reads; });
    QTimer tick;
    tick.setInterval(200);
    QObject::connect(&tick, &QTimer::timeout, &board, [&board] { board.model().tick(); });
    tick.start();
    if (!QTest::qWaitFor([&reads] { return reads > 0; }, 60000))
        giveUp(QStringLiteral("the board did not read its list again"));
    tick.stop();
    record({ QStringLiteral("REFRESHED") });
}

} // namespace

int main(int argc, char *argv[])
{
    AnsweringPrompter recorder([](const Prompter::Message &message) {
        recordMessage(message);
        return true;
    });
    Application app(argc, argv, recorder);
    QCommandLineParser parser;
    const QStringList names { QStringLiteral("action"), QStringLiteral("order"), QStringLiteral("problem"),
        QStringLiteral("product"), QStringLiteral("user-code"), QStringLiteral("user-name"), QStringLiteral("bay"),
        QStringLiteral("bay-name"), QStringLiteral("cut"), QStringLiteral("hold") };
    const QStringList optional { QStringLiteral("product"), QStringLiteral("cut"), QStringLiteral("hold") };
    for (const QString &name : names)
        parser.addOption({ name, name, QStringLiteral("value") });
    parser.process(app);
    for (const QString &name : names) {
        if (!optional.contains(name) && !parser.isSet(name))
            giveUp(QStringLiteral("missing --") + name);
    }
    Options options;
    options.action = parser.value(QStringLiteral("action"));
    options.order = parser.value(QStringLiteral("order"));
    options.problem = parser.value(QStringLiteral("problem"));
    options.product = parser.value(QStringLiteral("product"));
    if (!QStringList { QStringLiteral("finish"), QStringLiteral("start"), QStringLiteral("request") }.contains(
            options.action))
        giveUp(QStringLiteral("unknown action ") + options.action);
    options.hold = parser.isSet(QStringLiteral("hold"));
    options.cut = parser.value(options.hold ? QStringLiteral("hold") : QStringLiteral("cut"));
    if (!options.cut.isEmpty()
        && !QStringList { QStringLiteral("answer"), QStringLiteral("commit") }.contains(options.cut))
        giveUp(QStringLiteral("unknown cut ") + options.cut);

    // The relay stands between the program and the server (or the proxy)
    // from the first connection on.
    const int serverPort = qEnvironmentVariableIntValue("MECAVANT_DB_PORT");
    std::unique_ptr<CommitCutter> cutter;
    if (!options.cut.isEmpty()) {
        cutter = std::make_unique<CommitCutter>(QStringLiteral("127.0.0.1"), quint16(serverPort));
        qputenv("MECAVANT_DB_PORT", QByteArray::number(cutter->port()));
    }

    DatabaseSession database(ConnectionSettings::fromEnvironment(), &Application::serverFileMissing);
    ServiceBoard board(database, recorder);
    // The login's result, as the tests give it.
    Session session;
    session.user = parser.value(QStringLiteral("user-code")).toInt();
    session.login = parser.value(QStringLiteral("user-name"));
    session.loginOnRecord = session.login;
    session.bay = parser.value(QStringLiteral("bay")).toInt();
    session.bayName = parser.value(QStringLiteral("bay-name"));
    session.specialty = 1;
    session.specialtyName = QStringLiteral("MECANICA");
    board.model().setSession(session);
    board.showMaximized();

    // As the mechanic does before the double click: the board refreshed and
    // the order chosen in its list.
    Application::runHandled([&board] { board.refresh(); });
    const int orderRow = rowOf(board.model().orders(), QStringLiteral("numped"), options.order);
    if (orderRow >= 0)
        Application::runHandled([&board, orderRow] { board.model().selectOrder(orderRow); });
    const int problemRow = rowOf(board.model().problems(), QStringLiteral("codproblema"), options.problem);
    if (orderRow < 0 || problemRow < 0)
        giveUp(QStringLiteral("the board does not list order %1 with problem %2").arg(options.order, options.problem));

    ConnectionSettings server = board.connection().settings();
    server.port = serverPort;
    Killer killer(server);
    Bay bay(options, board, killer, cutter.get());
    Application::runHandled([&bay, problemRow] { bay.run(problemRow); });
    if (!bay.acted())
        giveUp(QStringLiteral("the job window did not open"));

    record({ QStringLiteral("ACTED") });
    std::string line;
    if (std::getline(std::cin, line) && line == "REFRESH")
        refreshBoard(board);

    record({ QStringLiteral("DONE") });
    return 0;
}
