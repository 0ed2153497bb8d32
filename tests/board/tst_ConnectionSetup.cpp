/*
 * Tests the connection's steps before and after connecting, against the test server: reading the
 * server name from sys.txt beside the program or in a fallback folder, choosing where the settings
 * file lives, and the upkeep installed on a connection, which adds missing columns and the claim
 * table, takes ONLY_FULL_GROUP_BY out of the session's SQL mode and logs expected refusals as INFO
 * notices. A temporary folder holds the program folder, the fallback and the support log.
 * newLogLines returns only what the log gained since its last call, so a test calls it once before
 * acting to drop earlier output. init removes both sys.txt files and points the program at the
 * bay's account. Tests that drop columns or tables leave the schema whole again, either through
 * the upkeep or by restoring it themselves.
 */
#include "platform/data/Connection.h"
#include "platform/data/ConnectionSetup.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Statement.h"
#include "platform/data/SupportLog.h"
#include "platform/data/WriteTransaction.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

// The before- and after-connect steps of the program's connection.
class ConnectionSetupTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    // Holds the program folder, the fallback folder and the support log. QTemporaryDir removes it
    // when the test object goes.
    QTemporaryDir folders;
    // Byte offset of the log already returned. It is kept across tests so that each newLogLines
    // call starts where the previous one stopped.
    qint64 logRead = 0;

    QString logPath() const { return folders.filePath(QStringLiteral("suporte.log")); }

    // What the support log got since the last call.
    QString newLogLines()
    {
        QFile file(logPath());
        // Before the log has been written the file may not exist: the result is then empty and the
        // offset stays where it was.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        file.seek(logRead);
        const QByteArray text = file.readAll();
        // Advanced by bytes rather than characters, because seek works in bytes and UTF-8 text can
        // use several bytes per character.
        logRead += text.size();
        return QString::fromUtf8(text);
    }

    QString programFolder() const { return folders.filePath(QStringLiteral("programa")); }
    QString fallback() const { return folders.filePath(QStringLiteral("bkp/sys.txt")); }

    static void write(const QString &path, const QByteArray &content)
    {
        // Creates missing parent folders, such as bkp for the fallback, before the file is opened.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    QStringList columnsOf(const QString &table)
    {
        QStringList names;
        // The first field of each row of show columns is the column name.
        for (const QStringList &row : db->rows(QStringLiteral("show columns from ") + table))
            names << row.first();
        return names;
    }

    // Kills every session of the user and waits until the server has let
    // them go, so that their next statement finds the session gone.
    void killSessionsOf(const QString &user)
    {
        const QString sessions
            = QStringLiteral("select id from information_schema.processlist where user='%1'").arg(user);
        // Each row holds one session id of that user, and each session is killed.
        for (const QStringList &row : db->rows(sessions))
            db->exec(QStringLiteral("kill connection ") + row.first());
        QElapsedTimer clock;
        clock.start();
        // Polls every millisecond for at most 5000 ms. After that the test goes on even if
        // sessions remain.
        while (!db->rows(sessions).isEmpty() && clock.elapsed() < 5000)
            QTest::qWait(1);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(folders.isValid());
        db = std::make_unique<TestDatabase>(QStringLiteral("connectionsetup"));
        // Starts the support log writing to logPath() under the program label, so that the upkeep
        // tests can read its notices.
        SupportLog::start({ true, logPath() }, QStringLiteral("mecavant 9.9"));
    }

    void init()
    {
        QFile::remove(programFolder() + QStringLiteral("/sys.txt"));
        QFile::remove(fallback());
        // Each test connects as the bay's account unless it switches to another account itself.
        db->pointProgramAt(TestDatabase::Account::Bay);
    }

    void serverComesFromTheFirstLine_data()
    {
        QTest::addColumn<QByteArray>("beside");
        QTest::addColumn<QByteArray>("inFallback");
        QTest::addColumn<QString>("server");
        const QByteArray none; // no file
        // With both files present, the one beside the program is used and the fallback is never
        // read.
        QTest::newRow("beside the program wins") << QByteArray("10.0.0.5\r\n") << QByteArray("10.0.0.9") << "10.0.0.5";
        QTest::newRow("fallback used") << none << QByteArray("servidor\n") << "servidor";
        QTest::newRow("blanks around it ignored") << QByteArray(" \t10.0.0.5 \r\n") << none << "10.0.0.5";
        QTest::newRow("second line ignored") << QByteArray("primeiro\nsegundo\n") << none << "primeiro";
        // An empty first line named the local socket without a word.
        QTest::newRow("empty first line refused") << QByteArray("\r\n10.0.0.5\r\n") << none << "";
        QTest::newRow("blank first line refused") << QByteArray("   \n") << none << "";
        QTest::newRow("empty file refused") << QByteArray("") << none << "";
    }
    void serverComesFromTheFirstLine()
    {
        QFETCH(QByteArray, beside);
        QFETCH(QByteArray, inFallback);
        QFETCH(QString, server);
        // A null byte array stands for "no file"; QByteArray("") is an empty file.
        if (!beside.isNull())
            write(programFolder() + QStringLiteral("/sys.txt"), beside);
        if (!inFallback.isNull())
            write(fallback(), inFallback);

        Connection connection(ConnectionSettings::fromEnvironment());
        // Set beforehand so the refusing rows can show that a bad file leaves the server as it
        // was.
        connection.setServer(QStringLiteral("antes"));
        if (!server.isEmpty()) {
            // Returns true when a file was found and its first line named a server.
            QVERIFY(readServerFromSysTxt(connection, programFolder(), fallback()));
            QCOMPARE(connection.server(), server);
            return;
        }
        try {
            readServerFromSysTxt(connection, programFolder(), fallback());
            QFAIL("an empty first line was taken for a server");
        } catch (const DatabaseError &error) {
            // The error names the file beside the program in native separators, since in every
            // refusing row that is the file that was read.
            const QString file = QDir::toNativeSeparators(programFolder() + QStringLiteral("/sys.txt"));
            QCOMPARE(error.message(), file + QStringLiteral(": the first line names no database server"));
        }
        QCOMPARE(connection.server(), QStringLiteral("antes"));
    }

    void missingEverywhereKeepsTheServer()
    {
        Connection connection(ConnectionSettings::fromEnvironment());
        // With no file in either place the call returns false instead of throwing, and the server
        // keeps the value from the environment's settings.
        QVERIFY(!readServerFromSysTxt(connection, programFolder(), fallback()));
        QCOMPARE(connection.server(), QStringLiteral("localhost"));
    }

    // Where the settings file is looked for.
    void settingsFileGoesWithSysTxt_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("sysTxtBeside");
        QTest::addColumn<QString>("expected");
        // mecavant.conf in the folder that holds the fallback sys.txt.
        const QString besideFallback = QFileInfo(fallback()).dir().filePath(QStringLiteral("mecavant.conf"));
#ifdef Q_OS_WIN
        const QString besideProgram = QDir(programFolder()).filePath(QStringLiteral("mecavant.conf"));
#else
        // Elsewhere the settings live in the system's place, wherever sys.txt is.
        const QString besideProgram = besideFallback;
#endif
        // A path given in MECAVANT_CONFIG is used as it stands, wherever sys.txt is.
        QTest::newRow("chosen") << "/srv/mecavant/teste.conf" << true << "/srv/mecavant/teste.conf";
        QTest::newRow("sys.txt beside the program") << "" << true << besideProgram;
        QTest::newRow("sys.txt in the fallback") << "" << false << besideFallback;
    }
    void settingsFileGoesWithSysTxt()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, sysTxtBeside);
        QFETCH(QString, expected);
        if (sysTxtBeside)
            write(programFolder() + QStringLiteral("/sys.txt"), "127.0.0.1\n");
        // An empty environment, not the process's own, so only the variable inserted below is
        // seen.
        QProcessEnvironment environment;
        if (!chosen.isEmpty())
            environment.insert(QStringLiteral("MECAVANT_CONFIG"), chosen);
        QCOMPARE(settingsFilePath(environment, programFolder(), fallback()), expected);
    }

    // The claim table as db/schema.sql defines it.
    QString claimTableDefinition()
    {
        return db->rows(QStringLiteral("show create table mecavant_finishclaim")).first().at(1);
    }

    bool claimTableExists()
    {
        // Looks only in this test's database schema: a count of 1 means the claim table exists.
        return db->scalar(QStringLiteral("select count(*) from information_schema.tables where table_schema='%1'"
                                         " and table_name='mecavant_finishclaim'")
                              .arg(db->name()))
                   .toInt()
            == 1;
    }

    void upkeepAddsMissingColumnsAndKeepsExistingOnes()
    {
        // Taken before the drop, so the table the upkeep creates can be compared with the schema's
        // own.
        const QString schemaClaimTable = claimTableDefinition();
        db->exec(QStringLiteral("alter table cadfunc drop column CodBox"));
        db->exec(QStringLiteral("alter table problemaitens drop column CodBox"));
        db->exec(QStringLiteral("alter table pedido drop column Sequencia"));
        db->exec(QStringLiteral("drop table mecavant_finishclaim"));

        // Only an account allowed to alter and create tables gets them back.
        db->pointProgramAt(TestDatabase::Account::Administrator);
        ConnectionSettings settings = ConnectionSettings::fromEnvironment();
        settings.host = QStringLiteral("127.0.0.1");
        // Discards earlier log output, so the checks below see only these two rounds.
        newLogLines();
        // Round 0 restores what was dropped. Round 1 finds everything present and must only log
        // notices.
        for (int round = 0; round < 2; ++round) {
            Connection connection(settings);
            installUpkeep(connection);
            // Connecting runs the installed upkeep before the checks below look at the schema.
            connection.ensureConnected(); // the second round finds everything there: nothing fails visibly
            QVERIFY(columnsOf(QStringLiteral("cadfunc")).contains(QStringLiteral("CodBox")));
            QVERIFY(columnsOf(QStringLiteral("problemaitens")).contains(QStringLiteral("CodBox")));
            QVERIFY(columnsOf(QStringLiteral("pedido")).contains(QStringLiteral("Sequencia")));
            QCOMPARE(claimTableDefinition(), schemaClaimTable);
            // The claims made so far stay.
            if (round == 0)
                db->exec(QStringLiteral("insert into mecavant_finishclaim (numped, claims) values (6001, 3)"));
            QCOMPARE(db->rows(QStringLiteral("select numped, claims from mecavant_finishclaim")),
                (QList<QStringList> { { "6001", "3" } }));
        }
        // The second round's columns were there: a notice in the support
        // log, not a failure.
        const QString log = newLogLines();
        // Expected notice shape: INFO, the elapsed time in ms with two decimals, the server's
        // message with its code 1060, then the statement that was refused.
        QVERIFY2(QRegularExpression(QStringLiteral(R"( INFO \d+\.\d\d ms, refused as expected: Duplicate column name)"
                                                   R"( 'Sequencia' \(1060\): alter table pedido add Sequencia)"))
                     .match(log)
                     .hasMatch(),
            qPrintable(log));
        QVERIFY2(!log.contains(QStringLiteral(" ERROR ")), qPrintable(log));
        // Empties the claim table so that later tests start without this row.
        db->exec(QStringLiteral("delete from mecavant_finishclaim"));
        // The re-added Sequencia column must carry a default of 0.
        QCOMPARE(
            db->scalar(QStringLiteral("select column_default from information_schema.columns where table_schema='%1'"
                                      " and table_name='pedido' and column_name='Sequencia'")
                           .arg(db->name()))
                .toString(),
            QStringLiteral("0"));
    }

    // A bay's account may neither alter nor create tables.
    void upkeepIsSilentForAUserWithoutAlterOrCreateRight()
    {
        db->exec(QStringLiteral("alter table pedido drop column Sequencia"));
        // Taken after Sequencia is dropped but before the claim table goes, so the table can be
        // recreated at the end.
        const QString claimTable = claimTableDefinition();
        db->exec(QStringLiteral("drop table mecavant_finishclaim"));

        newLogLines();
        ConnectionSettings settings = ConnectionSettings::fromEnvironment();
        settings.host = QStringLiteral("127.0.0.1");
        Connection connection(settings);
        installUpkeep(connection);
        // Opening the statement connects and runs the upkeep. The query must still succeed
        // although the upkeep's alter and create are refused.
        Statement query(connection, QStringLiteral("orderCount"), QStringLiteral("select count(*) as n from pedido"));
        query.open();
        QCOMPARE(query.text(0, QStringLiteral("n")), QStringLiteral("0"));
        QVERIFY(!columnsOf(QStringLiteral("pedido")).contains(QStringLiteral("Sequencia")));
        QVERIFY(!claimTableExists());
        const QString log = newLogLines();
        QVERIFY2(QRegularExpression(QStringLiteral(R"( INFO \d+\.\d\d ms, refused as expected: CREATE command denied)"
                                                   R"( .+ \(1142\): create table if not exists mecavant_finishclaim)"))
                     .match(log)
                     .hasMatch(),
            qPrintable(log));
        QVERIFY2(!log.contains(QStringLiteral(" ERROR ")), qPrintable(log));
        // Puts back what the bay's account could not restore, so later tests find the full schema.
        db->exec(QStringLiteral("alter table pedido add Sequencia int default 0"));
        db->exec(claimTable);
    }

    // A session lost during the upkeep fails the connect, as a lost session
    // anywhere does: the first unit of work then connects anew and goes
    // through, on a session with the upkeep done. Dropping that error like a
    // column that exists already left the connection closed behind the
    // connect's back, and the unit failed with an empty message.
    void sessionLostDuringTheUpkeepConnectsAnew_data()
    {
        QTest::addColumn<QString>("cutBefore");
        QTest::newRow("the first column") << QStringLiteral("alter table cadfunc");
        QTest::newRow("the session's settings, the first step") << QStringLiteral("SET SESSION innodb_lock_wait");
    }

    void sessionLostDuringTheUpkeepConnectsAnew()
    {
        QFETCH(QString, cutBefore);
        const QString user = QStringLiteral("box_upkeep");
        // A separate account, so that killing its sessions leaves the test's own connection alone.
        db->exec(QStringLiteral("create user if not exists '%1'@'127.0.0.1' identified by 'senha-box'").arg(user));
        db->exec(QStringLiteral("grant all on `%1`.* to '%2'@'127.0.0.1'").arg(db->name(), user));
        // A global mode that includes ONLY_FULL_GROUP_BY, so the new session's mode can show that
        // the upkeep ran on it again. The setting stays on the server for the tests that follow.
        db->exec(QStringLiteral("set global sql_mode='ONLY_FULL_GROUP_BY,STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION'"));

        ConnectionSettings settings = ConnectionSettings::fromEnvironment();
        settings.host = QStringLiteral("127.0.0.1");
        settings.user = user;
        settings.password = QStringLiteral("senha-box");
        Connection connection(settings);
        installUpkeep(connection);
        bool cut = false;
        // Called as each statement goes out. The first statement that starts with cutBefore kills
        // the account's sessions once, so that statement meets a dead session.
        connection.setStatementTrace([&](const QString &statement, const QList<QVariant> &) {
            if (!cut && statement.startsWith(cutBefore)) {
                cut = true;
                killSessionsOf(user);
            }
        });

        Statement insert(connection, QStringLiteral("request"),
            QStringLiteral("insert into solicitacaoitens set usuario=?, status=?"));
        insert.bindAll({ QStringLiteral("UPKEEP"), QStringLiteral("P") });
        const auto requestCount = [this] {
            return db->scalar(QStringLiteral("select count(*) from solicitacaoitens where usuario='UPKEEP'")).toInt();
        };
        const int before = requestCount();
        try {
            // The unit inserts one request. It must succeed after connecting anew instead of
            // throwing.
            runTransaction(
                connection, [&] { return false; }, [&] { insert.execute(); });
        } catch (const DatabaseError &error) {
            QFAIL(qPrintable(QStringLiteral("the unit failed: '%1' (%2)").arg(error.message(), error.nativeCode())));
        }
        QVERIFY(cut);
        // Exactly one more row: the insert went through once after the new connect, not twice.
        QCOMPARE(requestCount(), before + 1);
        // The mode without ONLY_FULL_GROUP_BY proves the upkeep ran on the replacement session.
        Statement mode(connection, QStringLiteral("mode"), QStringLiteral("select @@session.sql_mode as modo"));
        mode.open();
        QCOMPARE(mode.text(0, QStringLiteral("modo")), QStringLiteral("STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION"));
    }

    void upkeepTakesOnlyFullGroupByOutOfTheSession()
    {
        // The same global mode as above, so the session's mode shows what the upkeep removed.
        db->exec(QStringLiteral("set global sql_mode='ONLY_FULL_GROUP_BY,STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION'"));
        ConnectionSettings settings = ConnectionSettings::fromEnvironment();
        settings.host = QStringLiteral("127.0.0.1");
        Connection connection(settings);
        installUpkeep(connection);
        Statement mode(connection, QStringLiteral("mode"), QStringLiteral("select @@session.sql_mode as modo"));
        mode.open();
        // Only ONLY_FULL_GROUP_BY is removed, and the other modes are kept in their order.
        QCOMPARE(mode.text(0, QStringLiteral("modo")), QStringLiteral("STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION"));

        // A grouped statement with columns outside the grouping runs.
        Statement grouped(
            connection, QStringLiteral("grouped"), QStringLiteral("select numped, codcli from pedido group by numped"));
        // Opening the grouped statement must succeed with ONLY_FULL_GROUP_BY out of the session.
        grouped.open();
        QVERIFY(grouped.active());
    }
};

MECAVANT_TEST_MAIN(ConnectionSetupTest)
#include "tst_ConnectionSetup.moc"
