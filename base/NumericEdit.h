#pragma once

#include <QLineEdit>

// A numeric entry field: a value is shown in the field's display format
// (",0;(,0)", "0", "##,##0.00" …) and typed text is read as a number of the
// user's locale. It is not a plain edit field: the base window's focus
// colouring leaves it alone.
class NumericEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit NumericEdit(const QString &name, QWidget *parent = nullptr);

    void setDisplayFormat(const QString &format) { displayFormat_ = format; }

    // Shows the value in the display format.
    void setValue(double value);
    // The text as a number: locale digits and grouping, a leading minus or
    // surrounding parentheses for negatives; 0 when the text is no number.
    double value() const;

private:
    QString displayFormat_ = QStringLiteral("0");
};
