#pragma once

#include <QDialog>
#include <QScopeGuard>

// How every window of the program opens another one: the new window is shown
// modally and freed when the modal run ends, normally or by an error.
// `beforeShow` runs just before the modal run (the board stops its refresh
// timer there).
template <class Window, class BeforeShow> int openModal(Window *window, BeforeShow beforeShow)
{
    const auto release = qScopeGuard([window] { delete window; });
    beforeShow();
    return window->exec();
}

template <class Window> int openModal(Window *window)
{
    return openModal(window, [] {});
}
