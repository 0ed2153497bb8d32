/*
 * Answers the command line first, which may end the run; otherwise it starts the windowed
 * application and runs the program, with message boxes as its prompter.
 */
#include "platform/ui/Application.h"
#include "platform/ui/MessageBoxes.h"
#include "shell/ApplicationStart.h"
#include "shell/CommandLine.h"
#include "shell/Startup.h"

int main(int argc, char *argv[])
{
    if (const std::optional<int> exitCode = answerCommandLine(argc, argv))
        return *exitCode;
    MessageBoxes boxes;
    const std::unique_ptr<Application> app = startApplication(argc, argv, boxes);
    return runMecavant(*app, boxes);
}
