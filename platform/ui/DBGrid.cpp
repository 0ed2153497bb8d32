#include "ui/DBGrid.h"

#include "data/DataSource.h"
#include "data/Query.h"
#include "ui/ScreenReader.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QWheelEvent>

namespace
{

const int indicatorWidth = 14;
// How near a title's right edge the pointer takes it for resizing.
const int grip = 3;
const int narrowestColumn = 8;

QString currentRowText(const DBGrid &grid)
{
    const QueryModel &model = grid.queryModel();
    const int row = grid.currentRow();
    if (row < 0)
        return {};
    QStringList cells;
    for (int column = 0; column < model.columnCount(); ++column)
        cells << model.columns().at(column).title + QStringLiteral(": ") + model.cellText(row, column);
    return cells.join(QStringLiteral(", "));
}

} // namespace

DBGrid::DBGrid(DataSource &source, QList<GridColumn> columns, const QString &name, QWidget *parent)
    : QFrame(parent)
    , source_(source)
    , model_(new QueryModel(source.dataSet(), std::move(columns), this))
{
    // Screen readers hear the grid's name and its current row.
    describeToScreenReaders("DBGrid",
        { QAccessible::Table, [](const QWidget &grid, QAccessible::Text kind) {
             if (kind == QAccessible::Value)
                 return currentRowText(static_cast<const DBGrid &>(grid));
             return kind == QAccessible::Name && grid.accessibleName().isEmpty() ? grid.objectName() : QString();
         } });
    setObjectName(name);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    rowHeight_ = fontMetrics().height() + 4;

    connect(model_, &QAbstractItemModel::modelReset, this, &DBGrid::resultChanged);
    connect(&source.dataSet(), &Query::scrolled, this, &DBGrid::followCursor);
    applyColumnWidths();
}

int DBGrid::currentRow() const
{
    const Query &query = source_.dataSet();
    return query.recordCount() > 0 ? query.currentRow() : -1;
}

void DBGrid::applyColumnWidths()
{
    const QList<GridColumn> &columns = model_->columns();
    widths_.clear();
    for (const GridColumn &column : columns) {
        widths_ << (column.width > 0 ? column.width
                                     : fontMetrics().averageCharWidth() * qMax(column.displayWidth, 4) + 6);
    }
}

void DBGrid::setColumnWidth(int column, int width)
{
    if (column < 0 || column >= widths_.size())
        return;
    widths_[column] = qMax(narrowestColumn, width);
    layoutScrollBars();
    update();
}

void DBGrid::setColumnColor(int column, const QColor &color)
{
    columnColors_.insert(column, color);
    update();
}

CellStyle DBGrid::cellStyle(int row, int column) const
{
    CellStyle style;
    style.selected = row == currentRow();
    style.font = font();
    if (style.selected) {
        style.background = palette().color(QPalette::Active, QPalette::Highlight);
        style.text = palette().color(QPalette::Active, QPalette::HighlightedText);
    } else {
        style.background = columnColors_.value(column, palette().color(QPalette::Base));
        style.text = palette().color(QPalette::Text);
    }
    if (drawColumnCell_)
        drawColumnCell_(style, row, model_->columns().at(column));
    return style;
}

// A new result (or none) starts in the designed columns, scrolled to the top.
void DBGrid::resultChanged()
{
    applyColumnWidths();
    if (vertical_)
        vertical_->setValue(0);
    if (horizontal_)
        horizontal_->setValue(0);
    layoutScrollBars();
    followCursor();
}

void DBGrid::followCursor()
{
    scrollToRow(currentRow());
    update();
    if (QAccessible::isActive())
        announceValueChange(this, currentRowText(*this));
}

// --- geometry ---------------------------------------------------------------

int DBGrid::topRow() const
{
    return vertical_ && vertical_->isVisible() ? vertical_->value() : 0;
}

int DBGrid::leftOffset() const
{
    return horizontal_ && horizontal_->isVisible() ? horizontal_->value() : 0;
}

