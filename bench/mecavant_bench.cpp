// The large-workshop benchmark. Run through scripts/bench, which makes the
// database and the server; see the README for what each figure means.
#include "Measure.h"
#include "RawClient.h"

#include "board/UPrincipal.h"
#include "data/Connection.h"
#include "job/UMenu.h"
#include "login/LoginState.h"
#include "requests/UProcProd.h"
#include "requests/USolicitacao.h"
#include "ui/Application.h"
#include "ui/DBGrid.h"
#include "ui/MaskEdit.h"
#include "ui/Messages.h"
#include "ui/WholeNumberEdit.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalBlocker>
#include <QWindow>
#include <cstdio>

namespace
{

struct Result {
    QString name;
    double program;
    double reference;
    QString unit;
};

// Runs a step once and returns the statements it sent.
QStringList statementsOf(Connection &connection, const std::function<void()> &step)
{
    QStringList sent;
    connection.setStatementTrace([&sent](const QString &statement) { sent << statement; });
    step();
    connection.setStatementTrace({});
    return sent;
}

// A shown window paints only once the platform has exposed it; until then a
// forced repaint draws nothing and a figure would leave the painting out.
void waitUntilExposed(QWidget *window)
{
    QElapsedTimer clock;
    clock.start();
    while (!(window->windowHandle() && window->windowHandle()->isExposed())) {
        if (clock.elapsed() > 10000)
            qFatal("the window %s was never exposed", qPrintable(window->objectName()));
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}

// Each program step starts the way a person's next action does: after the
// event loop has turned and handled what the last step posted (repaints,
// layout requests). Without that turn the posted events pile up over the
// repetitions and every object a step destroys searches the whole pile.
Pair measureWindows(RawClient &raw, Connection &connection, int repetitions, const std::function<void()> &prepare,
    const std::function<void()> &step)
{
    const auto nextAction = [&prepare] {
        QCoreApplication::processEvents();
        prepare();
    };
    nextAction();
    const QStringList statements = statementsOf(connection, step);
    return measurePair(repetitions, nextAction, step, [&] { raw.runAll(statements); });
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
    // Machine-readable lines for the scale table of scripts/bench.
    for (const Result &r : results)
        std::printf("RESULT\t%s\t%.3f\t%.3f\n", qPrintable(r.name), r.program, r.reference);
    std::fflush(stdout);
}

int runBenchmark(int argc, char *argv[])
{
    Application app(argc, argv);
    const QStringList arguments = app.arguments();
    const bool withProcesses = !arguments.contains(QStringLiteral("--windows-only"));
    // Steps of a few milliseconds swing most with the machine's other work:
    // they run more often, so that their medians settle.
    const int repetitions = 15;
    const int shortRepetitions = 41;

    // A message box would wait for a person that is not there.
    Messages::setResponder(
        [](const Messages::Message &message) -> bool { qFatal("unexpected message: %s", qPrintable(message.text)); });

    auto *board = new TfrmPincipal;
    loginState.USUARIO = QStringLiteral("BENCH");
    loginState.CODUSUARIO = QStringLiteral("1");
    loginState.CODBOX = QStringLiteral("1");
    loginState.NOME_BOX = QStringLiteral("BOX 01");
    board->showMaximized();
    waitUntilExposed(board);
    board->Edit1Change(); // connects, and brings the schema up to date, before anything is timed
    board->tmBuscaServicos.stop();
    Connection &connection = board->UniConnection1;
    st_mysql *session = connection.clientSession();
    if (!session)
        qFatal("the database driver hands out no client session");
    RawClient raw(session);
    QList<Result> results;

    const Pair refresh = measureWindows(
        raw, connection, shortRepetitions, [] {},
        [board] {
            // The refresh itself: the lists rebuilt and the grids reset; the
            // board paints them at the next turn of the event loop.
            board->Edit1Change();
            board->tmBuscaServicos.stop();
        });
    results << Result { QStringLiteral("1. board refresh (open-job and problem lists)"), refresh.program, refresh.raw,
        QStringLiteral("ms") };

    const Pair job = measureWindows(
        raw, connection, shortRepetitions, [] {},
        [board] {
            auto *menu = board->newJobWindow();
            menu->btnSairClick();
            delete menu;
            board->tmBuscaServicos.stop();
        });
    results << Result { QStringLiteral("2. open a job and leave it"), job.program, job.raw, QStringLiteral("ms") };

    auto *request = new TfrmSolicitacao(board->windowContext(), board);
    frmSolicitacao = request;
    auto *search = new TfrmProcProd(request->context, request);
    search->show();
    waitUntilExposed(search);
    for (const QString &word : { QStringLiteral("FREIO"), QStringLiteral("A") }) {
        const Pair keystroke = measureWindows(
            raw, connection, repetitions,
            [search] {
                const QSignalBlocker quiet(search->edtProduto);
                search->edtProduto->clear();
            },
            [search, word] {
                search->edtProduto->setText(word);
                search->DBGrid1->repaint();
            });
        results << Result { QStringLiteral("3. product search \"%1\"").arg(word), keystroke.program, keystroke.raw,
            QStringLiteral("ms") };
        std::printf("product search \"%s\" finds %d rows\n", qPrintable(word), search->qryProd.recordCount());
    }

    const Pair insert = measureWindows(
        raw, connection, shortRepetitions, [request] { request->edtCodProd->setText(QStringLiteral("123")); },
        [request] { request->btnInserirClick(); });
    results << Result { QStringLiteral("4. insert a request, reload the list"), insert.program, insert.raw,
        QStringLiteral("ms") };

    if (withProcesses) {
        results << Result { QStringLiteral("5. start-up to the login dialog"),
            programProbe(QStringLiteral("startup"), 21, true), bareProbe(QStringLiteral("startup"), 21, true),
            QStringLiteral("ms") };
        results << Result { QStringLiteral("5. resident memory, board with every order"),
            programProbe(QStringLiteral("memory"), 3, false) / 1024,
            bareProbe(QStringLiteral("memory"), 3, false) / 1024, QStringLiteral("MB") };
    }
    print(results);

    frmSolicitacao = nullptr;
    delete search;
    delete request;
    frmPincipal = nullptr;
    delete board;
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    return runBenchmark(argc, argv);
}
