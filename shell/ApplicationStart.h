#pragma once

#include <memory>

class Application;
class Prompter;

// Creates the program's application object, which opens the display. Where
// there is none (on Linux neither DISPLAY nor WAYLAND_DISPLAY, or a display
// that does not answer) or the platform plug-in cannot start, Qt would end the
// program with lines of its own and an abort; instead the program says so in
// one line on standard error and ends with exit code 1.
std::unique_ptr<Application> startApplication(int &argc, char **argv, Prompter &prompter);
