#pragma once

#include <QDate>
#include <QString>
#include <optional>

// `mecavant --export-time-log FROM TO`, for the office over a shell without a
// display: the stretches of work that began on the days from `from` to `to`
// (both included), as CSV (RFC 4180: a header line, CRLF line ends, a field
// with a comma, a quote, a CR or an LF between quotes with its quotes
// doubled) in UTF-8 on standard output, whatever the locale. One line per
// stretch, by its start (then its row's key): the order, the problem, the
// mechanic's code and login, the bay, start and end ("YYYY-MM-DD HH:MM:SS",
// the end empty while the stretch runs), why it ended, the person's note and
// the whole minutes worked (up to the server's clock for a running stretch).
// A problem started before the time log existed, with no row in it, is one
// stretch from its start to its finish, as the terminal counts it.
//
// Reads the settings and sys.txt and connects as the program does. Needs the
// program's core application object. Returns 0 once written (the header
// alone when no stretch began on those days), else 1 after one line on
// standard error: a setting it cannot use, a server it cannot reach, a
// database without the time log.
int runTimeLogExport(const QDate &from, const QDate &to);

// A date as the command line gives it, YYYY-MM-DD; none for any other text or
// a day no calendar has.
std::optional<QDate> commandLineDate(const QString &text);

// One CSV field as RFC 4180 writes it: between quotes, its quotes doubled,
// when it holds a comma, a quote, a CR or an LF; else as it is.
QByteArray csvField(const QByteArray &value);
