/*
 * Runs the program's start-up inside the test process against a demo workshop database, and also
 * starts the built executable as a child process for the command line, the no-display start,
 * --check and what it writes to standard error. Each in-process test queues its actions before
 * calling run(): whenModal answers the next modal dialog, and whenBoardShown polls until the
 * service board is visible. run() then enters the program and returns only once the program has
 * ended, with its exit code. A BoardShows filter counts board show events, and connectionsSoFar
 * reads the server's connection counter, so a test can prove that a run never showed the board or
 * never connected. init and cleanup reset the terminated flag, the hint palette and pause, sys.txt
 * and the settings file between tests, and the repair test changes the demo data, so it must stay
 * last.
 */
#include "board/ServiceBoard.h"
#include "job/JobWindow.h"
#include "login/LoginDialog.h"
#include "platform/data/ConnectionSetup.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GlowButton.h"
#include "platform/ui/HintPauseStyle.h"
#include "platform/ui/Memo.h"
#include "platform/ui/PanelGrid.h"
#include "requests/ProductSearchWindow.h"
#include "shell/Startup.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <functional>
#include <memory>

namespace
{

// The service board of the running program, found as a person finds it:
// among the program's windows.
ServiceBoard *runningBoard()
{
    // Only top-level widgets are searched, so the board is found while it is a window of its own.
    // Returns the first ServiceBoard and null when there is none, which the tests expect once a
    // run has ended.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *board = qobject_cast<ServiceBoard *>(window))
            return board;
    }
    return nullptr;
}

// Unlike runningBoard, this walks every widget, not only top-level ones, so a window of the type
// counts even when it has a parent. It stops at the first match.
template <class Window> bool anyWindowOf()
{
    for (QWidget *window : QApplication::allWidgets()) {
        if (qobject_cast<Window *>(window))
            return true;
    }
    return false;
}

} // namespace

