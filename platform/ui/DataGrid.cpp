#include "platform/ui/DataGrid.h"

#include "platform/ui/CellDelegate.h"

#include <QEvent>
#include <QHeaderView>
#include <QStyleOptionHeader>

namespace
{

// A grid's header, as large across as one section that shows `sample`: the
// title row as high as a title, the record indicator as wide as its mark. A
// plain header measures up to two hundred sections to know its size, again
// after each reset and each move of the indicator.
class GridHeader : public QHeaderView
{
public:
    GridHeader(Qt::Orientation orientation, QString sample, QWidget *parent)
        : QHeaderView(orientation, parent)
        , sample_(std::move(sample))
    {
    }

    QSize sizeHint() const override
    {
        if (!sampleSize_.isValid()) {
            QStyleOptionHeader face;
            initStyleOption(&face);
            face.text = sample_;
            sampleSize_ = style()->sizeFromContents(QStyle::CT_HeaderSection, &face, QSize(), this);
        }
        return sampleSize_;
    }

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            sampleSize_ = QSize();
        QHeaderView::changeEvent(event);
    }

private:
    QString sample_;
    mutable QSize sampleSize_;
};

} // namespace

DataGrid::DataGrid(ResultModel &model, const QString &name, QWidget *parent)
    : QTableView(parent)
    , model_(&model)
{
    setObjectName(name);
    // Screen readers call the grid by its name unless its window names it.
    setAccessibleName(name);
    // Column titles; the record indicator is the row header, "▶" on the
    // current row, one fixed height per row.
    setHorizontalHeader(new GridHeader(Qt::Horizontal, QStringLiteral("M"), this));
    auto *indicator = new GridHeader(Qt::Vertical, QStringLiteral("\u25B6"), this);
    indicator->setSectionsClickable(true);
    indicator->setSectionResizeMode(QHeaderView::Fixed);
    indicator->setDefaultAlignment(Qt::AlignCenter);
    indicator->setTextElideMode(Qt::ElideNone);
    setVerticalHeader(indicator);
    setModel(model_);
    setItemDelegate(cellDelegate());
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(true);
    setWordWrap(false);
    // The delegate draws the lines between columns; there are none between rows.
    setShowGrid(false);
    indicator->setDefaultSectionSize(fontMetrics().height() + 4);

    // The current row stays marked when the grid loses the focus.
    QPalette colours = palette();
    for (const QPalette::ColorRole role : { QPalette::Highlight, QPalette::HighlightedText })
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    setPalette(colours);

    connect(model_, &QAbstractItemModel::modelReset, this, &DataGrid::resultChanged);
    resultChanged();
}

void DataGrid::setCellStyler(CellStyler handler)
{
    cellStyler_ = std::move(handler);
    viewport()->update();
}

void DataGrid::setColumnColor(int column, const QColor &color)
{
    columnColors_.insert(column, color);
    viewport()->update();
}

CellStyle DataGrid::cellStyle(int row, int column) const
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
    if (cellStyler_)
        cellStyler_(style, row, model_->columns().at(column));
    // What the model's rule decides comes last.
    const QModelIndex index = model_->index(row, column);
    if (const QVariant background = index.data(Qt::BackgroundRole); background.isValid())
        style.background = background.value<QColor>();
    if (const QVariant text = index.data(Qt::ForegroundRole); text.isValid())
        style.text = text.value<QColor>();
    if (const QVariant font = index.data(Qt::FontRole); font.isValid())
        style.font = font.value<QFont>();
    return style;
}

void DataGrid::applyColumnWidths()
{
    const QList<GridColumn> &columns = model_->columns();
    for (int i = 0; i < columns.size(); ++i) {
        const GridColumn &column = columns.at(i);
        setColumnWidth(
            i, column.width > 0 ? column.width : fontMetrics().averageCharWidth() * qMax(column.displayWidth, 4) + 6);
    }
}

void DataGrid::resultChanged()
{
    applyColumnWidths();
    setCurrentRow(0);
}

int DataGrid::currentRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void DataGrid::setCurrentRow(int row)
{
    if (row >= 0 && row < model_->rowCount()) {
        selectionModel()->setCurrentIndex(model_->index(row, qMax(0, currentIndex().column())),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return;
    }
    // No row: the view lets go of its own (currentChanged tells), or had none
    // (a new result, which the view took without telling).
    if (currentIndex().isValid()) {
        selectionModel()->clear();
        return;
    }
    model_->setIndicatorRow(-1);
    Q_EMIT currentRowChanged(-1);
}

// Tab stops at the last cell and Shift+Tab at the first, rather than going
// round to the other end of the result, which would move the cursor there.
QModelIndex DataGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    const bool atLast = current.row() == model_->rowCount() - 1 && current.column() == model_->columnCount() - 1;
    const bool atFirst = current.row() == 0 && current.column() == 0;
    if ((cursorAction == MoveNext && atLast) || (cursorAction == MovePrevious && atFirst))
        return current;
    return QTableView::moveCursor(cursorAction, modifiers);
}

void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (current.row() == previous.row() && previous.isValid())
        return;
    model_->setIndicatorRow(current.row());
    viewport()->update();
    Q_EMIT currentRowChanged(current.isValid() ? current.row() : -1);
}

// A row selected without moving the current index (assistive technology
// selects) becomes the current row.
void DataGrid::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QTableView::selectionChanged(selected, deselected);
    if (!selected.isEmpty() && selected.first().top() != currentRow())
        setCurrentRow(selected.first().top());
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    Q_EMIT rowActivated();
}

void DataGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
        applyColumnWidths();
    }
}
