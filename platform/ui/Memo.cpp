#include "ui/Memo.h"

#include "data/DataSource.h"
#include "data/Query.h"

Memo::Memo(const QString &name, QWidget *parent)
    : QPlainTextEdit(parent)
{
    setObjectName(name);
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    color_ = palette().color(QPalette::Base);
}

void Memo::setColor(const QColor &color)
{
    color_ = color;
    applyColor();
}

void Memo::setFocusColor(const QColor &color)
{
    focusColor_ = color;
    applyColor();
}

QColor Memo::shownColor() const
{
    return hasFocus() && focusColor_.isValid() ? focusColor_ : color_;
}

void Memo::applyColor()
{
    QPalette colours = palette();
    colours.setColor(QPalette::Base, shownColor());
    setPalette(colours);
}

void Memo::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    Q_EMIT enter();
    applyColor();
}

void Memo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    applyColor();
}

void Memo::mouseDoubleClickEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    Q_EMIT dblClick();
}

DBMemo::DBMemo(DataSource &source, const QString &field, const QString &name, QWidget *parent)
    : Memo(name, parent)
    , source_(source)
    , field_(field)
{
    connect(&source, &DataSource::dataChange, this, &DBMemo::reload);
    connect(&source.dataSet(), &Query::closed, this, &DBMemo::reload);
    reload();
}

void DBMemo::reload()
{
    const Query &query = source_.dataSet();
    setPlainText(query.active() && query.hasField(field_) ? query.fieldByName(field_) : QString());
}
