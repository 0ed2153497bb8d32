#include "platform/ui/MaskEdit.h"

#include <QValidator>

namespace
{

// Turns the text to upper case before the field takes it, so that the field
// reports one change with the final text.
class UpperCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

MaskEdit::MaskEdit(const QString &name, QWidget *parent)
    : QLineEdit(parent)
{
    setObjectName(name);
}

void MaskEdit::setUpperCase(bool upper)
{
    setValidator(upper ? new UpperCaseValidator(this) : nullptr);
    if (upper)
        setText(text().toUpper());
}
