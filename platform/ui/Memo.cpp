#include "ui/Memo.h"

#include "data/DataSource.h"
#include "data/Query.h"
#include "ui/ScreenReader.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QtMath>

namespace
{

// Room between the memo's edges and its text.
const int margin = 4;

} // namespace

Memo::Memo(const QString &name, QWidget *parent)
    : QFrame(parent)
{
    describeToScreenReaders("Memo",
        { QAccessible::EditableText,
            [](const QWidget &memo, QAccessible::Text kind) {
                return kind == QAccessible::Value ? static_cast<const Memo &>(memo).toPlainText() : QString();
            },
            true });
    setObjectName(name);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
    color_ = palette().color(QPalette::Base);
}

Memo::~Memo() = default;

void Memo::setPlainText(const QString &text)
{
    if (text == text_)
        return;
    text_ = text;
    shown_ = text;
    shown_.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    anchor_ = selectionStart_ = selectionEnd_ = 0;
    if (scrollBar_)
        scrollBar_->setValue(0);
    invalidateLayout();
}

QString Memo::selectedText() const
{
    return shown_.mid(selectionStart_, selectionEnd_ - selectionStart_);
}

void Memo::setColor(const QColor &color)
{
    color_ = color;
    update();
}

void Memo::setFocusColor(const QColor &color)
{
    focusColor_ = color;
    update();
}

QColor Memo::shownColor() const
{
    return hasFocus() && focusColor_.isValid() ? focusColor_ : color_;
}

// --- layout -------------------------------------------------------------------

void Memo::invalidateLayout()
{
    laidOut_ = false;
    paragraphs_.clear();
    update();
}

int Memo::wrapWidth(bool withScrollBar) const
{
    const int bar = withScrollBar ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) : 0;
    return qMax(1, contentsRect().width() - 2 * margin - bar);
}

// Lays every paragraph out at the given width; returns the text's height.
int Memo::layOut(int width)
{
    paragraphs_.clear();
    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    qreal y = 0;
    for (const QString &paragraph : shown_.split(QLatin1Char('\n'))) {
        auto layout = std::make_unique<QTextLayout>(paragraph, font());
        layout->setTextOption(wrapping);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout->endLayout();
        paragraphs_.push_back(std::move(layout));
    }
    return qCeil(y);
}

void Memo::ensureLayout()
{
    if (laidOut_)
        return;
    laidOut_ = true;
    const QRect inside = contentsRect();
    const int visible = inside.height() - 2 * margin;
    textHeight_ = layOut(wrapWidth(false));
    const bool needBar = textHeight_ > visible;
    if (needBar) {
        textHeight_ = layOut(wrapWidth(true));
        if (!scrollBar_) {
            scrollBar_ = new QScrollBar(Qt::Vertical, this);
            scrollBar_->setFocusPolicy(Qt::NoFocus);
            scrollBar_->setCursor(Qt::ArrowCursor);
            connect(scrollBar_, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
        }
        const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        scrollBar_->setGeometry(inside.right() - extent + 1, inside.top(), extent, inside.height());
        scrollBar_->setRange(0, textHeight_ - visible);
        scrollBar_->setPageStep(qMax(1, visible));
        scrollBar_->setSingleStep(QFontMetrics(font()).lineSpacing());
    }
    if (scrollBar_)
        scrollBar_->setVisible(needBar);
}

int Memo::offset() const
{
    return scrollBar_ && scrollBar_->isVisible() ? scrollBar_->value() : 0;
}

// The text position under a point of the memo.
int Memo::positionAt(const QPoint &point)
{
    ensureLayout();
    const qreal y = point.y() - contentsRect().top() - margin + offset();
    const qreal x = point.x() - contentsRect().left() - margin;
    int start = 0;
    for (const auto &layout : paragraphs_) {
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            if (y < line.y() + line.height())
                return start + line.xToCursor(x);
        }
        start += int(layout->text().size()) + 1;
    }
    return qMax(0, start - 1);
}