// Where the cells go: below the titles, right of the indicator, beside the
// scroll bars that are showing.
QRect DBGrid::dataArea() const
{
    QRect area = contentsRect().adjusted(indicatorWidth, rowHeight_ + 2, 0, 0);
    if (vertical_ && vertical_->isVisible())
        area.setRight(area.right() - vertical_->width());
    if (horizontal_ && horizontal_->isVisible())
        area.setBottom(area.bottom() - horizontal_->height());
    return area;
}

int DBGrid::visibleRows() const
{
    return qMax(1, dataArea().height() / rowHeight_);
}

int DBGrid::columnLeft(int column) const
{
    int x = dataArea().left() - leftOffset();
    for (int i = 0; i < column; ++i)
        x += widths_.at(i);
    return x;
}

QRect DBGrid::cellRect(int row, int column) const
{
    if (row < 0 || row >= model_->rowCount() || column < 0 || column >= widths_.size())
        return {};
    const QRect area = dataArea();
    const QRect cell(columnLeft(column), area.top() + (row - topRow()) * rowHeight_, widths_.at(column), rowHeight_);
    return cell.intersected(area);
}

int DBGrid::rowAt(int y) const
{
    const QRect area = dataArea();
    if (y < area.top() || y > area.bottom())
        return -1;
    const int row = topRow() + (y - area.top()) / rowHeight_;
    return row < model_->rowCount() ? row : -1;
}

// The column whose title's right edge is under x, or -1.
int DBGrid::columnEdgeAt(int x) const
{
    int right = columnLeft(0);
    for (int column = 0; column < widths_.size(); ++column) {
        right += widths_.at(column);
        if (qAbs(x - right) <= grip && right > dataArea().left())
            return column;
    }
    return -1;
}

// Scroll bars appear while the rows or the columns do not fit, and are made
// the first time they are needed.
QScrollBar *DBGrid::scrollBar(Qt::Orientation orientation)
{
    QScrollBar *&bar = orientation == Qt::Vertical ? vertical_ : horizontal_;
    if (!bar) {
        bar = new QScrollBar(orientation, this);
        bar->setFocusPolicy(Qt::NoFocus);
        connect(bar, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    }
    return bar;
}

void DBGrid::layoutScrollBars()
{
    const QRect inside = contentsRect();
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int rowsHeight = model_->rowCount() * rowHeight_;
    int columnsWidth = 0;
    for (const int width : std::as_const(widths_))
        columnsWidth += width;
    const int height = inside.height() - rowHeight_ - 2;
    const int width = inside.width() - indicatorWidth;

    bool needVertical = rowsHeight > height;
    const bool needHorizontal = columnsWidth > width - (needVertical ? extent : 0);
    if (needHorizontal && !needVertical)
        needVertical = rowsHeight > height - extent;

    if (needVertical || vertical_) {
        QScrollBar *bar = scrollBar(Qt::Vertical);
        bar->setGeometry(
            inside.right() - extent + 1, inside.top(), extent, inside.height() - (needHorizontal ? extent : 0));
        bar->setVisible(needVertical);
    }
    if (needHorizontal || horizontal_) {
        QScrollBar *bar = scrollBar(Qt::Horizontal);
        bar->setGeometry(
            inside.left(), inside.bottom() - extent + 1, inside.width() - (needVertical ? extent : 0), extent);
        bar->setVisible(needHorizontal);
    }
    const QRect area = dataArea();
    if (vertical_) {
        const int shown = qMax(1, area.height() / rowHeight_);
        vertical_->setRange(0, needVertical ? qMax(0, model_->rowCount() - shown) : 0);
        vertical_->setPageStep(shown);
    }
    if (horizontal_) {
        horizontal_->setRange(0, needHorizontal ? qMax(0, columnsWidth - area.width()) : 0);
        horizontal_->setPageStep(qMax(1, area.width()));
        horizontal_->setSingleStep(20);
    }
}

void DBGrid::scrollToRow(int row)
{
    if (row < 0 || !vertical_ || !vertical_->isVisible())
        return;
    const int top = topRow();
    if (row < top)
        vertical_->setValue(row);
    else if (row >= top + visibleRows())
        vertical_->setValue(row - visibleRows() + 1);
}

void DBGrid::scrollToColumn(int column)
{
    if (!horizontal_ || !horizontal_->isVisible() || column < 0 || column >= widths_.size())
        return;
    const QRect area = dataArea();
    const int left = columnLeft(column) - area.left() + leftOffset();
    const int right = left + widths_.at(column);
    if (left < leftOffset())
        horizontal_->setValue(left);
    else if (right > leftOffset() + area.width())
        horizontal_->setValue(qMin(left, right - area.width()));
}

// --- drawing ----------------------------------------------------------------

void DBGrid::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setClipRect(contentsRect());
    paintTitles(painter);
    paintIndicator(painter);
    paintCells(painter, event->rect());
}

