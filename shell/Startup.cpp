#include "shell/Startup.h"

#include "ui/Application.h"

int runMecavant(Application &app)
{
    return app.run();
}
