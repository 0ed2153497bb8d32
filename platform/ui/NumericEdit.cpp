/*
 * A line edit that shows a number through formatNumber in its display format, which is "0" until
 * set.
 */
#include "platform/ui/NumericEdit.h"

#include "platform/data/FieldText.h"

NumericEdit::NumericEdit(const QString &name, QWidget *parent)
    : QLineEdit(parent)
{
    setObjectName(name);
}

void NumericEdit::setValue(double value)
{
    setText(formatNumber(value, displayFormat_));
}
