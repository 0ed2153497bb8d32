#include "data/TextHelpers.h"

#include <QTest>

class TextHelpersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void digitsOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << ""
                               << "00000000000";
        QTest::newRow("letters") << "abc"
                                 << "00000000000";
        QTest::newRow("punctuation") << "12.345-6"
                                     << "123456";
        QTest::newRow("zero") << "0"
                              << "0";
        QTest::newRow("leading zeros") << "0012"
                                       << "0012";
        QTest::newRow("negative") << "-123"
                                  << "123";
        QTest::newRow("full-width digits") << QString::fromUtf16(u"\uFF11\uFF12") << "00000000000";
        QTest::newRow("arabic-indic digits") << QString::fromUtf16(u"\u0661\u0662") << "00000000000";
        QTest::newRow("surrogate pair kept out") << QString::fromUtf16(u"1\U0001D7CF2") << "12";
    }
    void digitsOnly()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(::digitsOnly(text), expected);
    }

    void withoutAccents_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("apostrophe") << QString::fromUtf8("Caixa d'água") << "Caixa d agua";
        QTest::newRow("words") << QString::fromUtf8("Ação e reação") << "Acao e reacao";
        QTest::newRow("outside the table") << QString::fromUtf8("ÆØÅ ÖÜ") << QString::fromUtf8("ÆØÅ OU");
        QTest::newRow("capitals") << QString::fromUtf8("ÀÁÂÃÄÇÈÉÊËÌÍÎÏÑÒÓÔÕÖÙÚÛÜ") << "AAAAACEEEEIIIINOOOOOUUUU";
        QTest::newRow("small letters") << QString::fromUtf8("àáâãäçèéêëìíîïñòóôõöùúûü") << "aaaaaceeeeiiiinooooouuuu";
        QTest::newRow("kept") << QString::fromUtf8("×ÐÝÞßåæð÷øýþÿ\"€") << QString::fromUtf8("×ÐÝÞßåæð÷øýþÿ\"€");
    }
    void withoutAccents()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QString result = ::withoutAccents(text);
        QCOMPARE(result, expected);
        QCOMPARE(result.size(), text.size());
    }
};

QTEST_APPLESS_MAIN(TextHelpersTest)
#include "tst_TextHelpers.moc"
