#pragma once

#include "platform/ui/NumericEdit.h"

#include <optional>

// A numeric entry field for whole numbers. Typing is limited to what can make
// one in the user's locale: digits, the thousands separator, a leading minus or
// surrounding parentheses. When the field is left, a number is shown again in
// the display format, so ",0;(,0)" shows 1234 as "1.234" and -5 as "(5)".
class WholeNumberEdit : public NumericEdit
{
    Q_OBJECT

public:
    explicit WholeNumberEdit(const QString &name, QWidget *parent = nullptr);

    // The whole number the text holds, whether it is shown in the display
    // format or as typed; none for an empty text or one that is no number.
    std::optional<qint64> number() const;

Q_SIGNALS:
    // The focus went to another control of the same window. Focus lost to
    // another window (a message box, the window's deactivation) is not.
    void focusLeft();

protected:
    void focusOutEvent(QFocusEvent *event) override;
};
