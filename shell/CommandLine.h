#pragma once

#include <optional>

// The program's command line: no argument but -h/--help, -v/--version and
// --check. It is read before the windows' application exists, so that it
// answers without a display. Returns the exit code when the command line ends
// the program at once: 0 after the usage or the version (on standard output),
// the check's (runCheck), 1 after an error line on standard error for any
// other option or argument; none when the program is to run.
std::optional<int> answerCommandLine(int argc, char *argv[]);
