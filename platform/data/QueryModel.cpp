/*
 * Shows a Query's result as a read-only table, reading cells through the query on demand and
 * caching their texts a row at a time by row number. The query's opened and closed signals rebuild
 * the column-to-field map and forget every text. The scrolled signal only repaints the row header,
 * since the current row is the query's own cursor. Once the query is destroyed, a flag makes every
 * method answer as for an empty result.
 */
#include "data/QueryModel.h"

#include "data/FieldText.h"
#include "data/Query.h"

QueryModel::QueryModel(Query &query, QList<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent)
    , query_(query)
    , columns_(std::move(columns))
{
    connect(&query, &Query::opened, this, &QueryModel::reset);
    connect(&query, &Query::closed, this, &QueryModel::reset);
    connect(&query, &Query::scrolled, this, &QueryModel::moveIndicator);
    // A window's queries may go before its grids (members before children):
    // from then on the model is empty and never reaches the query again.
    connect(&query, &QObject::destroyed, this, [this] {
        beginResetModel();
        queryGone_ = true;
        texts_.clear();
        fieldIndexes_.clear();
        indicatorRow_ = -1;
        endResetModel();
    });
    reset();
}

// Resolves each column's field to an index in the new result anew, since a new result may order
// its fields differently or lack some. A column whose field is missing keeps -1 and shows the text
// of a null value. The indicator row is read from the query here because the old one belonged to
// the old result.
void QueryModel::reset()
{
    if (queryGone_)
        return;
    beginResetModel();
    texts_.clear();
    fieldIndexes_.clear();
    for (const GridColumn &column : std::as_const(columns_))
        fieldIndexes_.append(query_.fieldIndex(column.field));
    indicatorRow_ = currentRow();
    endResetModel();
}

int QueryModel::currentRow() const
{
    return !queryGone_ && query_.recordCount() > 0 ? query_.currentRow() : -1;
}

// The indicator leaves the row it was shown on and comes to the current one.
void QueryModel::moveIndicator()
{
    // Both rows' headers are refreshed, the one that lost the arrow and the one that gained it;
    // rows outside the result, such as -1 for none, are skipped.
    const int previous = indicatorRow_;
    indicatorRow_ = currentRow();
    for (const int row : { previous, indicatorRow_ }) {
        if (row >= 0 && row < rowCount())
            Q_EMIT headerDataChanged(Qt::Vertical, row, row);
    }
}

int QueryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || queryGone_ ? 0 : query_.recordCount();
}

int QueryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QueryModel::RowTexts *QueryModel::rowTexts(int row) const
{
    // The cache owns every RowTexts it holds and drops the least recently used past 1024 rows, so
    // the returned pointer is used at once and never kept.
    if (RowTexts *known = texts_.object(row))
        return known;
    auto *texts = new RowTexts;
    texts->cells.reserve(columns_.size());
    for (int column = 0; column < columns_.size(); ++column) {
        const int field = fieldIndexes_.at(column);
        const QVariant value = field < 0 ? QVariant() : query_.value(row, field);
        const QString &format = columns_.at(column).displayFormat;
        // A display format applies only to a non-null value, read as a double, so a column
        // formatted for numbers still shows a NULL as fieldText gives it.
        texts->cells.append(
            !format.isEmpty() && !value.isNull() ? formatNumber(value.toDouble(), format) : ::fieldText(value));
    }
    texts_.insert(row, texts);
    return texts;
}

QString QueryModel::cellText(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return rowTexts(row)->cells.at(column);
}

QString QueryModel::fieldText(int row, const QString &field) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const int index = query_.fieldIndex(field);
    if (index < 0)
        return {};
    QHash<int, QString> &fields = rowTexts(row)->fields;
    auto known = fields.constFind(index);
    if (known == fields.cend())
        known = fields.insert(index, ::fieldText(query_.value(row, index)));
    return *known;
}

QVariant QueryModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return cellText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return int(columns_.at(index.column()).alignment);
    default:
        return {};
    }
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < columns_.size()) {
        if (role == Qt::DisplayRole)
            return columns_.at(section).title;
        if (role == Qt::TextAlignmentRole)
            return int(columns_.at(section).alignment);
        return {};
    }
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section == currentRow() ? QStringLiteral("\u25B6") : QString();
    return {};
}
