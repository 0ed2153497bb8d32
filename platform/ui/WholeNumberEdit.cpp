/*
 * Limits an entry field to whole numbers. A validator checks a locale-aware pattern and a digit
 * limit. parseWholeNumber reads either a signed number or a bracketed negative one. When the field
 * is left, the parsed value goes back through NumericEdit's setValue to be shown formatted.
 */
#include "platform/ui/WholeNumberEdit.h"

#include <QFocusEvent>
#include <QLocale>
#include <QRegularExpression>
#include <QValidator>
#include <algorithm>

namespace
{

// At most as many digits as a double holds exactly: the value ends up in
// floating-point columns.
constexpr int maxDigits = 15;

std::optional<qint64> parseWholeNumber(QString text)
{
    text = text.trimmed();
    // "(5)" reads as -5; "(-5)" is rejected below, since the brackets already make it negative.
    const bool bracketed = text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')'));
    if (bracketed)
        text = text.mid(1, text.size() - 2);
    bool ok = false;
    // The default locale's toLongLong accepts its group separator, so "1.234" in a locale grouping
    // with '.' gives 1234.
    const qint64 number = QLocale().toLongLong(text, &ok);
    if (!ok || (bracketed && text.startsWith(QLatin1Char('-'))))
        return std::nullopt;
    return bracketed ? -number : number;
}

class WholeNumberValidator : public QValidator
{
public:
    explicit WholeNumberValidator(QObject *parent)
        : QValidator(parent)
        , shape(QStringLiteral("^(-?[0-9%1]*|\\([0-9%1]*\\)?)$")
                    .arg(QRegularExpression::escape(QLocale().groupSeparator())))
    {
    }

    State validate(QString &input, int &) const override
    {
        if (!shape.match(input).hasMatch())
            return Invalid;
        const auto digits = std::count_if(input.cbegin(), input.cend(), [](QChar c) { return c.isDigit(); });
        // Only digits count, not separators, so "1.234" has 4.
        if (digits > maxDigits)
            return Invalid;
        // Text that fits the pattern but does not parse yet, such as "", "-" or "(12", is
        // Intermediate so typing can go on.
        return parseWholeNumber(input) ? Acceptable : Intermediate;
    }

private:
    QRegularExpression shape;
};

} // namespace

WholeNumberEdit::WholeNumberEdit(const QString &name, QWidget *parent)
    : NumericEdit(name, parent)
{
    setValidator(new WholeNumberValidator(this));
}

std::optional<qint64> WholeNumberEdit::number() const
{
    return parseWholeNumber(text());
}

void WholeNumberEdit::focusOutEvent(QFocusEvent *event)
{
    NumericEdit::focusOutEvent(event);
    // Text that does not parse is left as typed.
    if (const std::optional<qint64> shown = number())
        setValue(double(*shown));
    // Losing focus to window deactivation or a popup does not count as leaving.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        Q_EMIT focusLeft();
}
