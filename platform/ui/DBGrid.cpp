/*
 * Shows a data source's query as a read-only table whose current row and the query's cursor follow
 * each other both ways. The query model supplies the cells, and the shared delegate draws each one
 * with the style cellStyle() builds. The row header measures its mark once rather than every row.
 * A model reset reapplies the column widths, then follows the cursor; the query's scrolled signal
 * follows it as well. The view's own current-index and selection changes move the query, except
 * while following_ is set.
 */
#include "ui/DBGrid.h"

#include "data/DataSource.h"
#include "data/Query.h"
#include "ui/CellDelegate.h"

#include <QEvent>
#include <QHeaderView>
#include <QStyleOptionHeader>

namespace
{

// The record indicator: the row header, one fixed height per row, "▶" on the
// current row. Every section is as wide as one that shows the mark, so the
// header knows its width without asking the model about every row (a plain
// header measures up to two hundred sections again after each reset and each
// move of the mark).
class RecordIndicator : public QHeaderView
{
public:
    explicit RecordIndicator(QWidget *parent)
        : QHeaderView(Qt::Vertical, parent)
    {
        setSectionResizeMode(QHeaderView::Fixed);
        setDefaultAlignment(Qt::AlignCenter);
        setTextElideMode(Qt::ElideNone);
        setHighlightSections(false);
    }

protected:
    // The section index is ignored: every section is as wide as the measured mark and as high as
    // the default section size, so all rows keep one height.
    QSize sectionSizeFromContents(int) const override
    {
        if (!markSize_.isValid()) {
            QStyleOptionHeader face;
            initStyleOption(&face);
            face.text = QStringLiteral("\u25B6");
            markSize_ = style()->sizeFromContents(QStyle::CT_HeaderSection, &face, QSize(), this);
        }
        return { markSize_.width(), defaultSectionSize() };
    }

    // A new font or style changes the mark's measured size, so the cached one is dropped and
    // measured again on the next call.
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            markSize_ = QSize();
        QHeaderView::changeEvent(event);
    }

private:
    mutable QSize markSize_;
};

} // namespace

DBGrid::DBGrid(DataSource &source, QList<GridColumn> columns, const QString &name, QWidget *parent)
    : QTableView(parent)
    , source_(source)
    , model_(new QueryModel(source.dataSet(), std::move(columns), this))
{
    setObjectName(name);
    // Screen readers call the grid by its name unless its window names it.
    setAccessibleName(name);
    setVerticalHeader(new RecordIndicator(this));
    setModel(model_);
    setItemDelegate(cellDelegate());
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(true);
    setWordWrap(false);
    // The delegate draws the lines between columns; there are none between rows.
    setShowGrid(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    // Row height follows the font: a font 13 pixels high gives rows of 17.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);

    // The current row stays marked when the grid loses the focus.
    QPalette colours = palette();
    // Copying the active highlight colours into the inactive group keeps the marked row the same
    // colour without focus.
    for (const QPalette::ColorRole role : { QPalette::Highlight, QPalette::HighlightedText })
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    setPalette(colours);

    connect(model_, &QAbstractItemModel::modelReset, this, &DBGrid::resultChanged);
    connect(&source.dataSet(), &Query::scrolled, this, &DBGrid::followCursor);
    // Run once here so a query that is already open gets its widths and current row without
    // waiting for a reset.
    resultChanged();
}

void DBGrid::setDrawColumnCell(DrawColumnCell handler)
{
    drawColumnCell_ = std::move(handler);
    viewport()->update();
}

void DBGrid::setColumnColor(int column, const QColor &color)
{
    columnColors_.insert(column, color);
    viewport()->update();
}

CellStyle DBGrid::cellStyle(int row, int column) const
{
    CellStyle style;
    // The selected row is the query's cursor, not the view's selection; the draw handler runs last
    // and may change any field.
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

void DBGrid::applyColumnWidths()
{
    const QList<GridColumn> &columns = model_->columns();
    for (int i = 0; i < columns.size(); ++i) {
        const GridColumn &column = columns.at(i);
        // Example: an average character width of 7 and a display width of 2 (raised to 4) gives 7
        // × 4 + 6 = 34 pixels.
        setColumnWidth(
            i, column.width > 0 ? column.width : fontMetrics().averageCharWidth() * qMax(column.displayWidth, 4) + 6);
    }
}

void DBGrid::resultChanged()
{
    applyColumnWidths();
    followCursor();
}

void DBGrid::followCursor()
{
    const int row = currentRow();
    // With no cursor the view keeps whatever index it had.
    if (row < 0)
        return;
    // The guard stops currentChanged and selectionChanged from sending this move back to the
    // query; the column stays where it was, or 0 if there is none.
    following_ = true;
    selectionModel()->setCurrentIndex(model_->index(row, qMax(0, currentIndex().column())),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    following_ = false;
}

void DBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Moving the query only when the row differs ends the round trip once the query scrolls back
    // to this same row.
    if (!following_ && current.isValid() && current.row() != currentRow())
        source_.dataSet().moveTo(current.row());
}

void DBGrid::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QTableView::selectionChanged(selected, deselected);
    if (!following_ && !selected.isEmpty() && selected.first().top() != currentRow())
        source_.dataSet().moveTo(selected.first().top());
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    Q_EMIT dblClick();
}

void DBGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    // Row height and automatic widths come from the font metrics, so both are derived again.
    if (event->type() == QEvent::FontChange) {
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
        applyColumnWidths();
    }
}
