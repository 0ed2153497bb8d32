#pragma once

#include <optional>

// The program's command line: no argument but -h/--help, -v/--version,
// --check and --export-time-log FROM TO. It is read before the windows'
// application exists, so that it answers without a display. Returns the exit
// code when the command line ends the program at once: 0 after the usage or
// the version (on standard output), the check's (runCheck), the export's
// (runTimeLogExport), 1 after an error line on standard error for any other
// option or argument, and for the export's dates when they are not two days
// in order; none when the program is to run.
std::optional<int> answerCommandLine(int argc, char *argv[]);
