#include "TestDatabase.h"
#include "TestMain.h"
#include "data/Connection.h"
#include "data/DatabaseError.h"
#include "data/Query.h"
#include "data/WriteTransaction.h"

#include <QSqlDatabase>
#include <memory>

class ConnectionTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;

    static ConnectionSettings loopback()
    {
        ConnectionSettings settings = ConnectionSettings::fromEnvironment();
        settings.host = QStringLiteral("127.0.0.1");
        return settings;
    }

private Q_SLOTS:
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>(QStringLiteral("connection"));
        db->exec(QStringLiteral("create table nomes (id int auto_increment primary key, nome varchar(100))"));
    }

    void settingsComeFromTheEnvironment()
    {
        const QByteArray port = qgetenv("MECAVANT_DB_PORT");
        const QByteArray name = qgetenv("MECAVANT_DB_NAME");
        qunsetenv("MECAVANT_DB_PORT");
        qunsetenv("MECAVANT_DB_NAME");
        qunsetenv("MECAVANT_DB_USER");
        ConnectionSettings defaults = ConnectionSettings::fromEnvironment();
        QCOMPARE(defaults.host, QStringLiteral("localhost"));
        QCOMPARE(defaults.port, 3306);
        QCOMPARE(defaults.database, QStringLiteral("beleza"));
        QCOMPARE(defaults.user, QStringLiteral("root"));
        qputenv("MECAVANT_DB_PORT", port);
        qputenv("MECAVANT_DB_NAME", name);
        qputenv("MECAVANT_DB_USER", "root");
        const ConnectionSettings set = ConnectionSettings::fromEnvironment();
        QCOMPARE(set.port, port.toInt());
        QCOMPARE(set.database, QString::fromUtf8(name));
        QCOMPARE(set.password, TestDatabase::serverPassword());
    }

    // The driver is set up by the first attempt to connect, not by the
    // connection object: nothing reaches the server before the first login.
    void driverComesWithTheFirstAttempt()
    {
        const int before = int(QSqlDatabase::connectionNames().size());
        {
            Connection connection(loopback());
            QCOMPARE(QSqlDatabase::connectionNames().size(), before);
            Query query(connection, QStringLiteral("qry"));
            query.add(QStringLiteral("select 1 as um"));
            query.open();
            QCOMPARE(QSqlDatabase::connectionNames().size(), before + 1);
            query.clear();
            query.add(
                QStringLiteral("select ") + connection.quoted(QStringLiteral("D'ÁGUA")) + QStringLiteral(" as v"));
            query.open();
            QCOMPARE(query.fieldByName(QStringLiteral("v")), QStringLiteral("D'ÁGUA"));
        }
        QCOMPARE(QSqlDatabase::connectionNames().size(), before);
    }

    void quotedTextRoundTrips_data()
    {
        QTest::addColumn<QString>("sqlMode");
        QTest::addColumn<QString>("value");
        const QStringList values { QStringLiteral("D'ÁVILA"), QStringLiteral("barra\\invertida"), QStringLiteral("\\'"),
            QStringLiteral("x'; drop table nomes; -- "), QStringLiteral("\"aspas\" e ''duas''"),
            QStringLiteral("fim\\"), QString::fromUtf8("ação 🚗 %_") };
        for (const QString &mode : { QStringLiteral("STRICT_TRANS_TABLES"), QStringLiteral("NO_BACKSLASH_ESCAPES") }) {
            for (int i = 0; i < values.size(); ++i)
                QTest::addRow("%s %d", qPrintable(mode), i) << mode << values.at(i);
        }
    }
    void quotedTextRoundTrips()
    {
        QFETCH(QString, sqlMode);
        QFETCH(QString, value);
        Connection connection(loopback());
        Query query(connection, QStringLiteral("qry"));
        query.add(QStringLiteral("set session sql_mode='%1'").arg(sqlMode));
        query.execute();

        query.clear();
        query.add(QStringLiteral("select ") + connection.quoted(value) + QStringLiteral(" as valor"));
        query.open();
        QCOMPARE(query.fieldByName(QStringLiteral("valor")), value);

        query.clear();
        query.add(QStringLiteral("insert into nomes (nome) values (") + connection.quoted(value) + QStringLiteral(")"));
        query.execute();
        const int id = db->scalar(QStringLiteral("select max(id) from nomes")).toInt();
        QCOMPARE(db->scalar(QStringLiteral("select nome from nomes where id=%1").arg(id)).toString(), value);
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from information_schema.tables where table_schema='%1'"
                                           " and table_name='nomes'")
                                .arg(db->name()))
                     .toInt(),
            1);
    }

    QString sessionOf(Query &query)
    {
        query.clear();
        query.add(QStringLiteral("select connection_id() as id"));
        query.open();
        return query.fieldByName(QStringLiteral("id"));
    }

    // A write is never sent twice: it fails, nothing is written, and the next
    // statement connects again.
    void lostConnectionFailsAWrite()
    {
        Connection connection(loopback());
        Query query(connection, QStringLiteral("qry"));
        db->exec(QStringLiteral("kill connection ") + sessionOf(query));
        const int before = db->scalar(QStringLiteral("select count(*) from nomes")).toInt();
        query.clear();
        query.add(QStringLiteral("insert into nomes (nome) values ('uma vez')"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, query.execute());
        QVERIFY(!connection.connected());
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from nomes")).toInt(), before);
        query.execute();
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from nomes")).toInt(), before + 1);
    }

    // Inside a unit of work a lost connection took the unit with it: a read
    // there is not sent again on its own.
    void noReadRetryInsideAUnit()
    {
        Connection connection(loopback());
        Query query(connection, QStringLiteral("qry"));
        const QString session = sessionOf(query);
        WriteTransaction unit(connection);
        db->exec(QStringLiteral("kill connection ") + session);
        query.clear();
        query.add(QStringLiteral("select count(*) as n from nomes"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, query.open());
        QVERIFY(!connection.connected());
    }

    // One text, one statement: a second one in the same text is refused, and
    // nothing is sent at all for an empty text.
    void oneStatementPerText_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("two statements") << QStringLiteral("select 1; create table injetada (id int)");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << QStringLiteral("  \n ");
    }
    void oneStatementPerText()
    {
        QFETCH(QString, statement);
        Connection connection(loopback());
        Query query(connection, QStringLiteral("qryTeste"));
        query.add(statement);
        try {
            query.open();
            QFAIL("the statement ran");
        } catch (const DatabaseError &error) {
            QVERIFY2(statement.contains(QLatin1Char(';')) || error.message().startsWith(QLatin1String("qryTeste:")),
                qPrintable(error.message()));
        }
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from information_schema.tables where table_schema='%1'"
                                           " and table_name='injetada'")
                                .arg(db->name()))
                     .toInt(),
            0);
    }
    // A read whose connection is gone (the server restarted, or an
    // administrator killed the session) is sent again once on a fresh
    // connection, after-connect step included, without an error.
    void lostConnectionRereads_data()
    {
        QTest::addColumn<bool>("restart");
        QTest::newRow("session killed") << false;
        // Last: the administrator connection does not survive it.
        QTest::newRow("server restarted") << true;
    }
    void lostConnectionRereads()
    {
        QFETCH(bool, restart);
        Connection connection(loopback());
        int afterSteps = 0;
        connection.setAfterConnect([&] { ++afterSteps; });
        Query query(connection, QStringLiteral("qry"));
        const QString session = sessionOf(query);
        if (restart)
            TestDatabase::restartServer();
        else
            db->exec(QStringLiteral("kill connection ") + session);

        query.clear();
        query.add(QStringLiteral("select count(*) as n from nomes"));
        query.open();
        QVERIFY(query.active());
        QCOMPARE(afterSteps, 2);
        QVERIFY(sessionOf(query) != session);
    }
};

MECAVANT_TEST_MAIN(ConnectionTest)
#include "tst_Connection.moc"
