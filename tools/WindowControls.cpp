/*
 * Finds a window's controls by what it shows: each lookup walks the window's descendants with
 * findChildren and returns the first one whose text or accessible name matches exactly, or null.
 * waitUntilExposed polls the event loop until the platform has exposed the window, or ends the
 * program.
 */
#include "tools/WindowControls.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QWindow>

QLineEdit *fieldCaptioned(const QWidget *window, const QString &caption)
{
    const QList<QLabel *> labels = window->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        if (label->text() == caption) {
            // A label with the caption whose buddy is not a line edit is passed over, and the
            // search goes on.
            if (auto *field = qobject_cast<QLineEdit *>(label->buddy()))
                return field;
        }
    }
    return nullptr;
}

QAbstractButton *buttonCaptioned(const QWidget *window, const QString &caption)
{
    const QList<QAbstractButton *> buttons = window->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        // The comparison is exact and case-sensitive; among equal captions the first in
        // findChildren order wins.
        if (button->text() == caption)
            return button;
    }
    return nullptr;
}

QAbstractItemView *gridNamed(const QWidget *window, const QString &accessibleName)
{
    const QList<QAbstractItemView *> grids = window->findChildren<QAbstractItemView *>();
    for (QAbstractItemView *grid : grids) {
        if (grid->accessibleName() == accessibleName)
            return grid;
    }
    return nullptr;
}

void waitUntilExposed(QWidget *window)
{
    QElapsedTimer clock;
    clock.start();
    // The window handle can be null until the native window exists, so it is checked before
    // isExposed.
    while (!(window->windowHandle() && window->windowHandle()->isExposed())) {
        if (clock.elapsed() > 10000)
            qFatal("the window %s was never exposed", qPrintable(window->objectName()));
        // Each round handles events for at most 50 ms before the next check; after 10 seconds the
        // program ends.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
}
