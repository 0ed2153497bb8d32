// The large-workshop benchmark. Run through lab/scripts/bench, which makes the
// database and the server; see the README for what each figure means.
#include "lab/bench/Measure.h"
#include "lab/bench/RawClient.h"
#include "lab/bench/SlowLinkTable.h"
#include "lab/bench/StepRecorder.h"
#include "lab/bench/TypingMeasure.h"
#include "tools/WindowControls.h"

#include "board/ServiceBoard.h"
#include "job/JobWindow.h"
#include "platform/data/Connection.h"
#include "platform/data/DatabaseSession.h"
#include "platform/data/Prompter.h"
#include "platform/ui/Application.h"
#include "platform/ui/GlowButton.h"
#include "requests/ProductSearchWindow.h"
#include "requests/RequestWindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QSignalBlocker>
#include <cstdio>

namespace
{

struct Result {
    QString name;
    double program;
    double reference;
    QString unit;
};

// Each program step starts the way a person's next action does: after the
// event loop has turned and handled what the last step posted (repaints,
// layout requests). Without that turn the posted events pile up over the
// repetitions and every object a step destroys searches the whole pile.
//
// A run of the step is recorded and checked against what the bare client
// sends for it; the program and the bare client then alternate.
Pair measureWindows(const QString &name, StepRecorder &recorder, RawClient &raw, int repetitions,
    const std::function<void()> &prepare, const std::function<void()> &step)
{
    const auto nextAction = [&prepare] {
        QCoreApplication::processEvents();
        prepare();
    };
    // The recorded run is the second: what only a first run sends (a
    // statement prepared at its first use) is not the step's.
    nextAction();
    step();
    nextAction();
    const StepRecorder::Step recorded = recorder.record(step);
    const QString difference = recorder.difference(recorded);
    if (!difference.isEmpty())
        qFatal("%s: the reference does not send what the program sent: %s", qPrintable(name), qPrintable(difference));
    const RawClient::Replay replay = raw.prepare(recorded.statements);
    QStringList besides;
    for (auto request = recorded.connectionRequests.cbegin(); request != recorded.connectionRequests.cend(); ++request)
        besides << QStringLiteral("%1 \"%2\"").arg(request.value()).arg(request.key());
    std::printf("%s: both send %d statement%s; the program's connection also sent %s\n", qPrintable(name),
        int(recorded.statements.size()), recorded.statements.size() == 1 ? "" : "s",
        besides.isEmpty() ? "nothing else" : qPrintable(besides.join(QStringLiteral(", "))));
    return measurePair(repetitions, nextAction, step, [&] { raw.run(replay); });
}

// Median over runs of a child process: the time until it reports a shown
// window, or the figure it prints.
double medianOfProcesses(const QString &program, const QStringList &arguments, int runs, bool timeToShown)
{
    QList<double> samples;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer clock;
        clock.start();
        child.start(program, arguments);
        if (!child.waitForStarted(10000))
            qFatal("cannot start %s %s", qPrintable(program), qPrintable(arguments.join(QLatin1Char(' '))));
        QByteArray output;
        while (!output.contains('\n') && child.waitForReadyRead(30000))
            output += child.readAllStandardOutput();
        const double elapsed = double(clock.nsecsElapsed()) / 1e6;
        child.waitForFinished(30000);
        samples << (timeToShown ? elapsed : output.trimmed().toDouble());
    }
    return medianMs(samples);
}

// The program's probe and the bare Qt program, both beside this executable.
double programProbe(const QString &what, int runs, bool timeToShown)
{
    return medianOfProcesses(
        QCoreApplication::applicationDirPath() + QStringLiteral("/mecavant_probe"), { what }, runs, timeToShown);
}

double bareProbe(const QString &what, int runs, bool timeToShown)
{
    return medianOfProcesses(
        QCoreApplication::applicationDirPath() + QStringLiteral("/mecavant_bare"), { what }, runs, timeToShown);
}

