/*
 * Shows read-only, selectable, wrapped text on the palette's Base colour, switched on every focus
 * change between the normal colour and the focus colour when that is valid.
 */
#include "platform/ui/Memo.h"

Memo::Memo(const QString &name, QWidget *parent)
    : QPlainTextEdit(parent)
{
    setObjectName(name);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::StrongFocus);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Starts from the palette's own background, so shownColor has a colour before setColor is
    // called.
    color_ = palette().color(QPalette::Base);
}

void Memo::setColor(const QColor &color)
{
    color_ = color;
    showColor();
}

void Memo::setFocusColor(const QColor &color)
{
    focusColor_ = color;
    showColor();
}

QColor Memo::shownColor() const
{
    return hasFocus() && focusColor_.isValid() ? focusColor_ : color_;
}

void Memo::showColor()
{
    const QColor shown = shownColor();
    // Leaves the palette alone when the colour already shows, sparing a needless palette change.
    if (palette().color(QPalette::Base) == shown)
        return;
    QPalette colours = palette();
    colours.setColor(QPalette::Base, shown);
    setPalette(colours);
}

void Memo::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    showColor();
    // The signal goes out after the focus colour is applied.
    Q_EMIT focused();
}

void Memo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    showColor();
}

void Memo::mouseDoubleClickEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    Q_EMIT activated();
}
