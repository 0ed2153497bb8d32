#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPersistentModelIndex>
#include <QScrollArea>

class QAbstractItemModel;
class Memo;
class QVBoxLayout;

// A panel grid: one panel per row of an item model, a fixed number of panels
// in view at once and a vertical scroll bar for the rest. Each panel is a
// read-only memo showing one column of its row. Focusing or clicking a panel
// makes its row the current one (currentRowChanged); a double-click on a panel
// or on its memo emits activated(). The panels follow every change of the
// model; a reset puts the current row on the first. Assistive technology
// reaches the rows through the memos (their text is the row's column).
class PanelGrid : public QScrollArea
{
    Q_OBJECT

public:
    // `memoName` is the object name every panel's memo carries.
    PanelGrid(
        QAbstractItemModel &model, int column, const QString &name, const QString &memoName, QWidget *parent = nullptr);

    // Panels visible at once; each panel takes that share of the height.
    void setRowCount(int rows);
    int rowCount() const { return rows_; }
    void setMemoColors(const QColor &color, const QColor &focusColor);
    void setMemoFont(const QFont &font);

    int panelCount() const { return shown_; }
    Memo *memo(int row) const;
    // The row whose memo last had the focus; the first after a reset, -1 when
    // there is none.
    int currentRow() const { return current_; }

Q_SIGNALS:
    void currentRowChanged(int row);
    void activated();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void restart();
    // Shows the model's rows and makes `row` current, inside them.
    void follow(int row);
    void showRows();
    void addPanel();
    void applyPanelHeight();
    void setCurrentRow(int row);

    QAbstractItemModel &model_;
    int modelColumn_;
    QString memoName_;
    int rows_ = 5;
    QColor color_;
    QColor focusColor_;
    QFont memoFont_;
    QVBoxLayout *column_;
    // Every panel made so far; the first shown_ of them show records, the
    // rest wait hidden for a longer result. A hidden panel keeps its text.
    QList<QWidget *> panels_;
    QList<Memo *> memos_;
    QList<QString> texts_;
    int shown_ = 0;
    int current_ = -1;
    QPersistentModelIndex currentIndex_;
};
