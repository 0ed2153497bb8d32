#include "TestDatabase.h"
#include "TestMain.h"
#include "data/Connection.h"
#include "data/FieldText.h"
#include "data/Query.h"

#include <memory>

// How each column type reads as text, against the real server, with the
// Brazilian locale the tests run in.
class FieldTextTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<Connection> connection;

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(QLocale().name(), QStringLiteral("pt_BR"));
        db = std::make_unique<TestDatabase>(QStringLiteral("fieldtext"));
        ConnectionSettings settings = ConnectionSettings::fromEnvironment();
        settings.host = QStringLiteral("127.0.0.1");
        connection = std::make_unique<Connection>(settings);
    }

    void columnTypesReadAsText_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        QTest::newRow("null") << "null"
                              << "";
        QTest::newRow("bigint") << "cast(1234567890123 as signed)"
                                << "1234567890123";
        QTest::newRow("varchar") << "cast('ÔNIBUS' as char(10))" << QString::fromUtf8("ÔNIBUS");
        QTest::newRow("date") << "cast('2023-09-11' as date)"
                              << "11/09/2023";
        QTest::newRow("time") << "cast('14:05:09' as time)"
                              << "14:05:09";
        QTest::newRow("datetime") << "cast('2023-09-11 14:05:09' as datetime)"
                                  << "11/09/2023 14:05:09";
        QTest::newRow("double") << "cast(1.5 as double)"
                                << "1,5";
        QTest::newRow("double without grouping") << "cast(12345.25 as double)"
                                                 << "12345,25";
        QTest::newRow("whole double") << "cast(3 as double)"
                                      << "3";
        QTest::newRow("decimal") << "cast(2.75 as decimal(10,2))"
                                 << "2,75";
    }
    void columnTypesReadAsText()
    {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        Query query(*connection, QStringLiteral("qry"));
        query.add(QStringLiteral("select ") + expression + QStringLiteral(" as v"));
        query.open();
        QCOMPARE(query.fieldByName(QStringLiteral("v")), expected);
    }

    void displayFormats_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("money") << 12345.678 << "##,##0.00"
                               << "12.345,68";
        QTest::newRow("small money") << 0.5 << "##,##0.00"
                                     << "0,50";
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
        QLocale::setDefault(QLocale(locale));
        const QString format = longTimeFormat();
        QLocale::setDefault(before);
        QCOMPARE(format, expected);
        QCOMPARE(longTimeFormat(), QStringLiteral("HH:mm:ss"));
    }
};

MECAVANT_TEST_MAIN(FieldTextTest)
#include "tst_FieldText.moc"
