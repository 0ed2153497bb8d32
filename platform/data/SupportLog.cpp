#include "data/SupportLog.h"

#include "data/SettingsError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <algorithm>

Q_LOGGING_CATEGORY(supportLog, "mecavant.sql", QtInfoMsg)

namespace
{

const QString mark = QStringLiteral("*****");

QStringList &registeredSecrets()
{
    static QStringList secrets;
    return secrets;
}

QFile &logFile()
{
    static QFile file;
    return file;
}

QtMessageHandler previousHandler = nullptr;

// The support log's lines go to the file, every other message where it went
// before.
void writeToFile(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (qstrcmp(context.category, supportLog().categoryName()) != 0) {
        previousHandler(type, context, message);
        return;
    }
    QFile &file = logFile();
    file.write(QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toUtf8() + ' ' + message.toUtf8() + '\n');
    // A support log is read after things went wrong, possibly after a crash.
    file.flush();
}

// Line breaks between a statement's lines become blanks: one line per entry,
// and the statement still reads and runs the same.
QString oneLine(const QString &statement)
{
    QString line = statement;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return line;
}

} // namespace

namespace SupportLog
{

void start(const LogSettings &settings)
{
    if (settings.statements)
        QLoggingCategory::setFilterRules(QStringLiteral("mecavant.sql.debug=true"));
    if (settings.file.isEmpty())
        return;
    QFile &file = logFile();
    file.close();
    file.setFileName(settings.file);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        throw SettingsError(QStringLiteral("The support log file %1 (log/file) cannot be opened for appending: %2")
                                .arg(QDir::toNativeSeparators(settings.file), file.errorString()));
    if (!previousHandler)
        previousHandler = qInstallMessageHandler(writeToFile);
}

void addSecret(const QString &secret)
{
    QStringList &secrets = registeredSecrets();
    if (!secret.isEmpty() && !secrets.contains(secret))
        secrets.append(secret);
}

bool enabled()
{
    return supportLog().isDebugEnabled();
}

QString masked(const QString &text)
{
    QStringList all = registeredSecrets();
    // The longest first: a secret that holds another is masked whole.
    std::sort(all.begin(), all.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    QString result = text;
    for (const QString &secret : std::as_const(all)) {
        if (!secret.isEmpty())
            result.replace(secret, mark);
    }
    return result;
}

QString duration(qint64 nanoseconds)
{
    return QStringLiteral("%1 ms").arg(double(nanoseconds) / 1e6, 0, 'f', 2);
}

void event(const QString &text)
{
    if (enabled())
        qCDebug(supportLog).noquote() << masked(text);
}

void statement(const QString &text, qint64 nanoseconds, qint64 rows, bool result)
{
    if (!enabled())
        return;
    const QString count = result ? QStringLiteral("%1 rows").arg(rows) : QStringLiteral("%1 rows affected").arg(rows);
    qCDebug(supportLog).noquote() << duration(nanoseconds) + QLatin1String(", ") + count + QLatin1String(": ")
            + oneLine(text);
}

void failure(const QString &text, qint64 nanoseconds, const QString &error, const QString &code)
{
    if (!enabled())
        return;
    qCDebug(supportLog).noquote() << duration(nanoseconds) + QLatin1String(", failed: ") + masked(oneLine(error))
            + QLatin1String(" (") + code + QLatin1String("): ") + oneLine(text);
}

} // namespace SupportLog
