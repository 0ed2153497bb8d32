#pragma once

#include <QDialog>
#include <QScopeGuard>

// How every window of the program opens another one: the new window is stored
// in its process-wide variable, shown modally, and when the modal run ends,
// normally or by an error, the variable is cleared first and the window freed.
// `beforeShow` runs between storing and showing (the board stops its refresh
// timer there).
template <class Window, class BeforeShow> int openModal(Window *&slot, Window *window, BeforeShow beforeShow)
{
    slot = window;
    const auto release = qScopeGuard([&slot, window] {
        slot = nullptr;
        delete window;
    });
    beforeShow();
    return window->exec();
}

template <class Window> int openModal(Window *&slot, Window *window)
{
    return openModal(slot, window, [] {});
}
