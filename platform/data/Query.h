#pragma once

#include <QObject>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

class Connection;

// A statement query on the program's connection. A statement is written as
// lines (close, clear, add …) and then opened for a result or executed for a
// change; the lines are joined with line breaks. An opened result is held in
// full by the client library: record count, 1-based record number, first,
// next and end of data work on it, and values become text only when read.
class Query : public QObject
{
    Q_OBJECT

public:
    Query(Connection &connection, const QString &name, QObject *parent = nullptr);

    Connection &connection() const { return connection_; }

    // Statement lines.
    void close();
    void clear();
    void add(const QString &line);
    QString text() const;

    // The one door for values into statement lines: every value a statement
    // carries goes in through one of these, never by itself.
    // A number as its digits 0-9, in order; eleven zeros (read as 0) when it
    // has none.
    static QString digits(const QString &value);
    // A decimal number with every comma turned into a point.
    static QString decimal(const QString &value);
    // A text as a single-quoted literal, escaped by the client library for the
    // session's SQL mode and character set; connects when needed.
    QString quoted(const QString &value) const;
    // The same for a secret (a password the statement compares with): the
    // support log masks it in every statement of this query. The statement
    // text itself is the same as quoted() gives.
    QString quotedSecret(const QString &value);
    // A value exactly as a result or the login state holds it, where the
    // statement takes it unfiltered.
    static QString raw(const QString &value) { return value; }

    // Fields that every result of this query must carry; opening a result
    // without one of them fails with a field-not-found error.
    void setDeclaredFields(const QStringList &fields) { declaredFields_ = fields; }
    const QStringList &declaredFields() const { return declaredFields_; }

    void open();
    void execute();
    // Runs the statement again and puts the cursor on the first row.
    void refresh();
    bool active() const { return active_; }
    qint64 rowsAffected() const { return rowsAffected_; }
    // The key the server gave the row the last executed insert wrote; 0 when
    // it gave none.
    qint64 lastInsertId() const { return lastInsertId_; }

    // Cursor over the result. recordCount() is 0 while closed.
    int recordCount() const { return active_ ? rowCount_ : 0; }
    int recNo() const { return active_ && rowCount_ > 0 ? row_ + 1 : 0; }
    bool eof() const { return !active_ || eof_; }
    void first();
    void next();
    // Moves the cursor to a 0-based row of the result.
    void moveTo(int row);
    int currentRow() const { return row_; }

    // Columns, found by name without regard to case. The column list is read
    // once per opened result: lookups happen for every cell a grid draws and
    // every row a handler walks.
    int fieldCount() const;
    QString fieldName(int column) const;
    int fieldIndex(const QString &name) const;
    bool hasField(const QString &name) const { return fieldIndex(name) >= 0; }

    // The current row's value of a column, as text (NULL reads as empty text).
    // A name that is neither in the result nor declared raises a field-not-found
    // error; a declared field of a closed or empty result reads as empty text.
    QString fieldByName(const QString &name) const;
    QVariant valueByName(const QString &name) const;

    // Any row's value, for grids.
    QVariant value(int row, int column) const;

Q_SIGNALS:
    void opened();
    void closed();
    void scrolled();

private:
    void run(bool forResult);
    // Sends the statement, connecting first when needed (after a lost
    // connection, patiently); the query is active when it succeeded.
    QSqlQuery send(const QString &statement, bool forResult, bool afterLoss = false);
    [[noreturn]] void fail(const QSqlError &error);
    int requireField(const QString &name) const;
    QVariant readCell(int row, int column) const;

    Connection &connection_;
    QStringList lines_;
    // The literals quotedSecret() gave.
    QStringList secrets_;
    QStringList declaredFields_;
    mutable QSqlQuery result_;
    QStringList columnNames_;
    QStringList columnTables_;
    // The last name looked up and its column: loops over a result read the
    // same field of every row.
    mutable QString lastName_;
    mutable int lastColumn_ = -1;
    bool active_ = false;
    bool eof_ = true;
    int row_ = 0;
    int rowCount_ = 0;
    qint64 rowsAffected_ = 0;
    qint64 lastInsertId_ = 0;
};
