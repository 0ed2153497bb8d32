/*
 * Stores a result's cells as one byte buffer plus one end offset per cell, row after row, with a
 * NULL flagged in the top bit of its offset. A Builder appends the cells and hands the shared data
 * to a Rows, which decodes a cell's bytes by its column's kind only when asked.
 */
#include "platform/data/Rows.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

// The top bit of a cell's end marks a NULL.
constexpr quint32 nullMark = 0x80000000u;

struct RowsData {
    QStringList names;
    QList<Rows::Kind> kinds;
    QByteArray cells;
    QList<quint32> ends;
};

namespace
{

const RowsData &emptyRows()
{
    static const RowsData empty;
    return empty;
}

} // namespace

// The shared empty data has a deleter that does nothing, so no Rows ever frees the static.
Rows::Rows()
    : d_(std::shared_ptr<const RowsData>(&emptyRows(), [](const RowsData *) {}))
{
}

Rows::Rows(std::shared_ptr<const RowsData> data)
    : d_(std::move(data))
{
}

int Rows::columnCount() const
{
    return int(d_->names.size());
}

int Rows::rowCount() const
{
    // Every row has one end per column: 3 columns and 6 ends give 2 rows.
    return d_->names.isEmpty() ? 0 : int(d_->ends.size() / d_->names.size());
}

QString Rows::columnName(int column) const
{
    return d_->names.value(column);
}

Rows::Kind Rows::columnKind(int column) const
{
    return d_->kinds.value(column, Kind::Text);
}

int Rows::column(const QString &name) const
{
    for (int column = 0; column < d_->names.size(); ++column) {
        const QString &candidate = d_->names.at(column);
        if (candidate.size() == name.size() && candidate.compare(name, Qt::CaseInsensitive) == 0)
            return column;
    }
    return -1;
}

bool Rows::isNull(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return true;
    return (d_->ends.at(qsizetype(row) * d_->names.size() + column) & nullMark) != 0;
}

QByteArray Rows::bytes(int row, int column) const
{
    if (isNull(row, column))
        return {};
    const qsizetype cell = qsizetype(row) * d_->names.size() + column;
    // A NULL's end is the buffer's length at that point with the mark added, so masking it yields
    // where the next cell begins. Cells "ab", NULL, "c" give ends 2, 2|mark, 3, and the third cell
    // spans 2 to 3.
    const quint32 begin = cell == 0 ? 0 : d_->ends.at(cell - 1) & ~nullMark;
    const quint32 end = d_->ends.at(cell);
    return QByteArray::fromRawData(d_->cells.constData() + begin, end - begin);
}

QVariant Rows::value(int row, int column) const
{
    if (isNull(row, column))
        return {};
    const QByteArray cell = bytes(row, column);
    switch (columnKind(column)) {
    case Kind::Integer:
        return cell.toInt();
    case Kind::BigInteger:
        return cell.toLongLong();
    case Kind::Unsigned:
        return cell.toULongLong();
    case Kind::Real:
        return cell.toDouble();
    case Kind::Date:
        return QDate::fromString(QString::fromLatin1(cell), Qt::ISODate);
    case Kind::DateTime:
        // Only the first 19 characters are parsed, so fractional seconds are dropped.
        return QDateTime::fromString(QString::fromLatin1(cell.left(19)), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case Kind::Bytes:
        // A deep copy, so the value does not point into this result's shared buffer.
        return QByteArray(cell.constData(), cell.size());
    case Kind::Time:
    case Kind::Text:
        break;
    }
    return QString::fromUtf8(cell);
}

Rows::Builder::Builder(QStringList names, QList<Kind> kinds)
    : data_(std::make_shared<RowsData>())
{
    data_->names = std::move(names);
    data_->kinds = std::move(kinds);
}

void Rows::Builder::addCell(const char *data, qsizetype length)
{
    data_->cells.append(data, length);
    data_->ends.append(quint32(data_->cells.size()));
}

void Rows::Builder::addNull()
{
    data_->ends.append(quint32(data_->cells.size()) | nullMark);
}

Rows Rows::Builder::finish()
{
    data_->cells.squeeze();
    data_->ends.squeeze();
    Rows rows(std::move(data_));
    // The builder lets go of the finished data, so nothing it does later can change the Rows just
    // returned.
    data_ = std::make_shared<RowsData>();
    return rows;
}
