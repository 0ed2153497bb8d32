#pragma once

#include "platform/data/Rows.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QHash>
#include <QList>
#include <functional>

class Statement;

// One column of a grid over a result: the field it shows, its title, its width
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

// A read-only table model over a statement's whole result: empty at first, it
// holds the result (a value) of each run of the statement from then on. It keeps no cursor: the row a window stands
// on is the view's, and the model marks it in the row header with "▶" when
// told.
//
// Cells become text on demand, a row at a time, and their texts are kept for
// the rows read last: a view asks
// for every cell it paints at every repaint, and a delegate for the fields
// that colour a row, while a result of tens of thousands of rows is mostly
// never looked at. A new result (or none) forgets every text; a run of the
// statement is one reset, from the result before to the one it brought.
class ResultModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    ResultModel(Statement &statement, QList<GridColumn> columns, QObject *parent = nullptr);

    const QList<GridColumn> &columns() const { return columns_; }

    // How a row looks where a rule decides it (a request's status, a service
    // among products): what data() gives under Qt::BackgroundRole,
    // Qt::ForegroundRole and Qt::FontRole for every cell of the row; an
    // invalid value leaves the grid's own.
    using RowLook = std::function<QVariant(int row, int role)>;
    void setRowLook(RowLook look) { rowLook_ = std::move(look); }

    // The row the row header marks; -1 for none.
    void setIndicatorRow(int row);
    int indicatorRow() const { return indicatorRow_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The text a cell shows, with the column's display format.
    QString cellText(int row, int column) const;
    // A field of any row, shown or not, as text; empty outside the rows or for
    // a field the result lacks.
    QString fieldText(int row, const QString &field) const;
    // The same as the database gave it.
    QVariant fieldValue(int row, const QString &field) const;

private:
    // The texts of one row: every column's, and the fields asked for by name.
    struct RowTexts {
        QStringList cells;
        QHash<int, QString> fields;
    };

    void beginReset();
    // Takes the statement's new result, or its having none.
    void reset();
    RowTexts *rowTexts(int row) const;

    Statement *statement_;
    Rows rows_;
    QList<GridColumn> columns_;
    QList<int> fieldIndexes_;
    // About twenty screens of rows.
    mutable QCache<int, RowTexts> texts_ { 1024 };
    int indicatorRow_ = -1;
    // Between the statement's aboutToChange and its new result (or none).
    bool resetting_ = false;
    RowLook rowLook_;
};
