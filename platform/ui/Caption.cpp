#include "platform/ui/Caption.h"

Caption::Caption(const QString &text, const QPoint &at, const QFont &font, QWidget *parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
    move(at);
}

// The label keeps its size hint once measured: showing it again costs nothing.
void Caption::showEvent(QShowEvent *event)
{
    resize(sizeHint());
    QLabel::showEvent(event);
}
