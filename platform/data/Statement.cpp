#include "data/Statement.h"

#include "data/Connection.h"
#include "data/DatabaseError.h"
#include "data/FieldText.h"

#include <QSqlError>
#include <QSqlRecord>

Statement::Statement(Connection &connection, const QString &name, QString text, QObject *parent)
    : QObject(parent)
    , connection_(connection)
    , text_(std::move(text))
{
    setObjectName(name);
    connect(&connection, &Connection::sessionEnding, this, &Statement::keepResult);
}

bool Statement::prepareOnSession()
{
    preparedSession_ = -1;
    query_ = QSqlQuery(connection_.database());
    if (!connection_.prepare(query_, text_))
        return false;
    preparedSession_ = connection_.session();
    preparedText_ = text_;
    return true;
}

void Statement::setText(const QString &text)
{
    text_ = text;
}

void Statement::bind(int position, const QVariant &value)
{
    if (values_.size() <= position)
        values_.resize(position + 1);
    values_[position] = value;
}

void Statement::bindAll(const QVariantList &values)
{
    values_ = values;
}

void Statement::open()
{
    run(true);
}

void Statement::execute()
{
    run(false);
}

void Statement::close()
{
    if (!active_)
        return;
    Q_EMIT aboutToChange();
    release();
    Q_EMIT closed();
}

void Statement::release()
{
    const bool wasActive = active_;
    active_ = false;
    rowCount_ = 0;
    keptValues_.clear();
    kept_ = false;
    columnNames_.clear();
    lastName_.clear();
    lastColumn_ = -1;
    // The client's copy of the result goes; the prepared statement stays.
    if (wasActive)
        query_.finish();
}

// One reset for whoever shows the result: it is let go of before the run and
// replaced by the new one (opened), or by none (closed) when the run fails or
// brings none.
void Statement::run(bool forResult)
{
    const bool replacing = active_;
    if (replacing)
        Q_EMIT aboutToChange();
    release();
    lastInsertId_ = 0;
    rowsAffected_ = 0;
    try {
        take(forResult);
    } catch (const DatabaseError &) {
        release();
        if (replacing)
            Q_EMIT closed();
        throw;
    }
    if (active_)
        Q_EMIT opened();
    else if (replacing)
        Q_EMIT closed();
}

namespace
{

// An error of the client library itself, not of the server nor of the
// connection: the client could not take the result in the buffers it sized
// for the statement (or Qt could not fetch a row).
bool clientCouldNotRead(const QString &nativeCode)
{
    bool number = false;
    const int code = nativeCode.toInt(&number);
    return !Connection::isConnectionLost(nativeCode) && (!number || code == 0 || (code >= 2000 && code < 3000));
}

} // namespace

void Statement::take(bool forResult)
{
    if (text_.trimmed().isEmpty())
        throw DatabaseError(QStringLiteral("%1: there is no statement to run").arg(objectName()));
    // A statement prepared before another program changed a table it reads
    // (a column added or dropped) gives a result that the client cannot read
    // in the buffers it sized then. A read has no effect: it is prepared and
    // sent once more. Inside a unit of work it is only prepared anew for the
    // next run: the error may stand for one with which the server ended the
    // unit, and a read sent again would run outside it.
    try {
        sendAndRead(forResult);
    } catch (const DatabaseError &error) {
        if (!forResult || !ranPreparedBefore_ || !clientCouldNotRead(error.nativeCode()))
            throw;
        release();
        // Closing the statement also takes its unread result off the
        // connection, which otherwise refuses every next command.
        query_ = QSqlQuery();
        preparedSession_ = -1;
        if (connection_.inTransaction())
            throw;
        sendAndRead(forResult);
    }
}

void Statement::sendAndRead(bool forResult)
{
    if (!send(forResult, false)) {
        const QSqlError error = query_.lastError();
        // A read whose connection was lost before its answer came is sent
        // once more on a fresh connection: a server restart, a dropped link
        // or a cluster's move to another node between two refreshes then
        // costs the bay no dialog. Writes are never sent twice, nor is
        // anything inside a unit of work, which the server undid with the
        // connection.
        if (!forResult || connection_.inTransaction() || !Connection::isConnectionLost(error.nativeErrorCode()))
            fail(error);
        connection_.statementFailed(error);
        if (!send(forResult, true))
            fail(query_.lastError());
    }
    rowsAffected_ = query_.numRowsAffected();
    if (!forResult) {
        lastInsertId_ = query_.lastInsertId().toLongLong();
        return;
    }
    if (!query_.isSelect())
        return;
    const QSqlRecord record = query_.record();
    columnNames_.reserve(record.count());
    for (int column = 0; column < record.count(); ++column)
        columnNames_.append(record.fieldName(column));
    rowCount_ = qMax(0, query_.size());
    // A value longer than the buffer that the client library sized when the
    // statement was prepared cannot be read (a placeholder alone in the
    // select list has no size then): such a statement fails here, rather than
    // reading as empty later.
    if (rowCount_ > 0 && !query_.seek(0)) {
        const QSqlError error = query_.lastError();
        throw DatabaseError(
            QStringLiteral("%1: %2").arg(objectName(), Connection::errorText(error)), error.nativeErrorCode());
    }
    active_ = true;
}

bool Statement::send(bool forResult, bool afterLoss)
{
    ranPreparedBefore_ = false;
    if (afterLoss)
        connection_.reconnect();
    else
        connection_.ensureConnected();
    const bool preparedBefore = preparedSession_ == connection_.session() && preparedText_ == text_;
    if (!preparedBefore && !prepareOnSession())
        return false;
    ranPreparedBefore_ = preparedBefore;
    query_.setForwardOnly(!forResult);
    for (int position = 0; position < values_.size(); ++position)
        query_.bindValue(position, values_.at(position));
    return connection_.execute(query_, text_);
}

void Statement::fail(const QSqlError &error)
{
    connection_.statementFailed(error);
    throw DatabaseError(Connection::errorText(error), error.nativeErrorCode());
}

// The client library frees a prepared statement's result with its session,
// while grids and stores may still read it (a board's list after another
// statement found the connection lost). The statement is prepared again on
// the next session.
void Statement::keepResult()
{
    if (!active_ || kept_)
        return;
    const int columns = columnCount();
    QVariantList values;
    values.reserve(qsizetype(rowCount_) * columns);
    for (int row = 0; row < rowCount_; ++row) {
        query_.seek(row);
        for (int column = 0; column < columns; ++column)
            values.append(query_.value(column));
    }
    keptValues_ = std::move(values);
    kept_ = true;
    query_.finish();
}

int Statement::column(const QString &name) const
{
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

QVariant Statement::value(int row, int column) const
{
    if (!active_ || row < 0 || row >= rowCount_ || column < 0 || column >= columnNames_.size())
        return {};
    if (kept_)
        return keptValues_.at(qsizetype(row) * columnNames_.size() + column);
    if (query_.at() != row)
        query_.seek(row);
    return query_.value(column);
}

QVariant Statement::value(int row, const QString &name) const
{
    const int index = column(name);
    if (index < 0 && active_)
        throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
    return value(row, index);
}

QString Statement::text(int row, const QString &name) const
{
    return fieldText(value(row, name));
}
