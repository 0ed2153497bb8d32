/*
 * Wraps one client-library session for the benchmark: a step's statements become a Replay once,
 * and the replay is then run many times, with every row fetched and every cell touched so that
 * reading results is part of the measured work. prepared() keeps one server statement per distinct
 * text in a Kept map, either the client's own prepared_ or a map local to prepareAfresh. Each
 * Prepared holds result bindings built from its metadata and reused on every fetch. Each Round
 * holds parameter bindings that point into its own Value storage. rows, send and query serve the
 * benchmark's own text statements.
 */
#include "lab/bench/RawClient.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QTime>
#include <algorithm>
#include <mysql.h>
#include <stdexcept>

namespace
{

// Raises with the statement's own error followed by the SQL text, so a failure names the text that
// broke.
[[noreturn]] void fail(MYSQL_STMT *statement, const QString &text)
{
    throw std::runtime_error(
        QStringLiteral("%1: %2").arg(QString::fromUtf8(mysql_stmt_error(statement)), text).toStdString());
}

// A column's cell as the bare client reads it: numbers and dates in their
// own types, everything else as text into a buffer of the column's size.
struct Cell {
    // The result binding points into this vector, so it is sized once by bindCell and not resized
    // afterwards.
    std::vector<char> buffer;
    // Receives the value's full length even when a text is cut, and run() adds it to its tally.
    unsigned long length = 0;
    my_bool isNull = 0;
    my_bool error = 0;
};

// Chooses the buffer type and size from the column's declared type, then points the bind at the
// cell's fields.
void bindCell(MYSQL_BIND &bind, Cell &cell, const MYSQL_FIELD &field)
{
    switch (field.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
        // Every integer width, YEAR included, is fetched as a 64-bit value, so one buffer size
        // covers them all; signedness follows the column's flag.
        bind.buffer_type = MYSQL_TYPE_LONGLONG;
        bind.is_unsigned = (field.flags & UNSIGNED_FLAG) != 0;
        cell.buffer.resize(sizeof(long long));
        break;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
        bind.buffer_type = MYSQL_TYPE_DOUBLE;
        cell.buffer.resize(sizeof(double));
        break;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_TIME:
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        bind.buffer_type = field.type;
        cell.buffer.resize(sizeof(MYSQL_TIME));
        break;
    default:
        // A longer text than the workshop holds is cut; its length is still
        // read.
        bind.buffer_type = MYSQL_TYPE_STRING;
        // The text buffer is capped at 65536 bytes plus one. For example, a column of length 200
        // gets 201 bytes, and a longer column gets 65537, with longer values fetched as
        // MYSQL_DATA_TRUNCATED, which run() accepts.
        cell.buffer.resize(std::min<unsigned long>(field.length, 65536) + 1);
        break;
    }
    bind.buffer = cell.buffer.data();
    bind.buffer_length = static_cast<unsigned long>(cell.buffer.size());
    bind.length = &cell.length;
    bind.is_null = &cell.isNull;
    bind.error = &cell.error;
}

// A bound value in the client library's terms, typed as the program's
// connection binds it: whole numbers and truth values as LONGLONG (unsigned
// ones marked so), decimals as DOUBLE, dates and times as such, bytes as BLOB,
// a null as NULL, everything else as text.
struct Value {
    // Only the member that matches the bound type is used; the bind points into this Value, so the
    // Value must live as long as the bind does.
    long long integer = 0;
    double real = 0;
    MYSQL_TIME time {};
    QByteArray bytes;
};

// An invalid date or time leaves its fields at zero from the value-initialized MYSQL_TIME. For
// example, a QTime alone binds a zero date with its hour, minute and second.
void bindMoment(MYSQL_BIND &bind, Value &value, const QDate &date, const QTime &time, enum_field_types type,
    enum_mysql_timestamp_type timeType)
{
    if (date.isValid()) {
        value.time.year = unsigned(date.year());
        value.time.month = unsigned(date.month());
        value.time.day = unsigned(date.day());
    }
    if (time.isValid()) {
        value.time.hour = unsigned(time.hour());
        value.time.minute = unsigned(time.minute());
        value.time.second = unsigned(time.second());
        // Milliseconds become microseconds: 250 ms gives a second_part of 250000.
        value.time.second_part = static_cast<unsigned long>(time.msec()) * 1000;
    }
    value.time.time_type = timeType;
    bind.buffer_type = type;
    bind.buffer = &value.time;
    bind.buffer_length = sizeof(MYSQL_TIME);
}

void bindValue(MYSQL_BIND &bind, Value &value, const QVariant &variant)
{
    // An invalid or null QVariant of any type binds as SQL NULL, with no buffer.
    if (!variant.isValid() || variant.isNull()) {
        bind.buffer_type = MYSQL_TYPE_NULL;
        return;
    }
    switch (variant.userType()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        value.integer = variant.toLongLong();
        bind.buffer_type = MYSQL_TYPE_LONGLONG;
        bind.buffer = &value.integer;
        bind.buffer_length = sizeof(long long);
        break;
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        // Unsigned values are stored bit for bit in the signed slot with is_unsigned set, so a
        // value above LLONG_MAX keeps its meaning.
        value.integer = static_cast<long long>(variant.toULongLong());
        bind.buffer_type = MYSQL_TYPE_LONGLONG;
        bind.is_unsigned = 1;
        bind.buffer = &value.integer;
        bind.buffer_length = sizeof(long long);
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        value.real = variant.toDouble();
        bind.buffer_type = MYSQL_TYPE_DOUBLE;
        bind.buffer = &value.real;
        bind.buffer_length = sizeof(double);
        break;
    case QMetaType::QDate:
        bindMoment(bind, value, variant.toDate(), QTime(), MYSQL_TYPE_DATE, MYSQL_TIMESTAMP_DATE);
        break;
    case QMetaType::QTime:
        bindMoment(bind, value, QDate(), variant.toTime(), MYSQL_TYPE_TIME, MYSQL_TIMESTAMP_TIME);
        break;
    case QMetaType::QDateTime: {
        const QDateTime moment = variant.toDateTime();
        bindMoment(bind, value, moment.date(), moment.time(), MYSQL_TYPE_DATETIME, MYSQL_TIMESTAMP_DATETIME);
        break;
    }
    case QMetaType::QByteArray:
        value.bytes = variant.toByteArray();
        bind.buffer_type = MYSQL_TYPE_BLOB;
        // The bind points at the QByteArray's data, so bytes must stay unchanged until execution.
        bind.buffer = value.bytes.data();
        bind.buffer_length = static_cast<unsigned long>(value.bytes.size());
        break;
    default:
        // Anything else, QString included, is sent as UTF-8 text.
        value.bytes = variant.toString().toUtf8();
        bind.buffer_type = MYSQL_TYPE_STRING;
        bind.buffer = value.bytes.data();
        bind.buffer_length = static_cast<unsigned long>(value.bytes.size());
        break;
    }
}

} // namespace

