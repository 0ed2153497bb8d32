#pragma once

#include <QWidget>
#include <functional>

// Acts on the next modal window once it is shown and active, as a person
// would: polls for a modal widget other than `except` and runs the action on
// it. Gives up
// silently after the timeout. Use it before calling the code that shows the
// window (its exec() blocks), and check afterwards.
void whenModal(std::function<void(QWidget *modal)> action, int timeoutMs = 5000, QWidget *except = nullptr);