// The whole program run in the test process on the demo workshop: start-up
// order, the start-up login, and every way the run ends.
class StartupTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;

    // Counts how often the board becomes visible.
    class BoardShows : public QObject
    {
    public:
        // Grows on each Show event of a ServiceBoard. Tests install the filter on qApp just before
        // run() and remove it just after, so the count covers that run alone.
        int count = 0;

    protected:
        // Once installed on the application, the filter sees every object's events. Returning
        // false passes each event on unchanged, so counting never alters the program.
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Show && qobject_cast<ServiceBoard *>(watched))
                ++count;
            return false;
        }
    };

    // static_cast assumes qApp is an Application and does not check it. The shared scripted
    // prompter records the messages the program gives, which the tests then read back.
    static int run() { return runMecavant(*static_cast<Application *>(qApp), scriptedPrompter()); }

    int connectionsSoFar() const
    {
        // The server's global 'Connections' counter grows with each connection attempt. Row one
        // holds the name in column 0 and the number in column 1. Comparing the value before and
        // after a run proves the run opened no connection.
        return db->rows(QStringLiteral("show global status like 'Connections'")).first().at(1).toInt();
    }

    // Types name and password into the start-up login by keyboard alone.
    static void logInAs(const QString &name, const QString &password)
    {
        // The wait makes sure key events reach the dialog. Each step types into whichever widget
        // has focus at that moment, so the sequence relies on focus starting on the name field and
        // moving to the password on the first Return. The second Return submits.
        whenModal([name, password](QWidget *modal) {
            QVERIFY(QTest::qWaitForWindowActive(modal));
            QTest::keyClicks(modal->focusWidget(), name);
            QTest::keyClick(modal->focusWidget(), Qt::Key_Return);
            QTest::keyClicks(modal->focusWidget(), password);
            QTest::keyClick(modal->focusWidget(), Qt::Key_Return);
        });
    }

    // Acts on the board once the running program shows it.
    static void whenBoardShown(std::function<void(ServiceBoard *)> action)
    {
        // The timer is parented to qApp so that it outlives the test's stack frame while run() is
        // in progress. It polls every 20 ms.
        auto *poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
            ServiceBoard *board = runningBoard();
            // The board can exist while still hidden behind the start-up login, so only a visible
            // board triggers the action.
            if (!board || !board->isVisible())
                return;
            // The timer is stopped and scheduled for deletion before the action runs. The action
            // may open a modal loop or close the board, and the timer must not fire again
            // meanwhile, so the action runs once.
            poll->stop();
            poll->deleteLater();
            action(board);
        });
        // The timer is started before run(). Its timeouts come only once the program's event loop,
        // or a modal dialog's loop, is running.
        poll->start(20);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The demo workshop is loaded once for the whole test case. Changes one test makes stay
        // for the next, which is why the repair test comes last.
        db = std::make_unique<TestDatabase>(QStringLiteral("startup"));
        QFile demo(TestDatabase::sourcePath(QStringLiteral("db/demo.sql")));
        QVERIFY(demo.open(QIODevice::ReadOnly));
        db->execScript(QString::fromUtf8(demo.readAll()));
    }

    // Runs before each test function.
    void init()
    {
        // The hints as Qt has them, until the program sets its own.
        QToolTip::setPalette(QPalette());
        // The dynamic_cast to a reference throws std::bad_cast if the application style is not a
        // HintPauseStyle.
        dynamic_cast<HintPauseStyle &>(*QApplication::style()).setPause(-1);
        // Clears the flag so that Application::terminated() after a run reflects that run alone.
        Application::resetTerminated();
        // sys.txt points at the local server for every test. missingSysTxtEndsTheProgram removes
        // the file and relies on this line to bring it back.
        TestDatabase::writeSysTxt(QStringLiteral("127.0.0.1"));
        // The settings file the tests name is there, empty: the defaults.
        TestDatabase::writeSettingsFile("");
    }

    // Runs after each test function, whether the test passed or failed.
    void cleanup()
    {
        Application::resetTerminated();
        TestDatabase::writeSettingsFile({});
    }

    void escapeAtStartEndsWithoutTouchingTheDatabase()
    {
        // The counter is read before the run and compared after it.
        const int before = connectionsSoFar();
        BoardShows shows;
        qApp->installEventFilter(&shows);
        bool boardHiddenBehindLogin = false;
        QColor hintColour;
        int hintPause = 0;
        bool productSearch = true;
        // The queued action runs inside the login's modal loop. It records the state at that
        // moment, then presses Escape.
        whenModal([&](QWidget *modal) {
            const ServiceBoard *board = runningBoard();
            // True only when the board already exists, is still hidden, and the modal is the login
            // dialog. The board is built before the login and shown only after it.
            boardHiddenBehindLogin = board && !board->isVisible() && qobject_cast<LoginDialog *>(modal);
            // The hints of every window are set at start, and no product
            // search window is made for it.
            hintColour = QToolTip::palette().color(QPalette::ToolTipBase);
            hintPause = QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay);
            productSearch = anyWindowOf<ProductSearchWindow>();
            // Escape at the login ends the run with exit code 0, as the next line checks.
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        QCOMPARE(run(), 0);
        // The filter is removed right after the run, so later events are not counted.
        qApp->removeEventFilter(&shows);

        QVERIFY(Application::terminated());
        QVERIFY(boardHiddenBehindLogin);
        // The yellow hint colour and the 100 ms wake-up delay differ from the defaults init
        // restored, so they show the program set them at start.
        QCOMPARE(hintColour, QColor(255, 255, 0));
        QCOMPARE(hintPause, 100);
        QVERIFY(!productSearch);
        QCOMPARE(shows.count, 0);
        // Together with the zero show count, an unchanged counter shows that Escape ended the run
        // before any database connection.
        QCOMPARE(connectionsSoFar(), before);
        QVERIFY(!runningBoard());
        QVERIFY(!anyWindowOf<LoginDialog>());
    }

    void mechanicLogsInByKeyboardAndSeesTheOpenOrders()
    {
        // reset() drops the messages of earlier tests, so the empty list checked below belongs to
        // this run.
        ScriptedPrompter &messages = scriptedPrompter().reset();
        logInAs(QStringLiteral("mecanico"), QStringLiteral("123"));
        QStringList listed;
        bool maximized = false;
        Session session;
        bool refreshing = false;
        QString bay;
        QString specialty;
        QString logoff;
        whenBoardShown([&](ServiceBoard *board) {
            // Everything is read inside the callback, while the program is still running. After
            // close() the board is gone.
            const ResultModel &orders = board->model().orders();
            for (int row = 0; row < orders.rowCount(); ++row)
                listed << orders.fieldText(row, QStringLiteral("numped"));
            maximized = board->isMaximized();
            session = board->session();
            refreshing = board->model().refreshTimer().isActive();
            bay = board->findChild<QLabel *>(QStringLiteral("bay"))->text();
            specialty = board->findChild<QLabel *>(QStringLiteral("specialty"))->text();
            logoff = board->findChild<GlowButton *>(QStringLiteral("logoffButton"))->text();
            // Closing the board ends the program, so run() returns 0.
            board->close();
        });
        QCOMPARE(run(), 0);

        QVERIFY(messages.texts().isEmpty());
        // The orders appear in the order the board's model gives them, not in numeric order.
        QCOMPARE(listed, (QStringList { "1004", "1002", "1001", "1003", "1005" }));
        QVERIFY(maximized);
        QVERIFY(refreshing);
        QVERIFY(session.loggedIn());
        // The name was typed in lower case, but the session holds it in upper case.
        QCOMPARE(session.login, QStringLiteral("MECANICO"));
        QCOMPARE(session.bayName, QStringLiteral("BOX 01 - MECÂNICA"));
        QCOMPARE(bay, QStringLiteral("BOX 01 - MECÂNICA"));
        QCOMPARE(specialty, QStringLiteral("MECÂNICA"));
        QCOMPARE(logoff, QStringLiteral("Logoff de: MECANICO"));
        QVERIFY(Application::terminated());
        QVERIFY(!runningBoard());
    }

    void logoffThenEscapeEndsTheProgram()
    {
        ScriptedPrompter &messages = scriptedPrompter().reset();
        logInAs(QStringLiteral("mecanico"), QStringLiteral("123"));
        bool newDialogShown = false;
        bool refreshStillOn = false;
        whenBoardShown([&](ServiceBoard *board) {
            // This handler is queued inside the board callback, before the logoff click, so it
            // answers the login dialog that follows the logoff.
            whenModal([&](QWidget *modal) {
                newDialogShown = qobject_cast<LoginDialog *>(modal);
                // The board's refresh timer is still active while the new login is up.
                refreshStillOn = board->model().refreshTimer().isActive();
                QTest::keyClick(modal, Qt::Key_Escape);
            });
            // click() runs the logoff synchronously. The new login's modal loop runs inside this
            // callback, which the poll timer allows because it was stopped first.
            board->findChild<GlowButton *>(QStringLiteral("logoffButton"))->click();
        });
        QCOMPARE(run(), 0);

        QVERIFY(messages.texts().isEmpty());
        QVERIFY(newDialogShown);
        QVERIFY(refreshStillOn);
        QVERIFY(Application::terminated());
        QVERIFY(!anyWindowOf<LoginDialog>());
        QVERIFY(!runningBoard());
    }

    void missingSysTxtEndsTheProgram()
    {
        // Where the fallback file exists, the program would find it and report no missing file, so
        // the test is skipped.
        if (QFile::exists(fallbackSysTxtPath()))
            QSKIP("this machine has a fallback sys.txt");
        // init writes sys.txt again before the next test.
        TestDatabase::removeSysTxt();
        ScriptedPrompter &messages = scriptedPrompter().reset();
        BoardShows shows;
        qApp->installEventFilter(&shows);
        logInAs(QStringLiteral("mecanico"), QStringLiteral("123"));
        QCOMPARE(run(), 0);
        qApp->removeEventFilter(&shows);

        QVERIFY(!messages.messages().isEmpty());
        // The first message is the missing-file warning, with the caption and kind checked on the
        // next two lines.
        QCOMPARE(messages.texts().first(), QStringLiteral("Arquivo SYS.TXT não encontrado"));
        QCOMPARE(messages.messages().first().caption, QStringLiteral("Atenção"));
        QCOMPARE(messages.messages().first().kind, Prompter::Kind::Warning);
        QVERIFY(Application::terminated());
        // The board is never shown when sys.txt is missing.
        QCOMPARE(shows.count, 0);
    }

    // A setting the program cannot use: its message in the error dialog, an
    // exit code other than 0, and nothing else. "%1" in a message stands for
    // the settings file.
    void unusableSettingEndsTheProgram_data()
    {
        // Each row gives a settings file body, one environment assignment "NAME=value" (or a null
        // array for none), and the start of the expected message.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QString>("message");
        QTest::newRow("boolean in the file") << QByteArray("[tls]\nrequired=sim\n") << QByteArray()
                                             << "tls/required in %1 is \"sim\", neither true nor false";
        // The file is empty here, so only the environment variable is at fault.
        QTest::newRow("port in the environment")
            << QByteArray("") << QByteArray("MECAVANT_DB_PORT=0")
            << "MECAVANT_DB_PORT (database/port) is \"0\", not a port number (1 to 65535)";
        QTest::newRow("settings file named, not there")
            << QByteArray("") << QByteArray("MECAVANT_CONFIG=/nao/existe/mecavant.conf")
            << "MECAVANT_CONFIG names /nao/existe/mecavant.conf, which does not exist";
        QTest::newRow("CA that does not exist")
            << QByteArray("[tls]\nca=/etc/mecavant/nao-existe.pem\n") << QByteArray()
            << "tls/ca in %1 names /etc/mecavant/nao-existe.pem, which does not exist or is not a file";
        // It would have connected as root, in plain text.
        QTest::newRow("misspelt keys") << QByteArray(
            "[database]\nusr=box01\n[tls]\nCA=/etc/mecavant/ca.pem\nrequierd=true\n")
                                       << QByteArray() << "%1 line 2: unknown key \"usr\" in [database]";
    }
    void unusableSettingEndsTheProgram()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, variable);
        QFETCH(QString, message);
        TestDatabase::writeSettingsFile(file);
        // With "MECAVANT_DB_PORT=0", indexOf gives 16, so name is "MECAVANT_DB_PORT" and mid(17)
        // is "0". For a null variable, left(-1) returns the whole null array, and the isNull
        // checks then leave the environment alone.
        const QByteArray name = variable.left(variable.indexOf('='));
        const QByteArray before = qgetenv(name.constData());
        if (!variable.isNull())
            qputenv(name.constData(), variable.mid(name.size() + 1));
        // The guard runs on every exit from the function, including the early return of a failing
        // QCOMPARE, so later tests see the earlier value.
        const auto restore = qScopeGuard([&] {
            if (!variable.isNull())
                qputenv(name.constData(), before);
        });
        const int connections = connectionsSoFar();
        ScriptedPrompter &messages = scriptedPrompter().reset();
        BoardShows shows;
        qApp->installEventFilter(&shows);
        // An unusable setting must end the run with exit code 1.
        const int exitCode = run();
        qApp->removeEventFilter(&shows);

        QCOMPARE(exitCode, 1);
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.messages().first().kind, Prompter::Kind::Error);
        QCOMPARE(messages.messages().first().caption, QStringLiteral("Mecavant"));
        // "%1" is replaced by the settings path. startsWith lets the message go on past this
        // prefix, for example with more bad keys.
        const QString expected = QString(message).replace(QLatin1String("%1"), TestDatabase::settingsFilePath());
        QVERIFY2(messages.texts().first().startsWith(expected), qPrintable(messages.texts().first()));
        QCOMPARE(shows.count, 0);
        // The settings were refused before any connection to the server.
        QCOMPARE(connectionsSoFar(), connections);
        QVERIFY(!runningBoard());
    }

    // The program's command line, and a start without a display: the real
    // executable, with neither a display nor a platform named.
    void commandLineAndNoDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        // The regex tail shared by the error rows: the hint sentence, then a final newline at the
        // end of the output.
        const QString see = QStringLiteral(R"( See mecavant --help\.\n$)");
        // The version string is escaped so that its dots match only literal dots.
        QTest::newRow("version") << QStringList { "--version" } << 0
                                 << "^mecavant " + QRegularExpression::escape(MECAVANT_VERSION) + "\n$"
                                 << "^$";
        // (?s) lets .* match across lines, skipping the option list between the usage lines and
        // the named options.
        QTest::newRow("help") << QStringList { "-h" } << 0
                              << R"((?s)^Usage: mecavant \[options\]\n       mecavant --export-time-log FROM TO\n)"
                                 R"(.*-v, --version.*--export-time-log  With two dates, FROM TO)"
                              << "^$";
        // -platform, an option many Qt programs accept, is refused here as unknown, with exit code
        // 1.
        QTest::newRow("unknown option") << QStringList { "-platform", "offscreen" } << 1 << "^$"
                                        << "^mecavant: Unknown option 'platform'\\." + see;
        QTest::newRow("argument")
            << QStringList { "box01" } << 1 << "^$"
            << R"(^mecavant: unexpected argument "box01": the program takes none but --export-time-log's dates\.)"
                + see;
        // The reason in parentheses is matched by .+, whatever it says.
        QTest::newRow("no display") << QStringList {} << 1 << "^$"
                                    << R"(^mecavant: no display to show the windows on \(.+\)\n$)";
    }
    void commandLineAndNoDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        // Only the three display variables are removed. The rest of the system environment passes
        // to the child unchanged.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
            environment.remove(QLatin1String(name));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(MECAVANT_EXECUTABLE), arguments);
        // A child that hangs fails the test after 60 s instead of blocking it.
        QVERIFY(program.waitForFinished(60000));
        const QString printed = QString::fromLocal8Bit(program.readAllStandardOutput());
        const QString said = QString::fromLocal8Bit(program.readAllStandardError());
        // NormalExit is checked first, so a crash cannot pass as an exit code.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), exitCode);
        // On a mismatch, the whole output is the failure text.
        QVERIFY2(QRegularExpression(out).match(printed).hasMatch(), qPrintable(printed));
        QVERIFY2(QRegularExpression(err).match(said).hasMatch(), qPrintable(said));
    }

    // `mecavant --check` over a shell without a display: the bay's account
    // with its grants passes; a misspelt setting, and an account that may
    // only read, are reported with their reasons and exit status 1.
    void checkWithoutADisplay_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<bool>("readOnlyAccount");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("lines");
        // Each string is a regex that at least one output line must match, in any order. Lines not
        // listed are free, and \d+ stands for the port or the count of statements.
        QTest::newRow("the bay's account")
            << QByteArray("") << false << 0
            << QStringList {
                   R"(^server: 127\.0\.0\.1 \(from .+/sys\.txt\), port \d+, database t_startup, account t_startup_box$)",
                   "^TLS: off", "^server version: .+MariaDB", "^  ok table mecavant_finishclaim$",
                   "^  ok table mecavant_timelog$",
                   R"(^rights: the terminal's \d+ statements, each prepared, not run:$)",
                   R"(^  ok update problemaitens set status ='F')", "^all well$"
               };
        // A misspelt key fails the check with exit code 1 and the file's line number.
        QTest::newRow("misspelt key") << QByteArray("[database]\nusr=box01\n") << false << 1
                                      << QStringList {
                                             R"(^settings: PROBLEM .+ line 2: unknown key "usr" in \[database\])"
                                         };
        // The select passes and the update is denied. The summary then counts the problems.
        QTest::newRow("an account that may only read")
            << QByteArray("") << true << 1
            << QStringList { R"(^  ok select \* from cadprod where codprod=\?)",
                   R"(^  PROBLEM update problemaitens set status ='F'.*: UPDATE command denied)",
                   R"(^\d+ problem\(s\) found$)" };
    }
    void checkWithoutADisplay()
    {
        QFETCH(QByteArray, settings);
        QFETCH(bool, readOnlyAccount);
        QFETCH(int, exitCode);
        QFETCH(QStringList, lines);
        TestDatabase::writeSettingsFile(settings);
        // The program's sys.txt, beside it, as the demo's script writes it.
        QFile sysTxt(QFileInfo(QStringLiteral(MECAVANT_EXECUTABLE)).dir().filePath(QStringLiteral("sys.txt")));
        // Truncate removes any earlier contents, so the file holds only the new address line.
        QVERIFY(sysTxt.open(QIODevice::WriteOnly | QIODevice::Truncate));
        sysTxt.write("127.0.0.1\n");
        sysTxt.close();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : { "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM" })
            environment.remove(QLatin1String(name));
        if (readOnlyAccount) {
            // A password of hex digits alone, so that it may stand in the
            // statement's text.
            const QString password
                = QStringLiteral("%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
            // The account is created through the admin connection. "create or replace" lets a
            // repeat run reuse the name.
            QSqlQuery create(db->admin());
            QVERIFY(
                create.exec(QStringLiteral("create or replace user 't_startup_leitor'@'127.0.0.1' identified by '%1'")
                                .arg(password)));
            // Only select is granted on the test database, so the check's update statements are
            // denied.
            db->exec(QStringLiteral("grant select on t_startup.* to 't_startup_leitor'@'127.0.0.1'"));
            // The read-only account and its password reach only the child, by its environment.
            environment.insert(QStringLiteral("MECAVANT_DB_USER"), QStringLiteral("t_startup_leitor"));
            environment.insert(QStringLiteral("MECAVANT_DB_PASSWORD"), password);
        }
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(MECAVANT_EXECUTABLE), { QStringLiteral("--check") });
        QVERIFY(program.waitForFinished(60000));
        // Splitting on newlines leaves an empty last element for the trailing newline, which is
        // harmless because lines are matched with any_of.
        const QStringList printed = QString::fromLocal8Bit(program.readAllStandardOutput()).split(QLatin1Char('\n'));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), exitCode);
        // Each wanted pattern must match some printed line. The failure text shows the pattern and
        // the whole output.
        for (const QString &line : std::as_const(lines)) {
            const QRegularExpression wanted(line);
            QVERIFY2(std::any_of(printed.cbegin(), printed.cend(),
                         [&wanted](const QString &text) { return wanted.match(text).hasMatch(); }),
                qPrintable(line + QStringLiteral("\n-- in:\n") + printed.join(QLatin1Char('\n'))));
        }
    }

    // What the real program tells standard error as it starts, one line each
    // after its name, while it goes on to its window (the login, or the error
    // dialog). "%1" stands for the settings file, "%2" for the account's
    // state folder.
    void startTellsStandardError_data()
    {
        // A null settings array means no file is written, so MECAVANT_CONFIG names a file that
        // does not exist.
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("logged");
        // The log file cannot be created under /proc. The program warns and writes its support log
        // in the state folder instead, so logged is true.
        QTest::newRow("a log file that cannot be opened")
            << QByteArray("[database]\nport=3307\n[log]\nstatements=true\nfile=/proc/mecavant/suporte.log\n")
            << QStringList { "warning: the support log file /proc/mecavant/suporte.log (log/file) cannot be used: No"
                             " such file or directory",
                   "support log: %2/mecavant/support.log" }
            << true;
        // Both misspelt keys are reported in one line, each with the keys its section accepts, and
        // no log is written.
        QTest::newRow("misspelt keys: refused")
            << QByteArray("[database]\nprt=3307\n[tls]\nrequierd=true\n")
            << QStringList { "%1 line 2: unknown key \"prt\" in [database] (the keys of [database]: port, name, user,"
                             " password) %1 line 4: unknown key \"requierd\" in [tls] (the keys of [tls]: ca, cert, "
                             "key,"
                             " required)" }
            << false;
        QTest::newRow("settings file named, not there")
            << QByteArray() << QStringList { "MECAVANT_CONFIG names %1, which does not exist" } << false;
    }
    void startTellsStandardError()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QStringList, lines);
        QFETCH(bool, logged);
        // The temporary folder holds the settings file and the state home, and is removed when the
        // test ends.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString file = folder.filePath(QStringLiteral("mecavant.conf"));
        const QString stateHome = folder.filePath(QStringLiteral("estado"));
        // A null array leaves the file absent. An empty array would create an empty file.
        if (!settings.isNull()) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(settings);
        }
        QStringList expected;
        // Each expected line gets the program's prefix, with "%1" and "%2" filled in.
        for (const QString &line : std::as_const(lines))
            expected << QStringLiteral("mecavant: ")
                    + QString(line).replace(QLatin1String("%1"), file).replace(QLatin1String("%2"), stateHome);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Unlike the other child runs, the display variables are kept here, since the program must
        // reach its window and keep running. XDG_STATE_HOME keeps the support log inside the
        // temporary folder.
        environment.insert(QStringLiteral("MECAVANT_CONFIG"), file);
        environment.insert(QStringLiteral("XDG_STATE_HOME"), stateHome);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setReadChannel(QProcess::StandardError);
        program.start(QStringLiteral(MECAVANT_EXECUTABLE), {});
        QVERIFY(program.waitForStarted());
        QString said;
        // ours() splits all of standard error gathered so far on each call and keeps only the
        // lines with the program's prefix, ignoring any other output.
        const auto ours = [&said] {
            QStringList lines = said.split(QLatin1Char('\n'));
            lines.removeIf([](const QString &line) { return !line.startsWith(QLatin1String("mecavant: ")); });
            return lines;
        };
        QDeadlineTimer deadline(30000);
        // The loop waits until as many prefixed lines as expected have come, the child exits, or
        // 30 s pass. Each wait lasts at most 100 ms.
        while (ours().size() < expected.size() && program.state() == QProcess::Running && !deadline.hasExpired()) {
            program.waitForReadyRead(100);
            said += QString::fromLocal8Bit(program.readAllStandardError());
        }
        // The state is read before kill(). The program must still be running after its messages,
        // showing its login or its error dialog.
        const bool running = program.state() == QProcess::Running;
        program.kill();
        program.waitForFinished();
        // The whole list is compared, so a missing, extra or reordered prefixed line fails.
        QCOMPARE(ours(), expected);
        QVERIFY(running);

        // The account's own log, its own alone, begins with the program and
        // its version.
        QFile written(stateHome + QStringLiteral("/mecavant/support.log"));
        // The log file exists only for rows marked logged.
        QCOMPARE(written.exists(), logged);
        if (logged) {
            QVERIFY(written.open(QIODevice::ReadOnly));
            const QString first = QString::fromUtf8(written.readLine());
            QVERIFY2(
                first.endsWith(QStringLiteral(" INFO mecavant " MECAVANT_VERSION " started\n")), qPrintable(first));
            // Neither the group nor others may read the log.
            QCOMPARE(written.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        }
    }

    // Last: the repair changes the demo workshop. The support log, switched
    // on in the settings file and written to a file, holds every statement
    // with its time and rows, and none of the passwords.
    void supportLogOfARepairHoldsNoPassword()
    {
        // Both passwords are distinct strings, so any trace of them in the log can be searched
        // for.
        const QByteArray mailPassword = "correio-9d2e";
        const QString loginPassword = QStringLiteral("segr3do");
        // Sets MECANICO's password in the demo data. This change stays after the test.
        db->exec(QStringLiteral("update cadusuario set senha = '%1' where login = 'MECANICO'").arg(loginPassword));
        // The test expects the relative file name in the settings to be resolved against the
        // application directory.
        const QString logPath = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("suporte.log"));
        // Any earlier log is removed, so only this run's lines are searched.
        QFile::remove(logPath);
        TestDatabase::writeSettingsFile("[log]\nstatements=true\nfile=suporte.log\n");
        qputenv("MECAVANT_MAIL_PASSWORD", mailPassword);
        const auto restore = qScopeGuard([] { qunsetenv("MECAVANT_MAIL_PASSWORD"); });

        ScriptedPrompter &messages = scriptedPrompter().reset();
        logInAs(QStringLiteral("mecanico"), loginPassword);
        whenBoardShown([&](ServiceBoard *board) {
            const ResultModel &orders = board->model().orders();
            // The loop has no break, so the last row numbered 1002 becomes the grid's current row.
            for (int row = 0; row < orders.rowCount(); ++row) {
                if (orders.fieldText(row, QStringLiteral("numped")) == QLatin1String("1002"))
                    board->findChild<DataGrid *>(QStringLiteral("orderGrid"))->setCurrentRow(row);
            }
            // For a JobWindow, start and finish are clicked in that order. Any modal still visible
            // afterwards is closed, so no dialog blocks the run.
            whenModal([&](QWidget *modal) {
                if (qobject_cast<JobWindow *>(modal)) {
                    QTest::mouseClick(modal->findChild<GlowButton *>(QStringLiteral("startButton")), Qt::LeftButton);
                    QTest::mouseClick(modal->findChild<GlowButton *>(QStringLiteral("finishButton")), Qt::LeftButton);
                }
                if (modal->isVisible())
                    modal->close();
            });
            // The double click on the first problem panel's memo is expected to bring up the modal
            // handled above. After it returns, closing the board ends the program.
            QTest::mouseDClick(board->findChild<PanelGrid *>(QStringLiteral("problemPanels"))->memo(0), Qt::LeftButton);
            board->close();
        });
        QCOMPARE(run(), 0);

        // The exact texts, in order: the two questions, then the notice that follows the finish.
        QCOMPARE(messages.texts(),
            (QStringList { "Deseja INICIAR o serviço agora?", "Deseja FINALIZAR o serviço agora?",
                "Veículo já pode ser entrege ao cliente" }));
        QFile file(logPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString log = QString::fromUtf8(file.readAll());
        // Digits, a dot, two decimals, then " ms"; for example, "3.41 ms".
        const QString time = QStringLiteral(R"(\d+\.\d\d ms)");
        // Each pattern is searched on its own anywhere in the log, so their order is not checked.
        // The login select shows the password only as a bound "?" placeholder.
        for (const QString &entry :
            { "connected in " + time,
                time
                    + ", 1 rows: select cadusuario.codusur, .*mecavant_password_matches\\(cadusuario.codusur, \\?\\)\n",
                time + ", 1 rows affected: update problemaitens set +status ='M'",
                time + ", 1 rows affected: update problemaitens set +status ='F'",
                time + ", 0 rows: select codproblema from problemaitens where numped=\\? and dtfim is null\n",
                time + ", 1 rows affected: update pedido set status='R'", time + ", 0 rows affected: COMMIT" })
            QVERIFY2(QRegularExpression(entry).match(log).hasMatch(), qPrintable(entry));
        // None of the three secrets (the login password, the server password and the mail
        // password) appears anywhere in the log text.
        for (const QString &secret :
            { loginPassword, TestDatabase::serverPassword(), QString::fromLatin1(mailPassword) })
            QVERIFY(!log.contains(secret));
    }
};

// The moc include is needed because a Q_OBJECT class is declared in this .cpp file.
MECAVANT_TEST_MAIN(StartupTest)
#include "tst_Startup.moc"