void print(const QList<Result> &results)
{
    std::printf("%-44s %12s %12s %8s\n", "measure", "program", "reference", "ratio");
    for (const Result &r : results) {
        std::printf("%-44s %9.2f %-2s %9.2f %-2s %8.2f\n", qPrintable(r.name), r.program, qPrintable(r.unit),
            r.reference, qPrintable(r.unit), r.reference > 0 ? r.program / r.reference : 0.0);
    }
    // Machine-readable lines for the scale table of lab/scripts/bench.
    for (const Result &r : results)
        std::printf("RESULT\t%s\t%.3f\t%.3f\n", qPrintable(r.name), r.program, r.reference);
    std::fflush(stdout);
}

// Measures 1 to 5: each step of the program against the bare client's
// reference, the board's session against the bare client's own.
QList<Result> measureAgainstReference(ServiceBoard *board, RawClient &raw, bool withProcesses)
{
    // Steps of a few milliseconds swing most with the machine's other work:
    // they run more often, so that their medians settle.
    const int repetitions = 15;
    const int shortRepetitions = 41;
    Connection &connection = board->connection();
    StepRecorder recorder(connection, raw);
    QList<Result> results;

    const QString refreshName = QStringLiteral("1. board refresh (open-job and problem lists)");
    // The refresh itself: the lists read again and the grids reset; the
    // board paints them at the next turn of the event loop.
    const Pair refresh = measureWindows(
        refreshName, recorder, raw, shortRepetitions, [] {}, [board] { board->refresh(); });
    results << Result { refreshName, refresh.program, refresh.raw, QStringLiteral("ms") };

    // The first problem of the first order, as a double click on it hands it
    // to the job window.
    const std::optional<JobRef> job = board->model().jobFor(0);
    if (!job)
        qFatal("the board lists no open problem");
    const QString jobName = QStringLiteral("2. open a job and leave it");
    const Pair jobFigures = measureWindows(
        jobName, recorder, raw, shortRepetitions, [] {},
        [board, &job] {
            auto *window = new JobWindow(board->database(), board->prompter(), *job, board->session(), board);
            window->exitButton()->click();
            delete window;
            board->model().jobWindowClosed();
        });
    results << Result { jobName, jobFigures.program, jobFigures.raw, QStringLiteral("ms") };

    auto *request = new RequestWindow(board->database(), board->prompter(), *job, board->session(), board);
    auto *search = new ProductSearchWindow(board->database(), board->session(), request);
    search->show();
    waitUntilExposed(search);
    QLineEdit *searchText = required(
        fieldCaptioned(search, QStringLiteral("DIGITE A DESCRIÇÃO DO PRODUTO")), "field for the product's description");
    QAbstractItemView *products
        = required(gridNamed(search, QStringLiteral("PRODUTOS ENCONTRADOS")), "grid of the products found");
    for (const QString &word : { QStringLiteral("FREIO"), QStringLiteral("A") }) {
        const QString searchName = QStringLiteral("3. product search \"%1\"").arg(word);
        const Pair keystroke = measureWindows(
            searchName, recorder, raw, repetitions,
            [searchText] {
                const QSignalBlocker quiet(searchText);
                searchText->clear();
            },
            [search, searchText, products, word] {
                searchText->setText(word);
                waitWhile([search] { return search->model().searching(); });
                products->repaint();
            });
        results << Result { searchName, keystroke.program, keystroke.raw, QStringLiteral("ms") };
        std::printf("product search \"%s\" finds %d rows\n", qPrintable(word), products->model()->rowCount());
    }

    QLineEdit *code = required(fieldCaptioned(request, QStringLiteral("CÓDIGO PRODUTO/SERVIÇO:")), "product code");
    QAbstractButton *insert = required(buttonCaptioned(request, QStringLiteral("INSERIR")), "INSERIR button");
    // The code's lookup answers without holding input: the insert waits for
    // it to find the product, and the step for the lookup of the code emptied
    // after the insert.
    const auto lookingUp = [request] { return request->model().lookingUp(); };
    const QString insertName = QStringLiteral("4. insert a request, reload the list");
    const Pair insertFigures = measureWindows(
        insertName, recorder, raw, shortRepetitions,
        [code, lookingUp] {
            code->setText(QStringLiteral("123"));
            waitWhile(lookingUp);
        },
        [insert, lookingUp] {
            insert->click();
            waitWhile(lookingUp);
        });
    results << Result { insertName, insertFigures.program, insertFigures.raw, QStringLiteral("ms") };

    if (withProcesses) {
        results << Result { QStringLiteral("5. start-up to the login dialog"),
            programProbe(QStringLiteral("startup"), 21, true), bareProbe(QStringLiteral("startup"), 21, true),
            QStringLiteral("ms") };
        results << Result { QStringLiteral("5. resident memory, board with every order"),
            programProbe(QStringLiteral("memory"), 3, false) / 1024,
            bareProbe(QStringLiteral("memory"), 3, false) / 1024, QStringLiteral("MB") };
    }

    delete search;
    delete request;
    return results;
}

