#pragma once

#include "data/QueryModel.h"

#include <QColor>
#include <QFont>
#include <QMap>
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

// A read-only data grid over a data source: one row per record, column titles
// whose edges drag to resize the columns, a record indicator in the row
// header, lines between columns, whole-row selection that stays visible
// without focus, rows of one height. Its current row is the query's cursor:
// moving one moves the other, and so does selecting a row (as assistive
// technology does). Tab moves between columns inside the grid, on to the
// next row after the last column, and stops at the last cell.
//
// The cells are drawn by the delegate that every grid shares, each with the
// style cellStyle() gives it. A new result (or none) starts in the designed
// column widths.
class DBGrid : public QTableView
{
    Q_OBJECT

public:
    using DrawColumnCell = std::function<void(CellStyle &style, int row, const GridColumn &column)>;

    DBGrid(DataSource &source, QList<GridColumn> columns, const QString &name, QWidget *parent = nullptr);

    DataSource &dataSource() const { return source_; }
    QueryModel &queryModel() const { return *model_; }
    void setDrawColumnCell(DrawColumnCell handler);
    // Background colour of a column's cells when not selected.
    void setColumnColor(int column, const QColor &color);
    QColor columnColor(int column) const { return columnColors_.value(column); }

    // The query's current row; -1 when the result is empty or closed.
    int currentRow() const { return model_->currentRow(); }
    // The style a cell is drawn with, after the draw handler.
    CellStyle cellStyle(int row, int column) const;

Q_SIGNALS:
    void dblClick();

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void resultChanged();
    void followCursor();
    void applyColumnWidths();

    DataSource &source_;
    QueryModel *model_;
    DrawColumnCell drawColumnCell_;
    QMap<int, QColor> columnColors_;
    // Set while the view follows the query, so that it does not move it back.
    bool following_ = false;
};
