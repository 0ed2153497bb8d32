#include "lab/bench/SlowLinkTable.h"

#include "lab/bench/Measure.h"
#include "lab/bench/RawClient.h"
#include "lab/bench/StepRecorder.h"
#include "tests/support/LinkRelay.h"
#include "tools/WindowControls.h"

#include "board/ServiceBoard.h"
#include "job/JobWindow.h"
#include "login/LoginDialog.h"
#include "platform/data/Connection.h"
#include "platform/data/DatabaseSession.h"
#include "platform/data/Prompter.h"
#include "platform/ui/Application.h"
#include "platform/ui/GlowButton.h"
#include "requests/ProductSearchWindow.h"
#include "requests/RequestWindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace
{

// The statements each step is specified to send, for the rows it works on.
// The login: the user, the employee's bay, the bay, the board's refresh and
// the company.
constexpr int loginStatements = 7;
// The refresh: the orders with open problems, the order list and the first
// order's problems.
constexpr int refreshStatements = 3;
// Opening a job: the check that the problem is still open, the bay stamp, the
// item list and the problem's dates (the buttons' rule).
constexpr int jobStatements = 4;
// Starting a repair: the item list, the problem's start, the bay stamp, the
// problem's dates, and the print queue: the item list again, the problem's
// earlier rows deleted, for each item its check, its row and its mark, and
// the rows released.
constexpr int startItems = 5;
constexpr int startStatements = 7 + 3 * startItems;
// Finishing a problem that is not the order's last: the finish, the order's
// open problems counted, the problem's dates, and as the window closes the
// board's order list and the problems of its first order.
constexpr int finishStatements = 5;
// A part request: the insert, the lookup of the code emptied after it and the
// request list.
constexpr int requestStatements = 3;
// A keystroke in the product search: the search.
constexpr int searchStatements = 1;

// A step of the terminal: what sets it up, untimed; the step itself; what
// follows it, untimed.
struct Step {
    std::function<void()> prepare = [] {};
    std::function<void()> run;
    std::function<void()> leave = [] {};
};

QString oneLine(const QString &text)
{
    const QString line = text.simplified();
    return line.size() > 110 ? line.left(107) + QStringLiteral("...") : line;
}

// The commands of `first` that `later` does not have, as many times as they
// are more often in `first`.
QList<SessionLog::Command> onlyIn(const QList<SessionLog::Command> &first, const QList<SessionLog::Command> &later)
{
    QHash<QString, int> seen;
    for (const SessionLog::Command &command : later)
        ++seen[command.kind + QLatin1Char('\t') + command.argument];
    QList<SessionLog::Command> extra;
    for (const SessionLog::Command &command : first) {
        int &count = seen[command.kind + QLatin1Char('\t') + command.argument];
        if (count > 0)
            --count;
        else
            extra << command;
    }
    return extra;
}

class SlowTerminal
{
public:
    SlowTerminal(RawClient &admin, int repetitions, int roundTripMs)
        : admin_(admin)
        , log_(admin)
        , relay_(QStringLiteral("127.0.0.1"), quint16(ConnectionSettings::fromEnvironment().port))
        , settings_(ConnectionSettings::fromEnvironment())
        , repetitions_(repetitions)
    {
        settings_.port = relay_.port();
        relay_.setLatency(roundTripMs);
    }

    QList<SlowLinkStep> measureAll()
    {
        QList<SlowLinkStep> steps;
        steps << measureLogin();
        board_->showMaximized();
        waitUntilExposed(board_.get());
        steps << measure(QStringLiteral("refresh"), refreshStatements, { [] {}, [this] { board_->refresh(); } });

        // The first order on the board and two of its open problems: one to
        // open, finish and ask parts for, one to start.
        ResultModel &problems = board_->model().problems();
        if (problems.rowCount() < 2)
            qFatal("the board's first order has fewer than two open problems");
        const int toFinish = problems.fieldValue(0, QStringLiteral("codproblema")).toInt();
        const int toStart = problems.fieldValue(1, QStringLiteral("codproblema")).toInt();
        steps << measureJob(toFinish, toStart);
        steps << measureRequests(toFinish);
        board_.reset();
        return steps;
    }

private:
    // Opening a job, starting one problem's repair and finishing the other's.
    QList<SlowLinkStep> measureJob(int toFinish, int toStart)
    {
        QList<SlowLinkStep> steps;
        giveItems(toStart, toFinish);

        QPointer<JobWindow> job;
        steps << measure(QStringLiteral("open a job"), jobStatements,
            { [] {}, [&] { job = openJob(toFinish); }, [&] { leaveJob(job); } });

        steps << measure(QStringLiteral("start a repair (%1 items)").arg(startItems), startStatements,
            { [&] {
                 reopenStart(toStart);
                 job = openJob(toStart);
                 job->show();
             },
                [&] { required(buttonCaptioned(job, QStringLiteral("INICIAR CONSERTO")), "start button")->click(); },
                [&] {
                    if (job->model().canStart())
                        qFatal("the repair did not start");
                    leaveJob(job);
                } });

        steps << measure(QStringLiteral("finish a repair"), finishStatements,
            { [&] {
                 reopenFinish(toFinish);
                 board_->refresh();
                 job = openJob(toFinish);
                 job->show();
             },
                [&] {
                    required(buttonCaptioned(job, QStringLiteral("FINALIZAR O CONSERTO")), "finish button")->click();
                    board_->model().jobWindowClosed();
                },
                [&] {
                    if (job->isVisible())
                        qFatal("the job window stayed open after the finish");
                    delete job;
                } });
        reopenFinish(toFinish);
        board_->refresh();
        return steps;
    }

    // A part request and a keystroke in the product search, for the problem.
    QList<SlowLinkStep> measureRequests(int problem)
    {
        QList<SlowLinkStep> steps;
        const std::optional<JobRef> ref = board_->model().jobFor(problemRow(problem));
        if (!ref)
            qFatal("the problem %d is not open", problem);
        auto *request = new RequestWindow(board_->database(), person_, *ref, board_->session(), board_.get());
        request->show();
        waitUntilExposed(request);
        QLineEdit *code = required(fieldCaptioned(request, QStringLiteral("CÓDIGO PRODUTO/SERVIÇO:")), "product code");
        QAbstractButton *insert = required(buttonCaptioned(request, QStringLiteral("INSERIR")), "INSERIR button");
        // The code's lookup answers without holding input: the insert waits
        // for it to find the product, and the step for the lookup of the code
        // emptied after the insert.
        const auto lookingUp = [request] { return request->model().lookingUp(); };
        steps << measure(QStringLiteral("insert a part request"), requestStatements,
            { [code, insert, lookingUp] {
                 code->setText(QStringLiteral("123"));
                 waitWhile(lookingUp);
                 if (!insert->isEnabled())
                     qFatal("the product 123 was not found");
             },
                [insert, lookingUp] {
                    insert->click();
                    waitWhile(lookingUp);
                } });

        auto *search = new ProductSearchWindow(board_->database(), board_->session(), request);
        search->show();
        waitUntilExposed(search);
        QLineEdit *searchText = required(fieldCaptioned(search, QStringLiteral("DIGITE A DESCRIÇÃO DO PRODUTO")),
            "field for the product's description");
        QAbstractItemView *products
            = required(gridNamed(search, QStringLiteral("PRODUTOS ENCONTRADOS")), "grid of the products found");
        steps << measure(QStringLiteral("product search \"FREIO\""), searchStatements,
            { [searchText] {
                 const QSignalBlocker quiet(searchText);
                 searchText->clear();
             },
                [search, searchText, products] {
                    searchText->setText(QStringLiteral("FREIO"));
                    waitWhile([search] { return search->model().searching(); });
                    products->repaint();
                } });

        delete search;
        delete request;
        return steps;
    }

    struct Run {
        double wallMs = 0;
        int roundTrips = 0;
        double serverMs = 0;
        QList<SessionLog::Command> commands;
    };

    // A new terminal: its database session and its board, whose connection
    // opens at the first login. The refresh timer's tick would refresh in the
    // middle of a step: the board lets it go.
    void newBoard()
    {
        board_.reset();
        database_ = std::make_unique<DatabaseSession>(settings_, &Application::serverFileMissing);
        board_ = std::make_unique<ServiceBoard>(*database_, person_);
        QObject::disconnect(&board_->model().refreshTimer(), nullptr, &board_->model(), nullptr);
    }

    // Every login is a terminal's first, on a board of its own, and connects.
    SlowLinkStep measureLogin()
    {
        QPointer<LoginDialog> login;
        bool loggedIn = false;
        return measure(QStringLiteral("login (connects)"), loginStatements,
            { [&] {
                 newBoard();
                 login = board_->newLoginDialog();
                 QObject::connect(login, &LoginDialog::loggedIn, login, [&loggedIn] { loggedIn = true; });
                 loggedIn = false;
                 login->show();
                 required(fieldCaptioned(login, QStringLiteral("Usuário:")), "login name")
                     ->setText(QStringLiteral("BENCH"));
                 required(fieldCaptioned(login, QStringLiteral("Senha:")), "password")->setText(QStringLiteral("123"));
             },
                [&] { required(buttonCaptioned(login, QStringLiteral("OK")), "OK button")->click(); },
                [&] {
                    if (!loggedIn)
                        qFatal("the login was refused");
                    delete login;
                } });
    }

    // The terminal's session number is asked through its connection before
    // the step, outside the logs and the relay's counts; the login's step is
    // the one that connects, so its number is asked after it, once the logs
    // are off. Either way the step must have run on that one session.
    Run runOnce(const Step &step, bool withCommands)
    {
        QCoreApplication::processEvents();
        step.prepare();
        Connection &connection = board_->connection();
        std::optional<qint64> session;
        if (connection.connected())
            session = serverSessionId(connection);
        const int connectNumber = connection.session();
        log_.begin(withCommands);
        relay_.resetCounts();
        QElapsedTimer clock;
        clock.start();
        step.run();
        Run run;
        run.wallMs = double(clock.nsecsElapsed()) / 1e6;
        run.roundTrips = relay_.roundTrips();
        log_.end();
        if (!connection.connected() || (session && connection.session() != connectNumber))
            qFatal("the terminal's session did not last through the step");
        if (!session)
            session = serverSessionId(connection);
        run.serverMs = log_.serverMs(*session);
        if (withCommands)
            run.commands = log_.commands(*session);
        step.leave();
        return run;
    }

    SlowLinkStep measure(const QString &name, int ownStatements, const Step &step)
    {
        SlowLinkStep figures;
        figures.name = name;
        figures.ownStatements = ownStatements;
        figures.first = runOnce(step, true).commands;
        QList<double> walls;
        QList<double> trips;
        QList<double> server;
        for (int i = 0; i < repetitions_; ++i) {
            const Run run = runOnce(step, false);
            walls << run.wallMs;
            trips << run.roundTrips;
            server << run.serverMs;
        }
        figures.later = runOnce(step, true).commands;
        figures.wallMs = medianMs(walls);
        figures.roundTrips = qRound(medianMs(trips));
        figures.serverMs = medianMs(server);
        return figures;
    }

    int problemRow(int problem)
    {
        ResultModel &problems = board_->model().problems();
        for (int row = 0; row < problems.rowCount(); ++row) {
            if (problems.fieldValue(row, QStringLiteral("codproblema")).toInt() == problem)
                return row;
        }
        qFatal("the board does not list the problem %d", problem);
    }

    // As the board's double click on the problem opens it.
    JobWindow *openJob(int problem)
    {
        const std::optional<JobRef> ref = board_->model().jobFor(problemRow(problem));
        if (!ref)
            qFatal("the problem %d is not open", problem);
        return new JobWindow(board_->database(), person_, *ref, board_->session(), board_.get());
    }

    void leaveJob(JobWindow *window)
    {
        window->exitButton()->click();
        delete window;
        board_->model().jobWindowClosed();
    }

    // The problem to start gets startItems items of its order, from its
    // problems other than the one to finish.
    void giveItems(int problem, int kept)
    {
        const auto count = [this, problem] {
            return admin_.rows(QStringLiteral("SELECT COUNT(*) FROM pedidoitens WHERE codproblema = %1").arg(problem))
                .value(0)
                .value(0)
                .toInt();
        };
        const int missing = startItems - count();
        if (missing > 0)
            admin_.send(QStringLiteral("UPDATE pedidoitens SET codproblema = %1 WHERE numped = (SELECT numped FROM"
                                       " problemaitens WHERE codproblema = %1) AND codproblema NOT IN (%1, %2)"
                                       " ORDER BY coditem LIMIT %3")
                            .arg(problem)
                            .arg(kept)
                            .arg(missing));
        if (count() != startItems)
            qFatal("the problem %d cannot have %d items", problem, startItems);
    }

    // The problem not started, its items not printed, nothing queued, no
    // stretch of work.
    void reopenStart(int problem)
    {
        forgetStretches(problem);
        admin_.send(QStringLiteral("UPDATE problemaitens SET status = NULL, dtinicio = NULL, hrinicio = NULL"
                                   " WHERE codproblema = %1")
                        .arg(problem));
        admin_.send(QStringLiteral("UPDATE pedidoitens SET impresso = 'N' WHERE codproblema = %1").arg(problem));
        admin_.send(QStringLiteral("DELETE FROM imprimir WHERE CodProblema = %1").arg(problem));
    }

    // The problem started and open again, running since its start as for a
    // problem started before the time log.
    void reopenFinish(int problem)
    {
        forgetStretches(problem);
        admin_.send(
            QStringLiteral("UPDATE problemaitens SET status = 'M', dtfim = NULL, hrfim = NULL WHERE codproblema = %1")
                .arg(problem));
    }

    void forgetStretches(int problem)
    {
        admin_.send(QStringLiteral("DELETE FROM mecavant_timelog WHERE codproblema = %1").arg(problem));
    }

    RawClient &admin_;
    // A person answers Yes to the start's and the finish's questions and
    // takes note of the vehicle being ready; anything else is a fault.
    AnsweringPrompter person_ { [](const Prompter::Message &message) -> bool {
        if (message.kind != Prompter::Kind::Question && message.kind != Prompter::Kind::Information)
            qFatal("unexpected message: %s", qPrintable(message.text));
        return true;
    } };
    SessionLog log_;
    LinkRelay relay_;
    ConnectionSettings settings_;
    int repetitions_;
    // Declared before the board, so that it goes after it.
    std::unique_ptr<DatabaseSession> database_;
    std::unique_ptr<ServiceBoard> board_;
};

} // namespace

