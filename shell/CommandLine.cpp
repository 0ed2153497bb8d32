/*
 * Answers the command line before any application object exists. Qt's parser reads the arguments;
 * unknown options and stray arguments end the run with one line on standard error, and the usage
 * and version are printed to standard output. For --check or --export-time-log it builds a core
 * application for that run alone and returns that run's exit status. The options are tested in a
 * fixed order: help, then version, then the export, then the check. When only the program name is
 * given, or no option ends the run, it returns none and main goes on to start the windows.
 */
#include "shell/CommandLine.h"

#include "platform/data/StandardError.h"
#include "shell/Check.h"
#include "shell/TimeLogExport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

namespace
{

// Writes the text in the locale's encoding straight to stdout and flushes it, so it is out before
// the exit code is returned.
void writeOut(const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace

std::optional<int> answerCommandLine(int argc, char *argv[])
{
    // Only the program name: there is nothing to answer, so nothing is parsed.
    if (argc <= 1)
        return std::nullopt;
    // argv[0] is kept because QCommandLineParser::parse takes the first entry as the program's
    // name and skips it.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    // "-platform" is one unknown option, not eight unknown letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("The bay terminal of a vehicle workshop's management system: the login, then the service\n"
                       "board. The database server is the first line of sys.txt; the other settings come from\n"
                       "mecavant.conf and the MECAVANT_* environment variables (see mecavant(1) or the README)."));
    const QCommandLineOption help({ QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("Shows this help."));
    const QCommandLineOption version(
        { QStringLiteral("v"), QStringLiteral("version") }, QStringLiteral("Shows the program's version."));
    const QCommandLineOption check(QStringLiteral("check"),
        QStringLiteral("Checks the settings, the connection, the schema and the account's rights without "
                       "a display, prints what it found; exit status 0 when all is well, else 1."));
    const QCommandLineOption exportTimeLog(QStringLiteral("export-time-log"),
        QStringLiteral("With two dates, FROM TO (YYYY-MM-DD, both included): writes the stretches of work "
                       "that began on those days to standard output as CSV, without a display; exit status 0, "
                       "else 1 with the reason on standard error."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(check);
    parser.addOption(exportTimeLog);

    const QString seeHelp = QStringLiteral(" See mecavant --help.");
    // Fails on an unknown option or on a value given to an option that takes none, and the error
    // text names the option.
    if (!parser.parse(arguments)) {
        StandardError::write(parser.errorText() + seeHelp);
        return 1;
    }
    const QStringList positional = parser.positionalArguments();
    // Dates are accepted only with --export-time-log; for any other options the first stray
    // argument is reported, so "--check x" ends here with status 1.
    if (!positional.isEmpty() && !parser.isSet(exportTimeLog)) {
        StandardError::write(
            QStringLiteral("unexpected argument \"%1\": the program takes none but --export-time-log's dates.")
                .arg(positional.first())
            + seeHelp);
        return 1;
    }
    // Help is answered before every other option, so "--help --check" prints the usage and runs no
    // check.
    if (parser.isSet(help)) {
        // Qt's usage line names no program without an application object.
        writeOut(QStringLiteral("Usage: mecavant [options]\n       mecavant --export-time-log FROM TO\n")
            + parser.helpText().section(QLatin1Char('\n'), 1));
        return 0;
    }
    if (parser.isSet(version)) {
        // MECAVANT_VERSION must be a string literal, since it is joined to the literal around it
        // at compile time.
        writeOut(QStringLiteral("mecavant " MECAVANT_VERSION "\n"));
        return 0;
    }
    if (parser.isSet(exportTimeLog)) {
        // The two modes exclude each other; the test sits here, so the check branch below is never
        // reached with the export set.
        if (parser.isSet(check)) {
            StandardError::write(QStringLiteral("--check and --export-time-log go one at a time.") + seeHelp);
            return 1;
        }
        // One date or three fail here, before either is read.
        if (positional.size() != 2) {
            StandardError::write(
                QStringLiteral("--export-time-log takes two dates, FROM and TO (YYYY-MM-DD).") + seeHelp);
            return 1;
        }
        // The dates are read in order, FROM first, and the first that is not a date is the one
        // named.
        std::optional<QDate> period[2];
        for (int i = 0; i < 2; ++i) {
            period[i] = commandLineDate(positional.at(i));
            if (!period[i]) {
                StandardError::write(
                    QStringLiteral("\"%1\" is not a date (YYYY-MM-DD).").arg(positional.at(i)) + seeHelp);
                return 1;
            }
        }
        // Equal dates pass and export that single day.
        if (*period[1] < *period[0]) {
            StandardError::write(QStringLiteral("--export-time-log: TO (%1) is before FROM (%2).")
                                     .arg(positional.at(1), positional.at(0))
                + seeHelp);
            return 1;
        }
        // QCoreApplication takes its count by reference and needs it valid while it lives, so a
        // local copy is passed and the object lives through the export call.
        int count = argc;
        QCoreApplication application(count, argv);
        return runTimeLogExport(*period[0], *period[1]);
    }
    if (parser.isSet(check)) {
        // No windows: the core application alone, whatever the display.
        int count = argc;
        QCoreApplication application(count, argv);
        return runCheck();
    }
    // Reached when parsing left no option set and no argument, as with a lone "--".
    return std::nullopt;
}
