#include "TestDatabase.h"
#include "TestMain.h"
#include "data/Connection.h"
#include "data/DatabaseError.h"
#include "data/Statement.h"
#include "data/SupportLog.h"
#include "data/WriteTransaction.h"

#include <QFile>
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
        db = std::make_unique<TestDatabase>(QStringLiteral("supportlog"));
        db->exec(QStringLiteral("create table nomes (id int primary key, nome varchar(40))"));
        db->exec(QStringLiteral("insert into nomes values (1, 'ANA'), (2, 'BIA'), (3, 'CAIO')"));
        SupportLog::start({ true, logPath() });
    }

    // Each line, in order, as a pattern; every entry is one line, stamped
    // with the time. A statement is recorded as written, its values never.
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
        const QString limits
            = time + ", 0 rows affected: SET SESSION innodb_lock_wait_timeout=4, idle_transaction_timeout=15";
        const QStringList patterns {
            "connect to " + target,
            limits,
            "connected in " + time + ", without TLS",
            time + ", 3 rows: select nome from nomes",
            time + ", 2 rows affected: update nomes set nome = lower\\(nome\\) where id < \\?",
            time + ", failed: Table '" + db->name()
                + "\\.nao_existe' doesn't exist \\(1146\\): prepare select \\* from nao_existe",
            time + ", 0 rows affected: SET TRANSACTION ISOLATION LEVEL SERIALIZABLE",
            time + ", 0 rows affected: BEGIN WORK",
            time + ", 1 rows affected: delete from nomes where id = \\?",
            time + ", 0 rows affected: COMMIT",
            time + ", 1 rows: select count\\(\\*\\) as n from nomes",
            time + ", 1 rows: select connection_id\\(\\) as id",
            time + ", failed: .+ \\((2013|2006)\\): select count\\(\\*\\) as n from nomes",
            "connection lost: .+ \\((2013|2006)\\)",
            "reconnect to " + target,
            limits,
            "connected in " + time + ", without TLS",
            time + ", 1 rows: select count\\(\\*\\) as n from nomes",
        };
        const QStringList lines = newLines().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), patterns.size());
        for (int i = 0; i < lines.size(); ++i) {
            const QRegularExpression line(
                QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3} )") + patterns.at(i) + QLatin1Char('$'));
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
};

MECAVANT_TEST_MAIN(SupportLogTest)
#include "tst_SupportLog.moc"
