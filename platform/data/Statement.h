#pragma once

#include <QObject>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

class Connection;

// One statement of a store: its text written once, with a `?` wherever a value
// goes, prepared on the server once per session and executed as often as
// needed with the values bound (numbers as numbers, dates as dates, texts as
// texts). No value is ever pasted into the text. A placeholder stands where
// the statement compares or writes a value: one alone in the select list has
// no type or size when the statement is prepared, and the client library
// cannot read its value back (the statement fails as it opens).
//
// A result is held in full by the client library: its rows are read by index,
// and its values become text only when read. A new execution replaces the
// result, as one change for the item models over it. A result outlives the
// session it came from: when the connection is lost, it is copied out of the
// client library before the session goes.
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
    void open();
    void execute();
    // Lets go of the result (closed).
    void close();

    bool active() const { return active_; }
    qint64 rowsAffected() const { return rowsAffected_; }
    // The key the server gave the row the last insert wrote; 0 when none.
    qint64 lastInsertId() const { return lastInsertId_; }

    int rowCount() const { return active_ ? rowCount_ : 0; }
    int columnCount() const { return int(columnNames_.size()); }
    QString columnName(int column) const { return columnNames_.value(column); }
    // A column by name without regard to case; -1 when the result has none.
    int column(const QString &name) const;
    QVariant value(int row, int column) const;
    // A value by column name; raises a field-not-found error for a name the
    // result lacks. Null outside the rows.
    QVariant value(int row, const QString &name) const;
    // The same as text (NULL reads as empty text; see FieldText.h).
    QString text(int row, const QString &name) const;

Q_SIGNALS:
    // The result is about to go: a run replaces it (opened), or nothing does
    // (closed). Item models over it begin their reset here.
    void aboutToChange();
    // A run brought a result.
    void opened();
    // The result went and none came: closed, or a run that failed or brought
    // none.
    void closed();

private:
    void run(bool forResult);
    // Lets go of the result without telling.
    void release();
    // Sends the statement (once more after a lost connection, for a read) and
    // takes what it brings.
    void take(bool forResult);
    void sendAndRead(bool forResult);
    // Prepares where this session has not seen the text yet, binds and runs.
    bool send(bool forResult, bool afterLoss);
    [[noreturn]] void fail(const QSqlError &error);
    // Copies the result out of the session that is ending.
    void keepResult();

    bool prepareOnSession();

    Connection &connection_;
    QString text_;
    QVariantList values_;
    mutable QSqlQuery query_;
    // The session and the text the query was prepared for.
    int preparedSession_ = -1;
    QString preparedText_;
    // The last send ran the statement as an earlier run left it prepared,
    // not prepared just now.
    bool ranPreparedBefore_ = false;
    QStringList columnNames_;
    bool active_ = false;
    int rowCount_ = 0;
    // The result's values row after row, once its session has ended.
    QVariantList keptValues_;
    bool kept_ = false;
    qint64 rowsAffected_ = 0;
    qint64 lastInsertId_ = 0;
    mutable QString lastName_;
    mutable int lastColumn_ = -1;
};
