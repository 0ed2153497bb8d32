/*
 * Tests readSettings on a settings file written into a temporary folder and on a process
 * environment built from "NAME=value" strings. Each test either flattens the values read into one
 * string list or compares the SettingsError message it throws. initTestCase must run first: it
 * checks the folder and creates the TLS files and the folder named like a settings file that later
 * rows point at. Every row writes the same file name, and expected messages carry "%1", which is
 * replaced with the file's native path before comparing.
 */
#include "platform/data/SettingsError.h"
#include "platform/data/SettingsReader.h"
#include "tests/support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

// The settings file and the environment over it.
class SettingsReaderTest : public QObject
{
    Q_OBJECT

    QTemporaryDir folder;

    // Joins a name onto the temporary folder; relative paths in the settings file are expected
    // back resolved against this same folder.
    QString path(const QString &name) const { return folder.filePath(name); }

    // Writes the settings file (none for a null text) and returns its path.
    QString settingsFile(const QByteArray &content) const
    {
        const QString file = path(QStringLiteral("mecavant.conf"));
        // Every row uses the same file name, so the previous row's file is removed first;
        // otherwise a row with a null text would read the last row's settings.
        QFile::remove(file);
        // A null array means no file at all, which is how the defaults row and the
        // environment-only rows run.
        if (!content.isNull()) {
            QFile out(file);
            if (out.open(QIODevice::WriteOnly))
                out.write(content);
        }
        return file;
    }

    // Each string is split at its first '=': "MECAVANT_DB_PASSWORD=" gives the name with an empty
    // value, and " 3308 " keeps its spaces for the reader to deal with.
    static QProcessEnvironment environment(const QStringList &variables)
    {
        // A default-constructed environment is empty rather than the process's own, so variables
        // set on the test machine cannot change a result.
        QProcessEnvironment environment;
        for (const QString &variable : variables)
            environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
        return environment;
    }

    // Every value read, in one list that a table row can give.
    static QStringList read(const ProgramSettings &settings)
    {
        // The order here is the column order of every expected list: port, database, user,
        // password, ca, cert, key, statement logging, log file, size in MB, kept files; the flag
        // becomes "log on"/"log off" so the whole result compares as text.
        const ConnectionSettings &db = settings.connection;
        return { QString::number(db.port), db.database, db.user, db.password, db.tls.ca, db.tls.cert, db.tls.key,
            settings.log.statements ? QStringLiteral("log on") : QStringLiteral("log off"), settings.log.file,
            QString::number(settings.log.sizeMb), QString::number(settings.log.keptFiles) };
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        QDir(folder.path()).mkpath(QStringLiteral("tls"));
        // A folder whose name ends in ".conf", used as a settings path that exists but cannot be
        // read as a file.
        QDir(folder.path()).mkpath(QStringLiteral("a folder.conf"));
        // Empty files are enough: the reader is expected to refuse a CA path that is missing or
        // not a file, so only their existence matters.
        for (const QString &name : { QStringLiteral("tls/ca.pem"), QStringLiteral("tls/bay.pem"),
                 QStringLiteral("tls/bay.key"), QStringLiteral("other-ca.pem") }) {
            QFile file(path(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }

    void readsTheFileUnderTheEnvironment_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<QStringList>("expected");
        // Forward slash and not native separators: values read are compared as paths, unlike the
        // messages in the next table.
        const QString d = folder.path() + QLatin1Char('/');
        // Defaults with neither file nor variables: port 3306, database beleza, user root, logging
        // off, 5 MB, 3 files.
        QTest::newRow("no file: defaults")
            << QByteArray() << QStringList {}
            << QStringList { "3306", "beleza", "root", "", "", "", "", "log off", "", "5", "3" };
        // The quoted password keeps ";", "#" and ","; required=yes passes because a CA is set.
        QTest::newRow("every key; paths from the file's folder")
            << QByteArray("[database]\nport=3307\nname=oficina\nuser=balcao\npassword=\"s3nha;#,x\"\n"
                          "[tls]\nca=tls/ca.pem\ncert=tls/bay.pem\nkey=tls/bay.key\nrequired=yes\n"
                          "[log]\nstatements=1\nfile=log/sql.log\nsize=2\nfiles=7\n")
            << QStringList {}
            << QStringList { "3307", "oficina", "balcao", "s3nha;#,x", d + "tls/ca.pem", d + "tls/bay.pem",
                   d + "tls/bay.key", "log on", d + "log/sql.log", "2", "7" };
        // Variables override the file: " 3308 " is trimmed to 3308, an empty password replaces
        // "arquivo", TRUE and No are accepted in any case, and the kept-files count not set
        // anywhere stays at its default of 3.
        QTest::newRow("the environment wins, an empty password too")
            << QByteArray("[database]\nport=3307\npassword=arquivo\n[tls]\nca=tls/ca.pem\n[log]\nstatements=true\n")
            << QStringList { "MECAVANT_DB_PORT= 3308 ",
                   "MECAVANT_DB_PASSWORD=", "MECAVANT_DB_TLS_CA=" + d + "other-ca.pem", "MECAVANT_DB_TLS_REQUIRED=TRUE",
                   "MECAVANT_LOG_STATEMENTS=No", "MECAVANT_LOG_FILE=" + d + "x.log", "MECAVANT_LOG_SIZE=10" }
            << QStringList { "3308", "beleza", "root", "", d + "other-ca.pem", "", "", "log off", d + "x.log", "10",
                   "3" };
        // An empty ca or log file reads as not set, and required=0 asks for no CA, so the result
        // equals the defaults.
        QTest::newRow("empty paths and an unrequired TLS")
            << QByteArray("[tls]\nca=\nrequired=0\n[log]\nfile=\n") << QStringList {}
            << QStringList { "3306", "beleza", "root", "", "", "", "", "log off", "", "5", "3" };
    }
    void readsTheFileUnderTheEnvironment()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, variables);
        QFETCH(QStringList, expected);
        QCOMPARE(read(readSettings(settingsFile(file), environment(variables))), expected);
    }

