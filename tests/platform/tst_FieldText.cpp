/*
 * Checks that every column type of the test table reads as the same text in two ways: through a
 * prepared Statement, and through a plain text query whose cell goes through fieldText. It also
 * covers the display helpers formatNumber, longTimeText, shortDateText and longTimeFormat.
 * initTestCase must run first, since it checks the locale, builds and fills the table, and opens
 * the shared Connection that the data-driven cases use. Every expected string follows Brazilian
 * conventions: a comma before decimals, a dot for grouping, and the day before the month.
 */
#include "platform/data/Connection.h"
#include "platform/data/FieldText.h"
#include "platform/data/Statement.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QSqlQuery>
#include <memory>

// How each column type reads as text, against the real server, with the
// Brazilian locale the tests run in: as a prepared statement brings it (the
// server's binary protocol), the same as a plain statement brought it (its
// text protocol).
class FieldTextTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<Connection> connection;

private Q_SLOTS:
    void initTestCase()
    {
        // Each expected text below assumes pt_BR, so a run under another locale stops here instead
        // of failing in dozens of rows with confusing differences.
        QCOMPARE(QLocale().name(), QStringLiteral("pt_BR"));
        // A table of the test's own: the program as an administrator.
        db = std::make_unique<TestDatabase>(QStringLiteral("fieldtext"), TestDatabase::Account::Administrator);
        // An empty sql_mode lets the server store the zero date and zero datetime of row 2, which
        // strict modes refuse.
        db->exec(QStringLiteral("set session sql_mode = ''"));
        // Row 1 fills every column, while rows 2 and 3 set only a few, so their other columns stay
        // null; the "null" case reads texto of row 3.
        db->exec(QStringLiteral(
            "create table tipos (id int primary key, pequeno tinyint, curto smallint unsigned, inteiro int,"
            " grande bigint, positivo bigint unsigned, ano year, texto varchar(10), fixo char(10), opcao enum('A','B'),"
            " data date, hora time, hora_fina time(3), momento datetime, carimbo timestamp null, real_ double,"
            " simples float, valor decimal(10,2), inteiro_decimal decimal(12,0))"));
        // 18000000000000000000 is above the signed 64-bit maximum of 9223372036854775807, so the
        // bigint unsigned row only passes if the unsigned value is kept; '14:05:09.5' in a time(3)
        // column is stored as 14:05:09.500.
        db->exec(QStringLiteral(
            "insert into tipos values (1, -5, 65000, -7, 1234567890123, 18000000000000000000, 2024, 'ÔNIBUS', 'ab',"
            " 'B', '2023-09-11', '14:05:09', '14:05:09.5', '2023-09-11 14:05:09', '2023-09-11 14:05:09', 1.5,"
            " 0.25, 2.75, 99)"));
        // Row 2 holds the zero date and datetime, a negative time and 12345.25 to test grouping;
        // row 3 holds a time beyond 24 hours, nulls and whole numbers.
        db->exec(QStringLiteral("insert into tipos (id, data, hora, momento, real_, valor) values"
                                " (2, '0000-00-00', '-01:02:03', '0000-00-00 00:00:00', 12345.25, 1234.5),"
                                " (3, null, '100:00:00', null, 3, 0)"));
        ConnectionSettings settings = ConnectionSettings::fromEnvironment();
        settings.host = QStringLiteral("127.0.0.1");
        connection = std::make_unique<Connection>(settings);
    }

    void columnTypesReadAsText_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("expected");
        // Null reads as empty text, the same as the zero dates below.
        QTest::newRow("null") << 3 << "texto"
                              << "";
        QTest::newRow("tinyint") << 1 << "pequeno"
                                 << "-5";
        QTest::newRow("smallint unsigned") << 1 << "curto"
                                           << "65000";
        QTest::newRow("int") << 1 << "inteiro"
                             << "-7";
        QTest::newRow("bigint") << 1 << "grande"
                                << "1234567890123";
        QTest::newRow("bigint unsigned") << 1 << "positivo"
                                         << "18000000000000000000";
        QTest::newRow("year") << 1 << "ano"
                              << "2024";
        QTest::newRow("varchar") << 1 << "texto" << QString::fromUtf8("ÔNIBUS");
        QTest::newRow("char") << 1 << "fixo"
                              << "ab";
        QTest::newRow("enum") << 1 << "opcao"
                              << "B";
        QTest::newRow("date") << 1 << "data"
                              << "11/09/2023";
        // The zero date gives empty text, not 00/00/0000.
        QTest::newRow("zero date") << 2 << "data"
                                   << "";
        QTest::newRow("null date") << 3 << "data"
                                   << "";
        QTest::newRow("time") << 1 << "hora"
                              << "14:05:09";
        QTest::newRow("negative time") << 2 << "hora"
                                       << "-01:02:03";
        QTest::newRow("time past a day") << 3 << "hora"
                                         << "100:00:00";
        // time(3) keeps three fraction digits, so .5 is written .500.
        QTest::newRow("time with fractions") << 1 << "hora_fina"
                                             << "14:05:09.500";
        QTest::newRow("datetime") << 1 << "momento"
                                  << "11/09/2023 14:05:09";
        QTest::newRow("zero datetime") << 2 << "momento"
                                       << "";
        QTest::newRow("timestamp") << 1 << "carimbo"
                                   << "11/09/2023 14:05:09";
        QTest::newRow("double") << 1 << "real_"
                                << "1,5";
        // Plain field text never groups thousands; grouping comes only from a formatNumber mask.
        QTest::newRow("double without grouping") << 2 << "real_"
                                                 << "12345,25";
        // A whole double drops its fraction: 3 is written "3", not "3,0".
        QTest::newRow("whole double") << 3 << "real_"
                                      << "3";
        QTest::newRow("float") << 1 << "simples"
                               << "0,25";
        QTest::newRow("decimal") << 1 << "valor"
                                 << "2,75";
        // decimal(10,2) holds 1234.50, but the expected text drops the trailing zero, and 0.00
        // below reads "0".
        QTest::newRow("decimal of one decimal place") << 2 << "valor"
                                                      << "1234,5";
        QTest::newRow("decimal zero") << 3 << "valor"
                                      << "0";
        QTest::newRow("decimal without decimals") << 1 << "inteiro_decimal"
                                                  << "99";
    }
    void columnTypesReadAsText()
    {
        QFETCH(int, row);
        QFETCH(QString, column);
        QFETCH(QString, expected);
        // The column name is spliced into the SQL and aliased v so that text() can look it up by
        // name, while the row id goes through the bound placeholder.
        Statement statement(
            *connection, QStringLiteral("qry"), QStringLiteral("select %1 as v from tipos where id = ?").arg(column));
        statement.bind(0, row);
        statement.open();
        QCOMPARE(statement.text(0, QStringLiteral("v")), expected);

        // The same select with no alias or placeholder, sent as plain text so the server answers
        // through its text protocol; plain.value(0, 0) is the only cell.
        const Rows plain
            = connection->executeText(QStringLiteral("select %1 from tipos where id = %2").arg(column).arg(row)).rows;
        // Both paths must give the same text, so a change to one reading that the other does not
        // share fails here.
        QCOMPARE(fieldText(plain.value(0, 0)), expected);
    }

    // Counts and sums of the server's own making.
    void expressionsReadAsText_data()
    {
        // Aggregates have no column of their own, so their types come from the server; only the
        // prepared path is checked.
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        QTest::newRow("count") << "count(*)"
                               << "3";
        // 2.75 + 1234.5 + 0 = 1237.25, written as "1237,25".
        QTest::newRow("sum of decimals") << "sum(valor)"
                                         << "1237,25";
        QTest::newRow("sum of integers") << "sum(id)"
                                         << "6";
        // max skips the null date of row 3 and ranks the zero date of row 2 below 2023-09-11.
        QTest::newRow("latest date") << "max(data)"
                                     << "11/09/2023";
    }
    void expressionsReadAsText()
    {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        Statement statement(*connection, QStringLiteral("qry"),
            QStringLiteral("select %1 as v from tipos where id > ?").arg(expression));
        // Binding 0 makes id > ? match all three rows.
        statement.bind(0, 0);
        statement.open();
        QCOMPARE(statement.text(0, QStringLiteral("v")), expected);
    }

    void displayFormats_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        // In the mask, ',' asks for grouping and '.' for decimals; pt_BR writes them as '.' and
        // ','. 12345.678 rounds to two places, giving 12.345,68.
        QTest::newRow("money") << 12345.678 << "##,##0.00"
                               << "12.345,68";
        QTest::newRow("small money") << 0.5 << "##,##0.00"
                                     << "0,50";
        // The part after ';' is the mask for negatives, so -1234 comes out as (1.234) with no
        // minus sign.
        QTest::newRow("grouped whole") << 1234.0 << ",0;(,0)"
                                       << "1.234";
        QTest::newRow("negative in parentheses") << -1234.0 << ",0;(,0)"
                                                 << "(1.234)";
        QTest::newRow("plain whole") << 12345.0 << "0"
                                     << "12345";
    }
    void displayFormats()
    {
        QFETCH(double, value);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QCOMPARE(formatNumber(value, format), expected);
    }

    void longTimeHasNoZoneName()
    {
        // Hours have two digits, so 9 becomes "09", and no zone name follows.
        QCOMPARE(longTimeText(QTime(9, 5, 7)), QStringLiteral("09:05:07"));
        QCOMPARE(shortDateText(QDate(2024, 2, 29)), QStringLiteral("29/02/2024"));
    }

    // The zone leaves the format wherever the locale puts it, blanks and all;
    // the format follows a change of the user's locale.
    void longTimeFormatOfEachLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zone last") << "en_US"
                                   << "h:mm:ss AP";
        QTest::newRow("zone first") << "zh_CN"
                                    << "HH:mm:ss";
        QTest::newRow("words between") << "ko_KR" << QString::fromUtf8("AP h시 m분 s초");
        QTest::newRow("the tests' own") << "pt_BR"
                                        << "HH:mm:ss";
    }
    void longTimeFormatOfEachLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        const QLocale before;
        // The default locale changes only around the call and is restored before any QCOMPARE, so
        // a failing row does not leave the later tests in the wrong locale.
        QLocale::setDefault(QLocale(locale));
        const QString format = longTimeFormat();
        QLocale::setDefault(before);
        QCOMPARE(format, expected);
        // Once the default is restored the format returns to pt_BR, so longTimeFormat reads the
        // current default on every call.
        QCOMPARE(longTimeFormat(), QStringLiteral("HH:mm:ss"));
    }
};

MECAVANT_TEST_MAIN(FieldTextTest)
#include "tst_FieldText.moc"
