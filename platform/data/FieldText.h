#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// The one place where a value of the database becomes text, as the data layer
// gives it to its readers: NULL and a zero date are empty text, dates use the
// user's short date format, times the long time format (hours, minutes,
// seconds), floating-point numbers the locale's general format without
// grouping. A TIME column arrives as the server's text (it may be negative or
// past 24 hours), a DECIMAL as a floating-point number.
QString fieldText(const QVariant &value);

// The user's long time format without the time-zone name that QLocale carries.
QString longTimeFormat();
QString shortDateText(const QDate &date);
QString longTimeText(const QTime &time);

// A number in a display format of the "##,##0.00" / ",0;(,0)" / "0" family:
// ',' asks for thousands grouping, the zeros after '.' give the decimals, an
// optional second section after ';' is the pattern for negative values.
QString formatNumber(double value, const QString &displayFormat);