void DBGrid::paintTitles(QPainter &painter) const
{
    const QRect area = dataArea();
    const QRect titles(
        contentsRect().left(), contentsRect().top(), area.right() - contentsRect().left() + 1, rowHeight_ + 2);
    painter.fillRect(titles, palette().button());
    QStyleOptionHeader face;
    face.initFrom(this);
    face.orientation = Qt::Horizontal;
    face.rect = QRect(titles.left(), titles.top(), indicatorWidth, titles.height());
    style()->drawControl(QStyle::CE_HeaderSection, &face, &painter, this);

    painter.save();
    painter.setClipRect(QRect(area.left(), titles.top(), area.width(), titles.height()));
    const QList<GridColumn> &columns = model_->columns();
    int x = columnLeft(0);
    for (int column = 0; column < columns.size(); ++column) {
        const int width = widths_.at(column);
        if (x + width > area.left() && x <= area.right()) {
            face.rect = QRect(x, titles.top(), width, titles.height());
            face.section = column;
            face.text = columns.at(column).title;
            face.textAlignment = columns.at(column).alignment;
            style()->drawControl(QStyle::CE_Header, &face, &painter, this);
        }
        x += width;
    }
    painter.restore();
}

// The record indicator: one section per row, the current one marked with a
// triangle drawn as a shape (the windows' fonts carry no such character).
void DBGrid::paintIndicator(QPainter &painter) const
{
    const QRect area = dataArea();
    const int rows = model_->rowCount();
    const int current = currentRow();
    QStyleOptionHeader face;
    face.initFrom(this);
    face.orientation = Qt::Vertical;
    painter.save();
    const QRect strip(contentsRect().left(), area.top(), indicatorWidth, area.height());
    painter.setClipRect(strip);
    painter.fillRect(strip, palette().button());
    for (int row = topRow(), y = area.top(); row < rows && y <= area.bottom(); ++row, y += rowHeight_) {
        face.rect = QRect(contentsRect().left(), y, indicatorWidth, rowHeight_);
        style()->drawControl(QStyle::CE_HeaderSection, &face, &painter, this);
        if (row != current)
            continue;
        const QPointF centre = QRectF(face.rect).center();
        const QPointF mark[] = { centre + QPointF(-2, -4), centre + QPointF(3, 0), centre + QPointF(-2, 4) };
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::ButtonText));
        painter.drawPolygon(mark, 3);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    painter.restore();
}

void DBGrid::paintCells(QPainter &painter, const QRect &exposed)
{
    const QRect area = dataArea().intersected(exposed);
    if (area.isEmpty())
        return;
    painter.save();
    painter.setClipRect(area);
    const QColor line = palette().color(QPalette::Mid);
    const int rows = model_->rowCount();
    const int top = dataArea().top();
    const int first = topRow() + qMax(0, (area.top() - top) / rowHeight_);
    for (int row = first; row < rows; ++row) {
        const int y = top + (row - topRow()) * rowHeight_;
        if (y > area.bottom())
            break;
        int x = columnLeft(0);
        for (int column = 0; column < widths_.size(); ++column) {
            const QRect cell(x, y, widths_.at(column), rowHeight_);
            x += cell.width();
            if (cell.right() < area.left() || cell.left() > area.right())
                continue;
            const CellStyle style = cellStyle(row, column);
            painter.fillRect(cell, style.background);
            // Lines between columns only, none between rows.
            painter.fillRect(QRect(cell.right(), cell.top(), 1, cell.height()), line);
            painter.setPen(style.text);
            texts_.draw(painter, cell.adjusted(2, 0, -2, 0), model_->columns().at(column).alignment,
                model_->cellText(row, column), style.font);
        }
    }
    painter.restore();
}

