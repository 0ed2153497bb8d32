#pragma once

#include <QAbstractTableModel>
#include <QCache>
#include <QHash>
#include <QList>

class Query;

// One column of a grid over a query: the field it shows, its title, its width
// in pixels (0: the width that the field's display width gives) and optional
// display format for numbers.
struct GridColumn {
    GridColumn(QString field_, QString title_, int width_ = 0, QString displayFormat_ = {},
        Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter, int displayWidth_ = 0)
        : field(std::move(field_))
        , title(std::move(title_))
        , width(width_)
        , displayFormat(std::move(displayFormat_))
        , alignment(alignment_)
        , displayWidth(displayWidth_)
    {
    }

    QString field;
    QString title;
    int width;
    QString displayFormat;
    Qt::Alignment alignment;
    int displayWidth; // characters, used when width is 0
};

// A read-only table model over a query's whole result. Its current row is the
// query's cursor: the model keeps no cursor of its own, and the row header
// marks the current row with "▶".
//
// Cells are read on demand from the result that the client library holds, a
// row at a time, and their texts are kept for the rows read last: a view asks
// for every cell it paints at every repaint, and a draw handler for the fields
// that colour a row, while a result of tens of thousands of rows is mostly
// never looked at. A new result (or none) forgets every text.
class QueryModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    QueryModel(Query &query, QList<GridColumn> columns, QObject *parent = nullptr);

    Query &query() const { return query_; }
    const QList<GridColumn> &columns() const { return columns_; }
    // The query's current row; -1 while its result is empty or closed.
    int currentRow() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The text a cell shows, with the column's display format.
    QString cellText(int row, int column) const;
    // A field of any row, as text.
    QString fieldText(int row, const QString &field) const;

private:
    // The texts of one row: every column's, and the fields asked for by name.
    struct RowTexts {
        QStringList cells;
        QHash<int, QString> fields;
    };

    void reset();
    void moveIndicator();
    RowTexts *rowTexts(int row) const;

    Query &query_;
    QList<GridColumn> columns_;
    QList<int> fieldIndexes_;
    // About twenty screens of rows.
    mutable QCache<int, RowTexts> texts_ { 1024 };
    // The row the indicator was last shown on.
    int indicatorRow_ = -1;
    bool queryGone_ = false;
};
