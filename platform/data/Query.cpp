#include "data/Query.h"

#include "data/Connection.h"
#include "data/DatabaseError.h"
#include "data/FieldText.h"

#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>

Query::Query(Connection &connection, const QString &name, QObject *parent)
    : QObject(parent)
    , connection_(connection)
{
    setObjectName(name);
}

void Query::close()
{
    const bool wasActive = active_;
    active_ = false;
    eof_ = true;
    row_ = 0;
    rowCount_ = 0;
    result_ = QSqlQuery();
    columns_.clear();
    columnNames_.clear();
    lastName_.clear();
    lastColumn_ = -1;
    if (wasActive)
        Q_EMIT closed();
}

void Query::clear()
{
    close();
    lines_.clear();
}

void Query::add(const QString &line)
{
    lines_.append(line);
}

QString Query::text() const
{
    return lines_.join(QLatin1Char('\n'));
}

void Query::open()
{
    run(true);
}

void Query::execute()
{
    run(false);
}

void Query::refresh()
{
    run(true);
}

void Query::run(bool forResult)
{
    close();
    // Connecting runs the after-connect step, which may write its own
    // statements into this very query (the board's scratch query does the
    // schema upkeep): the statement the caller wrote is kept aside.
    const QStringList written = lines_;
    connection_.ensureConnected();
    lines_ = written;

    QSqlQuery query(connection_.database());
    query.setForwardOnly(!forResult);
    const QString statement = text();
    connection_.traceStatement(statement);
    if (!query.exec(statement))
        fail(query.lastError());
    rowsAffected_ = query.numRowsAffected();
    if (!forResult || !query.isSelect())
        return;

    // Before the first row the record carries the columns and no values.
    const QSqlRecord record = query.record();
    QStringList names;
    names.reserve(record.count());
    for (int column = 0; column < record.count(); ++column)
        names.append(record.fieldName(column));
    for (const QString &field : std::as_const(declaredFields_)) {
        const auto sameName = [&field](const QString &name) {
            return name.size() == field.size() && name.compare(field, Qt::CaseInsensitive) == 0;
        };
        if (std::none_of(names.cbegin(), names.cend(), sameName))
            throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), field));
    }

    result_ = std::move(query);
    columns_ = record;
    columnNames_ = std::move(names);
    rowCount_ = qMax(0, result_.size());
    active_ = true;
    row_ = 0;
    eof_ = rowCount_ == 0;
    Q_EMIT opened();
}

void Query::fail(const QSqlError &error)
{
    connection_.statementFailed(error);
    throw DatabaseError(Connection::errorText(error), error.nativeErrorCode());
}

void Query::first()
{
    moveTo(0);
}

void Query::next()
{
    if (!active_ || row_ + 1 >= rowCount_) {
        eof_ = true;
        return;
    }
    moveTo(row_ + 1);
}

void Query::moveTo(int row)
{
    if (!active_)
        return;
    eof_ = rowCount_ == 0;
    if (rowCount_ == 0)
        return;
    const int target = qBound(0, row, rowCount_ - 1);
    if (target == row_)
        return;
    row_ = target;
    Q_EMIT scrolled();
}

int Query::fieldCount() const
{
    return int(columnNames_.size());
}

QString Query::fieldName(int column) const
{
    return columnNames_.value(column);
}

int Query::fieldIndex(const QString &name) const
{
    // A name with a dot may also be "table.column"; the record knows the tables.
    if (name.contains(QLatin1Char('.')))
        return columns_.indexOf(name);
    if (lastColumn_ >= 0 && name == lastName_)
        return lastColumn_;
    for (int column = 0; column < columnNames_.size(); ++column) {
        const QString &candidate = columnNames_.at(column);
        if (candidate.size() == name.size() && candidate.compare(name, Qt::CaseInsensitive) == 0) {
            lastName_ = name;
            lastColumn_ = column;
            return column;
        }
    }
    return -1;
}

int Query::requireField(const QString &name) const
{
    const int index = fieldIndex(name);
    if (index >= 0)
        return index;
    if (declaredFields_.contains(name, Qt::CaseInsensitive))
        return -1;
    throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
}

QVariant Query::valueByName(const QString &name) const
{
    const int column = requireField(name);
    if (column < 0 || rowCount_ == 0)
        return {};
    return readCell(row_, column);
}

QString Query::fieldByName(const QString &name) const
{
    return fieldText(valueByName(name));
}

QVariant Query::value(int row, int column) const
{
    if (!active_ || row < 0 || row >= rowCount_)
        return {};
    return readCell(row, column);
}

QVariant Query::readCell(int row, int column) const
{
    if (result_.at() != row)
        result_.seek(row);
    return result_.value(column);
}
