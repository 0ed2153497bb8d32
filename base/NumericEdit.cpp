/*
 * A line edit that shows a number through formatNumber and reads its text back as a number of the
 * locale.
 */
#include "base/NumericEdit.h"

#include "data/FieldText.h"

#include <QLocale>

NumericEdit::NumericEdit(const QString &name, QWidget *parent)
    : QLineEdit(parent)
{
    setObjectName(name);
}

void NumericEdit::setValue(double value)
{
    setText(formatNumber(value, displayFormat_));
}

double NumericEdit::value() const
{
    QString shown = text().trimmed();
    // Parentheses mark a negative, as a format like ",0;(,0)" shows it: "(12)" is read as 12 and
    // returned as -12.
    const bool bracketed = shown.startsWith(QLatin1Char('(')) && shown.endsWith(QLatin1Char(')'));
    if (bracketed)
        shown = shown.mid(1, shown.size() - 2);
    bool ok = false;
    const double number = QLocale().toDouble(shown, &ok);
    if (!ok)
        return 0;
    return bracketed ? -number : number;
}