    // "%1" in a message stands for the settings file.
    void refusesWhatItCannotUse_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<QString>("message");
        // Paths inside messages are shown with native separators.
        const QString d = QDir::toNativeSeparators(folder.path() + QLatin1Char('/'));
        QTest::newRow("port not a number") << QByteArray("[database]\nport=33o6\n") << QStringList {}
                                           << "database/port in %1 is \"33o6\", not a port number (1 to 65535)";
        // 65536 is one past the top of the 1 to 65535 range; a value from a variable is named by
        // its variable with the key in parentheses.
        QTest::newRow("port out of range")
            << QByteArray() << QStringList { "MECAVANT_DB_PORT=65536" }
            << "MECAVANT_DB_PORT (database/port) is \"65536\", not a port number (1 to 65535)";
        QTest::newRow("port empty") << QByteArray() << QStringList { "MECAVANT_DB_PORT=" }
                                    << "MECAVANT_DB_PORT (database/port) is \"\", not a port number (1 to 65535)";
        QTest::newRow("empty database name")
            << QByteArray("[database]\nname=\n") << QStringList {} << "database/name in %1 is empty";
        QTest::newRow("unquoted comma") << QByteArray("[database]\npassword=a,b\n") << QStringList {}
                                        << "database/password in %1 has a comma: write the value between double quotes";
        QTest::newRow("log size zero") << QByteArray("[log]\nsize=0\n") << QStringList {}
                                       << "log/size in %1 is \"0\", not a size in MB (1 to 1024)";
        QTest::newRow("kept files not a number") << QByteArray() << QStringList { "MECAVANT_LOG_FILES=três" }
                                                 << "MECAVANT_LOG_FILES (log/files) is \"três\", not a number of files"
                                                    " (1 to 99)";
        QTest::newRow("not a boolean") << QByteArray("[log]\nstatements=sim\n") << QStringList {}
                                       << "log/statements in %1 is \"sim\", neither true nor false";
        QTest::newRow("required TLS without a CA")
            << QByteArray() << QStringList { "MECAVANT_DB_TLS_REQUIRED=yes" }
            << "MECAVANT_DB_TLS_REQUIRED (tls/required) asks for TLS, but no certificate authority is set"
               " (tls/ca or MECAVANT_DB_TLS_CA)";
        // The relative CA path is resolved against the settings file's folder before it is
        // checked.
        QTest::newRow("CA file missing") << QByteArray("[tls]\nca=tls/nao-existe.pem\n") << QStringList {}
                                         << "tls/ca in %1 names " + d + QDir::toNativeSeparators("tls/nao-existe.pem")
                + ", which does not exist or is not a file";
        QTest::newRow("CA a folder") << QByteArray() << QStringList { "MECAVANT_DB_TLS_CA=" + d + "tls" }
                                     << "MECAVANT_DB_TLS_CA (tls/ca) names " + d
                + "tls, which does not exist or is not a file";
        QTest::newRow("client certificate without its key")
            << QByteArray("[tls]\nca=tls/ca.pem\ncert=tls/bay.pem\n") << QStringList {}
            << "tls/cert and tls/key go together: set both or neither";
        QTest::newRow("client certificate without TLS")
            << QByteArray("[tls]\ncert=tls/bay.pem\nkey=tls/bay.key\n") << QStringList {}
            << "tls/cert and tls/key are used over TLS only: set the certificate authority too (tls/ca)";
        QTest::newRow("not INI") << QByteArray("[database\nport=3306\n") << QStringList {}
                                 << "The settings file %1 is not in INI format";
    }
    void refusesWhatItCannotUse()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, variables);
        QFETCH(QString, message);
        // The path is kept so "%1" can be replaced with it.
        const QString settings = settingsFile(file);
        try {
            readSettings(settings, environment(variables));
            QFAIL("the settings were read");
        } catch (const SettingsError &error) {
            // replace changes the fetched message in place, which is enough since each row fetches
            // its own copy.
            QCOMPARE(error.message(), message.replace(QLatin1String("%1"), QDir::toNativeSeparators(settings)));
        }
    }

    // Refused, naming the file, the line and what is wrong, every mistake at
    // once; "%1" stands for the settings file. Comments and a byte order mark
    // are read as QSettings reads them.
    void refusesWhatItDoesNotKnow_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("mistakes");
        // With no mistakes expected the file must read, and the check at the end wants its port
        // 3307.
        QTest::newRow("known keys, comments, a byte order mark")
            << QByteArray("\xef\xbb\xbf; bay 1\n[database] ; the server\nport=3307\n\n[log]\nfile=\n")
            << QStringList {};
        QTest::newRow("misspelt key")
            << QByteArray("[database]\nport=3307\nusr=box01\n")
            << QStringList {
                   "%1 line 3: unknown key \"usr\" in [database] (the keys of [database]: port, name, user, password)"
               };
