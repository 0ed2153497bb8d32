/*
 * Finds a control in a window's whole widget tree by the exact text it shows, or by its accessible
 * name for an item view. Each function returns the first match in the order findChildren yields,
 * and null when nothing matches. A label whose caption matches but whose buddy is not a QLineEdit
 * is skipped.
 */
#include "WindowControls.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>

QLineEdit *fieldCaptioned(const QWidget *window, const QString &caption)
{
    const QList<QLabel *> labels = window->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        if (label->text() == caption) {
            // A label with no buddy, or with a buddy of another type, does not end the search; a
            // later label with the same caption can still match.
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
