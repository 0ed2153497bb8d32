#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

struct RowsData;

// A statement's result as a value, read in full from the server: its columns'
// names and kinds, and its cells as the client library hands them over in
// text form, one after another in one buffer, each with the offset where it
// ends (a NULL ends where the cell before it ends and is marked). A cell
// becomes a typed value (QVariant) only when it is read, so that a result of
// a hundred thousand rows costs about what the client library's own buffer of
// it would. Copies share the same cells; a result never changes once built.
class Rows
{
public:
    // How a column's text becomes a value.
    enum class Kind : quint8 { Text, Bytes, Integer, BigInteger, Unsigned, Real, Date, DateTime, Time };

    // The result of a statement that brought none: no column, no row.
    Rows();

    int rowCount() const;
    int columnCount() const;
    QString columnName(int column) const;
    Kind columnKind(int column) const;
    // A column by name without regard to case; -1 when the result has none.
    int column(const QString &name) const;

    bool isNull(int row, int column) const;
    // Null outside the rows and columns. INT as int, BIGINT as qlonglong,
    // DECIMAL and floating-point as double, DATE as QDate, DATETIME and
    // TIMESTAMP as QDateTime (a zero date reads as an invalid one), TIME as
    // the server's text, binary strings as QByteArray, other texts as QString.
    QVariant value(int row, int column) const;
    // The cell's bytes as the client library gave them (UTF-8 text).
    QByteArray bytes(int row, int column) const;

    // Built by the session as it reads a result: the columns first, then each
    // row's cells in column order.
    class Builder
    {
    public:
        Builder(QStringList names, QList<Kind> kinds);
        void addCell(const char *data, qsizetype length);
        void addNull();
        Rows finish();

    private:
        std::shared_ptr<RowsData> data_;
    };

private:
    explicit Rows(std::shared_ptr<const RowsData> data);
    std::shared_ptr<const RowsData> d_;
};
