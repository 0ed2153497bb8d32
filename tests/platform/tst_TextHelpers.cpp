/*
 * Checks ::withoutAccents against a data table. Accented Latin letters of either case become their
 * plain letters and an apostrophe becomes a space. Letters outside the mapped set, signs and
 * symbols pass through unchanged.
 */
#include "platform/data/TextHelpers.h"

#include <QTest>

class TextHelpersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
        // Each character maps to exactly one character, so the length never changes; a mapping
        // that dropped or expanded a character would fail here even if the text looked right.
        QCOMPARE(result.size(), text.size());
    }
};

QTEST_APPLESS_MAIN(TextHelpersTest)
#include "tst_TextHelpers.moc"
