/*
 * Moves the focus forward through the window's circular tab chain, skipping widgets of other
 * windows and ones that are disabled, hidden, have a focus proxy or take no tab focus.
 */
#include "platform/ui/FocusChain.h"

#include <QApplication>
#include <QWidget>

namespace
{

bool takesTabFocus(QWidget *candidate, QWidget *window)
{
    return candidate->window() == window && candidate->isEnabled() && candidate->isVisibleTo(window)
        && (candidate->focusPolicy() & Qt::TabFocus) && !candidate->focusProxy();
}

} // namespace

void focusNextControl(QWidget *window)
{
    QWidget *current = window->focusWidget();
    if (!current)
        current = window;
    QWidget *candidate = current->nextInFocusChain();
    // The loop stops on coming back to the start, so a window with no other candidate keeps its
    // focus as it was.
    while (candidate != current && !takesTabFocus(candidate, window))
        candidate = candidate->nextInFocusChain();
    if (candidate != current)
        candidate->setFocus(Qt::TabFocusReason);
}
