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
    reset();
}

void QueryModel::reset()
{
    beginResetModel();
    fieldIndexes_.clear();
    for (const GridColumn &column : std::as_const(columns_))
        fieldIndexes_.append(query_.fieldIndex(column.field));
    endResetModel();
}

int QueryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : query_.recordCount();
}

int QueryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

QString QueryModel::cellText(int row, int column) const
{
    const int field = fieldIndexes_.value(column, -1);
    if (field < 0)
        return {};
    const QVariant value = query_.value(row, field);
    const QString &format = columns_.at(column).displayFormat;
    if (!format.isEmpty() && !value.isNull())
        return formatNumber(value.toDouble(), format);
    return ::fieldText(value);
}

QString QueryModel::fieldText(int row, const QString &field) const
{
    const int index = query_.fieldIndex(field);
    return index < 0 ? QString() : ::fieldText(query_.value(row, index));
}

QVariant QueryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return cellText(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(columns_.at(index.column()).alignment);
    return {};
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < columns_.size()) {
        if (role == Qt::DisplayRole)
            return columns_.at(section).title;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(columns_.at(section).alignment);
        return {};
    }
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section == query_.currentRow() ? QStringLiteral("\u25B6") : QString();
    return {};
}