// A prepared text, kept on the session with the bindings of its result's
// columns.
struct RawClient::Prepared {
    // Shared between the kept map and the rounds that use it, and closed when the last holder
    // releases it.
    MYSQL_STMT *statement = nullptr;
    QString text;
    // One Cell and one MYSQL_BIND per result column, at the same index; both stay empty for a
    // statement with no result set.
    std::vector<Cell> cells;
    std::vector<MYSQL_BIND> columns;

    ~Prepared()
    {
        if (statement)
            mysql_stmt_close(statement);
    }
};

struct RawClient::Replay::Round {
    SentStatement::Kind kind = SentStatement::Kind::Text;
    QByteArray text;
    // Keeps the statement open for as long as the replay lives, even after the local map in
    // prepareAfresh is gone.
    std::shared_ptr<Prepared> prepared;
    std::vector<Value> values;
    // Parameter bindings point into values; make sizes both vectors once and leaves them unchanged
    // afterwards.
    std::vector<MYSQL_BIND> binds;
};

// These are defined here, where Round is complete, because destroying a unique_ptr<Round> needs
// the full type.
RawClient::Replay::Replay() = default;
RawClient::Replay::~Replay() = default;
RawClient::Replay::Replay(Replay &&) noexcept = default;
RawClient::Replay &RawClient::Replay::operator=(Replay &&) noexcept = default;

