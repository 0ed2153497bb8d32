/*
 * Exercises Query, a named SQL cursor whose text is built line by line with add, against the
 * three-row table amostra. The cases cover implicit connection with the before and after hooks of
 * Connection, cursor movement, declared fields, server errors, the value helpers that write into
 * SQL, the DataSource change signals, and how QueryModel follows each result of its query.
 * initTestCase creates the table and a shared Connection. The connection cases build their own
 * unconnected Connection, so that the hooks run inside open. executeChangesRowsAndReportsThem
 * writes its changed rows back, so the other cases see the same table data.
 */
#include "TestDatabase.h"
#include "TestMain.h"
#include "data/Connection.h"
#include "data/DataSource.h"
#include "data/DatabaseError.h"
#include "data/Query.h"
#include "data/QueryModel.h"

#include <QAbstractItemModelTester>
#include <QHash>
#include <functional>
#include <memory>

class QueryTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<Connection> connection;

    // Settings come from the environment, with the host replaced by 127.0.0.1.
    ConnectionSettings settings() const
    {
        ConnectionSettings s = ConnectionSettings::fromEnvironment();
        s.host = QStringLiteral("127.0.0.1");
        return s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>(QStringLiteral("query"));
        db->exec(QStringLiteral(
            "create table amostra (id int primary key, Nome varchar(20), valor double, nada varchar(5))"));
        // The column nada holds null, 'x' and ''; the cursor case expects null and '' to read the
        // same, as empty text.
        db->exec(QStringLiteral("insert into amostra values (1,'UM',1.5,null),(2,'DOIS',null,'x'),(3,'TRÊS',3,'')"));
        connection = std::make_unique<Connection>(settings());
    }

    void implicitConnectRunsTheStepsAroundIt()
    {
        // These settings keep the environment host, so only the before hook points the connection
        // at the test server; the open succeeds only if that hook runs first.
        Connection fresh(ConnectionSettings::fromEnvironment());
        QStringList steps;
        fresh.setBeforeConnect([&] {
            // Each hook records whether the connection was open at that moment: before the connect
            // it must be closed, after it must be open.
            steps << QStringLiteral("before:") + (fresh.connected() ? "open" : "closed");
            fresh.setServer(QStringLiteral("127.0.0.1"));
        });
        fresh.setAfterConnect([&] { steps << QStringLiteral("after:") + (fresh.connected() ? "open" : "closed"); });
        Query query(fresh, QStringLiteral("qry"));
        query.add(QStringLiteral("select 1 as um"));
        QVERIFY(!fresh.connected());
        query.open();
        QCOMPARE(steps, (QStringList { "before:closed", "after:open" }));
        QCOMPARE(query.fieldByName(QStringLiteral("um")), QStringLiteral("1"));
        // On an open connection execute neither reconnects nor reruns the hooks, so the list of
        // steps stays at two.
        query.execute();
        QCOMPARE(steps.size(), 2);
    }

    void afterConnectStepMayUseTheQueryThatConnects()
    {
        Connection fresh(ConnectionSettings::fromEnvironment());
        fresh.setBeforeConnect([&] { fresh.setServer(QStringLiteral("127.0.0.1")); });
        Query scratch(fresh, QStringLiteral("qryEu"));
        // The after hook clears the same query that is opening and runs its own statement on it;
        // the caller's text and result must still be there afterwards.
        fresh.setAfterConnect([&] {
            scratch.close();
            scratch.clear();
            scratch.add(QStringLiteral("select 'upkeep' as origem"));
            scratch.execute();
        });
        scratch.add(QStringLiteral("select 'caller' as origem"));
        scratch.open();
        QCOMPARE(scratch.fieldByName(QStringLiteral("origem")), QStringLiteral("caller"));
        QCOMPARE(scratch.text(), QStringLiteral("select 'caller' as origem"));
    }

    void failedAttemptStaysClosedAndTheNextOneTriesAgain()
    {
        Connection fresh(ConnectionSettings::fromEnvironment());
        int attempts = 0;
        fresh.setBeforeConnect([&] {
            ++attempts;
            // Nothing listens on the first address; the second is the test server.
            fresh.setServer(attempts == 1 ? QStringLiteral("127.0.0.1:1") : QStringLiteral("127.0.0.1"));
        });
        Query query(fresh, QStringLiteral("qry"));
        query.add(QStringLiteral("select 1"));
        // The first attempt fails with a DatabaseError and leaves the connection closed, so the
        // next open runs the before hook again and connects.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, query.open());
        QVERIFY(!fresh.connected());
        query.open();
        QCOMPARE(attempts, 2);
        QVERIFY(fresh.connected());
    }

    void cursorWalksTheWholeResult()
    {
        Query query(*connection, QStringLiteral("qry"));
        // A query that was never opened has no records, recNo 0, and counts as eof.
        QCOMPARE(query.recordCount(), 0);
        QCOMPARE(query.recNo(), 0);
        QVERIFY(query.eof());

        query.add(QStringLiteral("select * from amostra"));
        query.add(QStringLiteral("order by id"));
        // The lines given to add are joined with a newline.
        QCOMPARE(query.text(), QStringLiteral("select * from amostra\norder by id"));
        query.open();
        QVERIFY(query.active());
        QCOMPARE(query.recordCount(), 3);

        QStringList seen;
        query.first();
        // recNo counts from 1, and fieldByName ignores case, so NOME finds the column Nome.
        while (!query.eof()) {
            seen << QStringLiteral("%1:%2:%3")
                        .arg(query.recNo())
                        .arg(query.fieldByName(QStringLiteral("NOME")), query.fieldByName(QStringLiteral("Nada")));
            query.next();
        }
        QCOMPARE(seen, (QStringList { "1:UM:", "2:DOIS:x", QString::fromUtf8("3:TRÊS:") }));
        QCOMPARE(query.recNo(), query.recordCount());
        // Calling next at the end stays on eof, and recNo stays at 3.
        query.next();
        QVERIFY(query.eof());
        QCOMPARE(query.recNo(), 3);

        // Closing sets recordCount and recNo back to 0.
        query.close();
        QCOMPARE(query.recordCount(), 0);
        QCOMPARE(query.recNo(), 0);
    }

    void emptyResultHasNoRecordButReadsItsFields()
    {
        Query query(*connection, QStringLiteral("qry"));
        query.add(QStringLiteral("select * from amostra where id < 0"));
        query.open();
        QVERIFY(query.active());
        QVERIFY(query.eof());
        QCOMPARE(query.recordCount(), 0);
        QCOMPARE(query.recNo(), 0);
        // A column that exists in an empty result reads as empty text and does not throw.
        QCOMPARE(query.fieldByName(QStringLiteral("nome")), QString());
    }

    void unknownAndDeclaredFields()
    {
        Query query(*connection, QStringLiteral("qryLista"));
        // Declared fields are compared without regard to case. A closed query reads them as empty
        // text, but throws for any name it was not given.
        query.setDeclaredFields({ QStringLiteral("id"), QStringLiteral("cliente") });
        // A closed query reads its declared fields as empty text.
        QCOMPARE(query.fieldByName(QStringLiteral("CLIENTE")), QString());
        QVERIFY_THROWS_EXCEPTION(DatabaseError, query.fieldByName(QStringLiteral("outro")));

        query.add(QStringLiteral("select * from amostra"));
        try {
            // Opening checks that every declared field is in the result. The error is "<query
            // name>: Field '<field>' not found" and leaves the query inactive.
            query.open();
            QFAIL("a result without a declared field must not open");
        } catch (const DatabaseError &error) {
            QCOMPARE(error.message(), QStringLiteral("qryLista: Field 'cliente' not found"));
        }
        QVERIFY(!query.active());

        query.setDeclaredFields({ QStringLiteral("ID"), QStringLiteral("nome") });
        query.open();
        QVERIFY(query.active());
        // Once the query is open, a name that is neither declared nor in the result still throws.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, query.fieldByName(QStringLiteral("cliente")));
    }

    void statementErrorCarriesTheServersMessage()
    {
        Query query(*connection, QStringLiteral("qry"));
        query.add(QStringLiteral("select * from nao_existe"));
        try {
            query.open();
            QFAIL("the statement must fail");
        } catch (const DatabaseError &error) {
            // The message is the server's own text, and nativeCode is the server's error number as
            // text; 1146 means the table does not exist.
            QCOMPARE(error.message(), QStringLiteral("Table '%1.nao_existe' doesn't exist").arg(db->name()));
            QCOMPARE(error.nativeCode(), QStringLiteral("1146"));
        }
        // The connection survives a refused statement.
        QVERIFY(connection->connected());
    }

    void executeChangesRowsAndReportsThem()
    {
        Query query(*connection, QStringLiteral("qry"));
        query.add(QStringLiteral("update amostra set nada='y' where id>=2"));
        query.execute();
        // id >= 2 matches rows 2 and 3. execute runs the statement without opening a result, so
        // the query stays inactive.
        QCOMPARE(query.rowsAffected(), 2);
        QVERIFY(!query.active());
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from amostra where nada='y'")).toInt(), 2);
        // Sets nada back to 'x' and '', as initTestCase left it, for the cursor and model cases.
        db->exec(QStringLiteral("update amostra set nada='x' where id=2"));
        db->exec(QStringLiteral("update amostra set nada='' where id=3"));
    }

    void dataSourceReportsOpeningMovingAndClosing()
    {
        Query query(*connection, QStringLiteral("qry"));
        DataSource source(query, QStringLiteral("dsc"));
        QList<DataSource::Change> changes;
        connect(&source, &DataSource::dataChange, this, [&changes](DataSource::Change change) { changes << change; });
        query.add(QStringLiteral("select id from amostra order by id"));
        query.open();
        // first on the first row and a second close emit nothing, while refresh emits Closed then
        // Opened and returns to record 1. Hence the expected five changes.
        query.first(); // already there
        query.next();
        query.refresh();
        QCOMPARE(query.recNo(), 1);
        query.close();
        query.close(); // closed already
        using Change = DataSource::Change;
        QCOMPARE(
            changes, (QList<Change> { Change::Opened, Change::Moved, Change::Closed, Change::Opened, Change::Closed }));
    }

    void valuesIntoStatements_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("read");
        // digits keeps only the digit characters: "OS 12-3" gives 123. With no digits it writes
        // eleven zeros, which the server reads as the number 0.
        QTest::newRow("digits of a number") << "digits"
                                            << "4711"
                                            << "4711"
                                            << "4711";
        QTest::newRow("digits among other characters") << "digits"
                                                       << "OS 12-3"
                                                       << "123"
                                                       << "123";
        QTest::newRow("no digits") << "digits"
                                   << "ABC"
                                   << "00000000000"
                                   << "0";
        // decimal turns the comma into a point, so the server reads the value as a number.
        QTest::newRow("decimal comma") << "decimal"
                                       << "1234,56"
                                       << "1234.56"
                                       << "1234.56";
        // quoted wraps the text in single quotes and puts a backslash before each quote and
        // backslash, so the server reads back the original text.
        QTest::newRow("quoted text") << "quoted"
                                     << "D'ÁVILA \\ 2"
                                     << "'D\\'ÁVILA \\\\ 2'"
                                     << "D'ÁVILA \\ 2";
        QTest::newRow("raw value") << "raw"
                                   << "72"
                                   << "72"
                                   << "72";
    }

    // Each door writes its value as the server then reads it.
    void valuesIntoStatements()
    {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(QString, written);
        QFETCH(QString, read);
        Query query(*connection, QStringLiteral("qry"));
        // digits, decimal and raw are taken as plain function pointers that fit
        // std::function<QString(const QString &)>, so they must be static; quoted is called on the
        // query object through a lambda.
        const QHash<QString, std::function<QString(const QString &)>> doors {
            { QStringLiteral("digits"), &Query::digits },
            { QStringLiteral("decimal"), &Query::decimal },
            { QStringLiteral("quoted"), [&query](const QString &text) { return query.quoted(text); } },
            { QStringLiteral("raw"), &Query::raw },
        };
        const QString text = doors.value(kind)(value);
        QCOMPARE(text, written);
        // concat returns the written value as a string, whatever its type, so every row can
        // compare text.
        query.add(QStringLiteral("select concat(") + text + QStringLiteral(") as v"));
        query.open();
        QCOMPARE(query.fieldByName(QStringLiteral("v")), read);
    }

    // The column list is read once per result: every new statement brings
    // its own columns, a closed query has none.
    void columnsFollowEachResult()
    {
        Query query(*connection, QStringLiteral("qry"));
        query.add(QStringLiteral("select 1 as Um, 'x' as dois"));
        query.open();
        QCOMPARE(query.fieldCount(), 2);
        // fieldName keeps the case of the alias, while fieldIndex ignores case. It returns -1 for
        // an unknown name, and a mere prefix such as "do" does not match.
        QCOMPARE(query.fieldName(0), QStringLiteral("Um"));
        QCOMPARE(query.fieldIndex(QStringLiteral("UM")), 0);
        QCOMPARE(query.fieldIndex(QStringLiteral("dois")), 1);
        QCOMPARE(query.fieldIndex(QStringLiteral("do")), -1);

        query.close();
        query.clear();
        query.add(QStringLiteral("select id, nome from amostra order by id"));
        query.open();
        QCOMPARE(query.fieldCount(), 2);
        QCOMPARE(query.fieldIndex(QStringLiteral("um")), -1);
        QCOMPARE(query.fieldIndex(QStringLiteral("NOME")), 1);
        // A name qualified with the table, amostra.nome, finds the same column as nome.
        QCOMPARE(query.fieldIndex(QStringLiteral("amostra.nome")), 1);
        QCOMPARE(query.fieldByName(QStringLiteral("Nome")), QStringLiteral("UM"));

        query.close();
        // A closed query has no columns: the count is 0, every lookup gives -1, and fieldName
        // gives empty text.
        QCOMPARE(query.fieldCount(), 0);
        QCOMPARE(query.fieldIndex(QStringLiteral("nome")), -1);
        QCOMPARE(query.fieldName(1), QString());
    }

    // The model follows each result of its query, whatever the statement:
    // refreshed, replaced, closed.
    void modelFollowsEachResult()
    {
        Query query(*connection, QStringLiteral("qry"));
        // QAbstractItemModelTester checks every signal the model sends against Qt's model rules
        // and reports a broken rule as a test failure.
        QueryModel model(query, { { QStringLiteral("nome"), QStringLiteral("NOME") } });
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        query.add(QStringLiteral("select * from amostra order by id"));
        query.open();
        QCOMPARE(model.rowCount(), 3);
        query.refresh();
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.data(model.index(1, 0)).toString(), QStringLiteral("DOIS"));

        query.close();
        query.clear();
        query.add(QStringLiteral("select id from amostra where id = 2"));
        query.open();
        QCOMPARE(model.rowCount(), 1);
        // The model keeps its nome column even when the result has no such column; that cell then
        // reads as empty text.
        QCOMPARE(model.data(model.index(0, 0)).toString(), QString()); // no such column now
        query.close();
        query.clear();
        query.add(QStringLiteral("select nome from amostra where id = 3"));
        query.open();
        QCOMPARE(model.data(model.index(0, 0)).toString(), QString::fromUtf8("TRÊS"));
        query.close();
        // Closing the query empties the model.
        QCOMPARE(model.rowCount(), 0);
    }

    void modelShowsFormattedCellsOfAnyRow()
    {
        Query query(*connection, QStringLiteral("qry"));
        // The valor column carries the mask "##,##0.00"; falta matches no column of amostra.
        QueryModel model(query,
            { { QStringLiteral("nome"), QStringLiteral("NOME") },
                { QStringLiteral("valor"), QStringLiteral("VALOR"), 0, QStringLiteral("##,##0.00") },
                { QStringLiteral("falta"), QStringLiteral("FALTA") } });
        QCOMPARE(model.rowCount(), 0);
        query.add(QStringLiteral("select * from amostra order by id"));
        query.open();
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.columnCount(), 3);
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("VALOR"));
        QCOMPARE(model.data(model.index(2, 0)).toString(), QString::fromUtf8("TRÊS"));
        // 1.5 is shown through the mask as 1,50, while the null valor of row 2 stays empty, not
        // 0,00.
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("1,50"));
        QCOMPARE(model.data(model.index(1, 1)).toString(), QString());
        QCOMPARE(model.data(model.index(2, 2)).toString(), QString());
        // Reading cells of rows 1 and 2 leaves the query's current row where the open put it.
        QCOMPARE(query.currentRow(), 0); // reading cells does not move the cursor
    }
};

MECAVANT_TEST_MAIN(QueryTest)
#include "tst_Query.moc"