int runBenchmark(int argc, char *argv[])
{
    // A message box would wait for a person that is not there.
    AnsweringPrompter noPerson(
        [](const Prompter::Message &message) -> bool { qFatal("unexpected message: %s", qPrintable(message.text)); });
    Application app(argc, argv, noPerson);
    const QStringList arguments = app.arguments();
    // The growth table's runs take measures 1 to 4 alone; --slow-link runs
    // the slow-link table alone, --typing the typing measure alone.
    const bool withProcesses = !arguments.contains(QStringLiteral("--windows-only"));
    const bool slowLinkOnly = arguments.contains(QStringLiteral("--slow-link"));
    const bool typingOnly = arguments.contains(QStringLiteral("--typing"));

    DatabaseSession database(ConnectionSettings::fromEnvironment(), &Application::serverFileMissing);
    auto *board = new ServiceBoard(database, noPerson);
    // The refresh timer's tick would refresh the board in the middle of
    // another measure: the board lets it go.
    QObject::disconnect(&board->model().refreshTimer(), nullptr, &board->model(), nullptr);
    Session session;
    session.user = 1;
    session.login = QStringLiteral("BENCH");
    session.bay = 1;
    session.bayName = QStringLiteral("BOX 01");
    board->model().setSession(session);
    board->showMaximized();
    waitUntilExposed(board);
    board->refresh(); // connects, and brings the schema up to date, before anything is timed
    if (typingOnly) {
        const TypingFigures typing = measureTyping(database, session, QStringLiteral("PASTILHA"), 5);
        std::printf("typing \"%s\" at 8 keys a second (%d rows): longest wait of a key %.1f ms; last key to the"
                    " grid %.1f ms, %.2f x one search (%.1f ms)\n",
            qPrintable(typing.word), typing.rows, typing.longestKeyMs, typing.lastKeyToGridMs,
            typing.lastKeyToGridMs / typing.oneSearchMs, typing.oneSearchMs);
        delete board;
        return 0;
    }
    // The bare client's session goes where the board's went, sys.txt's server
    // included.
    RawClient raw(board->connection().settings());

    if (!slowLinkOnly)
        print(measureAgainstReference(board, raw, withProcesses));
    // Slow steps vary little: a few runs give their medians.
    const int slowLinkRepetitions = 5;
    if (withProcesses) {
        for (const int roundTripMs : slowLinkRoundTripsMs)
            printSlowLink(measureSlowLink(raw, slowLinkRepetitions, roundTripMs), roundTripMs,
                roundTripMs == slowLinkRoundTripsMs.last());
    }

    delete board;
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    return runBenchmark(argc, argv);
}
