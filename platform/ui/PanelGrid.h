#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QScrollArea>

class DataSource;
class Memo;
class QVBoxLayout;

// A data-aware panel grid: one panel per record of its data source's query,
// a fixed number of panels in view at once and a vertical scroll bar for the
// rest. Each panel is a read-only memo showing one field of its record.
// Focusing or clicking a panel makes its record the query's current one; a
// double-click on a panel or on its memo emits dblClick(). The panels follow
// every data change. Assistive technology reaches the records through the
// memos (their text is the record's field).
class PanelGrid : public QScrollArea
{
    Q_OBJECT

public:
    // `memoName` is the object name every panel's memo carries.
    PanelGrid(DataSource &source, const QString &field, const QString &name, const QString &memoName,
        QWidget *parent = nullptr);

    // Panels visible at once; each panel takes that share of the height.
    void setRowCount(int rows);
    int rowCount() const { return rows_; }
    void setMemoColors(const QColor &color, const QColor &focusColor);
    void setMemoFont(const QFont &font);

    int panelCount() const { return shown_; }
    Memo *memo(int row) const;

Q_SIGNALS:
    void dblClick();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void addPanel();
    void applyPanelHeight();
    void showCurrent();

    DataSource &source_;
    QString field_;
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
};
