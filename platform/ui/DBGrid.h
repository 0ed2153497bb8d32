#pragma once

#include "data/QueryModel.h"
#include "ui/ShapedTextCache.h"

#include <QColor>
#include <QFont>
#include <QFrame>
#include <functional>

class DataSource;
class QScrollBar;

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
// whose right edges drag to resize the columns, a record indicator at the
// left, lines between columns, whole-row selection that stays visible without
// focus. Its current row is the query's cursor: moving one moves the other.
// Tab moves between columns inside the grid.
//
// The grid draws itself: rows are read from the query only for the cells on
// screen, and the only child widgets are the scroll bars, made when a result
// first needs them. The windows that show a grid are built at every opening.
class DBGrid : public QFrame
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
    int columnWidth(int column) const { return widths_.value(column); }
    void setColumnWidth(int column, int width);

    // The query's current row; -1 when the result is empty or closed.
    int currentRow() const;
    // Where a cell is drawn, in the grid's coordinates; empty when it is
    // scrolled out of sight.
    QRect cellRect(int row, int column) const;
    // The style a cell is drawn with, after the draw handler.
    CellStyle cellStyle(int row, int column) const;

Q_SIGNALS:
    void dblClick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void resultChanged();
    void followCursor();
    void applyColumnWidths();
    void layoutScrollBars();
    QScrollBar *scrollBar(Qt::Orientation orientation);
    void moveCursorBy(int rows);
    void moveColumnBy(int columns);
    void scrollToRow(int row);
    void scrollToColumn(int column);
    int rowAt(int y) const;
    int columnEdgeAt(int x) const;
    int columnLeft(int column) const;
    int topRow() const;
    int leftOffset() const;
    int visibleRows() const;
    QRect dataArea() const;
    void paintTitles(QPainter &painter) const;
    void paintIndicator(QPainter &painter) const;
    void paintCells(QPainter &painter, const QRect &exposed);

    DataSource &source_;
    QueryModel *model_;
    DrawColumnCell drawColumnCell_;
    QMap<int, QColor> columnColors_;
    QList<int> widths_;
    QScrollBar *vertical_ = nullptr;
    QScrollBar *horizontal_ = nullptr;
    int rowHeight_ = 0;
    int currentColumn_ = 0;
    int resizing_ = -1;
    int resizeGrip_ = 0;
    // About four screens of cells per font.
    ShapedTextCache texts_ { 2048 };
};
