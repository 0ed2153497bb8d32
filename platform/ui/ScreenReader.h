#pragma once

#include <QAccessible>
#include <functional>

class QWidget;

// How the widgets of a class that draws itself are told to screen readers:
// their role, the texts they give themselves (an empty text keeps the
// toolkit's own) and whether they are read-only multi-line text.
struct ScreenReaderDescription {
    QAccessible::Role role;
    std::function<QString(const QWidget &widget, QAccessible::Text kind)> text;
    bool readOnlyText = false;
};

// Describes the widgets of a class, named as its meta-object names it (a
// derived class without a description of its own takes its base's). The first
// description of a class is kept.
void describeToScreenReaders(const char *className, const ScreenReaderDescription &description);

// Tells a screen reader, when one listens, that a widget's value changed.
void announceValueChange(QWidget *widget, const QString &value);
