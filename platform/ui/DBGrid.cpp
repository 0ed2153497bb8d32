#include "ui/DBGrid.h"

#include "data/DataSource.h"
#include "data/Query.h"
#include "ui/ShapedTextCache.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>

namespace
{

class CellDelegate : public QStyledItemDelegate
{
public:
    explicit CellDelegate(DBGrid *grid)
        : QStyledItemDelegate(grid)
        , grid_(grid)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const CellStyle style = grid_->cellStyle(index.row(), index.column());
        const QRect &cell = option.rect;
        painter->save();
        painter->fillRect(cell, style.background);
        // Lines between columns only, none between rows.
        painter->fillRect(QRect(cell.right(), cell.top(), 1, cell.height()), grid_->palette().color(QPalette::Mid));
        painter->setPen(style.text);
        const GridColumn &column = grid_->queryModel().columns().at(index.column());
        texts_.draw(*painter, cell.adjusted(2, 0, -2, 0), column.alignment,
            grid_->queryModel().cellText(index.row(), index.column()), style.font);
        painter->restore();
    }

private:
    DBGrid *grid_;
    // About four screens of cells per font.
    mutable ShapedTextCache texts_ { 2048 };
};

// The record indicator column: fixed width, one fixed height per row, the
// current row marked with a triangle. A plain header measures up to 200
// sections' contents again after every reset and every change of a title;
// this one knows its size without measuring. The mark is drawn as a shape
// rather than as the model's "\u25B6": the fonts the windows use carry no
// such character, and a fallback font would be loaded for that one mark.
class RecordIndicator : public QHeaderView
{
public:
    explicit RecordIndicator(QWidget *parent)
        : QHeaderView(Qt::Vertical, parent)
    {
    }

protected:
    QSize sectionSizeFromContents(int) const override { return { minimumWidth(), defaultSectionSize() }; }

    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        QStyleOptionHeader face;
        initStyleOptionForIndex(&face, logicalIndex);
        face.rect = rect;
        style()->drawControl(QStyle::CE_HeaderSection, &face, painter, this);
        if (model()->headerData(logicalIndex, Qt::Vertical).toString().isEmpty())
            return;
        const QPointF centre = QRectF(rect).center();
        const QPointF mark[] = { centre + QPointF(-2, -4), centre + QPointF(3, 0), centre + QPointF(-2, 4) };
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette().color(QPalette::ButtonText));
        painter->drawPolygon(mark, 3);
        painter->restore();
    }
};

} // namespace

DBGrid::DBGrid(DataSource &source, QList<GridColumn> columns, const QString &name, QWidget *parent)
    : QTableView(parent)
    , source_(source)
    , model_(new QueryModel(source.dataSet(), std::move(columns), this))
{
    setObjectName(name);
    setVerticalHeader(new RecordIndicator(this));
    setModel(model_);
    setItemDelegate(new CellDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setShowGrid(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setFixedWidth(14);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);

    // The selection stays visible when the grid loses the focus.
    QPalette colours = palette();
    colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(
        QPalette::Inactive, QPalette::HighlightedText, colours.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(colours);

    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        applyColumnWidths();
        followCursor();
    });
    connect(&source.dataSet(), &Query::scrolled, this, &DBGrid::followCursor);
    applyColumnWidths();
    followCursor();
}

void DBGrid::applyColumnWidths()
{
    const QList<GridColumn> &columns = model_->columns();
    for (int i = 0; i < columns.size(); ++i) {
        const GridColumn &column = columns.at(i);
        const int width
            = column.width > 0 ? column.width : fontMetrics().averageCharWidth() * qMax(column.displayWidth, 4) + 6;
        setColumnWidth(i, width);
    }
}

void DBGrid::setColumnColor(int column, const QColor &color)
{
    columnColors_.insert(column, color);
    viewport()->update();
}

CellStyle DBGrid::cellStyle(int row, int column) const
{
    CellStyle style;
    style.selected = row == source_.dataSet().currentRow() && source_.dataSet().recordCount() > 0;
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

void DBGrid::followCursor()
{
    Query &query = source_.dataSet();
    // The indicator leaves the row it was drawn on and comes to the current one.
    for (const int row : { indicatorRow_, query.currentRow() }) {
        if (row >= 0 && row < query.recordCount())
            model_->headerDataChanged(Qt::Vertical, row, row);
    }
    indicatorRow_ = query.currentRow();
    if (query.recordCount() == 0)
        return;
    const int column = qMax(0, currentIndex().column());
    following_ = true;
    setCurrentIndex(model_->index(query.currentRow(), column));
    following_ = false;
    viewport()->update();
}

void DBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (!following_ && current.isValid() && current.row() != source_.dataSet().currentRow())
        source_.dataSet().moveTo(current.row());
    viewport()->update();
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    Q_EMIT dblClick();
}
