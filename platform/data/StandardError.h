#pragma once

#include <QString>

// What the program tells whoever started it, one line each on standard error,
// after the program's name ("mecavant: "): why it ended at start-up, a log file
// it could not use, where its support log goes, every error it shows in a
// dialog.
// A program on Windows' desktop has no standard error: the line goes nowhere.
namespace StandardError
{

// Writes the text as one line: its line breaks become blanks.
void write(const QString &text);

} // namespace StandardError
