#include "shell/ApplicationStart.h"
#include "shell/CommandLine.h"
#include "shell/Startup.h"
#include "ui/Application.h"

int main(int argc, char *argv[])
{
    if (const std::optional<int> exitCode = answerCommandLine(argc, argv))
        return *exitCode;
    const std::unique_ptr<Application> app = startApplication(argc, argv);
    return runMecavant(*app);
}