QList<SlowLinkStep> measureSlowLink(RawClient &admin, int repetitions, int roundTripMs)
{
    SlowTerminal terminal(admin, repetitions, roundTripMs);
    return terminal.measureAll();
}

void printSlowLink(const QList<SlowLinkStep> &steps, int roundTripMs, bool commands)
{
    std::printf("\nslow link: the terminal through a relay that adds %d ms to every round trip\n", roundTripMs);
    std::printf("%-28s %11s %6s %5s %11s %6s\n", "step", "wall", "trips", "own", "server", "ratio");
    for (const SlowLinkStep &step : steps) {
        const double link = step.roundTrips * roundTripMs;
        if (link > 0)
            std::printf("%-28s %8.1f ms %6d %5d %8.2f ms %6.2f\n", qPrintable(step.name), step.wallMs, step.roundTrips,
                step.ownStatements, step.serverMs, (step.wallMs - step.serverMs) / link);
        else
            std::printf("%-28s %8.1f ms %6d %5d %8.2f ms %6s\n", qPrintable(step.name), step.wallMs, step.roundTrips,
                step.ownStatements, step.serverMs, "-");
    }
    std::printf("trips: requests that waited for an answer; own: the statements the step is specified to send;\n"
                "server: the server's time for the step's statements (its slow log); ratio: (wall - server) /"
                " (trips x %d ms), the goal 1.25 at most\n",
        roundTripMs);
    if (!commands) {
        std::fflush(stdout);
        return;
    }
    for (const SlowLinkStep &step : steps) {
        std::printf("\n%s: what the terminal's session sent (the server's general log)\n", qPrintable(step.name));
        for (const SessionLog::Command &command : step.later)
            std::printf("  %-10s %s\n", qPrintable(command.kind), qPrintable(oneLine(command.argument)));
        const QList<SessionLog::Command> firstOnly = onlyIn(step.first, step.later);
        if (firstOnly.isEmpty())
            continue;
        std::printf("  the first time in the session, besides:\n");
        for (const SessionLog::Command &command : firstOnly)
            std::printf("  %-10s %s\n", qPrintable(command.kind), qPrintable(oneLine(command.argument)));
    }
    std::fflush(stdout);
}
