#include "platform/data/Connection.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/ResultModel.h"
#include "platform/data/Statement.h"
#include "platform/data/WriteTransaction.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QAbstractItemModelTester>
#include <QScopeGuard>
#include <QSqlQuery>
#include <memory>

// A statement of a store against the real server: its values bound, its
// result read by row and by name, prepared once per session and again on a
// new one, and the model that shows its result.
class StatementTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<Connection> connection;

    static ConnectionSettings loopback()
    {
        ConnectionSettings settings = ConnectionSettings::fromEnvironment();
        settings.host = QStringLiteral("127.0.0.1");
        return settings;
    }

    static QString sessionOf(Connection &on)
    {
        Statement session(on, QStringLiteral("qrySessao"), QStringLiteral("select connection_id() as id"));
        session.open();
        return session.text(0, QStringLiteral("id"));
    }

    // How many statements the connection's session has prepared so far, as
    // the server counts them (this statement's own prepare included).
    static int preparedSoFar(Statement &counter)
    {
        counter.open();
        return counter.text(0, QStringLiteral("n")).toInt();
    }

    static QStringList column(const Statement &statement, const QString &name)
    {
        QStringList texts;
        for (int row = 0; row < statement.rowCount(); ++row)
            texts << statement.text(row, name);
        return texts;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Tables of the test's own: the program as an administrator.
        db = std::make_unique<TestDatabase>(QStringLiteral("statement"), TestDatabase::Account::Administrator);
        db->exec(QStringLiteral(
            "create table amostra (id int primary key, Nome varchar(20), valor double, nada varchar(5))"));
        db->exec(QStringLiteral("insert into amostra values (1,'UM',1.5,null),(2,'DOIS',null,'x'),(3,'TRÊS',3,'')"));
        db->exec(QStringLiteral("create table nomes (id int auto_increment primary key, nome varchar(100))"));
        db->exec(QStringLiteral("create table valores (id int auto_increment primary key, inteiro int, grande bigint,"
                                " decimal_ decimal(10,2), real_ double, texto varchar(40), data date, hora time,"
                                " momento datetime)"));
        connection = std::make_unique<Connection>(loopback());
    }

    void readsTheResultByRowAndName()
    {
        Statement statement(
            *connection, QStringLiteral("qry"), QStringLiteral("select * from amostra where id >= ? order by id"));
        QCOMPARE(statement.rowCount(), 0);
        QVERIFY(!statement.active());
        statement.bind(0, 1);
        statement.open();
        QVERIFY(statement.active());
        QCOMPARE(statement.rowCount(), 3);
        QCOMPARE(column(statement, QStringLiteral("NOME")), (QStringList { "UM", "DOIS", QString::fromUtf8("TRÊS") }));
        QCOMPARE(column(statement, QStringLiteral("Nada")), (QStringList { "", "x", "" }));
        QVERIFY(statement.value(0, QStringLiteral("nada")).isNull());
        QCOMPARE(statement.value(2, statement.column(QStringLiteral("id"))).toInt(), 3);
        // Rows are read in any order.
        QCOMPARE(statement.text(1, QStringLiteral("nome")), QStringLiteral("DOIS"));
        QVERIFY(statement.value(3, QStringLiteral("nome")).isNull());

        statement.close();
        QVERIFY(!statement.active());
        QCOMPARE(statement.rowCount(), 0);
        QVERIFY(statement.value(0, QStringLiteral("nome")).isNull());
    }

    // A field the result lacks is a programming error, raised when read; a
    // statement that has no result yet reads nothing.
    void fieldNotFound()
    {
        Statement statement(*connection, QStringLiteral("qryLista"), QStringLiteral("select id, nome from amostra"));
        QVERIFY(statement.value(0, QStringLiteral("cliente")).isNull());
        statement.open();
        try {
            statement.text(0, QStringLiteral("cliente"));
            QFAIL("a field the result lacks was read");
        } catch (const DatabaseError &error) {
            QCOMPARE(error.message(), QStringLiteral("qryLista: Field 'cliente' not found"));
        }
        QCOMPARE(statement.column(QStringLiteral("cliente")), -1);
        QCOMPARE(statement.column(QStringLiteral("NOME")), 1);
    }

    void emptyResultHasNoRowButKnowsItsColumns()
    {
        Statement statement(*connection, QStringLiteral("qry"), QStringLiteral("select * from amostra where id < ?"));
        statement.bind(0, 0);
        statement.open();
        QVERIFY(statement.active());
        QCOMPARE(statement.rowCount(), 0);
        QCOMPARE(statement.columnCount(), 4);
        QCOMPARE(statement.text(0, QStringLiteral("nome")), QString());
    }

    void statementErrorCarriesTheServersMessage()
    {
        Statement statement(
            *connection, QStringLiteral("qry"), QStringLiteral("select * from nao_existe where id = ?"));
        statement.bind(0, 1);
        try {
            statement.open();
            QFAIL("the statement must fail");
        } catch (const DatabaseError &error) {
            QCOMPARE(error.message(), QStringLiteral("Table '%1.nao_existe' doesn't exist").arg(db->name()));
            QCOMPARE(error.nativeCode(), QStringLiteral("1146"));
        }
        // The connection survives a refused statement.
        QVERIFY(connection->connected());
    }

    void executeReportsRowsAndKeys()
    {
        Statement insert(*connection, QStringLiteral("qry"), QStringLiteral("insert into nomes (nome) values (?)"));
        insert.bind(0, QStringLiteral("CHAVE"));
        insert.execute();
        QCOMPARE(insert.rowsAffected(), 1);
        QVERIFY(!insert.active());
        QCOMPARE(insert.lastInsertId(),
            db->scalar(QStringLiteral("select id from nomes where nome = 'CHAVE'")).toLongLong());

        Statement update(
            *connection, QStringLiteral("qry"), QStringLiteral("update amostra set nada = ? where id >= ?"));
        update.bindAll({ QStringLiteral("y"), 2 });
        update.execute();
        QCOMPARE(update.rowsAffected(), 2);
        QCOMPARE(update.lastInsertId(), 0);
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from amostra where nada = 'y'")).toInt(), 2);
        db->exec(QStringLiteral("update amostra set nada = 'x' where id = 2"));
        db->exec(QStringLiteral("update amostra set nada = '' where id = 3"));
    }

    // Each value reaches the server as its type: the server stores what it
    // was given, and the statement reads it back as the program shows it.
    void boundValuesKeepTheirType_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("integer") << "inteiro" << QVariant(42) << "42"
                                 << "42";
        QTest::newRow("big integer") << "grande" << QVariant(qint64(1234567890123)) << "1234567890123"
                                     << "1234567890123";
        QTest::newRow("decimal") << "decimal_" << QVariant(1234.5) << "1234.50"
                                 << "1234,5";
        QTest::newRow("double") << "real_" << QVariant(2.25) << "2.25"
                                << "2,25";
        QTest::newRow("text") << "texto" << QVariant(QStringLiteral("D'ÁVILA \\ 2")) << "D'ÁVILA \\ 2"
                              << "D'ÁVILA \\ 2";
        QTest::newRow("date") << "data" << QVariant(QDate(2023, 9, 11)) << "2023-09-11"
                              << "11/09/2023";
        QTest::newRow("time") << "hora" << QVariant(QTime(14, 5, 9)) << "14:05:09"
                              << "14:05:09";
        QTest::newRow("date and time") << "momento" << QVariant(QDateTime(QDate(2023, 9, 11), QTime(14, 5, 9)))
                                       << "2023-09-11 14:05:09"
                                       << "11/09/2023 14:05:09";
        QTest::newRow("null") << "texto" << QVariant() << "<null>"
                              << "";
    }
    void boundValuesKeepTheirType()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        Statement insert(
            *connection, QStringLiteral("qryGrava"), QStringLiteral("insert into valores (%1) values (?)").arg(field));
        insert.bind(0, value);
        insert.execute();
        const qint64 id = insert.lastInsertId();
        QCOMPARE(db->rows(QStringLiteral("select cast(%1 as char) from valores where id = %2").arg(field).arg(id)),
            QList<QStringList> { { stored } });

        Statement read(*connection, QStringLiteral("qryLe"),
            QStringLiteral("select %1 as v from valores where id = ? and (%1 = ? or ? is null)").arg(field));
        read.bindAll({ id, value, value });
        read.open();
        QCOMPARE(read.rowCount(), 1);
        QCOMPARE(read.text(0, QStringLiteral("v")), shown);
    }

    // A number is compared as a number, a text as a text.
    void numbersAreBoundAsNumbers_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("found");
        QTest::newRow("number") << QVariant(10) << 0;
        QTest::newRow("text") << QVariant(QStringLiteral("10")) << 3;
    }
    void numbersAreBoundAsNumbers()
    {
        QFETCH(QVariant, value);
        QFETCH(int, found);
        Statement statement(*connection, QStringLiteral("qry"), QStringLiteral("select id from amostra where ? < '9'"));
        statement.bind(0, value);
        statement.open();
        QCOMPARE(statement.rowCount(), found);
    }

    // A text reaches the server and comes back exactly as it is, in the
    // server's default mode and without backslash escapes, apostrophes,
    // backslashes, quotes and all; and it is only ever a value.
    void textsRoundTripInEverySqlMode_data()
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
    void textsRoundTripInEverySqlMode()
    {
        QFETCH(QString, sqlMode);
        QFETCH(QString, value);
        Connection own(loopback());
        own.executeText(QStringLiteral("set session sql_mode='%1'").arg(sqlMode));

        Statement insert(own, QStringLiteral("qryGrava"), QStringLiteral("insert into nomes (nome) values (?)"));
        insert.bind(0, value);
        insert.execute();
        const qint64 id = insert.lastInsertId();
        QCOMPARE(db->scalar(QStringLiteral("select nome from nomes where id=%1").arg(id)).toString(), value);

        Statement read(own, QStringLiteral("qryLe"), QStringLiteral("select id, nome from nomes where nome = ?"));
        read.bind(0, value);
        read.open();
        QVERIFY(column(read, QStringLiteral("id")).contains(QString::number(id)));
        QCOMPARE(read.text(0, QStringLiteral("nome")), value);
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from information_schema.tables where table_schema='%1'"
                                           " and table_name='nomes'")
                                .arg(db->name()))
                     .toInt(),
            1);
    }

    // A bound LIKE pattern keeps its wildcards and its escape: a backslash
    // searched for as itself is doubled in the pattern.
    void likePatternKeepsItsMeaning_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("any characters") << "FREIO%" << QStringList { "FREIO%TRASEIRO", "FREIO_DIANTEIRO", "FREIOS" };
        QTest::newRow("one character") << "FREIO_D%" << QStringList { "FREIO_DIANTEIRO" };
        QTest::newRow("a backslash, doubled") << "%\\\\%" << QStringList { "C:\\PECAS" };
        QTest::newRow("an escaped percent sign") << "%\\%%" << QStringList { "FREIO%TRASEIRO" };
        QTest::newRow("an escaped underscore") << "%\\_%" << QStringList { "FREIO_DIANTEIRO" };
    }
    void likePatternKeepsItsMeaning()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, found);
        db->exec(QStringLiteral("create table if not exists pecas (nome varchar(20))"));
        if (db->scalar(QStringLiteral("select count(*) from pecas")).toInt() == 0)
            db->exec(QStringLiteral("insert into pecas values ('FREIO_DIANTEIRO'),('FREIO%TRASEIRO'),('FREIOS'),"
                                    "('C:\\\\PECAS')"));
        Statement statement(*connection, QStringLiteral("qry"),
            QStringLiteral("select nome from pecas where nome like ? order by nome"));
        statement.bind(0, pattern);
        statement.open();
        QStringList names = column(statement, QStringLiteral("nome"));
        names.sort();
        found.sort();
        QCOMPARE(names, found);
    }

    // An error the server meets half-way through a result, after rows went
    // out (a subquery that finds two rows for the last row; a cluster node
    // aborting the unit), reaches the caller with its number and text: the
    // client library records it on the session, not on the statement.
    void errorHalfWayThroughTheRowsIsTheServers()
    {
        db->exec(QStringLiteral("create table linhas (id int primary key, texto varchar(200), chave int)"));
        db->exec(QStringLiteral("create table chaves (chave int, n int)"));
        db->exec(QStringLiteral("insert into linhas select seq, repeat('x', 200), 1 from seq_1_to_2000"));
        db->exec(QStringLiteral("update linhas set chave = 2 where id = 2000"));
        db->exec(QStringLiteral("insert into chaves values (1, 1), (2, 1), (2, 2)"));
        Statement statement(*connection, QStringLiteral("qry"),
            QStringLiteral("select id, texto, (select n from chaves where chaves.chave = linhas.chave) as n"
                           " from linhas where id > ? order by id"));
        statement.bind(0, 0);
        try {
            statement.open();
            QFAIL("the statement opened");
        } catch (const DatabaseError &error) {
            QCOMPARE(error.nativeCode(), QStringLiteral("1242"));
            QVERIFY(!error.message().isEmpty());
        }
        // The session goes on.
        Statement one(
            *connection, QStringLiteral("qry"), QStringLiteral("select count(*) as n from linhas where id > ?"));
        one.bind(0, 1999);
        one.open();
        QCOMPARE(one.text(0, QStringLiteral("n")), QStringLiteral("1"));
    }

    // A read sent later that a newer one makes useless is stopped on the
    // server, not waited for: it answers with the server's interruption, its
    // session goes on, and a cancel that finds nothing running stops nothing.
    void readSentLaterIsStoppedOnTheServer()
    {
        // Some seconds of the server's work, unless stopped.
        const QString slow = QStringLiteral("select sum(a.seq * b.seq) as total from seq_1_to_10000 a,"
                                            " seq_1_to_10000 b where b.seq <= ?");
        Statement statement(*connection, QStringLiteral("qryLonga"), slow);
        statement.bind(0, 10000);
        bool answered = false;
        QString code;
        statement.openLater([&](const DatabaseError *error) {
            answered = true;
            code = error ? error->nativeCode() : QStringLiteral("none");
        });
        const QString running = QStringLiteral("select count(*) from information_schema.processlist"
                                               " where command = 'Execute' and info like 'select sum(a.seq%'");
        QVERIFY(QTest::qWaitFor([&] { return db->scalar(running).toInt() == 1; }, 5000));
        statement.cancelLater();
        QVERIFY(QTest::qWaitFor([&] { return answered; }, 10000));
        QCOMPARE(code, QStringLiteral("1317"));
        QVERIFY(!statement.active());

        statement.cancelLater();
        Statement quick(*connection, QStringLiteral("qryLonga"), slow);
        quick.bind(0, 1);
        bool done = false;
        quick.openLater([&](const DatabaseError *error) {
            done = true;
            QVERIFY(!error);
        });
        QVERIFY(QTest::qWaitFor([&] { return done; }, 10000));
        QCOMPARE(quick.text(0, QStringLiteral("total")), QString::number(50005000));
    }

    // The value of a placeholder alone in the select list, whose size the
    // server cannot know when it prepares the statement, reads back in full.
    void placeholderAloneInTheSelectListReadsBack()
    {
        Statement statement(*connection, QStringLiteral("qryEco"), QStringLiteral("select ? as v"));
        const QString text = QStringLiteral("um texto qualquer, ").repeated(40);
        statement.bind(0, text);
        statement.open();
        QCOMPARE(statement.text(0, QStringLiteral("v")), text);
    }

    // A statement is prepared once per session and run as often as needed; a
    // text set again is prepared again only when it differs.
    void preparedOncePerSession()
    {
        Connection own(loopback());
        Statement counter(own, QStringLiteral("qryConta"),
            QStringLiteral("select variable_value as n from information_schema.session_status"
                           " where variable_name = 'COM_STMT_PREPARE'"));
        const int first = preparedSoFar(counter);
        Statement statement(own, QStringLiteral("qry"), QStringLiteral("select nome from amostra where id = ?"));
        for (const int id : { 1, 2, 3 }) {
            statement.bind(0, id);
            statement.open();
        }
        QCOMPARE(statement.text(0, QStringLiteral("nome")), QString::fromUtf8("TRÊS"));
        QCOMPARE(preparedSoFar(counter), first + 1);

        statement.setText(QStringLiteral("select nome from amostra where id > ? order by id"));
        statement.bind(0, 1);
        statement.open();
        QCOMPARE(column(statement, QStringLiteral("nome")), (QStringList { "DOIS", QString::fromUtf8("TRÊS") }));
        QCOMPARE(preparedSoFar(counter), first + 2);

        statement.setText(QStringLiteral("select nome from amostra where id > ? order by id"));
        statement.open();
        QCOMPARE(statement.rowCount(), 2);
        QCOMPARE(preparedSoFar(counter), first + 2);
    }

    // Another program adds a column to a table that a prepared statement
    // reads whole: the statement is prepared again and reads the new shape.
    void preparedAgainWhenItsTableChanged()
    {
        Statement statement(*connection, QStringLiteral("qry"), QStringLiteral("select * from amostra where id = ?"));
        statement.bind(0, 2);
        statement.open();
        QCOMPARE(statement.columnCount(), 4);
        db->exec(QStringLiteral("alter table amostra add extra int default 7"));
        const auto restore = qScopeGuard([this] { db->exec(QStringLiteral("alter table amostra drop extra")); });
        statement.open();
        QCOMPARE(statement.columnCount(), 5);
        QCOMPARE(statement.text(0, QStringLiteral("nome")), QStringLiteral("DOIS"));
        QCOMPARE(statement.value(0, QStringLiteral("extra")).toInt(), 7);
    }

    // Inside a unit of work the read is not sent again, as it would run
    // outside the unit should the server have ended it; the next run prepares
    // the statement anew.
    void notPreparedAgainInsideAUnit()
    {
        Statement statement(*connection, QStringLiteral("qry"), QStringLiteral("select * from amostra where id = ?"));
        statement.bind(0, 2);
        statement.open();
        db->exec(QStringLiteral("alter table amostra add extra int default 7"));
        const auto restore = qScopeGuard([this] { db->exec(QStringLiteral("alter table amostra drop extra")); });
        {
            WriteTransaction unit(*connection);
            QVERIFY_THROWS_EXCEPTION(DatabaseError, statement.open());
        }
        statement.open();
        QCOMPARE(statement.columnCount(), 5);
    }

    // The model follows each result of its statement: run again with other
    // values, with changed rows, with another text, closed.
    void modelFollowsEachResult()
    {
        Statement statement(
            *connection, QStringLiteral("qry"), QStringLiteral("select * from amostra where id >= ? order by id"));
        ResultModel model(statement, { { QStringLiteral("nome"), QStringLiteral("NOME") } });
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        statement.bind(0, 1);
        statement.open();
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.data(model.index(1, 0)).toString(), QStringLiteral("DOIS"));

        db->exec(QStringLiteral("update amostra set nome = 'DUAS' where id = 2"));
        statement.bind(0, 2);
        statement.open();
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("DUAS"));
        db->exec(QStringLiteral("update amostra set nome = 'DOIS' where id = 2"));

        statement.setText(QStringLiteral("select id from amostra where id = ?"));
        statement.open();
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.data(model.index(0, 0)).toString(), QString()); // no such column now
        statement.setText(QStringLiteral("select nome from amostra where id = ?"));
        statement.bind(0, 3);
        statement.open();
        QCOMPARE(model.data(model.index(0, 0)).toString(), QString::fromUtf8("TRÊS"));
        statement.close();
        QCOMPARE(model.rowCount(), 0);
    }

    void modelShowsFormattedCellsAndFieldsOfAnyRow()
    {
        Statement statement(*connection, QStringLiteral("qry"), QStringLiteral("select * from amostra order by id"));
        ResultModel model(statement,
            { { QStringLiteral("nome"), QStringLiteral("NOME") },
                { QStringLiteral("valor"), QStringLiteral("VALOR"), 0, QStringLiteral("##,##0.00") },
                { QStringLiteral("falta"), QStringLiteral("FALTA") } });
        QCOMPARE(model.rowCount(), 0);
        statement.open();
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("VALOR"));
        QCOMPARE(model.data(model.index(2, 0)).toString(), QString::fromUtf8("TRÊS"));
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("1,50"));
        QCOMPARE(model.data(model.index(1, 1)).toString(), QString());
        QCOMPARE(model.data(model.index(2, 2)).toString(), QString());
        // Fields the grid does not show, unformatted.
        QCOMPARE(model.fieldText(2, QStringLiteral("VALOR")), QStringLiteral("3"));
        QCOMPARE(model.fieldText(1, QStringLiteral("nada")), QStringLiteral("x"));
        QCOMPARE(model.fieldValue(0, QStringLiteral("id")).toInt(), 1);
        QCOMPARE(model.fieldText(1, QStringLiteral("falta")), QString());
        QCOMPARE(model.fieldText(3, QStringLiteral("nome")), QString());
    }

    // A result stays readable after its session is gone (another statement
    // found the connection lost and connected again), in full; its statement
    // is prepared again on the new session.
    void resultOutlivesItsSession()
    {
        Connection own(loopback());
        Statement numbers(
            own, QStringLiteral("qryNumeros"), QStringLiteral("select seq from seq_1_to_100 where seq >= ?"));
        ResultModel model(numbers, { { QStringLiteral("seq"), QStringLiteral("SEQ") } });
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        numbers.bind(0, 1);
        numbers.open();
        QCOMPARE(numbers.text(3, QStringLiteral("seq")), QStringLiteral("4"));
        const QString session = sessionOf(own);
        db->exec(QStringLiteral("kill connection ") + session);
        QVERIFY(sessionOf(own) != session);

        QCOMPARE(numbers.rowCount(), 100);
        QCOMPARE(numbers.text(99, QStringLiteral("seq")), QStringLiteral("100"));
        QCOMPARE(numbers.text(49, QStringLiteral("seq")), QStringLiteral("50"));
        QCOMPARE(model.cellText(74, 0), QStringLiteral("75"));
        numbers.bind(0, 51);
        numbers.open();
        QCOMPARE(model.rowCount(), 50);
        QCOMPARE(model.cellText(0, 0), QStringLiteral("51"));
    }

    // A write is never sent twice: it fails, nothing is written, and the
    // next run connects again and prepares the statement on the new session.
    void writeAfterALostSessionIsNotSentAgain()
    {
        Connection own(loopback());
        Statement insert(own, QStringLiteral("qry"), QStringLiteral("insert into nomes (nome) values (?)"));
        insert.bind(0, QStringLiteral("uma vez"));
        insert.execute();
        db->exec(QStringLiteral("kill connection ") + sessionOf(own));
        const int before = db->scalar(QStringLiteral("select count(*) from nomes")).toInt();
        QVERIFY_THROWS_EXCEPTION(DatabaseError, insert.execute());
        QVERIFY(!own.connected());
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from nomes")).toInt(), before);
        insert.execute();
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from nomes")).toInt(), before + 1);
    }

    // Inside a unit of work a lost connection took the unit with it: a read
    // there is not sent again on its own.
    void noReadRetryInsideAUnit()
    {
        Connection own(loopback());
        Statement count(own, QStringLiteral("qry"), QStringLiteral("select count(*) as n from nomes where id > ?"));
        count.bind(0, 0);
        count.open();
        const QString session = sessionOf(own);
        WriteTransaction unit(own);
        db->exec(QStringLiteral("kill connection ") + session);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, count.open());
        QVERIFY(!own.connected());
    }

    // A read whose session is gone (an administrator killed it, or the server
    // restarted) is sent again once on a fresh connection, after-connect step
    // included, without an error, and prepared there again: the statement
    // that found the loss, and every other one prepared on the lost session.
    void readAfterALostSessionIsSentOnceMore_data()
    {
        QTest::addColumn<bool>("restart");
        QTest::addColumn<bool>("preparedBefore");
        QTest::newRow("session killed") << false << true;
        QTest::newRow("session killed, first run") << false << false;
        // Last: the administrator connection does not survive it.
        QTest::newRow("server restarted") << true << true;
    }
    void readAfterALostSessionIsSentOnceMore()
    {
        QFETCH(bool, restart);
        QFETCH(bool, preparedBefore);
        Connection own(loopback());
        int connects = 0;
        own.setBeforeConnect([&] { ++connects; });
        Statement session(own, QStringLiteral("qrySessao"), QStringLiteral("select connection_id() as id"));
        Statement count(own, QStringLiteral("qry"), QStringLiteral("select count(*) as n from amostra where id > ?"));
        count.bind(0, 1);
        if (preparedBefore)
            count.open();
        session.open();
        const QString before = session.text(0, QStringLiteral("id"));
        if (restart)
            TestDatabase::restartServer();
        else
            db->exec(QStringLiteral("kill connection ") + before);

        count.open();
        QCOMPARE(count.text(0, QStringLiteral("n")), QStringLiteral("2"));
        QCOMPARE(connects, 2);
        session.open();
        QVERIFY(session.text(0, QStringLiteral("id")) != before);
    }
};

MECAVANT_TEST_MAIN(StatementTest)
#include "tst_Statement.moc"
