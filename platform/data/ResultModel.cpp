/*
 * Shows a Statement's result as a read-only table over a Rows value copied from the statement at
 * each reset, so the model reads its own copy and not the statement. A run arrives as
 * aboutToChange, then opened or closed, and the two are joined into one model reset. That reset
 * rebuilds the column-to-field map, forgets every cached row text and clears the indicator. Cell
 * texts are built a row at a time and cached by row, while row colours and fonts come from an
 * optional callback.
 */
#include "platform/data/ResultModel.h"

#include "platform/data/FieldText.h"
#include "platform/data/Statement.h"

ResultModel::ResultModel(Statement &statement, QList<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent)
    , statement_(&statement)
    , columns_(std::move(columns))
{
    connect(&statement, &Statement::aboutToChange, this, &ResultModel::beginReset);
    connect(&statement, &Statement::opened, this, &ResultModel::reset);
    connect(&statement, &Statement::closed, this, &ResultModel::reset);
    // A store may go before the views over its results: from then on the
    // model is empty and never reaches the statement again.
    connect(&statement, &QObject::destroyed, this, [this] {
        beginReset();
        statement_ = nullptr;
        reset();
    });
    // Empty until the statement's next run: a result read for an earlier
    // window (the store is the session's) is not this one's.
    for (int column = 0; column < columns_.size(); ++column)
        fieldIndexes_.append(-1);
}

void ResultModel::beginReset()
{
    // Begins the reset before the statement's result changes, so views stop reading the old rows;
    // the flag tells reset() not to begin a second one.
    beginResetModel();
    resetting_ = true;
}

void ResultModel::reset()
{
    // An opened or closed signal with no aboutToChange before it still makes a whole reset. For
    // example, aboutToChange then opened gives one begin and one end, while opened alone both
    // begins and ends here.
    if (!resetting_)
        beginResetModel();
    resetting_ = false;
    texts_.clear();
    // With no statement left, the result becomes the empty Rows, so rowCount is 0 and no field
    // index below is ever used.
    rows_ = statement_ ? statement_->rows() : Rows();
    fieldIndexes_.clear();
    for (const GridColumn &column : std::as_const(columns_))
        fieldIndexes_.append(rows_.column(column.field));
    indicatorRow_ = -1;
    endResetModel();
}

void ResultModel::setIndicatorRow(int row)
{
    const int previous = indicatorRow_;
    // An out-of-range row means no mark. The two headers repaint only when the mark moved: going
    // from 3 to 5 repaints rows 3 and 5, while 3 to 3 repaints none.
    indicatorRow_ = row >= 0 && row < rowCount() ? row : -1;
    for (const int each : { previous, indicatorRow_ }) {
        if (each >= 0 && each < rowCount() && previous != indicatorRow_)
            Q_EMIT headerDataChanged(Qt::Vertical, each, each);
    }
}

int ResultModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : rows_.rowCount();
}

int ResultModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns_.size());
}

ResultModel::RowTexts *ResultModel::rowTexts(int row) const
{
    if (RowTexts *known = texts_.object(row))
        return known;
    auto *texts = new RowTexts;
    texts->cells.reserve(columns_.size());
    for (int column = 0; column < columns_.size(); ++column) {
        const int field = fieldIndexes_.at(column);
        const QVariant value = field < 0 ? QVariant() : rows_.value(row, field);
        const QString &format = columns_.at(column).displayFormat;
        texts->cells.append(
            !format.isEmpty() && !value.isNull() ? formatNumber(value.toDouble(), format) : ::fieldText(value));
    }
    texts_.insert(row, texts);
    return texts;
}

QString ResultModel::cellText(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return rowTexts(row)->cells.at(column);
}

QString ResultModel::fieldText(int row, const QString &field) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const int index = rows_.column(field);
    if (index < 0)
        return {};
    QHash<int, QString> &fields = rowTexts(row)->fields;
    auto known = fields.constFind(index);
    if (known == fields.cend())
        known = fields.insert(index, ::fieldText(rows_.value(row, index)));
    return *known;
}

QVariant ResultModel::fieldValue(int row, const QString &field) const
{
    if (row < 0 || row >= rowCount())
        return {};
    // A missing field gives column -1, which Rows::value answers with a null QVariant.
    return rows_.value(row, rows_.column(field));
}

QVariant ResultModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return cellText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return int(columns_.at(index.column()).alignment);
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
    case Qt::FontRole:
        // Every cell of a row gets the same look, since the callback is asked with the row and the
        // role alone.
        return rowLook_ ? rowLook_(index.row(), role) : QVariant();
    default:
        return {};
    }
}

QVariant ResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < columns_.size()) {
        if (role == Qt::DisplayRole)
            return columns_.at(section).title;
        if (role == Qt::TextAlignmentRole)
            return int(columns_.at(section).alignment);
        return {};
    }
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section == indicatorRow_ ? QStringLiteral("\u25B6") : QString();
    return {};
}
