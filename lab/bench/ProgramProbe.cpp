// The program's side of the start-up and memory figures, run by the benchmark
// as a child process. It is linked like the program itself (the windows'
// library alone, without the benchmark's bare client) and starts it the way a
// user does.
//   mecavant_probe startup: prints "shown" once the login dialog is shown,
//     then ends.
//   mecavant_probe memory: prints the resident memory in KiB once the board
//     shows every open order.
// Its yardstick is the bare Qt program, mecavant_bare (BareQt.cpp).
#include "board/ServiceBoard.h"
#include "lab/bench/ProbeSupport.h"
#include "lab/bench/ProcessFigures.h"
#include "platform/data/DatabaseSession.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBoxes.h"
#include "shell/Startup.h"

#include <cstdio>

namespace
{

int startup(Application &app, Prompter &prompter)
{
    ShownReporter reporter("LoginDialog", [] { Application::terminate(); });
    app.installEventFilter(&reporter);
    return runMecavant(app, prompter);
}

int memory(Prompter &prompter)
{
    DatabaseSession database(ConnectionSettings::fromEnvironment(), &Application::serverFileMissing);
    ServiceBoard board(database, prompter);
    // The login's result: the refresh lists the orders for whoever is
    // logged in.
    Session session;
    session.user = 1;
    board.model().setSession(session);
    board.refresh();
    board.showMaximized();
    settle();
    std::printf("%ld\n", processMemory(QCoreApplication::applicationPid()).residentKiB);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2)
        return 2;
    const QByteArray what(argv[1]);
    MessageBoxes boxes;
    Application app(argc, argv, boxes);
    if (what == "startup")
        return startup(app, boxes);
    if (what == "memory")
        return memory(boxes);
    return 2;
}
