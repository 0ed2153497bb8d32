#pragma once

class QWidget;

// Moves the focus to the next control of the window in tab order that can take
// it, continuing from the first after the last, as the Tab key would.
void focusNextControl(QWidget *window);
