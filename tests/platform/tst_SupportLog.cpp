#include "platform/data/Connection.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Statement.h"
#include "platform/data/SupportLog.h"
#include "platform/data/WriteTransaction.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <memory>

// The support log, written to a file: what it records of statements and
// connections, and what it never records.
class SupportLogTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    QTemporaryDir folder;
    qint64 readSoFar = 0;

    QString logPath() const { return folder.filePath(QStringLiteral("suporte.log")); }

    // What the log file got since the last call.
    QString newLines()
    {
        QFile file(logPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        file.seek(readSoFar);
        const QByteArray text = file.readAll();
        readSoFar += text.size();
        return QString::fromUtf8(text);
    }

    static ConnectionSettings loopback()
    {
        ConnectionSettings settings = ConnectionSettings::fromEnvironment();
        settings.host = QStringLiteral("127.0.0.1");
        return settings;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        // A table of the test's own: the program as an administrator.
        db = std::make_unique<TestDatabase>(QStringLiteral("supportlog"), TestDatabase::Account::Administrator);
        db->exec(QStringLiteral("create table nomes (id int primary key, nome varchar(40))"));
        db->exec(QStringLiteral("insert into nomes values (1, 'ANA'), (2, 'BIA'), (3, 'CAIO')"));
        SupportLog::start({ true, logPath() }, QStringLiteral("mecavant 9.9"));
    }

    // Each line, in order, as a pattern; every entry is one line, stamped
    // with the time and its offset from UTC, and a level. A statement is
    // recorded as written, its values never.
    void recordsStatementsAndConnections()
    {
        Connection connection(loopback());
        Statement names(connection, QStringLiteral("qry"), QStringLiteral("select nome\nfrom nomes"));
        names.open();
        Statement lower(
            connection, QStringLiteral("qry"), QStringLiteral("update nomes set nome = lower(nome) where id < ?"));
        lower.bind(0, 3);
        lower.execute();
        Statement missing(connection, QStringLiteral("qry"), QStringLiteral("select * from nao_existe"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, missing.open());
        {
            WriteTransaction unit(connection, WriteTransaction::Isolation::Serializable);
            Statement remove(connection, QStringLiteral("qry"), QStringLiteral("delete from nomes where id = ?"));
            remove.bind(0, 3);
            remove.execute();
            unit.commit();
        }
        Statement count(connection, QStringLiteral("qry"), QStringLiteral("select count(*) as n from nomes"));
        count.open();
        Statement session(connection, QStringLiteral("qry"), QStringLiteral("select connection_id() as id"));
        session.open();
        db->exec(QStringLiteral("kill connection ") + session.text(0, QStringLiteral("id")));
        count.open();

        const QString time = QStringLiteral(R"(\d+\.\d\d ms)");
        const QString target = QStringLiteral("127\\.0\\.0\\.1:%1, database %2, user root, without TLS")
                                   .arg(TestDatabase::serverPort())
                                   .arg(db->name());
        const QString info = QStringLiteral("INFO ") + time;
        const QString limits = info
            + ", 0 rows affected: SET SESSION innodb_lock_wait_timeout=4, idle_transaction_timeout=15, sql_mode=.+";
        const QString cluster = info + ", 1 rows: select @@wsrep_on";
        const QStringList patterns {
            "INFO mecavant 9\\.9 started",
            "INFO connect to " + target,
            "INFO connected in " + time + ", without TLS",
            limits,
            cluster,
            info + ", 3 rows: select nome from nomes",
            info + ", 2 rows affected: update nomes set nome = lower\\(nome\\) where id < \\?",
            "ERROR " + time + ", failed: Table '" + db->name()
                + "\\.nao_existe' doesn't exist \\(1146\\): select \\* from nao_existe",
            info + ", 0 rows affected: SET TRANSACTION ISOLATION LEVEL SERIALIZABLE",
            info + ", 0 rows affected: BEGIN WORK",
            info + ", 1 rows affected: delete from nomes where id = \\?",
            info + ", 0 rows affected: COMMIT",
            info + ", 1 rows: select count\\(\\*\\) as n from nomes",
            info + ", 1 rows: select connection_id\\(\\) as id",
            "ERROR " + time + ", failed: .+ \\((2013|2006)\\): select count\\(\\*\\) as n from nomes",
            "INFO connection lost: .+ \\((2013|2006)\\)",
            "INFO reconnect to " + target,
            "INFO connected in " + time + ", without TLS",
            limits,
            cluster,
            info + ", 1 rows: select count\\(\\*\\) as n from nomes",
        };
        const QStringList lines = newLines().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), patterns.size());
        for (int i = 0; i < lines.size(); ++i) {
            const QRegularExpression line(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d )")
                + patterns.at(i) + QLatin1Char('$'));
            QVERIFY2(line.match(lines.at(i)).hasMatch(), qPrintable(lines.at(i)));
        }
    }

    // A password bound to a statement never reaches the log: not with the
    // statement, nor in an error of the server that quotes it.
    void boundPasswordNeverReachesTheLog()
    {
        const QString password = QStringLiteral("s3nh@'x");
        Connection connection(loopback());
        Statement login(connection, QStringLiteral("QueryLogin"),
            QStringLiteral("select id from nomes where nome = ? or nome = ?"));
        login.bindAll({ QStringLiteral("ANA"), password });
        login.open();
        QCOMPARE(login.rowCount(), 1);
        Statement refused(
            connection, QStringLiteral("qry"), QStringLiteral("insert into nomes (id, nome) values (?, ?)"));
        refused.bindAll({ password, QStringLiteral("NOVO") });
        try {
            refused.execute();
            QFAIL("the server took a text for a number");
        } catch (const DatabaseError &error) {
            // The person who typed it may see it; the log may not.
            QVERIFY2(error.message().contains(password), qPrintable(error.message()));
        }

        const QString written = newLines();
        QVERIFY2(written.contains(QStringLiteral("failed: Incorrect integer value: '*****'")), qPrintable(written));
        QVERIFY2(
            written.contains(QStringLiteral(": select id from nomes where nome = ? or nome = ?")), qPrintable(written));
        QVERIFY2(!written.contains(password), qPrintable(written));
    }

    // The connection's password and a password registered as secret (the
    // mail account's) are masked wherever they appear: here the secret is the
    // name of a database that the server does not know.
    void masksRegisteredSecrets()
    {
        const QString mailPassword = QStringLiteral("correio-7f3a");
        SupportLog::addSecret(mailPassword);
        ConnectionSettings settings = loopback();
        settings.database = mailPassword;
        Connection connection(settings);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, connection.ensureConnected());

        const QString written = newLines();
        // In the connect's target, and in its error.
        QCOMPARE(written.count(QStringLiteral("*****")), 2);
        QVERIFY2(written.contains(QStringLiteral("Unknown database '*****'")), qPrintable(written));
        for (const QString &secret : { TestDatabase::serverPassword(), mailPassword })
            QVERIFY2(!written.contains(secret), qPrintable(written));
    }

    // The log file, made by the log or found, is its owner's alone: another
    // account of the bay cannot read it.
    void theFileIsItsOwnersAlone()
    {
        const QString found = folder.filePath(QStringLiteral("encontrado.log"));
        QFile file(found);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(file.setPermissions(file.permissions() | QFile::ReadGroup | QFile::ReadOther));
        SupportLog::start({ true, found }, QStringLiteral("mecavant 9.9"));
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::WriteOther | QFile::ExeOther;
        for (const QString &made : { found, logPath() })
            QCOMPARE(QFileInfo(made).permissions() & others, QFile::Permissions());
        SupportLog::start({ true, logPath() }, QStringLiteral("mecavant 9.9"));
        newLines();
    }

    // A full file moves aside and a new one starts; the files kept are the
    // newest, each private, and no line is lost between them.
    void fullFileMovesAside()
    {
        const QString path = folder.filePath(QStringLiteral("girando.log"));
        SupportLog::start({ true, path, 1, 2 }, QStringLiteral("mecavant 9.9"));
        // Some 3.5 MB of entries, numbered.
        const QString filler(1000, QLatin1Char('x'));
        const int entries = 3500;
        for (int entry = 0; entry < entries; ++entry)
            SupportLog::event(QStringLiteral("entrada %1 %2").arg(entry, 5, 10, QLatin1Char('0')).arg(filler));
        SupportLog::start({ true, logPath() }, QStringLiteral("mecavant 9.9"));
        newLines();

        QStringList kept;
        for (const QString &name : { path + QStringLiteral(".2"), path + QStringLiteral(".1"), path }) {
            QFile file(name);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
            QVERIFY(file.size() <= 1024 * 1024 + 2048);
            QCOMPARE(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
            kept << QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        }
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".3")));
        // The newest entries, in order, the last one last.
        QList<int> numbers;
        for (const QString &line : std::as_const(kept)) {
            const int at = int(line.indexOf(QStringLiteral("entrada ")));
            if (at >= 0)
                numbers << line.mid(at + 8, 5).toInt();
        }
        QVERIFY(numbers.size() > 2000);
        QCOMPARE(numbers.last(), entries - 1);
        for (int i = 1; i < numbers.size(); ++i)
            QCOMPARE(numbers.at(i), numbers.at(i - 1) + 1);
    }

    // Without a file of its own in the settings, each account's log goes to
    // its own state folder.
    void eachAccountHasItsOwnFile_data()
    {
        QTest::addColumn<QString>("stateHome");
        QTest::addColumn<QString>("expected");
        const QString home = QDir::homePath();
        QTest::newRow("the state folder set") << "/srv/estado/maria"
                                              << "/srv/estado/maria/mecavant/support.log";
        QTest::newRow("not set") << "" << home + "/.local/state/mecavant/support.log";
        QTest::newRow("relative, so not used") << "estado" << home + "/.local/state/mecavant/support.log";
    }
    void eachAccountHasItsOwnFile()
    {
#ifndef Q_OS_LINUX
        QSKIP("the state folder is Linux's");
#endif
        QFETCH(QString, stateHome);
        QFETCH(QString, expected);
        QProcessEnvironment environment;
        if (!stateHome.isEmpty())
            environment.insert(QStringLiteral("XDG_STATE_HOME"), stateHome);
        QCOMPARE(SupportLog::defaultFile(environment), expected);
    }

    // A log file that cannot be opened leaves the log in the account's own
    // file, which says so after the program's name; the program goes on.
    void aFileItCannotOpenLeavesTheLogInTheAccountsOwn()
    {
#ifndef Q_OS_LINUX
        QSKIP("the state folder is Linux's");
#endif
        const QString stateHome = folder.filePath(QStringLiteral("estado"));
        const QByteArray before = qgetenv("XDG_STATE_HOME");
        qputenv("XDG_STATE_HOME", stateHome.toLocal8Bit());
        const QString unusable = folder.filePath(QStringLiteral("nao-existe/suporte.log"));
        SupportLog::start({ true, unusable }, QStringLiteral("mecavant 9.9"));
        SupportLog::event(QStringLiteral("depois"));
        qputenv("XDG_STATE_HOME", before);
        SupportLog::start({ true, logPath() }, QStringLiteral("mecavant 9.9"));
        newLines();

        const QString own = stateHome + QStringLiteral("/mecavant/support.log");
        QFile file(own);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines.at(0).endsWith(QStringLiteral(" INFO mecavant 9.9 started")), qPrintable(lines.at(0)));
        QVERIFY2(lines.at(1).endsWith(QStringLiteral(" WARN the support log file %1 (log/file) cannot be used: No such"
                                                     " file or directory")
                                          .arg(unusable)),
            qPrintable(lines.at(1)));
        QVERIFY2(lines.at(2).endsWith(QStringLiteral(" INFO depois")), qPrintable(lines.at(2)));
        QCOMPARE(QFileInfo(own).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        QCOMPARE(QFileInfo(QFileInfo(own).absolutePath()).permissions() & (QFile::ReadOther | QFile::ExeOther),
            QFile::Permissions());
    }
};

MECAVANT_TEST_MAIN(SupportLogTest)
#include "tst_SupportLog.moc"
