#include "ModalDriver.h"
#include "ScriptedMessages.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "board/ConnectionSetup.h"
#include "board/UPrincipal.h"
#include "data/FieldText.h"
#include "job/UMenu.h"
#include "login/LoginState.h"
#include "login/frmLogin.h"
#include "requests/UProcProd.h"
#include "shell/Startup.h"
#include "ui/GlowButton.h"
#include "ui/Memo.h"
#include "ui/PanelGrid.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QScopeGuard>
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

    void cleanup()
    {
        Application::resetTerminated();
        TestDatabase::writeSettingsFile({});
    }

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

    // A setting the program cannot use: its message in the error dialog, an
    // exit code other than 0, and nothing else. "%1" in a message stands for
    // the settings file.
    void unusableSettingEndsTheProgram_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QString>("message");
        QTest::newRow("boolean in the file") << QByteArray("[tls]\nrequired=sim\n") << QByteArray()
                                             << "tls/required in %1 is \"sim\", neither true nor false";
        QTest::newRow("port in the environment")
            << QByteArray() << QByteArray("MECAVANT_DB_PORT=0")
            << "MECAVANT_DB_PORT (database/port) is \"0\", not a port number (1 to 65535)";
        QTest::newRow("CA that does not exist")
            << QByteArray("[tls]\nca=/etc/mecavant/nao-existe.pem\n") << QByteArray()
            << "tls/ca in %1 names /etc/mecavant/nao-existe.pem, which does not exist or is not a file";
        QTest::newRow("log file that cannot be written")
            << QByteArray("[log]\nfile=/proc/mecavant.log\n") << QByteArray()
            << "The support log file /proc/mecavant.log (log/file) cannot be opened for appending: ";
    }
    void unusableSettingEndsTheProgram()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, variable);
        QFETCH(QString, message);
        TestDatabase::writeSettingsFile(file);
        const QByteArray name = variable.left(variable.indexOf('='));
        const QByteArray before = qgetenv(name.constData());
        if (!variable.isNull())
            qputenv(name.constData(), variable.mid(name.size() + 1));
        const auto restore = qScopeGuard([&] {
            if (!variable.isNull())
                qputenv(name.constData(), before);
        });
        const int connections = connectionsSoFar();
        ScriptedMessages messages;
        BoardShows shows;
        qApp->installEventFilter(&shows);
        const int exitCode = run();
        qApp->removeEventFilter(&shows);

        QCOMPARE(exitCode, 1);
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.messages().first().kind, Messages::Kind::Error);
        QCOMPARE(messages.messages().first().caption, QStringLiteral("Mecavant"));
        const QString expected = QString(message).replace(QLatin1String("%1"), TestDatabase::settingsFilePath());
        QVERIFY2(messages.texts().first().startsWith(expected), qPrintable(messages.texts().first()));
        QCOMPARE(shows.count, 0);
        QCOMPARE(connectionsSoFar(), connections);
        QVERIFY(!frmPincipal);
    }

    // Last: the repair changes the demo workshop. The support log, switched
    // on in the settings file and written to a file, holds every statement
    // with its time and rows, and none of the passwords.
    void supportLogOfARepairHoldsNoPassword()
    {
        const QByteArray mailPassword = "correio-9d2e";
        const QString loginPassword = QStringLiteral("segr3do");
        db->exec(QStringLiteral("update cadusuario set senha = '%1' where login = 'MECANICO'").arg(loginPassword));
        const QString logPath = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("suporte.log"));
        QFile::remove(logPath);
        TestDatabase::writeSettingsFile("[log]\nstatements=true\nfile=suporte.log\n");
        qputenv("MECAVANT_MAIL_PASSWORD", mailPassword);
        const auto restore = qScopeGuard([] { qunsetenv("MECAVANT_MAIL_PASSWORD"); });

        ScriptedMessages messages;
        logInAs(QStringLiteral("mecanico"), loginPassword);
        whenBoardShown([&](TfrmPincipal *board) {
            for (int row = 0; row < board->qryOS.recordCount(); ++row) {
                if (board->qryOS.fieldByName(QStringLiteral("numped")) == QLatin1String("1002"))
                    break;
                board->qryOS.next();
            }
            whenModal([&](QWidget *modal) {
                auto *job = qobject_cast<TfrmMenu *>(modal);
                if (job) {
                    QTest::mouseClick(job->btnIniciar, Qt::LeftButton);
                    QTest::mouseClick(job->btnFinalizar, Qt::LeftButton);
                }
                if (modal->isVisible())
                    modal->close();
            });
            QTest::mouseDClick(board->DBCtrlGrid2->memo(0), Qt::LeftButton);
            board->close();
        });
        QCOMPARE(run(), 0);

        QCOMPARE(messages.texts(),
            (QStringList { "Deseja INICIAR o serviço agora?", "Deseja FINALIZAR o serviço agora?",
                "Veículo já pode ser entrege ao cliente" }));
        QFile file(logPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString log = QString::fromUtf8(file.readAll());
        const QString time = QStringLiteral(R"(\d+\.\d\d ms)");
        for (const QString &entry :
            { "connected in " + time, time + ", 1 rows: select \\* from cadusuario, cadperfil .*and senha = \\*{5}\n",
                time + ", 1 rows affected: update problemaitens set +status ='M'",
                time + ", 1 rows affected: update problemaitens set +status ='F'",
                time + ", 0 rows: select codproblema from problemaitens where numped=1002 and dtfim is null\n",
                time + ", 1 rows affected: update pedido set status='R'", time + ", 0 rows affected: COMMIT" })
            QVERIFY2(QRegularExpression(entry).match(log).hasMatch(), qPrintable(entry));
        for (const QString &secret :
            { loginPassword, TestDatabase::serverPassword(), QString::fromLatin1(mailPassword) })
            QVERIFY(!log.contains(secret));
    }
};

MECAVANT_TEST_MAIN(StartupTest)
#include "tst_Startup.moc"
