#include "data/Query.h"

#include "data/Connection.h"
#include "data/DatabaseError.h"
#include "data/FieldText.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <algorithm>

namespace
{

// The names and tables of a result's columns, read once per opened result.
void readColumns(const QSqlQuery &query, QStringList &names, QStringList &tables)
{
    const QSqlRecord record = query.record();
    names.reserve(record.count());
    tables.reserve(record.count());
    for (int column = 0; column < record.count(); ++column) {
        const QSqlField field = record.field(column);
        names.append(field.name());
        tables.append(field.tableName());
    }
}

} // namespace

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
    columnNames_.clear();
    columnTables_.clear();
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
    lastInsertId_ = 0;
    const QString statement = text();
    if (statement.trimmed().isEmpty())
        throw DatabaseError(QStringLiteral("%1: there is no statement to run").arg(objectName()));

    QSqlQuery query = send(statement, forResult);
    if (!query.isActive()) {
        const QSqlError error = query.lastError();
        // A read whose connection was lost before its answer came is sent
        // once more on a fresh connection: a server restart, a dropped link
        // or a cluster's move to another node between two refreshes then
        // costs the bay no dialog. Writes are
        // never sent twice, nor is anything inside a unit of work, which the
        // server undid with the connection.
        if (!forResult || connection_.inTransaction() || !Connection::isConnectionLost(error.nativeErrorCode()))
            fail(error);
        connection_.statementFailed(error);
        query = send(statement, forResult, true);
        if (!query.isActive())
            fail(query.lastError());
    }
    rowsAffected_ = query.numRowsAffected();
    if (!forResult) {
        lastInsertId_ = query.lastInsertId().toLongLong();
        return;
    }
    if (!query.isSelect())
        return;

    // Before the first row the record carries the columns and no values.
    QStringList names;
    QStringList tables;
    readColumns(query, names, tables);
    for (const QString &field : std::as_const(declaredFields_)) {
        const auto sameName = [&field](const QString &name) {
            return name.size() == field.size() && name.compare(field, Qt::CaseInsensitive) == 0;
        };
        if (std::none_of(names.cbegin(), names.cend(), sameName))
            throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), field));
    }

    result_ = std::move(query);
    columnNames_ = std::move(names);
    columnTables_ = std::move(tables);
    rowCount_ = qMax(0, result_.size());
    active_ = true;
    row_ = 0;
    eof_ = rowCount_ == 0;
    Q_EMIT opened();
}

QSqlQuery Query::send(const QString &statement, bool forResult, bool afterLoss)
{
    // Connecting runs the after-connect step, which may write its own
    // statements into this very query (the board's scratch query does the
    // schema upkeep): the statement the caller wrote is kept aside.
    const QStringList written = lines_;
    if (afterLoss)
        connection_.reconnect();
    else
        connection_.ensureConnected();
    lines_ = written;

    QSqlQuery query(connection_.database());
    query.setForwardOnly(!forResult);
    connection_.traceStatement(statement);
    connection_.execute(query, statement, secrets_);
    return query;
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
    // A name with a dot is a column so named, or else "table.column".
    const auto dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        const QStringView table = QStringView(name).left(dot);
        const QStringView column = QStringView(name).mid(dot + 1);
        for (int i = 0; i < columnNames_.size(); ++i) {
            if (columnNames_.at(i).compare(name, Qt::CaseInsensitive) == 0
                || (columnNames_.at(i).compare(column, Qt::CaseInsensitive) == 0
                    && columnTables_.at(i).compare(table, Qt::CaseInsensitive) == 0))
                return i;
        }
        return -1;
    }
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

QString Query::digits(const QString &value)
{
    // Mostly the value is a number already: it is handed back as it is.
    const auto isDigit = [](QChar unit) { return unit >= QLatin1Char('0') && unit <= QLatin1Char('9'); };
    if (!value.isEmpty() && std::all_of(value.begin(), value.end(), isDigit))
        return value;
    QString kept;
    kept.reserve(value.size());
    for (const QChar unit : value) {
        if (isDigit(unit))
            kept.append(unit);
    }
    return kept.isEmpty() ? QStringLiteral("00000000000") : kept;
}

QString Query::decimal(const QString &value)
{
    QString withPoint = value;
    withPoint.replace(QLatin1Char(','), QLatin1Char('.'));
    return withPoint;
}

QString Query::quoted(const QString &value) const
{
    return connection_.quoted(value);
}

QString Query::quotedSecret(const QString &value)
{
    const QString literal = connection_.quoted(value);
    if (!secrets_.contains(literal))
        secrets_ << literal;
    return literal;
}
