// One bay terminal of the load run (lab/scripts/load): the program's own board on
// the offscreen platform, with the program's one connection, set up from the
// environment and sys.txt beside this executable like the program.
//
// It logs in (the login's session given to the board directly), refreshes
// the board once, which connects and brings the schema up to date, and prints
// "READY". It then reads one line from its standard input,
// "GO <first> <period> <count>": the instant of its first refresh in ms since
// the epoch (UTC), the period in ms and the number of refreshes. It refreshes
// the board as its timer's tick does at first, first + period, and so on, asleep
// in the event loop in between (a refresh that ends late starts the next at
// once), and reports each. Then it prints "DONE" and waits until its standard
// input ends, so that the orchestrator can read every terminal's memory while
// all of them still run.
//
// The board is not shown: painting is each bay computer's own work, while
// here all terminals share the server's processors (its clock and blinking
// ticks still run, a few microseconds a second on a hidden window). The
// schedule above stands in for the refresh timer's 30 seconds: the board lets
// the timer's tick go.
//
// Standard output carries one record per line, tab-separated:
//   READY | REFRESH <start, ms after first> <duration, µs> <orders listed> |
//   MSG <kind> <text> | DONE | FAIL <why>
#include "board/ServiceBoard.h"
#include "lab/bench/BayRecord.h"
#include "platform/data/DatabaseSession.h"
#include "platform/data/Prompter.h"
#include "platform/ui/Application.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>
#include <iostream>
#include <string>

namespace
{

struct Schedule {
    qint64 first = 0;
    qint64 periodMs = 0;
    int count = 0;
};

Schedule readSchedule()
{
    std::string line;
    if (!std::getline(std::cin, line))
        giveUp(QStringLiteral("no schedule on the standard input"));
    const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    Schedule schedule;
    bool valid = words.size() == 4 && words.at(0) == QLatin1String("GO");
    if (valid) {
        bool first = false;
        bool period = false;
        bool count = false;
        schedule = { words.at(1).toLongLong(&first), words.at(2).toLongLong(&period), words.at(3).toInt(&count) };
        valid = first && period && count && schedule.periodMs > 0 && schedule.count > 0;
    }
    if (!valid)
        giveUp(QStringLiteral("unexpected line: ") + QString::fromStdString(line));
    return schedule;
}

void refresh(ServiceBoard &board, const Schedule &schedule)
{
    const qint64 start = QDateTime::currentMSecsSinceEpoch() - schedule.first;
    QElapsedTimer clock;
    clock.start();
    // As the refresh timer's tick runs it.
    Application::runHandled([&board] { board.refresh(); });
    const qint64 micros = clock.nsecsElapsed() / 1000;
    record({ QStringLiteral("REFRESH"), QString::number(start), QString::number(micros),
        QString::number(board.model().orders().rowCount()) });
}

} // namespace

int main(int argc, char *argv[])
{
    AnsweringPrompter recorder([](const Prompter::Message &message) {
        recordMessage(message);
        return true;
    });
    Application app(argc, argv, recorder);

    DatabaseSession database(ConnectionSettings::fromEnvironment(), &Application::serverFileMissing);
    ServiceBoard board(database, recorder);
    QObject::disconnect(&board.model().refreshTimer(), nullptr, &board.model(), nullptr);
    // The login's result: the refresh only asks whether somebody is logged in.
    Session session;
    session.user = 1;
    board.model().setSession(session);
    bool listed = false;
    Application::runHandled([&board, &listed] {
        board.refresh();
        listed = !board.model().lastSearchText().isEmpty();
    });
    if (Application::terminated() || !listed)
        giveUp(QStringLiteral("the first refresh did not read the order list"));
    record({ QStringLiteral("READY") });

    const Schedule schedule = readSchedule();
    int done = 0;
    QTimer next;
    next.setSingleShot(true);
    next.setTimerType(Qt::PreciseTimer);
    const auto startNext = [&next, &schedule, &done] {
        const qint64 due = schedule.first + done * schedule.periodMs;
        next.start(int(qMax<qint64>(0, due - QDateTime::currentMSecsSinceEpoch())));
    };
    QObject::connect(&next, &QTimer::timeout, &app, [&] {
        refresh(board, schedule);
        if (++done < schedule.count)
            startNext();
        else
            QCoreApplication::quit();
    });
    startNext();
    app.exec();
    record({ QStringLiteral("DONE") });

    std::string line;
    while (std::getline(std::cin, line)) { }
    return 0;
}
