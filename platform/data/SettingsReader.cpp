/*
 * Reads the program's settings from an INI file, lets environment variables override them, checks
 * each value and fills ProgramSettings. Reader wraps the parsed file and the environment. Its find
 * looks a Key up in the environment first and the file second, and its typed readers turn that
 * text into a number, a flag or a path, or throw SettingsError naming where the value came from.
 * readSettings first scans the raw file for unknown or repeated entries, then reads every key,
 * then checks how the TLS settings fit together.
 */
#include "platform/data/SettingsReader.h"

#include "platform/data/SettingsError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcessEnvironment>
#include <QSettings>
#include <optional>

namespace
{

// How QSettings compares the keys of an INI file.
#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity keyCase = Qt::CaseInsensitive;
#else
// Lets the raw line scan in mistakes compare sections and keys the same way QSettings will.
constexpr Qt::CaseSensitivity keyCase = Qt::CaseSensitive;
#endif

// A setting: its key in the file and the variable that overrides it.
struct Key {
    // Written "section/key"; mistakes splits it at the first '/'.
    QString name;
    QString variable;
};

// A value that was set, with the words that tell whoever set it where it is.
struct Value {
    // Raw, untrimmed text; the typed readers trim where they parse.
    QString text;
    QString origin;
    // Where a relative path in it starts from.
    QString folder;
};

class Reader
{
public:
    // Holds the environment by reference, so it must outlive the Reader; readSettings keeps both
    // on one stack frame.
    Reader(const QString &filePath, const QProcessEnvironment &environment)
        : environment_(environment)
        , filePath_(QDir::toNativeSeparators(filePath))
    {
        // No file leaves file_ empty: find then consults only the environment, and mistakes
        // reports nothing.
        if (filePath.isEmpty() || !QFileInfo::exists(filePath))
            return;
        // Opening through QFile first gets the system's reason for a refusal, which QSettings'
        // status alone does not give.
        QFile file(filePath);
        if (!file.open(QIODevice::ReadOnly))
            throw SettingsError(
                QStringLiteral("The settings file %1 cannot be read: %2").arg(filePath_, file.errorString()));
        file.close();
        // QSettings cannot be copied, so it is built in place inside the optional.
        file_.emplace(filePath, QSettings::IniFormat);
        if (file_->status() == QSettings::AccessError)
            throw SettingsError(QStringLiteral("The settings file %1 cannot be read").arg(filePath_));
        if (file_->status() == QSettings::FormatError)
            throw SettingsError(QStringLiteral("The settings file %1 is not in INI format").arg(filePath_));
        // Relative paths found in the file resolve against this folder.
        folder_ = QFileInfo(filePath).absolutePath();
    }

    std::optional<Value> find(const Key &key) const
    {
        // A variable that is set but empty still wins over the file; nonEmptyText then rejects it,
        // while text accepts the empty value.
        if (environment_.contains(key.variable)) {
            return Value { environment_.value(key.variable), QStringLiteral("%1 (%2)").arg(key.variable, key.name),
                QDir::currentPath() };
        }
        if (!file_ || !file_->contains(key.name))
            return std::nullopt;
        const QString origin = QStringLiteral("%1 in %2").arg(key.name, filePath_);
        const QVariant value = file_->value(key.name);
        // QSettings splits an unquoted value at its commas.
        if (value.metaType().id() != QMetaType::QString)
            throw SettingsError(QStringLiteral("%1 has a comma: write the value between double quotes").arg(origin));
        // A quoted value stays one string, so the check above passes it.
        return Value { value.toString(), origin, folder_ };
    }

    QString text(const Key &key, const QString &fallback) const
    {
        const std::optional<Value> value = find(key);
        return value ? value->text : fallback;
    }

    QString nonEmptyText(const Key &key, const QString &fallback) const
    {
        const std::optional<Value> value = find(key);
        if (!value)
            return fallback;
        // An empty value in the file is an error rather than the fallback, so "name=" never
        // quietly selects the default.
        if (value->text.isEmpty())
            throw SettingsError(QStringLiteral("%1 is empty").arg(value->origin));
        return value->text;
    }

    // A whole number from `least` to `most`.
    int number(const Key &key, int fallback, int least, int most, const QString &what) const
    {
        const std::optional<Value> value = find(key);
        if (!value)
            return fallback;
        bool whole = false;
        // Trimmed first, so " 5432 " reads as 5432; "5432x", an empty value or one beyond int
        // fails toInt.
        const int number = value->text.trimmed().toInt(&whole);
        // E.g. port "70000" is whole but above 65535, giving: ... is "70000", not a port number (1
        // to 65535).
        if (!whole || number < least || number > most)
            throw SettingsError(QStringLiteral("%1 is \"%2\", not %3 (%4 to %5)")
                                    .arg(value->origin, value->text, what)
                                    .arg(least)
                                    .arg(most));
        return number;
    }

