#include "platform/data/Connection.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QSqlError>
#include <QSqlQuery>
#include <memory>

// The rights of a bay's account (db/bay-grants.sql), the account the program
// connects as in the tests: whatever no statement of the terminal needs is
// refused, and running the file again on an older database brings it where
// the terminal needs it and the role back to exactly its rights.
class BayAccountTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;

    // Runs one statement as the bay's account; the server's error code, or
    // empty when it ran.
    static QString errorCodeOf(const QString &statement)
    {
        ConnectionSettings settings = ConnectionSettings::fromEnvironment();
        settings.host = QStringLiteral("127.0.0.1");
        Connection connection(settings);
        try {
            connection.executeText(statement);
            return {};
        } catch (const DatabaseError &error) {
            return error.nativeCode();
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>(QStringLiteral("bay_account"));
        db->exec(QStringLiteral("insert into cadcliente (codcli, cliente, cpfcnpj) values (1, 'CLIENTE', '1')"));
        db->exec(QStringLiteral("insert into pedido (numped, codcli, status) values (1, 1, 'A')"));
        db->exec(QStringLiteral("insert into imprimir (numped, codprod, impressao, Box, CodProblema)"
                                " values (1, 1, 'N', 'BOX 01', 1)"));
    }

    void statementOutsideTheGrantsIsRefused_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("code");
        // 1142: the command on the table; 1143: on a column; 1044: on the
        // database; 1227: a right no account of a bay has.
        const QString table = QStringLiteral("1142");
        const QString column = QStringLiteral("1143");
        QTest::newRow("drop a table") << "drop table pedido" << table;
        QTest::newRow("alter a table") << "alter table pedido add column desconto int" << table;
        QTest::newRow("create a table") << "create table rascunho (id int)" << table;
        QTest::newRow("empty a table") << "truncate table imprimir" << table;
        QTest::newRow("rows of a table only written") << "select numped, Box from imprimir" << column;
        QTest::newRow("whole rows where columns are read") << "select * from pedido" << table;
        QTest::newRow("a column no statement reads") << "select cpfcnpj from cadcliente" << column;
        QTest::newRow("a column no statement writes") << "update pedido set km=1 where numped=1" << column;
        QTest::newRow("write a table only read") << "update cadusuario set senha='x' where codusur=1" << table;
        QTest::newRow("read the passwords") << "select login, senha from cadusuario" << column;
        QTest::newRow("whole user rows") << "select * from cadusuario" << table;
        QTest::newRow("delete a request") << "delete from solicitacaoitens where status<>'P'" << table;
        QTest::newRow("insert into a table only updated") << "insert into pedido (numped) values (2)" << table;
        QTest::newRow("delete from a table only updated") << "delete from problemaitens where numped=1" << table;
        QTest::newRow("delete a claim") << "delete from mecavant_finishclaim" << table;
        QTest::newRow("the server's accounts") << "select user from mysql.user" << table;
        QTest::newRow("lock tables") << "lock tables pedido read" << QStringLiteral("1044");
        QTest::newRow("create an account") << "create user 'outro'@'%' identified by 'x'" << QStringLiteral("1227");
        QTest::newRow("a server setting") << "set global max_connections=10" << QStringLiteral("1227");
    }

    void statementOutsideTheGrantsIsRefused()
    {
        QFETCH(QString, statement);
        QFETCH(QString, code);
        QCOMPARE(errorCodeOf(statement), code);
    }

    // A database that lacks what the terminal adds to it, and a role given a
    // right beyond its own meanwhile: the file adds the columns and the table
    // as db/schema.sql has them, and leaves the role with its rights alone.
    void runningTheGrantsAgain()
    {
        const QString claimTable = db->rows(QStringLiteral("show create table mecavant_finishclaim")).first().at(1);
        const QString orderTable = db->rows(QStringLiteral("show create table pedido")).first().at(1);
        db->exec(QStringLiteral("drop table mecavant_finishclaim"));
        db->exec(QStringLiteral("alter table pedido drop column Sequencia"));
        db->exec(QStringLiteral("grant select (cpfcnpj) on cadcliente to %1").arg(db->bayRole()));
        QCOMPARE(errorCodeOf(QStringLiteral("select cpfcnpj from cadcliente")), QString());

        db->applyBayGrants();

        QCOMPARE(db->rows(QStringLiteral("show create table mecavant_finishclaim")).first().at(1), claimTable);
        QCOMPARE(db->rows(QStringLiteral("show create table pedido")).first().at(1), orderTable);
        QCOMPARE(errorCodeOf(QStringLiteral("select cpfcnpj from cadcliente")), QStringLiteral("1143"));
        QCOMPARE(errorCodeOf(QStringLiteral("select numped, Sequencia from pedido")), QString());
        QCOMPARE(errorCodeOf(QStringLiteral("insert into mecavant_finishclaim (numped, claims) values (1, 1)"
                                            " on duplicate key update claims=claims+1")),
            QString());
    }
};

MECAVANT_TEST_MAIN(BayAccountTest)
#include "tst_BayAccount.moc"
