#include "TestDatabase.h"
#include "TestMain.h"
#include "data/Connection.h"
#include "data/DatabaseError.h"
#include "data/Query.h"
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

    static void run(Query &query, const QString &statement, bool forResult = true)
    {
        query.clear();
        query.add(statement);
        forResult ? query.open() : query.execute();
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
    // with the time.
    void recordsStatementsAndConnections()
    {
        Connection connection(loopback());
        Query query(connection, QStringLiteral("qry"));
        run(query, QStringLiteral("select nome\nfrom nomes"));
        run(query, QStringLiteral("update nomes set nome = lower(nome) where id < 3"), false);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, run(query, QStringLiteral("select * from nao_existe")));
        {
            WriteTransaction unit(connection, WriteTransaction::Isolation::Serializable);
            run(query, QStringLiteral("delete from nomes where id = 3"), false);
            unit.commit();
        }
        run(query, QStringLiteral("select connection_id() as id"));
        db->exec(QStringLiteral("kill connection ") + query.fieldByName(QStringLiteral("id")));
        run(query, QStringLiteral("select count(*) as n from nomes"));

        const QString time = QStringLiteral(R"(\d+\.\d\d ms)");
        const QString target = QStringLiteral("127\\.0\\.0\\.1:%1, database %2, user root, without TLS")
                                   .arg(TestDatabase::serverPort())
                                   .arg(db->name());
        const QStringList patterns {
            "connect to " + target,
            "connected in " + time + ", without TLS",
            time + ", 3 rows: select nome from nomes",
            time + ", 2 rows affected: update nomes set nome = lower\\(nome\\) where id < 3",
            time + ", failed: Table '" + db->name()
                + "\\.nao_existe' doesn't exist \\(1146\\): select \\* from nao_existe",
            time + ", 0 rows affected: SET TRANSACTION ISOLATION LEVEL SERIALIZABLE",
            time + ", 0 rows affected: BEGIN WORK",
            time + ", 1 rows affected: delete from nomes where id = 3",
            time + ", 0 rows affected: COMMIT",
            time + ", 1 rows: select connection_id\\(\\) as id",
            time + ", failed: .+ \\((2013|2006)\\): select count\\(\\*\\) as n from nomes",
            "connection lost: .+ \\((2013|2006)\\)",
            "reconnect to " + target,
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

    // The connection's password, a password registered as secret (the mail
    // account's) and the literal a login compares with, wherever they appear.
    void masksSecrets()
    {
        const QString mailPassword = QStringLiteral("correio-7f3a");
        SupportLog::addSecret(mailPassword);
        const QString loginPassword = QStringLiteral("s3nh@'x");
        Connection connection(loopback());
        Query query(connection, QStringLiteral("QueryLogin"));
        run(query,
            QStringLiteral("select ") + connection.quoted(TestDatabase::serverPassword()) + QStringLiteral(" as a, '")
                + mailPassword + QStringLiteral("' as b, ") + query.quotedSecret(loginPassword)
                + QStringLiteral(" as c"));
        QCOMPARE(query.fieldByName(QStringLiteral("c")), loginPassword);
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
            run(query,
                QStringLiteral("select * from `") + mailPassword + QStringLiteral("` where x = ")
                    + query.quotedSecret(loginPassword)));

        const QString written = newLines();
        // Three in the first statement, one in the error and two in the second.
        QCOMPARE(written.count(QStringLiteral("*****")), 6);
        for (const QString &secret : { TestDatabase::serverPassword(), mailPassword, connection.quoted(loginPassword) })
            QVERIFY2(!written.contains(secret), qPrintable(written));
    }
};

MECAVANT_TEST_MAIN(SupportLogTest)
#include "tst_SupportLog.moc"
