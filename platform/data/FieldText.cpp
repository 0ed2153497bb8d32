#include "data/FieldText.h"

#include <QLocale>
#include <QMetaType>
#include <QRegularExpression>
#include <cmath>

QString longTimeFormat()
{
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    static const QRegularExpression zone(QStringLiteral("\\s*t+\\s*"));
    format.replace(zone, QString());
    return format.trimmed();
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
    case QMetaType::QDate:
        return shortDateText(value.toDate());
    case QMetaType::QTime:
        return longTimeText(value.toTime());
    case QMetaType::QDateTime: {
        const QDateTime stamp = value.toDateTime();
        return shortDateText(stamp.date()) + QLatin1Char(' ') + longTimeText(stamp.time());
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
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
    const int decimals = point < 0 ? 0 : int(section.mid(point + 1).count(QLatin1Char('0')));
    QLocale locale;
    locale.setNumberOptions(
        integerPart.contains(QLatin1Char(',')) ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    const QString digits = locale.toString(magnitude, 'f', decimals);

    // Literal characters around the pattern, such as the parentheses of "(,0)".
    static const QRegularExpression pattern(QStringLiteral("[#0,.]+"));
    const QRegularExpressionMatch match = pattern.match(section);
    if (!match.hasMatch())
        return digits;
    return section.left(match.capturedStart()) + digits + section.mid(match.capturedEnd());
}

} // namespace

QString formatNumber(double value, const QString &displayFormat)
{
    const QStringList sections = displayFormat.split(QLatin1Char(';'));
    if (value < 0 && sections.size() > 1)
        return formatSection(std::fabs(value), sections.at(1));
    return formatSection(value, sections.at(0));
}
