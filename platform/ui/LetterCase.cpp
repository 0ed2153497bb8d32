#include "platform/ui/LetterCase.h"

#include <QLineEdit>
#include <QValidator>

namespace
{

// A validator may rewrite the text it checks; the line edit then keeps the
// rewritten text and cursor, which is what turns letters as they are typed.
class CaseValidator : public QValidator
{
public:
    CaseValidator(LetterCase letterCase, QObject *parent)
        : QValidator(parent)
        , letterCase_(letterCase)
    {
    }

    State validate(QString &input, int &) const override
    {
        input = letterCase_ == LetterCase::Upper ? input.toUpper() : input.toLower();
        return Acceptable;
    }

private:
    LetterCase letterCase_;
};

} // namespace

void setLetterCase(QLineEdit *edit, LetterCase letterCase)
{
    edit->setValidator(new CaseValidator(letterCase, edit));
}
