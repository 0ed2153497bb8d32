/*
 * Writes one prefixed line per message to standard error, flushing it at once.
 */
#include "platform/data/StandardError.h"

#include <cstdio>

namespace StandardError
{

void write(const QString &text)
{
    QString line = text;
    // "\r\n" goes first so a Windows break becomes one blank, not two.
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray bytes = QStringLiteral("mecavant: %1\n").arg(line).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace StandardError
