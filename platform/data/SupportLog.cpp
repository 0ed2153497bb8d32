#include "platform/data/SupportLog.h"

#include "platform/data/StandardError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>

Q_LOGGING_CATEGORY(supportLog, "mecavant.sql", QtInfoMsg)

namespace
{

const QString mark = QStringLiteral("*****");
constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;

QStringList &registeredSecrets()
{
    static QStringList secrets;
    return secrets;
}

// Where the log's lines go: its file, or standard error.
QFile &logFile()
{
    static QFile file;
    return file;
}

// When the file moves aside, and how many earlier files stay.
qint64 rotateAtBytes = 0;
int keptFiles = 0;

const SupportLog::ExpectedRefusal *expectedRefusal = nullptr;

QtMessageHandler previousHandler = nullptr;

// The time with the time zone's offset, "2026-05-04T09:12:30.118-03:00".
QString now()
{
    const QDateTime time = QDateTime::currentDateTime();
    const int offset = time.offsetFromUtc() / 60;
    const int minutes = offset < 0 ? -offset : offset;
    return time.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"))
        + QStringLiteral("%1%2:%3")
              .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
              .arg(minutes / 60, 2, 10, QLatin1Char('0'))
              .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

void rotate();

// The support log's lines go to its file, every other message where it went
// before.
void writeLine(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    QFile &file = logFile();
    if (qstrcmp(context.category, supportLog().categoryName()) != 0 || !file.isOpen()) {
        previousHandler(type, context, message);
        return;
    }
    file.write(now().toUtf8() + ' ' + message.toUtf8() + '\n');
    // A support log is read after things went wrong, possibly after a crash.
    file.flush();
    if (rotateAtBytes > 0 && !file.fileName().isEmpty() && file.size() >= rotateAtBytes)
        rotate();
}

void writeEntry(const char *level, const QString &text)
{
    qCDebug(supportLog).noquote() << QLatin1String(level) + QLatin1Char(' ') + text;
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

// Opens the log's file for appending, readable and writable by its owner
// alone; the reason it cannot be used otherwise.
QString openPrivately(const QString &path)
{
    QFile &file = logFile();
    file.setFileName(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text, ownerOnly))
        return file.errorString();
    // A file made with room for other readers is made private; one that
    // another account owns (it could read the log) is left alone.
    if (QFileInfo(path).isFile() && !file.setPermissions(ownerOnly)) {
        file.close();
        return QStringLiteral("it cannot be made private to this account (another account owns it)");
    }
    return {};
}

// The full file moves aside as "<file>.1", the earlier ones one number up,
// the oldest beyond those kept let go; the log goes on in a new file. Where
// the new file cannot be opened, it goes on in the old one.
void rotate()
{
    QFile &file = logFile();
    const QString path = file.fileName();
    const auto numbered = [&path](int number) { return path + QLatin1Char('.') + QString::number(number); };
    file.close();
    QFile::remove(numbered(keptFiles));
    for (int number = keptFiles - 1; number >= 1; --number)
        QFile::rename(numbered(number), numbered(number + 1));
    QFile::rename(path, numbered(1));
    if (!openPrivately(path).isEmpty() && !file.isOpen()) {
        file.setFileName(numbered(1));
        file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
    }
}

// The account's own file, in a folder of the account's own.
QString openDefault(const QString &path)
{
    const QFileInfo file(path);
    const QString folder = file.absolutePath();
    if (!QFileInfo::exists(folder)) {
        QDir().mkpath(QFileInfo(folder).absolutePath());
        QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return openPrivately(path);
}

} // namespace

namespace SupportLog
{

QString defaultFile(const QProcessEnvironment &environment)
{
#ifdef Q_OS_LINUX
    // The XDG base directories: a relative path is to be ignored.
    QString state = environment.value(QStringLiteral("XDG_STATE_HOME"));
    if (!QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(state + QStringLiteral("/mecavant/support.log"));
#else
    Q_UNUSED(environment)
    return QDir::cleanPath(
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/support.log"));
#endif
}

void start(const LogSettings &settings, const QString &program)
{
    if (settings.statements)
        QLoggingCategory::setFilterRules(QStringLiteral("mecavant.sql.debug=true"));
    QFile &file = logFile();
    file.close();
    rotateAtBytes = qint64(settings.sizeMb) * 1024 * 1024;
    keptFiles = settings.keptFiles;
    if (!enabled())
        return;
    if (!previousHandler)
        previousHandler = qInstallMessageHandler(writeLine);

    // Where the log could not go, for standard error and for the log itself.
    QStringList refusals;
    if (!settings.file.isEmpty()) {
        const QString why = openPrivately(settings.file);
        if (!why.isEmpty())
            refusals << QStringLiteral("the support log file %1 (log/file) cannot be used: %2")
                            .arg(QDir::toNativeSeparators(settings.file), why);
    }
    if (!file.isOpen()) {
        const QString own = defaultFile(QProcessEnvironment::systemEnvironment());
        const QString why = openDefault(own);
        if (!why.isEmpty())
            refusals
                << QStringLiteral("the support log file %1 cannot be used: %2").arg(QDir::toNativeSeparators(own), why);
    }
    const QString place
        = file.isOpen() ? QDir::toNativeSeparators(file.fileName()) : QStringLiteral("on standard error");
    if (!file.isOpen())
        file.open(stderr, QIODevice::WriteOnly);
    writeEntry("INFO", program + QStringLiteral(" started"));
    for (const QString &refusal : std::as_const(refusals))
        writeEntry("WARN", refusal);
    // Once its first lines are in.
    for (const QString &refusal : std::as_const(refusals))
        StandardError::write(QStringLiteral("warning: ") + refusal);
    StandardError::write(QStringLiteral("support log: ") + place);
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
        writeEntry("INFO", masked(text));
}

void statement(const QString &text, qint64 nanoseconds, qint64 rows, bool result)
{
    if (!enabled())
        return;
    const QString count = result ? QStringLiteral("%1 rows").arg(rows) : QStringLiteral("%1 rows affected").arg(rows);
    writeEntry("INFO", duration(nanoseconds) + QLatin1String(", ") + count + QLatin1String(": ") + oneLine(text));
}

void failure(const QString &text, qint64 nanoseconds, const QString &error, const QString &code)
{
    if (!enabled())
        return;
    const bool expected = expectedRefusal && expectedRefusal->covers(text, code);
    writeEntry(expected ? "INFO" : "ERROR",
        duration(nanoseconds) + (expected ? QLatin1String(", refused as expected: ") : QLatin1String(", failed: "))
            + masked(oneLine(error)) + QLatin1String(" (") + code + QLatin1String("): ") + oneLine(text));
}

ExpectedRefusal::ExpectedRefusal(const QString &statement, const QStringList &codes)
    : statement_(statement)
    , codes_(codes)
    , outer_(expectedRefusal)
{
    expectedRefusal = this;
}

ExpectedRefusal::~ExpectedRefusal()
{
    expectedRefusal = outer_;
}

bool ExpectedRefusal::covers(const QString &statement, const QString &code) const
{
    return (statement == statement_ && codes_.contains(code)) || (outer_ && outer_->covers(statement, code));
}

} // namespace SupportLog
