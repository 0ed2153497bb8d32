#include "ModalDriver.h"
#include "ScriptedMessages.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "board/ConnectionSetup.h"
#include "board/UPrincipal.h"
#include "data/FieldText.h"
#include "login/LoginState.h"
#include "login/frmLogin.h"
#include "requests/UProcProd.h"
#include "shell/Startup.h"
#include "ui/GlowButton.h"

#include <QFile>
#include <QLabel>
#include <QTimer>
#include <functional>
#include <memory>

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
        int count = 0;

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("frmPincipal"))
                ++count;
            return false;
        }
    };

    static int run() { return runMecavant(*static_cast<Application *>(qApp)); }

    int connectionsSoFar() const
    {
        return db->rows(QStringLiteral("show global status like 'Connections'")).first().at(1).toInt();
    }

    // Types name and password into the start-up login by keyboard alone.
    static void logInAs(const QString &name, const QString &password)
    {
        whenModal([name, password](QWidget *modal) {
            QVERIFY(QTest::qWaitForWindowActive(modal));
            QTest::keyClicks(modal->focusWidget(), name);
            QTest::keyClick(modal->focusWidget(), Qt::Key_Return);
            QTest::keyClicks(modal->focusWidget(), password);
            QTest::keyClick(modal->focusWidget(), Qt::Key_Return);
        });
    }

    // Acts on the board once the running program shows it.
    static void whenBoardShown(std::function<void(TfrmPincipal *)> action)
    {
        auto *poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
            if (!frmPincipal || !frmPincipal->isVisible())
                return;
            poll->stop();
            poll->deleteLater();
            action(frmPincipal);
        });
        poll->start(20);
    }

private Q_SLOTS:
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>(QStringLiteral("startup"));
        QFile demo(TestDatabase::sourcePath(QStringLiteral("db/demo.sql")));
        QVERIFY(demo.open(QIODevice::ReadOnly));
        db->execScript(QString::fromUtf8(demo.readAll()));
    }

    void init()
    {
        loginState = LoginState {};
        Application::resetTerminated();
        TestDatabase::writeSysTxt(QStringLiteral("127.0.0.1"));
    }

    void cleanup() { Application::resetTerminated(); }

    void escapeAtStartEndsWithoutTouchingTheDatabase()
    {
        const int before = connectionsSoFar();
        BoardShows shows;
        qApp->installEventFilter(&shows);
        bool boardHiddenBehindLogin = false;
        whenModal([&](QWidget *modal) {
            boardHiddenBehindLogin = frmPincipal && !frmPincipal->isVisible() && modal == Login;
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        QCOMPARE(run(), 0);
        qApp->removeEventFilter(&shows);

        QVERIFY(Application::terminated());
        QVERIFY(boardHiddenBehindLogin);
        QCOMPARE(shows.count, 0);
        QCOMPARE(connectionsSoFar(), before);
        QVERIFY(!frmPincipal);
        QVERIFY(!Login);
    }

    void mechanicLogsInByKeyboardAndSeesTheOpenOrders()
    {
        ScriptedMessages messages;
        logInAs(QStringLiteral("mecanico"), QStringLiteral("123"));
        QStringList listed;
        bool maximized = false;
        bool productSearchHidden = false;
        bool blinking = false;
        QString bay;
        QString specialty;
        QString logoff;
        whenBoardShown([&](TfrmPincipal *board) {
            const int column = board->qryOS.fieldIndex(QStringLiteral("numped"));
            for (int row = 0; row < board->qryOS.recordCount(); ++row)
                listed << fieldText(board->qryOS.value(row, column));
            maximized = board->isMaximized();
            productSearchHidden = frmProcProd && !frmProcProd->isVisible();
            blinking = board->Timer3.isActive();
            bay = board->lblBox->text();
            specialty = board->lblEspecialidade->text();
            logoff = board->btnLogoff->text();
            board->close();
        });
        QCOMPARE(run(), 0);

        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(listed, (QStringList { "1004", "1002", "1001", "1003", "1005" }));
        QVERIFY(maximized);
        QVERIFY(productSearchHidden);
        QVERIFY(blinking);
        QCOMPARE(bay, QStringLiteral("BOX 01 - MECÂNICA"));
        QCOMPARE(specialty, QStringLiteral("MECÂNICA"));
        QCOMPARE(logoff, QStringLiteral("Logoff de: MECANICO"));
        QVERIFY(Application::terminated());
        QVERIFY(!frmPincipal);
        QVERIFY(!frmProcProd);
    }

    void logoffThenEscapeEndsTheProgram()
    {
        ScriptedMessages messages;
        logInAs(QStringLiteral("mecanico"), QStringLiteral("123"));
        bool newDialogShown = false;
        bool queryLoginCleared = false;
        bool refreshStillOn = false;
        whenBoardShown([&](TfrmPincipal *board) {
            whenModal([&](QWidget *modal) {
                newDialogShown = Login && modal == Login;
                queryLoginCleared = !board->QueryLogin.active() && board->QueryLogin.text().isEmpty();
                refreshStillOn = board->tmBuscaServicos.isActive();
                QTest::keyClick(modal, Qt::Key_Escape);
            });
            board->btnLogoff->click();
        });
        QCOMPARE(run(), 0);

        QVERIFY(messages.texts().isEmpty());
        QVERIFY(newDialogShown);
        QVERIFY(queryLoginCleared);
        QVERIFY(refreshStillOn);
        QVERIFY(Application::terminated());
        QVERIFY(!Login);
        QVERIFY(!frmPincipal);
    }

    void missingSysTxtEndsTheProgram()
    {
        if (QFile::exists(fallbackSysTxtPath()))
            QSKIP("this machine has a fallback sys.txt");
        TestDatabase::removeSysTxt();
        ScriptedMessages messages;
        BoardShows shows;
        qApp->installEventFilter(&shows);
        logInAs(QStringLiteral("mecanico"), QStringLiteral("123"));
        QCOMPARE(run(), 0);
        qApp->removeEventFilter(&shows);

        QVERIFY(!messages.messages().isEmpty());
        QCOMPARE(messages.texts().first(), QStringLiteral("Arquivo SYS.TXT não encontrado"));
        QCOMPARE(messages.messages().first().caption, QStringLiteral("Atenção"));
        QCOMPARE(messages.messages().first().kind, Messages::Kind::Warning);
        QVERIFY(Application::terminated());
        QCOMPARE(shows.count, 0);
    }
};

MECAVANT_TEST_MAIN(StartupTest)
#include "tst_Startup.moc"
