#pragma once

#include <functional>

class Prompter;

// Runs a step that only reads again what a window shows (a list's reload, the
// buttons' rule), after an action has committed or as a window is left. Its
// failure must neither present written work as undone nor keep the person
// from going on: he is told only, through the model's prompter, that the list
// could not be refreshed now. False when the step failed.
bool refreshList(Prompter &prompter, const std::function<void()> &step);
