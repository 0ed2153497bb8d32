/*
 * Runs one statement with placeholders through its Connection and keeps its latest result,
 * signalling around each change for models built on it. The connection is told of the text at
 * construction and on every change of it, releasing the old text first. open and execute go
 * through run, which clears the old result and hands the connection's answer to take. openLater
 * does the same when the answer arrives, and the runs_ counter lets an answer that a later run or
 * a close has overtaken be dropped.
 */
#include "platform/data/Statement.h"

#include "platform/data/Connection.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/FieldText.h"

#include <QPointer>

Statement::Statement(Connection &connection, const QString &name, QString text, QObject *parent)
    : QObject(parent)
    , connection_(connection)
    , text_(std::move(text))
{
    setObjectName(name);
    connection_.remember(text_);
}

void Statement::setText(const QString &text)
{
    // The same text keeps its place with the connection, without a release and a new remember.
    if (text == text_)
        return;
    connection_.release(text_);
    text_ = text;
    connection_.remember(text_);
}

void Statement::bind(int position, const QVariant &value)
{
    // Grows the list as needed: binding position 2 first gives [null, null, value].
    if (values_.size() <= position)
        values_.resize(position + 1);
    values_[position] = value;
}

void Statement::bindAll(const QVariantList &values)
{
    // Replaces every earlier bind, including positions beyond the new list.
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
    // Counted even with no result, so a pending openLater answer is treated as superseded.
    ++runs_;
    if (!active_)
        return;
    Q_EMIT aboutToChange();
    rows_ = Rows();
    active_ = false;
    Q_EMIT closed();
}

// One reset for whoever shows the result: it is let go of before the run and
// replaced by the new one (opened), or by none (closed) when the run fails or
// brings none.
void Statement::run(bool forResult)
{
    ++runs_;
    // runs_ has already moved, so an empty text still supersedes a pending later answer, while the
    // current result stays untouched.
    if (text_.trimmed().isEmpty())
        throw DatabaseError(QStringLiteral("%1: there is no statement to run").arg(objectName()));
    // Decides whether aboutToChange is emitted here or, for a first result, in take.
    const bool replacing = active_;
    if (replacing)
        Q_EMIT aboutToChange();
    rows_ = Rows();
    active_ = false;
    lastInsertId_ = 0;
    rowsAffected_ = 0;
    StatementResult result;
    try {
        result = connection_.execute(text_, values_, forResult);
    } catch (const DatabaseError &) {
        // closed answers the aboutToChange emitted above; with no earlier result nothing was
        // announced, so nothing is emitted.
        if (replacing)
            Q_EMIT closed();
        throw;
    }
    take(result, forResult, replacing);
}

void Statement::take(const StatementResult &result, bool forResult, bool replacing)
{
    // A result counts its rows, e.g. 3 for a three-row read; a change reports the server's
    // affected count.
    rowsAffected_ = result.hasResult ? result.rows.rowCount() : result.rowsAffected;
    // Only a change reports an inserted key.
    lastInsertId_ = forResult ? 0 : result.lastInsertId;
    if (forResult && result.hasResult) {
        // Every new result is announced before it comes, the first one too,
        // so that whoever shows it knows the change is the statement's own.
        if (!replacing)
            Q_EMIT aboutToChange();
        rows_ = result.rows;
        active_ = true;
        Q_EMIT opened();
    } else if (replacing) {
        Q_EMIT closed();
    }
}

void Statement::openLater(
    const std::function<void(const DatabaseError *error)> &then, const std::function<void()> &superseded)
{
    // This request's number, compared when the answer arrives.
    const quint64 run = ++runs_;
    // Kept so cancelLater names this read even if setText changes the text later.
    sentLater_ = text_;
    // The statement may be destroyed before the answer; the callback then does nothing.
    QPointer<Statement> self(this);
    connection_.executeLater(
        text_, values_, [self, run, then, superseded](const StatementResult *result, const DatabaseError *error) {
            if (!self)
                return;
            if (self->runs_ != run) {
                if (superseded)
                    superseded();
                return;
            }
            const bool replacing = self->active_;
            if (replacing)
                Q_EMIT self->aboutToChange();
            self->rows_ = Rows();
            self->active_ = false;
            if (result)
                self->take(*result, true, replacing);
            else if (replacing)
                Q_EMIT self->closed();
            // Runs after the signals, so `then` sees the new result; error is null on success.
            then(error);
        });
}

void Statement::cancelLater()
{
    connection_.cancelLater(sentLater_);
}

QVariant Statement::value(int row, const QString &name) const
{
    const int index = column(name);
    if (index < 0 && active_)
        throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
    return rows_.value(row, index);
}

QString Statement::text(int row, const QString &name) const
{
    return fieldText(value(row, name));
}
