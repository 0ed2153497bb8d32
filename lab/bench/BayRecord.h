#pragma once

#include "platform/data/Prompter.h"

#include <QString>
#include <QStringList>

// The terminal programs' side of their line protocol with the orchestrators
// (mecavant_bay with mecavant_stress, mecavant_loadbay with mecavant_load):
// one record per line on the standard output, its fields separated by tabs,
// flushed at once.

void record(const QStringList &fields);

// A text as one field: backslashes doubled, line breaks written "\n", tabs
// as blanks (unescapeField in Terminals.h reads it back).
QString oneLine(QString text);

// "MSG <kind> <text>": a message box the terminal answered.
void recordMessage(const Prompter::Message &message);

// "FAIL <why>"; then the process ends with status 3.
[[noreturn]] void giveUp(const QString &why);
