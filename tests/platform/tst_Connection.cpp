#include "TestDatabase.h"
#include "TestMain.h"
#include "data/Connection.h"
#include "data/DatabaseError.h"
#include "data/Query.h"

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

    void reconnectsAfterTheServerRestarted()
    {
        Connection connection(loopback());
        int afterSteps = 0;
        connection.setAfterConnect([&] { ++afterSteps; });
        Query query(connection, QStringLiteral("qry"));
        query.add(QStringLiteral("select count(*) as n from nomes"));
        query.open();
        QCOMPARE(afterSteps, 1);

        TestDatabase::restartServer();

        // The statement that finds the server gone reports it…
        QVERIFY_THROWS_EXCEPTION(DatabaseError, query.open());
        QVERIFY(!connection.connected());
        // …and the next one connects again, with the after-connect step.
        query.open();
        QVERIFY(query.active());
        QCOMPARE(afterSteps, 2);
    }
};

MECAVANT_TEST_MAIN(ConnectionTest)
#include "tst_Connection.moc"
