#pragma once

class Application;

// The program: creates its windows in order, shows the start-up login and runs
// the event loop until the service board closes. Returns the exit code.
int runMecavant(Application &app);
