#pragma once

#include <QColor>

// The program's hint (tool tip) settings, which hold for every window once
// set: the background colour, the pause before a hint shows and how long it
// stays. Setting them again with the same values changes nothing.
//
// Qt has no application-wide setting for either pause. The pause before a
// hint shows is the style's tool-tip wake-up delay, so the application style
// is a proxy that answers it (ui/HintPauseStyle.h). How long a hint stays is a
// per-widget duration: a widget without one of its own is given this one when
// its first hint is asked for. Hints that a control shows by itself (item
// views showing a cell's hint) keep Qt's own duration.
void setApplicationHints(const QColor &color, int pauseMs, int hidePauseMs);
