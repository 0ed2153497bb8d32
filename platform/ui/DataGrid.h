#pragma once

#include "platform/data/ResultModel.h"

#include <QColor>
#include <QFont>
#include <QMap>
#include <QTableView>
#include <functional>

// How one cell is drawn: the grid fills it in with its defaults (selection
// colours for the current row, the column's own colour otherwise), a window's
// draw handler may change it (how the current row stands out), then what the
// model gives under Qt::BackgroundRole, Qt::ForegroundRole and Qt::FontRole
// (a rule's look) replaces it, and the cell is drawn with it.
struct CellStyle {
    QColor background;
    QColor text;
    QFont font;
    bool selected = false;
};

// A read-only data grid over a result: one row per record, column titles
// whose edges drag to resize the columns, a record indicator in the row
// header, lines between columns, whole-row selection that stays visible
// without focus, rows of one height. A new result puts the current row on its
// first record, as a person expects after a refresh; selecting a row (as
// assistive technology does) makes it the current one. Tab moves between
// columns inside the grid, on to the next row after the last column, and stops
// at the last cell.
//
// The cells are drawn by the delegate that every grid shares, each with the
// style cellStyle() gives it. A new result (or none) starts in the designed
// column widths.
class DataGrid : public QTableView
{
    Q_OBJECT

public:
    using CellStyler = std::function<void(CellStyle &style, int row, const GridColumn &column)>;

    DataGrid(ResultModel &model, const QString &name, QWidget *parent = nullptr);

    ResultModel &resultModel() const { return *model_; }
    void setCellStyler(CellStyler handler);
    // Background colour of a column's cells when not selected.
    void setColumnColor(int column, const QColor &color);
    QColor columnColor(int column) const { return columnColors_.value(column); }

    // The current row; -1 when the result is empty or closed.
    int currentRow() const;
    // A row outside the result leaves the grid without a current row.
    void setCurrentRow(int row);
    // The style a cell is drawn with, after the draw handler.
    CellStyle cellStyle(int row, int column) const;

Q_SIGNALS:
    void currentRowChanged(int row);
    // A person activated the current row (a double click on it).
    void rowActivated();

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void resultChanged();
    void applyColumnWidths();

    ResultModel *model_;
    CellStyler cellStyler_;
    QMap<int, QColor> columnColors_;
};
