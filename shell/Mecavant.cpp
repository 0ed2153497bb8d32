#include "shell/Startup.h"
#include "ui/Application.h"

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    return runMecavant(app);
}
