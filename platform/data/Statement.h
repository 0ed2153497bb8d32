#pragma once

#include "platform/data/Rows.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>

class Connection;
class DatabaseError;
struct StatementResult;

// One statement of a store: its text written once, with a `?` wherever a value
// goes, prepared on the server once per session (the session keeps it by its
// text, whichever store or window runs it) and executed as often as needed
// with the values bound (numbers as numbers, dates as dates, texts as texts).
// No value is ever pasted into the text.
//
// A run's result is a value (Rows), read in full before the run returns; a new
// run replaces it, as one change for whoever shows it.
class Statement : public QObject
{
    Q_OBJECT

public:
    Statement(Connection &connection, const QString &name, QString text, QObject *parent = nullptr);

    Connection &connection() const { return connection_; }
    const QString &text() const { return text_; }
    // A text that depends on values the program holds as integers (a list of
    // order numbers): prepared again when it changes.
    void setText(const QString &text);
    // A statement's lines as one text, joined with line breaks.
    static QString lines(const QStringList &lines) { return lines.join(QLatin1Char('\n')); }

    // The value of the placeholder at `position` (0-based) for the next run.
    void bind(int position, const QVariant &value);
    // All values at once, in the order of the placeholders.
    void bindAll(const QVariantList &values);

    // Runs for a result (a read that found the connection gone is sent once
    // more on a fresh one, unless inside a unit of work) or for a change.
    // Raise DatabaseError.
    void open();
    void execute();
    // Runs for a result without holding anybody's input (see
    // Connection::executeLater). When the answer comes, it replaces the
    // result and `then` runs, with the error or null; unless the statement
    // was run or closed again since it was asked for: the answer is then
    // dropped, and `superseded` runs instead. Neither may throw.
    void openLater(
        const std::function<void(const DatabaseError *error)> &then, const std::function<void()> &superseded = {});
    // Stops the last read sent later where the server still runs it
    // (Connection::cancelLater): its `then` gets the server's error.
    void cancelLater();
    // Lets go of the result (closed).
    void close();

    bool active() const { return active_; }
    qint64 rowsAffected() const { return rowsAffected_; }
    // The key the server gave the row the last insert wrote; 0 when none.
    qint64 lastInsertId() const { return lastInsertId_; }

    // The last result, empty when none.
    const Rows &rows() const { return rows_; }
    int rowCount() const { return rows_.rowCount(); }
    int columnCount() const { return rows_.columnCount(); }
    QString columnName(int column) const { return rows_.columnName(column); }
    // A column by name without regard to case; -1 when the result has none.
    int column(const QString &name) const { return rows_.column(name); }
    QVariant value(int row, int column) const { return rows_.value(row, column); }
    // A value by column name; raises a field-not-found error for a name the
    // result lacks. Null outside the rows.
    QVariant value(int row, const QString &name) const;
    // The same as text (NULL reads as empty text; see FieldText.h).
    QString text(int row, const QString &name) const;

Q_SIGNALS:
    // The result is about to change: a run brings one (opened), or the one
    // there goes and none comes (closed). Item models over it begin their
    // reset here.
    void aboutToChange();
    // A run brought a result.
    void opened();
    // The result went and none came: closed, or a run that failed or brought
    // none.
    void closed();

private:
    void run(bool forResult);
    void take(const StatementResult &result, bool forResult, bool replacing);

    Connection &connection_;
    QString text_;
    // The text of the last read sent later.
    QString sentLater_;
    QVariantList values_;
    Rows rows_;
    bool active_ = false;
    qint64 rowsAffected_ = 0;
    qint64 lastInsertId_ = 0;
    // Counts the runs asked for, so that a late answer to an earlier one is
    // dropped.
    quint64 runs_ = 0;
};
