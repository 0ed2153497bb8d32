#pragma once

#include <QString>
#include <QtGlobal>

class QAbstractButton;
class QAbstractItemView;
class QLineEdit;
class QWidget;

// The programs that drive the windows from outside (the screenshots, the
// lab's terminals) work them as a person does, by what they show: a field by
// the caption that names it (the label whose buddy it is), a button by its
// caption, a grid by the name assistive technology reads for it. Each gives
// null when the window shows no such control.

QLineEdit *fieldCaptioned(const QWidget *window, const QString &caption);
QAbstractButton *buttonCaptioned(const QWidget *window, const QString &caption);
QAbstractItemView *gridNamed(const QWidget *window, const QString &accessibleName);

// The control, or the end of the program when the window shows none.
template <class Control> Control *required(Control *control, const char *what)
{
    if (!control)
        qFatal("the window shows no %s", what);
    return control;
}

// A shown window paints only once the platform has exposed it; until then a
// forced repaint draws nothing and a figure would leave the painting out.
// Ends the program when the window is not exposed within ten seconds.
void waitUntilExposed(QWidget *window);
