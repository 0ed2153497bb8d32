/*
 * Runs the --check mode, which reports line by line on standard output whether this terminal can
 * work against its database. It reads the settings and opens a session, then collects the
 * statements sent by the login, board, job, request and product-search stores. Only after that
 * does it connect, so that list holds the stores' statements alone. It then confirms the needed
 * columns and tables exist and prepares each collected statement without running it, counting
 * every failure. The exit code is 0 when nothing failed and 1 otherwise, also when the settings or
 * the connection already fail.
 */
#include "shell/Check.h"

#include "board/BoardStore.h"
#include "job/JobStore.h"
#include "login/LoginStore.h"
#include "platform/data/ConnectionSetup.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/DatabaseSession.h"
#include "platform/data/SettingsError.h"
#include "platform/data/Statement.h"
#include "requests/ProductSearchStore.h"
#include "requests/RequestStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <cstdio>

namespace
{

void say(const QString &line)
{
    // Encodes each line in the local 8-bit encoding and flushes it, so that a line appears before
    // the next step, which may hang or fail.
    const QByteArray bytes = (line + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// What the terminal relies on finding in the workshop's database besides its
// tables: the columns and the tables the connect's upkeep adds.
struct Needed {
    QString table;
    QString column;
    QString why;
};

// An empty column stands for the whole table: checkSchema then asks only whether the table has any
// column.
const QList<Needed> needed {
    { QStringLiteral("cadfunc"), QStringLiteral("CodBox"), QStringLiteral("an employee's bay, read at the login") },
    { QStringLiteral("problemaitens"), QStringLiteral("CodBox"), QStringLiteral("the bay a problem is worked at") },
    { QStringLiteral("pedido"), QStringLiteral("Sequencia"), QStringLiteral("the board's order of the orders") },
    { QStringLiteral("mecavant_finishclaim"), QString(),
        QStringLiteral("the finish's claim: without it two bays finishing an order's last problems through two"
                       " nodes of a cluster may both leave it open") },
    { QStringLiteral("mecavant_timelog"), QString(),
        QStringLiteral("the time log: without it a repair can be neither paused nor resumed, and"
                       " --export-time-log has nothing to read") },
};

class Check
{
public:
    int run()
    {
        say(QStringLiteral("mecavant " MECAVANT_VERSION " --check"));
        ProgramSettings settings;
        if (!readSettings(settings))
            return 1;
        // The lambda throws a DatabaseError that names both places where sys.txt was looked for.
        DatabaseSession database(settings.connection, [] {
            throw DatabaseError(QStringLiteral("no sys.txt in %1 nor at %2: it names the database server")
                                    .arg(native(QCoreApplication::applicationDirPath()), native(fallbackSysTxtPath())));
        });
        Connection &connection = database.connection();
        // Known before the check makes a statement of its own.
        const QStringList statements = terminalStatements(database);
        // Without a connection, neither the schema nor the rights can be checked, so the run stops
        // here with 1.
        if (!connect(connection))
            return 1;
        checkSchema(connection);
        checkRights(connection, statements);
        // For example, with one missing column and one statement refused, problems_ is 2, so the
        // run prints "2 problem(s) found" and returns 1.
        if (problems_ == 0) {
            say(QStringLiteral("all well"));
            return 0;
        }
        say(QStringLiteral("%1 problem(s) found").arg(problems_));
        return 1;
    }

private:
    // Counts the failure and prints it indented under the section it belongs to.
    void problem(const QString &line)
    {
        ++problems_;
        say(QStringLiteral("  PROBLEM ") + line);
    }

    static bool readSettings(ProgramSettings &settings)
    {
        const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The path is worked out only to name the file in the report; the settings themselves are
        // read by readProgramSettings.
        const QString file
            = settingsFilePath(environment, QCoreApplication::applicationDirPath(), fallbackSysTxtPath());
        try {
            settings = readProgramSettings();
        } catch (const SettingsError &error) {
            say(QStringLiteral("settings: PROBLEM ") + error.message());
            return false;
        }
        // Names the file that was read, or states that no file exists and the defaults apply.
        say(QFileInfo::exists(file) ? QStringLiteral("settings: %1").arg(native(file))
                                    : QStringLiteral("settings: no file at %1, the defaults hold").arg(native(file)));
        return true;
    }

    static bool connect(Connection &connection)
    {
        // Found for the report only, to name where the server came from.
        const QString sysTxt = findSysTxt(QCoreApplication::applicationDirPath(), fallbackSysTxtPath());
        try {
            connection.ensureConnected();
        } catch (const DatabaseError &error) {
            say(QStringLiteral("connect: PROBLEM ") + error.message());
            return false;
        }
        const ConnectionSettings &settings = connection.settings();
        say(QStringLiteral("server: %1 (from %2), port %3, database %4, account %5")
                .arg(settings.host, native(sysTxt))
                .arg(settings.port)
                .arg(settings.database, settings.user));
        // The TLS line names the cipher in use and the authority the certificate was verified
        // against, or it states that TLS is off.
        say(settings.tls.enabled() ? QStringLiteral("TLS: on, cipher %1; the server's certificate verified for %2"
                                                    " against the authority %3")
                                         .arg(connection.tlsCipher(), settings.host, native(settings.tls.ca))
                                   : QStringLiteral("TLS: off (no certificate authority set)"));
        say(QStringLiteral("server version: ") + connection.serverVersion());
        return true;
    }

    void checkSchema(Connection &connection)
    {
        say(QStringLiteral("schema:"));
        // The table name, and the column when one is given, are compared in lower case, and only
        // within the connection's current database.
        Statement column(connection, QStringLiteral("checkColumn"),
            QStringLiteral("select count(*) as n from information_schema.columns where table_schema = database()"
                           " and lower(table_name) = lower(?) and (? = '' or lower(column_name) = lower(?))"));
        for (const Needed &item : needed) {
            const QString name = item.column.isEmpty() ? QStringLiteral("table ") + item.table
                                                       : item.table + QLatin1Char('.') + item.column;
            try {
                // The column is bound twice: once for the empty test and once for the name. For
                // mecavant_timelog, an empty column makes "? = ''" true, so n counts all of the
                // table's columns and is above 0 whenever the table exists.
                column.bindAll({ item.table, item.column, item.column });
                column.open();
                if (column.value(0, QStringLiteral("n")).toInt() > 0)
                    say(QStringLiteral("  ok ") + name);
                else
                    problem(QStringLiteral("%1 is missing (%2): run bay-grants.sql as the server's administrator")
                                .arg(name, item.why));
            } catch (const DatabaseError &error) {
                // A failing query counts as a problem for this item, and the loop goes on with the
                // next one.
                problem(name + QStringLiteral(": ") + error.message());
            }
        }
    }

    // Every store made: the statements the terminal sends, as its connection
    // knows them.
    static QStringList terminalStatements(DatabaseSession &database)
    {
        database.store<LoginStore>();
        database.store<BoardStore>();
        database.store<JobStore>();
        database.store<RequestStore>();
        database.store<ProductSearchStore>();
        // Returns the statements known to the connection after all five stores are made.
        return database.connection().statementTexts();
    }

    void checkRights(Connection &connection, const QStringList &texts)
    {
        say(QStringLiteral("rights: the terminal's %1 statements, each prepared, not run:").arg(texts.size()));
        for (const QString &text : texts) {
            // Whitespace is collapsed and the text cut to 100 characters, so each statement fits
            // on a single report line.
            const QString shown = text.simplified().left(100);
            try {
                // Preparing the statement shows whether the account may use these tables and
                // columns without changing any data.
                connection.prepareOnly(text);
                say(QStringLiteral("  ok ") + shown);
            } catch (const DatabaseError &error) {
                problem(shown + QStringLiteral(": ") + error.message());
            }
        }
    }

    int problems_ = 0;
};

} // namespace

// Returns the exit code for --check: 0 when all is well, 1 otherwise.
int runCheck()
{
    return Check().run();
}