    bool boolean(const Key &key, bool fallback) const
    {
        const std::optional<Value> value = find(key);
        if (!value)
            return fallback;
        // Case is ignored: "Yes" is true and "0" is false, but "on" throws.
        const QString word = value->text.trimmed().toLower();
        if (word == QLatin1String("true") || word == QLatin1String("yes") || word == QLatin1String("1"))
            return true;
        if (word == QLatin1String("false") || word == QLatin1String("no") || word == QLatin1String("0"))
            return false;
        throw SettingsError(QStringLiteral("%1 is \"%2\", neither true nor false").arg(value->origin, value->text));
    }

    // An absolute path, empty when the setting is absent or empty.
    QString path(const Key &key) const
    {
        const std::optional<Value> value = find(key);
        // A blank value counts as unset, so callers treat an empty result as "not given".
        if (!value || value->text.trimmed().isEmpty())
            return {};
        // With the file in folder F, "certs/../ca.pem" becomes F/ca.pem; an absolute value ignores
        // the folder.
        return QDir::cleanPath(QDir(value->folder).absoluteFilePath(value->text.trimmed()));
    }

    // A file the program reads and hands to the database driver.
    QString existingFile(const Key &key) const
    {
        const QString file = path(key);
        if (file.isEmpty())
            return file;
        // find succeeds here, since path returned text only because it found a value.
        const QString origin = find(key)->origin;
        const QFileInfo info(file);
        if (!info.isFile())
            throw SettingsError(QStringLiteral("%1 names %2, which does not exist or is not a file")
                                    .arg(origin, QDir::toNativeSeparators(file)));
        if (!info.isReadable())
            throw SettingsError(
                QStringLiteral("%1 names %2, which cannot be read").arg(origin, QDir::toNativeSeparators(file)));
        // The driver's connect options are separated by semicolons.
        if (file.contains(QLatin1Char(';')))
            throw SettingsError(QStringLiteral("%1 names %2: a path with a semicolon cannot be passed to the driver")
                                    .arg(origin, QDir::toNativeSeparators(file)));
        return file;
    }

    // The lines of the file that hold a section or a key the program does
    // not know (`known` are the keys it reads), or a key set twice, each
    // naming the file and the line. The file is read as QSettings reads it:
    // ";" starts a comment, a key before any section stands in none, and a
    // section written twice is one section.
    QStringList mistakes(const QList<Key> &known) const
    {
        // Without a file there is nothing to scan.
        if (!file_)
            return {};
        QStringList sections;
        // Collects the sections that known keys use, once each: database, tls and log for allKeys.
        for (const Key &key : known) {
            const QString section = key.name.section(QLatin1Char('/'), 0, 0);
            if (!sections.contains(section))
                sections << section;
        }
        QFile file(file_->fileName());
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            throw SettingsError(
                QStringLiteral("The settings file %1 cannot be read: %2").arg(filePath_, file.errorString()));
        QStringList mistakes;
        QString section;
        bool knownSection = true;
        // Each key read so far, by its place in the file.
        QHash<QString, int> seen;
        // Counting starts at 1 and includes skipped lines, so each place matches the line an
        // editor shows.
        for (int number = 1; !file.atEnd(); ++number) {
            QString line = QString::fromUtf8(file.readLine()).trimmed();
            // Drops a byte-order mark so the first section is read by its own name.
            if (number == 1 && line.startsWith(QChar(0xfeff)))
                line = line.mid(1).trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
                continue;
            const QString place = QStringLiteral("%1 line %2").arg(filePath_).arg(number);
            if (line.startsWith(QLatin1Char('['))) {
                section = line.mid(1, line.indexOf(QLatin1Char(']')) - 1).trimmed();
                // Remembered so the keys under an unknown section are not each reported again.
                knownSection = sections.contains(section, keyCase);
                if (!knownSection)
                    mistakes << QStringLiteral("%1: unknown section [%2] (the sections: [%3])")
                                    .arg(place, section, sections.join(QStringLiteral("], [")));
                continue;
            }
            // Text before the first '=', or the whole line when there is none.
            const QString name = line.section(QLatin1Char('='), 0, 0).trimmed();
            if (section.isEmpty()) {
                mistakes << QStringLiteral("%1: key \"%2\" before any section").arg(place, name);
                continue;
            }
            // The section header has already been reported.
            if (!knownSection)
                continue;
            QStringList names;
            // The known key names of this section, e.g. ca, cert, key and required under [tls].
            for (const Key &key : known) {
                if (key.name.startsWith(section + QLatin1Char('/'), keyCase))
                    names << key.name.section(QLatin1Char('/'), 1);
            }
            // Lowercased where keys ignore case, so "Port" and "port" count as one key set twice.
            const QString full = keyCase == Qt::CaseSensitive ? section + QLatin1Char('/') + name
                                                              : (section + QLatin1Char('/') + name).toLower();
            // QSettings takes a '#' line as a key, not a comment, so the message points to ';'.
            if (name.startsWith(QLatin1Char('#')))
                mistakes << QStringLiteral("%1: unknown key \"%2\" in [%3] (a comment starts with \";\")")
                                .arg(place, name, section);
            else if (!names.contains(name, keyCase))
                mistakes << QStringLiteral("%1: unknown key \"%2\" in [%3] (the keys of [%3]: %4)")
                                .arg(place, name, section, names.join(QStringLiteral(", ")));
            else if (seen.contains(full))
                mistakes << QStringLiteral("%1: key \"%2\" in [%3] is set twice (line %4 too)")
                                .arg(place, name, section)
                                .arg(seen.value(full));
            else
                seen.insert(full, number);
        }
        return mistakes;
    }

