#pragma once

#include <QString>

class QAbstractButton;
class QAbstractItemView;
class QLineEdit;
class QWidget;

// The lab's programs work the program's windows as a person does, by what
// they show: a field by the caption that names it (the label whose buddy it
// is), a button by its caption, a grid by the name assistive technology reads
// for it. Each gives null when the window shows no such control.

QLineEdit *fieldCaptioned(const QWidget *window, const QString &caption);
QAbstractButton *buttonCaptioned(const QWidget *window, const QString &caption);
QAbstractItemView *gridNamed(const QWidget *window, const QString &accessibleName);
