#pragma once

#include "data/QueryModel.h"

#include <QColor>
#include <QFont>
#include <QTableView>
#include <functional>

class DataSource;

// How one cell is drawn: the grid fills it in with its defaults (selection
// colours for the current row, the column's own colour otherwise), a window's
// draw handler may change it, then the cell is drawn with it.
struct CellStyle {
    QColor background;
    QColor text;
    QFont font;
    bool selected = false;
};

// A read-only data grid over a data source: one row per record, whole-row
// selection that stays visible without focus, a record indicator, column
// titles and lines between columns. Its current row is the query's cursor: moving one moves
// the other.
class DBGrid : public QTableView
{
    Q_OBJECT

public:
    using DrawColumnCell = std::function<void(CellStyle &style, int row, const GridColumn &column)>;

    DBGrid(DataSource &source, QList<GridColumn> columns, const QString &name, QWidget *parent = nullptr);

    DataSource &dataSource() const { return source_; }
    QueryModel &queryModel() const { return *model_; }
    void setDrawColumnCell(DrawColumnCell handler) { drawColumnCell_ = std::move(handler); }
    const DrawColumnCell &drawColumnCell() const { return drawColumnCell_; }
    // Background colour of a column's cells when not selected.
    void setColumnColor(int column, const QColor &color);
    QColor columnColor(int column) const { return columnColors_.value(column); }

    // The style a cell is drawn with, after the draw handler.
    CellStyle cellStyle(int row, int column) const;

Q_SIGNALS:
    void dblClick();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void followCursor();
    void applyColumnWidths();

    DataSource &source_;
    QueryModel *model_;
    DrawColumnCell drawColumnCell_;
    QMap<int, QColor> columnColors_;
    bool following_ = false;
    int indicatorRow_ = -1;
};
