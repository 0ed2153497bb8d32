#pragma once

class Application;
class Prompter;

// The program: reads its settings, creates its windows in order, shows the
// start-up login and runs the event loop until the service board closes.
// Returns the exit code: 1 when a setting cannot be used (after its message).
// Says on standard error where the support log goes. Every message a person
// sees goes through `prompter`.
int runMecavant(Application &app, Prompter &prompter);
