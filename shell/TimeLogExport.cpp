#include "shell/TimeLogExport.h"

#include "platform/data/ConnectionSetup.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/DatabaseSession.h"
#include "platform/data/SettingsError.h"
#include "platform/data/StandardError.h"
#include "platform/data/Statement.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <cstdio>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

namespace
{

// The stretches that began in [from, next day after to): the log's rows, and
// for a problem started before the log existed (no row of its own) the one
// stretch the terminal counts for it, from its start to its finish (a start
// or finish without its time at the day's beginning, as the job window has
// it). The login is converted on both sides so that the union takes whatever
// collation each table was made with.
const QString statementText = Statement::lines({
    "select trecho.numped, trecho.codproblema, trecho.codusur, trecho.usuario, trecho.codbox,",
    "  date_format(trecho.inicio, '%Y-%m-%d %H:%i:%s') as inicio,",
    "  date_format(trecho.fim, '%Y-%m-%d %H:%i:%s') as fim, trecho.motivo, trecho.observacao,",
    "  greatest(0, timestampdiff(minute, trecho.inicio, coalesce(trecho.fim, now()))) as minutos",
    "from (select t.id, t.numped, t.codproblema, t.codusur, convert(t.usuario using utf8mb4) as usuario,",
    "    t.codbox, t.inicio, t.fim, t.motivo, t.observacao",
    "  from mecavant_timelog t where t.inicio >= ? and t.inicio < ?",
    "  union all",
    "  select null, p.numped, p.codproblema, p.codusur, convert(p.usuario using utf8mb4), p.CodBox,",
    "    timestamp(p.dtinicio, coalesce(p.hrinicio, '00:00:00')),",
    "    if(p.dtfim is null, null, timestamp(p.dtfim, coalesce(p.hrfim, '00:00:00'))),",
    "    if(p.dtfim is null, null, 'FINALIZADO'), null",
    "  from problemaitens p where p.dtinicio >= ? and p.dtinicio < ?",
    "    and not exists (select 1 from mecavant_timelog l where l.codproblema = p.codproblema)) as trecho",
    "order by trecho.inicio, trecho.id",
});

const char *const header = "numped,codproblema,codusur,usuario,codbox,inicio,fim,motivo,observacao,minutos";

// The server's "no such table" (ER_NO_SUCH_TABLE).
const QString noSuchTable = QStringLiteral("1146");

bool writeOut(const QByteArray &bytes)
{
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size());
}

int fail(const QString &reason)
{
    StandardError::write(reason);
    return 1;
}

} // namespace

std::optional<QDate> commandLineDate(const QString &text)
{
    // QDate alone would also take a year of fewer digits or a day without
    // its leading zero.
    static const QRegularExpression shape(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}$)"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

QByteArray csvField(const QByteArray &value)
{
    if (value.contains(',') || value.contains('"') || value.contains('\r') || value.contains('\n'))
        return '"' + QByteArray(value).replace('"', "\"\"") + '"';
    return value;
}

int runTimeLogExport(const QDate &from, const QDate &to)
{
    ProgramSettings settings;
    try {
        settings = readProgramSettings();
    } catch (const SettingsError &error) {
        return fail(error.message());
    }
    DatabaseSession database(settings.connection, [] {
        throw DatabaseError(QStringLiteral("no sys.txt in %1 nor at %2: it names the database server")
                                .arg(QDir::toNativeSeparators(QCoreApplication::applicationDirPath()),
                                    QDir::toNativeSeparators(fallbackSysTxtPath())));
    });
    Statement stretches(database.connection(), QStringLiteral("exportTimeLog"), statementText);
    const QDate after = to.addDays(1);
    try {
        stretches.bindAll({ from, after, from, after });
        stretches.open();
    } catch (const DatabaseError &error) {
        if (error.nativeCode() == noSuchTable)
            return fail(QStringLiteral("the database %1 has no time log (table mecavant_timelog): run bay-grants.sql"
                                       " as the server's administrator, or connect once with an account that may"
                                       " create tables")
                            .arg(settings.connection.database));
        return fail(error.message());
    }

#ifdef Q_OS_WIN
    // The lines end in CRLF as written: the C library must not add a CR.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    // Bytes as the server gives them over the session's utf8mb4, never
    // through the locale.
    const Rows &rows = stretches.rows();
    QByteArray text = QByteArray(header) + "\r\n";
    bool written = true;
    for (int row = 0; row < rows.rowCount(); ++row) {
        for (int column = 0; column < rows.columnCount(); ++column) {
            if (column > 0)
                text += ',';
            if (!rows.isNull(row, column))
                text += csvField(rows.bytes(row, column));
        }
        text += "\r\n";
        if (text.size() >= 64 * 1024) {
            written = written && writeOut(text);
            text.clear();
        }
    }
    written = written && writeOut(text);
    if (std::fflush(stdout) != 0 || !written)
        return fail(QStringLiteral("standard output could not be written"));
    return 0;
}
