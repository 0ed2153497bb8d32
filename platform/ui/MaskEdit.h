#pragma once

#include <QLineEdit>

// A masked entry field (the mask may be empty). It is not a plain edit field:
// the base window's focus colouring leaves it alone.
class MaskEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit MaskEdit(const QString &name, QWidget *parent = nullptr);

    // Letters turn to upper case as they are typed or pasted.
    void setUpperCase(bool upper);
};