#ifndef Q_OS_WIN
        // Keys are matched case-sensitively here, so "CA" is unknown; each mistake is reported on
        // its own line, in file order.
        QTest::newRow("a key in another case, a misspelt one beside it")
            << QByteArray("[tls]\nCA=/etc/ssl/ca.pem\nrequierd=true\n")
            << QStringList { "%1 line 2: unknown key \"CA\" in [tls] (the keys of [tls]: ca, cert, key, required)",
                   "%1 line 3: unknown key \"requierd\" in [tls] (the keys of [tls]: ca, cert, key, required)" };
#endif
        QTest::newRow("\"#\" does not start a comment")
            << QByteArray("[database]\n#port=3308\nport=3307\n")
            << QStringList { "%1 line 2: unknown key \"#port\" in [database] (a comment starts with \";\")" };
        // The keys under the unknown [logs] section are not reported one by one: only the key
        // before any section and the section itself.
        QTest::newRow("unknown section, and a key before any")
            << QByteArray("port=3308\n[logs]\nfile=x.log\nstatements=true\n[database]\nport=3307\n")
            << QStringList { "%1 line 1: key \"port\" before any section",
                   "%1 line 2: unknown section [logs] (the sections: [database], [tls], [log])" };
        QTest::newRow("a key set twice, in a section written twice")
            << QByteArray("[database]\nport=3307\n[log]\nstatements=true\n[database]\nport=3308\n")
            << QStringList { "%1 line 6: key \"port\" in [database] is set twice (line 2 too)" };
    }
    void refusesWhatItDoesNotKnow()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, mistakes);
        const QString settings = settingsFile(file);
        // Each expected line gets the file's path before the lines are joined for the comparison.
        for (QString &mistake : mistakes)
            mistake.replace(QLatin1String("%1"), QDir::toNativeSeparators(settings));
        try {
            // An empty environment, so only the file decides the result.
            const ProgramSettings read = readSettings(settings, {});
            // Reaching this line passes only for rows that expect no mistake.
            QVERIFY2(mistakes.isEmpty(), "the settings were read");
            QCOMPARE(read.connection.port, 3307);
        } catch (const SettingsError &error) {
            // Every mistake arrives in one message, one per line, joined by "\n".
            QCOMPARE(error.message(), mistakes.join(QLatin1Char('\n')));
        }
    }

    // The README's example of a quoted password.
    void quotedValueKeepsCommentCharacters()
    {
        // The file holds password="s3nh@;#of\"icina": inside the quotes the escaped quote becomes
        // a plain one, and ";" and "#" stay part of the value.
        const QString settings = settingsFile("[database]\npassword=\"s3nh@;#of\\\"icina\"\n");
        QCOMPARE(readSettings(settings, {}).connection.password, QStringLiteral("s3nh@;#of\"icina"));
    }

    void aFileThatCannotBeReadIsNamed()
    {
        // A folder, not a file: readSettings is expected to fail reading it and to name it.
        const QString unreadable = path(QStringLiteral("a folder.conf"));
        try {
            readSettings(unreadable, {});
            QFAIL("the settings were read");
        } catch (const SettingsError &error) {
            QVERIFY2(
                error.message().startsWith(
                    QStringLiteral("The settings file %1 cannot be read: ").arg(QDir::toNativeSeparators(unreadable))),
                qPrintable(error.message()));
        }
    }
};

MECAVANT_TEST_MAIN(SettingsReaderTest)
#include "tst_SettingsReader.moc"
