/*
 * Turns database values and numbers into display text with the current QLocale. fieldText picks a
 * form by the value's type. The date and time helpers share one cached long time format, stripped
 * of its zone. formatNumber picks a section of a display format and fills in its digit pattern.
 */
#include "platform/data/FieldText.h"

#include <QLocale>
#include <QMetaType>
#include <QRegularExpression>
#include <cmath>

namespace
{

// The format without its time-zone fields (runs of 't') and the blanks that
// stand around them.
QString withoutZone(const QString &format)
{
    // For "HH:mm:ss t" the blank before the t is chopped from what is kept, and the t and any
    // blanks after it are skipped, giving "HH:mm:ss".
    QString kept;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format.at(i) != QLatin1Char('t')) {
            kept.append(format.at(i));
            continue;
        }
        while (!kept.isEmpty() && kept.back().isSpace())
            kept.chop(1);
        while (i + 1 < format.size() && (format.at(i + 1) == QLatin1Char('t') || format.at(i + 1).isSpace()))
            ++i;
    }
    return kept.trimmed();
}

} // namespace

// Read for every time of day shown, so worked out once per locale format
// rather than at every call.
QString longTimeFormat()
{
    static QString localeFormat;
    static QString format;
    const QString current = QLocale().timeFormat(QLocale::LongFormat);
    // A change of the default locale shows as a different format text and is recomputed. The empty
    // check forces the first computation.
    if (current != localeFormat || format.isEmpty()) {
        localeFormat = current;
        format = withoutZone(current);
    }
    return format;
}

QString shortDateText(const QDate &date)
{
    return QLocale().toString(date, QLocale::ShortFormat);
}

QString longTimeText(const QTime &time)
{
    return QLocale().toString(time, longTimeFormat());
}

QString fieldText(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Int:
    case QMetaType::LongLong:
        // Integers go through a 64-bit conversion, so every width prints as bare digits without
        // grouping.
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QString::number(value.toULongLong());
    case QMetaType::QDate:
        return shortDateText(value.toDate());
    case QMetaType::QTime:
        return longTimeText(value.toTime());
    case QMetaType::QDateTime: {
        const QDateTime stamp = value.toDateTime();
        // A zero date ("0000-00-00 00:00:00") is no date: empty, whichever
        // protocol brought it (a prepared statement's keeps its time of day).
        if (!stamp.date().isValid())
            return {};
        return shortDateText(stamp.date()) + QLatin1Char(' ') + longTimeText(stamp.time());
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        // Fifteen significant digits, so 0.1 reads as 0.1 rather than a long binary tail.
        return locale.toString(value.toDouble(), 'g', 15);
    }
    default:
        return value.toString();
    }
}

namespace
{

QString formatSection(double magnitude, const QString &section)
{
    const int point = section.indexOf(QLatin1Char('.'));
    const QString integerPart = point < 0 ? section : section.left(point);
    // Only zeros after the point count, so "0.##" gives no decimals.
    const int decimals = point < 0 ? 0 : int(section.mid(point + 1).count(QLatin1Char('0')));
    QLocale locale;
    locale.setNumberOptions(
        integerPart.contains(QLatin1Char(',')) ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    // For ",0.00" the integer part ",0" asks for grouping and two zeros give two decimals: 1234.5
    // reads "1,234.50" in an English locale.
    const QString digits = locale.toString(magnitude, 'f', decimals);

    // Literal characters around the pattern, such as the parentheses of "(,0)".
    static const QRegularExpression pattern(QStringLiteral("[#0,.]+"));
    const QRegularExpressionMatch match = pattern.match(section);
    if (!match.hasMatch())
        return digits;
    // With "(,0)" only ",0" matches, so -1234 becomes "(" + "1,234" + ")".
    return section.left(match.capturedStart()) + digits + section.mid(match.capturedEnd());
}

} // namespace

QString formatNumber(double value, const QString &displayFormat)
{
    const QStringList sections = displayFormat.split(QLatin1Char(';'));
    // With a single section a negative value keeps its sign, and the locale prints the minus.
    // split always yields at least one section, so an empty format gives bare digits.
    if (value < 0 && sections.size() > 1)
        return formatSection(std::fabs(value), sections.at(1));
    return formatSection(value, sections.at(0));
}