// --- events -----------------------------------------------------------------

void DBGrid::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    layoutScrollBars();
    scrollToRow(currentRow());
}

void DBGrid::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        rowHeight_ = fontMetrics().height() + 4;
        applyColumnWidths();
        layoutScrollBars();
        update();
    }
}

void DBGrid::moveCursorBy(int rows)
{
    Query &query = source_.dataSet();
    if (query.recordCount() <= 0)
        return;
    const int target = qBound(0, query.currentRow() + rows, query.recordCount() - 1);
    if (target != query.currentRow())
        query.moveTo(target);
}

// Tab and the arrows move between columns; past the last column Tab goes on
// to the first column of the next row.
void DBGrid::moveColumnBy(int columns)
{
    const int count = int(widths_.size());
    if (count == 0)
        return;
    int column = currentColumn_ + columns;
    if (column >= count) {
        if (currentRow() + 1 >= model_->rowCount())
            return;
        column = 0;
        moveCursorBy(1);
    } else if (column < 0) {
        if (currentRow() <= 0)
            return;
        column = count - 1;
        moveCursorBy(-1);
    }
    currentColumn_ = column;
    scrollToColumn(column);
}

void DBGrid::keyPressEvent(QKeyEvent *event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Up:
        moveCursorBy(-1);
        break;
    case Qt::Key_Down:
        moveCursorBy(1);
        break;
    case Qt::Key_PageUp:
        moveCursorBy(-visibleRows());
        break;
    case Qt::Key_PageDown:
        moveCursorBy(visibleRows());
        break;
    case Qt::Key_Home:
        if (control)
            moveCursorBy(-model_->rowCount());
        else
            moveColumnBy(-currentColumn_);
        break;
    case Qt::Key_End:
        if (control)
            moveCursorBy(model_->rowCount());
        else
            moveColumnBy(int(widths_.size()) - 1 - currentColumn_);
        break;
    case Qt::Key_Left:
        if (currentColumn_ > 0)
            moveColumnBy(-1);
        break;
    case Qt::Key_Right:
        if (currentColumn_ + 1 < widths_.size())
            moveColumnBy(1);
        break;
    case Qt::Key_Tab:
        moveColumnBy(1);
        break;
    case Qt::Key_Backtab:
        moveColumnBy(-1);
        break;
    default:
        QFrame::keyPressEvent(event);
        return;
    }
    event->accept();
}

// Tab stays in the grid: it moves between columns.
bool DBGrid::focusNextPrevChild(bool)
{
    return false;
}

void DBGrid::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton && at.y() < dataArea().top()) {
        resizing_ = columnEdgeAt(at.x());
        if (resizing_ >= 0)
            resizeGrip_ = at.x() - columnLeft(resizing_) - widths_.at(resizing_);
        return;
    }
    const int row = rowAt(at.y());
    if (row >= 0 && row != source_.dataSet().currentRow())
        source_.dataSet().moveTo(row);
}

void DBGrid::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    if (resizing_ >= 0) {
        setColumnWidth(resizing_, at.x() - resizeGrip_ - columnLeft(resizing_));
        return;
    }
    if (at.y() < dataArea().top() && columnEdgeAt(at.x()) >= 0)
        setCursor(Qt::SplitHCursor);
    else
        unsetCursor();
}

void DBGrid::mouseReleaseEvent(QMouseEvent *)
{
    resizing_ = -1;
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->position().y() < dataArea().top())
        return;
    mousePressEvent(event);
    Q_EMIT dblClick();
}

void DBGrid::wheelEvent(QWheelEvent *event)
{
    const QPoint steps = event->angleDelta() / 120;
    const bool vertical = steps.y() != 0;
    QScrollBar *bar = vertical ? vertical_ : horizontal_;
    if (!bar || !bar->isVisible() || steps.isNull()) {
        event->ignore();
        return;
    }
    const int delta = vertical ? steps.y() * QApplication::wheelScrollLines() : steps.x() * bar->singleStep();
    bar->setValue(bar->value() - delta);
    event->accept();
}
