#include "ui/DBGrid.h"

#include "data/DataSource.h"
#include "data/Query.h"

#include <QHeaderView>
#include <QPainter>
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
        painter->save();
        painter->fillRect(option.rect, style.background);
        painter->setFont(style.font);
        painter->setPen(style.text);
        const GridColumn &column = grid_->queryModel().columns().at(index.column());
        const QRect textRect = option.rect.adjusted(2, 0, -2, 0);
        const QString text = QFontMetrics(style.font)
                                 .elidedText(grid_->queryModel().cellText(index.row(), index.column()), Qt::ElideRight,
                                     textRect.width());
        painter->drawText(textRect, int(column.alignment), text);
        // Lines between columns only, none between rows.
        painter->setPen(grid_->palette().color(QPalette::Mid));
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->restore();
    }

private:
    DBGrid *grid_;
};

} // namespace

DBGrid::DBGrid(DataSource &source, QList<GridColumn> columns, const QString &name, QWidget *parent)
    : QTableView(parent)
    , source_(source)
    , model_(new QueryModel(source.dataSet(), std::move(columns), this))
{
    setObjectName(name);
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
    model_->headerDataChanged(Qt::Vertical, 0, qMax(0, query.recordCount() - 1));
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
