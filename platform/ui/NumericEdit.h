#pragma once

#include <QLineEdit>

// A numeric entry field: a value is shown in the field's display format
// (",0;(,0)", "0", "##,##0.00" …). It is not a plain edit field: the base
// window's focus colouring leaves it alone.
class NumericEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit NumericEdit(const QString &name, QWidget *parent = nullptr);

    void setDisplayFormat(const QString &format) { displayFormat_ = format; }

    // Shows the value in the display format.
    void setValue(double value);

private:
    QString displayFormat_ = QStringLiteral("0");
};
