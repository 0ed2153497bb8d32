/*
 * Writes the terminal's records: record joins the fields with tabs and flushes each line at once,
 * and the message and failure records go through it after oneLine has turned each text into a
 * single field.
 */
#include "lab/bench/BayRecord.h"

#include <cstdio>
#include <cstdlib>

namespace
{

QString kindName(Prompter::Kind kind)
{
    switch (kind) {
    case Prompter::Kind::Warning:
        return QStringLiteral("Warning");
    case Prompter::Kind::Question:
        return QStringLiteral("Question");
    case Prompter::Kind::Information:
        return QStringLiteral("Information");
    case Prompter::Kind::Error:
        return QStringLiteral("Error");
    }
    // Reached only for a value outside the four named kinds.
    return QStringLiteral("?");
}

} // namespace

void record(const QStringList &fields)
{
    const QByteArray line = fields.join(QLatin1Char('\t')).toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QString oneLine(QString text)
{
    // Backslashes are doubled before the line breaks are escaped, so the escapes' own backslashes
    // stay single. A "\r\n" pair becomes two "\n" escapes.
    return text.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('\r'), QLatin1String("\\n"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"))
        .replace(QLatin1Char('\t'), QLatin1Char(' '));
}

void recordMessage(const Prompter::Message &message)
{
    record({ QStringLiteral("MSG"), kindName(message.kind), oneLine(message.text) });
}

void giveUp(const QString &why)
{
    record({ QStringLiteral("FAIL"), oneLine(why) });
    std::exit(3);
}