    QString origin(const Key &key) const
    {
        const std::optional<Value> value = find(key);
        // Without a value, the message names the key alone.
        return value ? value->origin : key.name;
    }

private:
    const QProcessEnvironment &environment_;
    QString filePath_;
    QString folder_;
    // Empty when no settings file exists.
    std::optional<QSettings> file_;
};

const Key databasePort { QStringLiteral("database/port"), QStringLiteral("MECAVANT_DB_PORT") };
const Key databaseName { QStringLiteral("database/name"), QStringLiteral("MECAVANT_DB_NAME") };
const Key databaseUser { QStringLiteral("database/user"), QStringLiteral("MECAVANT_DB_USER") };
const Key databasePassword { QStringLiteral("database/password"), QStringLiteral("MECAVANT_DB_PASSWORD") };
const Key tlsCa { QStringLiteral("tls/ca"), QStringLiteral("MECAVANT_DB_TLS_CA") };
const Key tlsCert { QStringLiteral("tls/cert"), QStringLiteral("MECAVANT_DB_TLS_CERT") };
const Key tlsKey { QStringLiteral("tls/key"), QStringLiteral("MECAVANT_DB_TLS_KEY") };
const Key tlsRequired { QStringLiteral("tls/required"), QStringLiteral("MECAVANT_DB_TLS_REQUIRED") };
const Key logStatements { QStringLiteral("log/statements"), QStringLiteral("MECAVANT_LOG_STATEMENTS") };
const Key logFile { QStringLiteral("log/file"), QStringLiteral("MECAVANT_LOG_FILE") };
const Key logSize { QStringLiteral("log/size"), QStringLiteral("MECAVANT_LOG_SIZE") };
const Key logFiles { QStringLiteral("log/files"), QStringLiteral("MECAVANT_LOG_FILES") };
// The known keys for mistakes: a key read below but missing here makes every file that sets it
// fail as unknown.
const QList<Key> allKeys { databasePort, databaseName, databaseUser, databasePassword, tlsCa, tlsCert, tlsKey,
    tlsRequired, logStatements, logFile, logSize, logFiles };

} // namespace

ProgramSettings readSettings(const QString &filePath, const QProcessEnvironment &environment)
{
    const Reader reader(filePath, environment);
    // What the file holds that the program does not know comes first: a
    // misspelt key would otherwise leave a default in its place (a plain-text
    // connection, another account) or show only as its consequence.
    const QStringList mistakes = reader.mistakes(allKeys);
    if (!mistakes.isEmpty())
        throw SettingsError(mistakes.join(QLatin1Char('\n')));
    ProgramSettings settings;
    ConnectionSettings &database = settings.connection;
    // Each reader call falls back to the default ProgramSettings already holds.
    database.port = reader.number(databasePort, database.port, 1, 65535, QStringLiteral("a port number"));
    database.database = reader.nonEmptyText(databaseName, database.database);
    database.user = reader.nonEmptyText(databaseUser, database.user);
    database.password = reader.text(databasePassword, database.password);

    TlsSettings &tls = database.tls;
    // Each file is checked to exist and be readable before the TLS combination rules below.
    tls.ca = reader.existingFile(tlsCa);
    tls.cert = reader.existingFile(tlsCert);
    tls.key = reader.existingFile(tlsKey);
    // tls/required defaults to false: only an explicit true with TLS not enabled is refused.
    if (reader.boolean(tlsRequired, false) && !tls.enabled())
        throw SettingsError(QStringLiteral("%1 asks for TLS, but no certificate authority is set (%2 or %3)")
                                .arg(reader.origin(tlsRequired), tlsCa.name, tlsCa.variable));
    // A client certificate or key given while TLS is not enabled is refused rather than ignored.
    if (!tls.enabled() && !(tls.cert.isEmpty() && tls.key.isEmpty()))
        throw SettingsError(QStringLiteral("%1 and %2 are used over TLS only: set the certificate authority too (%3)")
                                .arg(tlsCert.name, tlsKey.name, tlsCa.name));
    // Exactly one of the pair set, e.g. cert given and key empty, compares true against false.
    if (tls.cert.isEmpty() != tls.key.isEmpty())
        throw SettingsError(
            QStringLiteral("%1 and %2 go together: set both or neither").arg(tlsCert.name, tlsKey.name));

    settings.log.statements = reader.boolean(logStatements, settings.log.statements);
    // Empty when not set; relative values resolve like the TLS files.
    settings.log.file = reader.path(logFile);
    settings.log.sizeMb = reader.number(logSize, settings.log.sizeMb, 1, 1024, QStringLiteral("a size in MB"));
    settings.log.keptFiles
        = reader.number(logFiles, settings.log.keptFiles, 1, 99, QStringLiteral("a number of files"));
    return settings;
}