RawClient::RawClient(const ConnectionSettings &settings)
    : mysql_(mysql_init(nullptr))
{
    if (!mysql_)
        throw std::runtime_error("the client library cannot start a session");
    // The character set is set before connecting, so the session starts in utf8mb4.
    mysql_optionsv(mysql_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // The paths are held in locals that live until mysql_real_connect, so the pointers given to
    // the options remain valid.
    const QByteArray ca = QDir::toNativeSeparators(settings.tls.ca).toLocal8Bit();
    const QByteArray cert = QDir::toNativeSeparators(settings.tls.cert).toLocal8Bit();
    const QByteArray key = QDir::toNativeSeparators(settings.tls.key).toLocal8Bit();
    if (settings.tls.enabled()) {
        const my_bool on = 1;
        mysql_optionsv(mysql_, MYSQL_OPT_SSL_CA, ca.constData());
        // A client certificate and key are passed only when a certificate path is given; otherwise
        // TLS uses the authority alone.
        if (!cert.isEmpty()) {
            mysql_optionsv(mysql_, MYSQL_OPT_SSL_CERT, cert.constData());
            mysql_optionsv(mysql_, MYSQL_OPT_SSL_KEY, key.constData());
        }
        mysql_optionsv(mysql_, MYSQL_OPT_SSL_ENFORCE, &on);
        mysql_optionsv(mysql_, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
    }
    const QByteArray host = settings.host.toUtf8();
    const QByteArray user = settings.user.toUtf8();
    const QByteArray password = settings.password.toUtf8();
    const QByteArray database = settings.database.toUtf8();
    // An empty host or database is passed as null so the library falls back to its defaults; no
    // socket and no flags are given.
    if (!mysql_real_connect(mysql_, host.isEmpty() ? nullptr : host.constData(), user.constData(), password.constData(),
            database.isEmpty() ? nullptr : database.constData(), unsigned(settings.port), nullptr, 0)) {
        const std::string error = QStringLiteral("the bare client cannot connect to %1:%2: %3")
                                      .arg(settings.host)
                                      .arg(settings.port)
                                      .arg(QString::fromUtf8(mysql_error(mysql_)))
                                      .toStdString();
        // The message is built first because it reads mysql_error from the handle, and the handle
        // is then closed here because a throwing constructor never runs the destructor.
        mysql_close(mysql_);
        throw std::runtime_error(error);
    }
}

RawClient::~RawClient()
{
    // Kept statements are closed while the session is still open; this is why a replay holding its
    // own statements has to be dropped first.
    prepared_.clear();
    mysql_close(mysql_);
}

std::shared_ptr<RawClient::Prepared> RawClient::prepared(const QString &text, Kept &kept)
{
    // A text already in this map is reused with no round trip to the server. The key is the exact
    // text, so two texts that differ only in spacing are prepared twice.
    if (const std::shared_ptr<Prepared> found = kept.value(text))
        return found;
    auto made = std::make_shared<Prepared>();
    made->text = text;
    made->statement = mysql_stmt_init(mysql_);
    if (!made->statement)
        throw std::runtime_error(mysql_error(mysql_));
    const QByteArray utf8 = text.toUtf8();
    // On failure the new Prepared is destroyed during unwinding, which closes its statement, and
    // it never enters the map.
    if (mysql_stmt_prepare(made->statement, utf8.constData(), static_cast<unsigned long>(utf8.size())) != 0)
        fail(made->statement, text);
    // Statements without a result set return null metadata and keep their columns empty, which
    // run() uses to skip fetching.
    if (MYSQL_RES *metadata = mysql_stmt_result_metadata(made->statement)) {
        const unsigned count = mysql_num_fields(metadata);
        const MYSQL_FIELD *fields = mysql_fetch_fields(metadata);
        // Both vectors are sized before binding, so the pointers bindCell stores stay valid.
        made->cells.resize(count);
        made->columns.resize(count);
        for (unsigned i = 0; i < count; ++i)
            bindCell(made->columns[i], made->cells[i], fields[i]);
        mysql_free_result(metadata);
    }
    kept.insert(text, made);
    return made;
}

RawClient::Replay RawClient::prepare(const QList<SentStatement> &statements)
{
    return make(statements, prepared_);
}

RawClient::Replay RawClient::prepareAfresh(const QList<SentStatement> &statements)
{
    // This map is local to the call, so the statements prepared here are held only by the replay's
    // rounds and close when the replay is destroyed.
    Kept own;
    return make(statements, own);
}

RawClient::Replay RawClient::make(const QList<SentStatement> &statements, Kept &kept)
{
    Replay replay;
    for (const SentStatement &sent : statements) {
        auto round = std::make_unique<Replay::Round>();
        round->kind = sent.kind;
        round->text = sent.text.toUtf8();
        if (sent.kind == SentStatement::Kind::Prepared) {
            round->prepared = prepared(sent.text, kept);
            // The number of values must match the placeholders. For example, a text with three '?'
            // and two values raises before anything is sent.
            if (mysql_stmt_param_count(round->prepared->statement) != static_cast<unsigned long>(sent.values.size()))
                throw std::runtime_error(
                    QStringLiteral("%1 values for: %2").arg(sent.values.size()).arg(sent.text).toStdString());
            round->values.resize(size_t(sent.values.size()));
            round->binds.resize(size_t(sent.values.size()));
            for (qsizetype i = 0; i < sent.values.size(); ++i)
                bindValue(round->binds[size_t(i)], round->values[size_t(i)], sent.values.at(i));
        }
        replay.rounds_.push_back(std::move(round));
    }
    return replay;
}

void RawClient::run(const Replay &replay)
{
    // The volatile tally reads each cell's length and null flag after each fetch, so the reading
    // of results cannot be dropped as unused work.
    volatile unsigned long touched = 0;
    for (const auto &round : replay.rounds_) {
        if (round->kind == SentStatement::Kind::Text) {
            query(round->text);
            continue;
        }
        Prepared &prepared = *round->prepared;
        MYSQL_STMT *statement = prepared.statement;
        // Parameters are bound on every run because several rounds may share one statement with
        // different values.
        if (!round->binds.empty() && mysql_stmt_bind_param(statement, round->binds.data()) != 0)
            fail(statement, prepared.text);
        if (mysql_stmt_execute(statement) != 0)
            fail(statement, prepared.text);
        if (prepared.columns.empty())
            continue;
        // The result is bound and then stored on the client side in full before rows are fetched.
        if (mysql_stmt_bind_result(statement, prepared.columns.data()) != 0 || mysql_stmt_store_result(statement) != 0)
            fail(statement, prepared.text);
        for (;;) {
            const int fetched = mysql_stmt_fetch(statement);
            if (fetched == MYSQL_NO_DATA)
                break;
            // A truncated fetch is accepted, because bindCell caps the text buffers.
            if (fetched != 0 && fetched != MYSQL_DATA_TRUNCATED)
                fail(statement, prepared.text);
            for (const Cell &cell : prepared.cells)
                touched = touched + cell.length + static_cast<unsigned long>(cell.isNull);
        }
        // Freeing the stored result lets a later round execute the same statement again.
        mysql_stmt_free_result(statement);
    }
}

// Returns the number of rows fetched, or the affected-row count when mysql_store_result gives no
// result.
qint64 RawClient::query(const QByteArray &text)
{
    if (mysql_real_query(mysql_, text.constData(), static_cast<unsigned long>(text.size())) != 0)
        throw std::runtime_error(mysql_error(mysql_) + std::string(": ") + text.toStdString());
    MYSQL_RES *result = mysql_store_result(mysql_);
    if (!result)
        return static_cast<qint64>(mysql_affected_rows(mysql_));
    const unsigned columns = mysql_num_fields(result);
    qint64 rows = 0;
    volatile unsigned long touched = 0;
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
        const unsigned long *lengths = mysql_fetch_lengths(result);
        for (unsigned i = 0; i < columns; ++i)
            touched = touched + lengths[i] + (row[i] ? 1 : 0);
        ++rows;
    }
    mysql_free_result(result);
    return rows;
}

void RawClient::send(const QString &statement)
{
    // The count from query is discarded.
    query(statement.toUtf8());
}

// A NULL cell becomes a null QString, distinct from an empty one, and a statement with no result
// set gives an empty list.
QList<QStringList> RawClient::rows(const QString &statement)
{
    const QByteArray text = statement.toUtf8();
    if (mysql_real_query(mysql_, text.constData(), static_cast<unsigned long>(text.size())) != 0)
        throw std::runtime_error(mysql_error(mysql_) + std::string(": ") + text.toStdString());
    QList<QStringList> rows;
    MYSQL_RES *result = mysql_store_result(mysql_);
    if (!result)
        return rows;
    const unsigned columns = mysql_num_fields(result);
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
        const unsigned long *lengths = mysql_fetch_lengths(result);
        QStringList cells;
        for (unsigned i = 0; i < columns; ++i)
            cells << (row[i] ? QString::fromUtf8(row[i], qsizetype(lengths[i])) : QString());
        rows << cells;
    }
    mysql_free_result(result);
    return rows;
}

qint64 RawClient::sessionId() const
{
    // This is the connection id the server assigned, the same number SessionLog filters on as
    // thread_id.
    return static_cast<qint64>(mysql_thread_id(mysql_));
}