void Memo::scrollBy(int pixels)
{
    if (scrollBar_ && scrollBar_->isVisible())
        scrollBar_->setValue(scrollBar_->value() + pixels);
}

// --- events -------------------------------------------------------------------

void Memo::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    ensureLayout();
    QPainter painter(this);
    const QRect inside = contentsRect();
    painter.fillRect(inside, shownColor());
    QRect area = inside.adjusted(margin, margin, -margin, -margin);
    if (scrollBar_ && scrollBar_->isVisible())
        area.setRight(area.right() - scrollBar_->width());
    painter.setClipRect(area.adjusted(0, -margin, 0, margin));
    painter.setPen(palette().color(QPalette::Text));
    const QPointF origin(area.left(), area.top() - offset());
    int start = 0;
    for (const auto &layout : paragraphs_) {
        const int length = int(layout->text().size());
        QList<QTextLayout::FormatRange> selection;
        const int from = qMax(selectionStart_, start);
        const int to = qMin(selectionEnd_, start + length);
        if (from < to) {
            QTextLayout::FormatRange range;
            range.start = from - start;
            range.length = to - from;
            range.format.setBackground(palette().highlight());
            range.format.setForeground(palette().highlightedText());
            selection << range;
        }
        if (layout->boundingRect().translated(origin).intersects(event->rect()))
            layout->draw(&painter, origin, selection);
        start += length + 1;
    }
}

void Memo::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    invalidateLayout();
}

void Memo::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        invalidateLayout();
}

void Memo::focusInEvent(QFocusEvent *event)
{
    QFrame::focusInEvent(event);
    Q_EMIT enter();
    update();
}

void Memo::focusOutEvent(QFocusEvent *event)
{
    QFrame::focusOutEvent(event);
    update();
}

void Memo::keyPressEvent(QKeyEvent *event)
{
    const int line = QFontMetrics(font()).lineSpacing();
    const int page = qMax(line, contentsRect().height() - 2 * margin - line);
    if (event->matches(QKeySequence::SelectAll)) {
        selectionStart_ = 0;
        selectionEnd_ = int(shown_.size());
        update();
    } else if (event->matches(QKeySequence::Copy)) {
        if (selectionEnd_ > selectionStart_)
            QApplication::clipboard()->setText(selectedText());
    } else if (event->key() == Qt::Key_Up) {
        scrollBy(-line);
    } else if (event->key() == Qt::Key_Down) {
        scrollBy(line);
    } else if (event->key() == Qt::Key_PageUp) {
        scrollBy(-page);
    } else if (event->key() == Qt::Key_PageDown) {
        scrollBy(page);
    } else if (event->matches(QKeySequence::MoveToStartOfDocument)) {
        scrollBy(-textHeight_);
    } else if (event->matches(QKeySequence::MoveToEndOfDocument)) {
        scrollBy(textHeight_);
    } else {
        QFrame::keyPressEvent(event);
        return;
    }
    event->accept();
}

void Memo::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QFrame::mousePressEvent(event);
        return;
    }
    anchor_ = selectionStart_ = selectionEnd_ = positionAt(event->position().toPoint());
    update();
}

void Memo::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const int position = positionAt(event->position().toPoint());
    selectionStart_ = qMin(anchor_, position);
    selectionEnd_ = qMax(anchor_, position);
    update();
}

void Memo::mouseDoubleClickEvent(QMouseEvent *event)
{
    QFrame::mouseDoubleClickEvent(event);
    Q_EMIT dblClick();
}

void Memo::wheelEvent(QWheelEvent *event)
{
    if (!scrollBar_ || !scrollBar_->isVisible()) {
        event->ignore();
        return;
    }
    scrollBy(-event->angleDelta().y() / 120 * QApplication::wheelScrollLines() * QFontMetrics(font()).lineSpacing());
    event->accept();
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
