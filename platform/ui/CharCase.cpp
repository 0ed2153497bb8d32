#include "platform/ui/CharCase.h"

#include <QLineEdit>
#include <QValidator>

namespace
{

// A validator may rewrite the text it checks; the line edit then keeps the
// rewritten text and cursor, which is what turns letters as they are typed.
class CaseValidator : public QValidator
{
public:
    CaseValidator(CharCase charCase, QObject *parent)
        : QValidator(parent)
        , charCase_(charCase)
    {
    }

    State validate(QString &input, int &) const override
    {
        input = charCase_ == CharCase::Upper ? input.toUpper() : input.toLower();
        return Acceptable;
    }

private:
    CharCase charCase_;
};

} // namespace

void setCharCase(QLineEdit *edit, CharCase charCase)
{
    edit->setValidator(new CaseValidator(charCase, edit));
}
