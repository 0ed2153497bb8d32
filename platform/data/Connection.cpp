#include "platform/data/Connection.h"

#include "platform/data/ClientOpen.h"
#include "platform/data/QueryCanceller.h"
#include "platform/data/ServerThread.h"
#include "platform/data/ServerWait.h"
#include "platform/data/SupportLog.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTime>
#include <algorithm>
#include <mysql.h>
#include <vector>

namespace
{

// After a lost connection the server is tried again for this long: a proxy
// takes some seconds to notice that the node behind it is gone, and a server
// restarting some more. A statement that found the link silent and the
// reconnect after it thus end within twenty seconds (8 + 12).
constexpr qint64 reconnectPatienceMs = 12000;
// A unit of work that waits on another unit's row lock gives up after this
// and is run again after a pause (runTransaction): a person's action then
// waits on a dead session's locks only until the server ends that session.
constexpr int lockWaitTimeout = 4;
// The terminal's units never wait for a person inside a transaction, so a
// session idle inside one has lost its terminal: the server ends it after
// this and frees the rows it held.
constexpr int idleInUnitTimeout = 15;
// The board's grouped order list selects columns that are not grouped.
const QString withoutFullGroupBy
    = QStringLiteral("sql_mode=replace(replace(replace(@@session.sql_mode, 'ONLY_FULL_GROUP_BY,', ''),"
                     " ',ONLY_FULL_GROUP_BY', ''), 'ONLY_FULL_GROUP_BY', '')");
// A cell's first buffer; a longer value is fetched again in full.
constexpr unsigned long cellBuffer = 256;

QString code(unsigned number)
{
    return QString::number(number);
}

// The error with every text bound to the statement masked: the server quotes
// a value that it refuses ("Incorrect integer value: '…'"), and a bound text
// may be a password.
QString withoutBoundTexts(const QString &error, const QVariantList &values)
{
    QStringList texts;
    for (const QVariant &value : values) {
        if (value.metaType().id() == QMetaType::QString && !value.toString().isEmpty())
            texts << value.toString();
    }
    // The longest first: a text that holds another is masked whole.
    std::sort(texts.begin(), texts.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    QString masked = error;
    for (const QString &text : std::as_const(texts))
        masked.replace(text, QStringLiteral("*****"));
    return masked;
}

Rows::Kind kindOf(const MYSQL_FIELD &field)
{
    const bool isUnsigned = (field.flags & UNSIGNED_FLAG) != 0;
    switch (field.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_YEAR:
        return Rows::Kind::Integer;
    case MYSQL_TYPE_LONG:
        return isUnsigned ? Rows::Kind::BigInteger : Rows::Kind::Integer;
    case MYSQL_TYPE_LONGLONG:
        return isUnsigned ? Rows::Kind::Unsigned : Rows::Kind::BigInteger;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
        return Rows::Kind::Real;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        return Rows::Kind::Date;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return Rows::Kind::DateTime;
    case MYSQL_TYPE_TIME:
        return Rows::Kind::Time;
    case MYSQL_TYPE_BIT:
        return Rows::Kind::Bytes;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_VARCHAR:
        return field.charsetnr == 63 ? Rows::Kind::Bytes : Rows::Kind::Text;
    default:
        return Rows::Kind::Text;
    }
}

Rows::Builder builderFor(MYSQL_RES *meta)
{
    const unsigned count = mysql_num_fields(meta);
    const MYSQL_FIELD *fields = mysql_fetch_fields(meta);
    QStringList names;
    QList<Rows::Kind> kinds;
    for (unsigned column = 0; column < count; ++column) {
        names << QString::fromUtf8(fields[column].name, qsizetype(fields[column].name_length));
        kinds << kindOf(fields[column]);
    }
    return Rows::Builder(names, kinds);
}

// The bound values of one execution, alive until it is done.
class Parameters
{
public:
    explicit Parameters(const QVariantList &values)
        : binds_(size_t(values.size()))
    {
        const size_t count = size_t(values.size());
        texts_.reserve(count);
        numbers_.reserve(count);
        reals_.reserve(count);
        times_.reserve(count);
        for (size_t position = 0; position < count; ++position)
            bind(binds_[position], values.at(qsizetype(position)));
    }

    MYSQL_BIND *binds() { return binds_.data(); }
    unsigned count() const { return unsigned(binds_.size()); }

private:
    void bind(MYSQL_BIND &bind, const QVariant &value)
    {
        bind = MYSQL_BIND {};
        if (!value.isValid() || value.isNull()) {
            bind.buffer_type = MYSQL_TYPE_NULL;
            return;
        }
        switch (value.metaType().id()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::Char:
        case QMetaType::SChar:
            numbers_.push_back(value.toLongLong());
            bind.buffer_type = MYSQL_TYPE_LONGLONG;
            bind.buffer = &numbers_.back();
            return;
        case QMetaType::UInt:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::UShort:
        case QMetaType::UChar:
            numbers_.push_back(qint64(value.toULongLong()));
            bind.buffer_type = MYSQL_TYPE_LONGLONG;
            bind.buffer = &numbers_.back();
            bind.is_unsigned = 1;
            return;
        case QMetaType::Double:
        case QMetaType::Float:
            reals_.push_back(value.toDouble());
            bind.buffer_type = MYSQL_TYPE_DOUBLE;
            bind.buffer = &reals_.back();
            return;
        case QMetaType::QDate:
        case QMetaType::QTime:
        case QMetaType::QDateTime:
            bindTime(bind, value);
            return;
        case QMetaType::QByteArray:
            texts_.push_back(value.toByteArray());
            bind.buffer_type = MYSQL_TYPE_BLOB;
            break;
        default:
            texts_.push_back(value.toString().toUtf8());
            bind.buffer_type = MYSQL_TYPE_STRING;
            break;
        }
        bind.buffer = texts_.back().data();
        bind.buffer_length = static_cast<unsigned long>(texts_.back().size());
    }

    void bindTime(MYSQL_BIND &bind, const QVariant &value)
    {
        MYSQL_TIME time {};
        const int id = value.metaType().id();
        const QDateTime dateTime = id == QMetaType::QDateTime ? value.toDateTime() : QDateTime();
        const QDate date = id == QMetaType::QDate ? value.toDate() : dateTime.date();
        const QTime clock = id == QMetaType::QTime ? value.toTime() : dateTime.time();
        time.year = unsigned(date.year());
        time.month = unsigned(date.month());
        time.day = unsigned(date.day());
        time.hour = unsigned(clock.hour());
        time.minute = unsigned(clock.minute());
        time.second = unsigned(clock.second());
        time.second_part = static_cast<unsigned long>(clock.msec()) * 1000;
        bind.buffer_type = id == QMetaType::QDate ? MYSQL_TYPE_DATE
            : id == QMetaType::QTime              ? MYSQL_TYPE_TIME
                                                  : MYSQL_TYPE_DATETIME;
        time.time_type = id == QMetaType::QDate ? MYSQL_TIMESTAMP_DATE
            : id == QMetaType::QTime            ? MYSQL_TIMESTAMP_TIME
                                                : MYSQL_TIMESTAMP_DATETIME;
        if (id == QMetaType::QTime)
            time.year = time.month = time.day = 0;
        times_.push_back(time);
        bind.buffer = &times_.back();
    }

    std::vector<MYSQL_BIND> binds_;
    std::vector<QByteArray> texts_;
    std::vector<long long> numbers_;
    std::vector<double> reals_;
    std::vector<MYSQL_TIME> times_;
};

// Whether the result's columns are still those the statement was prepared
// for. The server prepares a statement again by itself when another program
// changed a table it reads, and sends the new columns with the result; the
// client library keeps the statement's old ones where their number is the
// same, and would name the new values after them.
bool columnsAsPrepared(MYSQL_STMT *statement, MYSQL_RES *meta)
{
    const MYSQL *mysql = statement->mysql;
    const unsigned count = mysql_num_fields(meta);
    if (!mysql || !mysql->fields || mysql->field_count != count)
        return true;
    const MYSQL_FIELD *prepared = mysql_fetch_fields(meta);
    for (unsigned column = 0; column < count; ++column) {
        const MYSQL_FIELD &sent = mysql->fields[column];
        if (sent.type != prepared[column].type || qstrcmp(sent.name, prepared[column].name) != 0)
            return false;
    }
    return true;
}

// Reads a prepared statement's whole result, row after row off the
// connection, into a value. False, with `stale` set, when the statement no
// longer fits the table it reads (see above): its rows are left unread, and
// the statement must be let go.
bool readResult(MYSQL_STMT *statement, Rows &rows, bool &stale)
{
    MYSQL_RES *meta = mysql_stmt_result_metadata(statement);
    if (!meta)
        return false;
    stale = !columnsAsPrepared(statement, meta);
    if (stale) {
        mysql_free_result(meta);
        return false;
    }
    Rows::Builder builder = builderFor(meta);
    const unsigned count = mysql_num_fields(meta);
    mysql_free_result(meta);
    std::vector<MYSQL_BIND> binds(count);
    std::vector<QByteArray> buffers(count, QByteArray(int(cellBuffer), Qt::Uninitialized));
    std::vector<unsigned long> lengths(count);
    std::vector<my_bool> nulls(count);
    std::vector<my_bool> errors(count);
    for (unsigned column = 0; column < count; ++column) {
        MYSQL_BIND &bind = binds[column];
        bind = MYSQL_BIND {};
        bind.buffer_type = MYSQL_TYPE_STRING;
        bind.buffer = buffers[column].data();
        bind.buffer_length = cellBuffer;
        bind.length = &lengths[column];
        bind.is_null = &nulls[column];
        bind.error = &errors[column];
    }
    if (count > 0 && mysql_stmt_bind_result(statement, binds.data()))
        return false;
    QByteArray whole;
    for (;;) {
        const int fetched = mysql_stmt_fetch(statement);
        if (fetched == MYSQL_NO_DATA)
            break;
        if (fetched == 1)
            return false;
        for (unsigned column = 0; column < count; ++column) {
            if (nulls[column]) {
                builder.addNull();
            } else if (lengths[column] <= cellBuffer) {
                builder.addCell(buffers[column].constData(), qsizetype(lengths[column]));
            } else {
                whole.resize(qsizetype(lengths[column]));
                MYSQL_BIND bind {};
                unsigned long length = 0;
                bind.buffer_type = MYSQL_TYPE_STRING;
                bind.buffer = whole.data();
                bind.buffer_length = lengths[column];
                bind.length = &length;
                if (mysql_stmt_fetch_column(statement, &bind, column, 0))
                    return false;
                builder.addCell(whole.constData(), whole.size());
            }
        }
    }
    rows = builder.finish();
    return true;
}

} // namespace

// The client library's session, on the session's thread alone.
struct Connection::Client {
    MYSQL *mysql = nullptr;
    QHash<QString, MYSQL_STMT *> prepared;
    bool direct = false;
    // A MariaDB server that stops one execution by its number.
    bool cancellable = false;
    // The server is a node of a Galera cluster.
    bool cluster = false;
    quint64 sessionId = 0;
    bool everConnected = false;
    int session = 0;
    QString version;
    QString cipher;
    // Stamps each outcome, so that one handed over late (a read sent later)
    // never takes back a newer outcome's state.
    quint64 stamp = 0;

    ~Client() { close(); }

    void close()
    {
        if (!mysql)
            return;
        // Closing the session first leaves its statements to be freed here
        // without a word to the server, which lets go of them with it.
        mysql_close(mysql);
        mysql = nullptr;
        for (MYSQL_STMT *statement : std::as_const(prepared))
            mysql_stmt_close(statement);
        prepared.clear();
        version.clear();
        cipher.clear();
        cluster = false;
    }

    void forget(const QString &text)
    {
        if (MYSQL_STMT *statement = prepared.take(text))
            mysql_stmt_close(statement);
    }
};

// What a call on the session's thread did, taken over on the window's thread:
// what to record in the support log, the session's state after it, and the
// statement's result or error.
struct Connection::Outcome {
    QList<std::function<void()>> log;
    quint64 stamp = 0;
    bool connected = false;
    int session = 0;
    QString version;
    QString cipher;
    bool direct = false;
    bool cancellable = false;
    bool cluster = false;
    quint64 sessionId = 0;
    StatementResult result;
    std::optional<DatabaseError> error;
    // The statement had been prepared on the session before this execution.
    bool ranPrepared = false;

    void take(const Client &client)
    {
        stamp = client.stamp;
        connected = client.mysql != nullptr;
        session = client.session;
        version = client.version;
        cipher = client.cipher;
        direct = client.direct;
        cancellable = client.cancellable;
        cluster = client.cluster;
        sessionId = client.sessionId;
    }
};

namespace
{

// "MySQL server has gone away", "Lost connection to MySQL server during
// query", "Can't connect", the server's own shutdown and idle-timeout notices,
// and "Connection was killed" (an administrator's or a proxy's KILL). Also
// "WSREP has not yet prepared node for application use": a cluster node that
// lost its cluster refuses the session's statements until it is back, and a
// new connection through the cluster's proxy reaches a node that serves.
const QStringList lostCodes { QStringLiteral("2006"), QStringLiteral("2013"), QStringLiteral("2002"),
    QStringLiteral("2003"), QStringLiteral("2055"), QStringLiteral("1053"), QStringLiteral("4031"),
    QStringLiteral("1927"), QStringLiteral("1047") };

} // namespace

bool Connection::isConnectionLost(const QString &nativeCode)
{
    return lostCodes.contains(nativeCode);
}

// What a connect needs, copied for the session's thread.
struct Connecting {
    ConnectionSettings settings;
    bool prepareApart = false;
    QStringList upkeep;
    QStringList expected;
};

// The work done on the session's thread: each call records what it did in
// the outcome and never throws.
class ClientCalls
{
public:
    using Outcome = Connection::Outcome;
    using ClientState = Connection::Client;

    // The client library's connect: the handshake carries the character set
    // and the database, and TLS is verified against the settings' authority.
    static void handshake(ClientState &client, const ConnectionSettings &settings, bool prepareApart, Outcome &outcome)
    {
        client.close();
        QElapsedTimer clock;
        clock.start();
        const QString what = client.everConnected ? QStringLiteral("reconnect") : QStringLiteral("connect");
        const QString tls = settings.tls.enabled() ? QStringLiteral("TLS with the CA ") + settings.tls.ca
                                                   : QStringLiteral("without TLS");
        outcome.log << [=] {
            SupportLog::event(QStringLiteral("%1 to %2:%3, database %4, user %5, %6")
                                  .arg(what, settings.host)
                                  .arg(settings.port)
                                  .arg(settings.database, settings.user, tls));
        };
        const OpenedSession opened = openSession(settings);
        if (!opened.mysql) {
            connectFailed(outcome, clock, opened.error, opened.errorCode);
            return;
        }
        MYSQL *mysql = opened.mysql;
        client.mysql = mysql;
        client.everConnected = true;
        ++client.session;
        ++client.stamp;
        const QString cipher = opened.cipher;
        client.cipher = cipher;
        client.version = QString::fromUtf8(mysql_get_server_info(mysql));
        client.direct = !prepareApart && mariadb_connection(mysql) && mysql_get_server_version(mysql) >= 100200;
        client.cancellable = mariadb_connection(mysql) && mysql_get_server_version(mysql) >= 100005;
        client.sessionId = mysql_thread_id(mysql);
        const qint64 took = clock.nsecsElapsed();
        outcome.log << [=] {
            SupportLog::event(
                QStringLiteral("connected in %1, %2")
                    .arg(SupportLog::duration(took),
                        cipher.isEmpty() ? QStringLiteral("without TLS") : QStringLiteral("TLS cipher ") + cipher));
        };
    }

    // The session's limits and SQL mode in one statement. MariaDB knows both
    // limits; MySQL has no limit on idling in a transaction and refuses the
    // setting as an unknown variable (1193): there the lock wait is limited
    // alone, and a silent session keeps its rows until the server's
    // wait_timeout ends it.
    static QString sessionSettings(bool withIdleLimit)
    {
        const QString lockWait = QStringLiteral("innodb_lock_wait_timeout=%1").arg(lockWaitTimeout);
        if (!withIdleLimit)
            return QStringLiteral("SET SESSION %1, %2").arg(lockWait, withoutFullGroupBy);
        return QStringLiteral("SET SESSION %1, idle_transaction_timeout=%2, %3")
            .arg(lockWait)
            .arg(idleInUnitTimeout)
            .arg(withoutFullGroupBy);
    }

    static inline const QString clusterProbeText = QStringLiteral("select @@wsrep_on");

    // Whether the server is a node of a Galera cluster with replication on;
    // MySQL knows no such variable (1193) and is none.
    static void probeCluster(ClientState &client, Outcome &outcome)
    {
        Outcome probe;
        query(client, clusterProbeText, {}, { QStringLiteral("1193") }, probe);
        outcome.log << probe.log;
        if (probe.error) {
            if (Connection::isConnectionLost(probe.error->nativeCode()))
                outcome.error = probe.error;
            return;
        }
        const Rows &rows = probe.result.rows;
        client.cluster = rows.rowCount() == 1 && rows.bytes(0, 0) == "1";
    }

    // The whole connect on the session's thread (a read sent later that finds
    // the session closed): the handshake, the session's settings, the upkeep.
    static void connectHere(ClientState &client, const Connecting &with, Outcome &outcome)
    {
        handshake(client, with.settings, with.prepareApart, outcome);
        if (outcome.error)
            return;
        for (bool idleLimit : { true, false }) {
            query(client, sessionSettings(idleLimit), {}, {}, outcome);
            if (!outcome.error || outcome.error->nativeCode() != QLatin1String("1193"))
                break;
            outcome.error.reset();
        }
        if (!outcome.error)
            probeCluster(client, outcome);
        for (const QString &statement : with.upkeep) {
            if (outcome.error)
                break;
            Outcome step;
            query(client, statement, {}, with.expected, step);
            outcome.log << step.log;
            if (step.error && Connection::isConnectionLost(step.error->nativeCode()))
                outcome.error = step.error;
        }
        if (outcome.error)
            client.close();
        outcome.result = StatementResult();
    }

    // Sends a statement without values as text, reading what it returns.
    static void query(ClientState &client, const QString &text, const QVariantList &values, const QStringList &expected,
        Outcome &outcome)
    {
        QElapsedTimer clock;
        clock.start();
        const QByteArray statement = text.toUtf8();
        MYSQL *mysql = client.mysql;
        if (mysql_real_query(mysql, statement.constData(), static_cast<unsigned long>(statement.size()))) {
            failed(client, outcome, text, values, clock, QString::fromUtf8(mysql_error(mysql)),
                code(mysql_errno(mysql)), expected);
            return;
        }
        StatementResult &result = outcome.result;
        if (mysql_field_count(mysql) > 0) {
            MYSQL_RES *rows = mysql_store_result(mysql);
            if (!rows) {
                failed(client, outcome, text, values, clock, QString::fromUtf8(mysql_error(mysql)),
                    code(mysql_errno(mysql)), expected);
                return;
            }
            Rows::Builder builder = builderFor(rows);
            const unsigned count = mysql_num_fields(rows);
            while (MYSQL_ROW row = mysql_fetch_row(rows)) {
                const unsigned long *lengths = mysql_fetch_lengths(rows);
                for (unsigned column = 0; column < count; ++column) {
                    if (row[column])
                        builder.addCell(row[column], qsizetype(lengths[column]));
                    else
                        builder.addNull();
                }
            }
            mysql_free_result(rows);
            result.rows = builder.finish();
            result.hasResult = true;
        } else {
            result.rowsAffected = qint64(mysql_affected_rows(mysql));
            result.lastInsertId = qint64(mysql_insert_id(mysql));
        }
        succeeded(outcome, text, clock);
    }

    // Executes a statement prepared once per session, preparing it first where
    // this session has not yet: in the same round trip where the server can,
    // outside a unit of work.
    //
    // Inside a unit it is prepared first and executed after. The execution
    // sent with a prepare names "the statement prepared last"; a Galera node
    // that aborted the session's transaction while it idled refuses the
    // prepare as a deadlock but keeps the session's earlier statement as the
    // last one, and runs that with the new values, outside the unit: a write
    // nobody asked for. Outside a unit there is no transaction to abort, and a
    // refused prepare leaves no statement to run.
    static void execute(
        ClientState &client, const QString &text, const QVariantList &values, bool inUnit, Outcome &outcome)
    {
        QElapsedTimer clock;
        clock.start();
        Parameters parameters(values);
        MYSQL_STMT *statement = client.prepared.value(text);
        outcome.ranPrepared = statement != nullptr;
        bool failedHere = false;
        if (!statement) {
            statement = mysql_stmt_init(client.mysql);
            if (!statement) {
                failed(client, outcome, text, values, clock, QString::fromUtf8(mysql_error(client.mysql)),
                    code(mysql_errno(client.mysql)), {});
                return;
            }
            client.prepared.insert(text, statement);
            const QByteArray bytes = text.toUtf8();
            if (client.direct && !inUnit) {
                unsigned count = parameters.count();
                mysql_stmt_attr_set(statement, STMT_ATTR_PREBIND_PARAMS, &count);
                failedHere = (count > 0 && mysql_stmt_bind_param(statement, parameters.binds()))
                    || mariadb_stmt_execute_direct(statement, bytes.constData(), size_t(bytes.size()));
            } else {
                failedHere = mysql_stmt_prepare(statement, bytes.constData(), static_cast<unsigned long>(bytes.size()))
                    || !bindAndExecute(statement, parameters);
            }
        } else {
            failedHere = !bindAndExecute(statement, parameters);
        }
        StatementResult &result = outcome.result;
        bool stale = false;
        if (!failedHere) {
            if (mysql_stmt_field_count(statement) > 0) {
                failedHere = !readResult(statement, result.rows, stale);
                result.hasResult = !failedHere;
            } else {
                result.rowsAffected = qint64(mysql_stmt_affected_rows(statement));
                result.lastInsertId = qint64(mysql_stmt_insert_id(statement));
            }
        }
        if (failedHere) {
            // A handle whose prepare never answered has no number of its own:
            // its close would name the session's last statement, which
            // another handle holds. It is freed without a word to the server.
            if (statement->stmt_id == static_cast<unsigned long>(-1))
                statement->state = MYSQL_STMT_INITTED;
            // An error that ends a result half-way through its rows (a
            // cluster node aborting the unit, a lost link) is the session's,
            // where the statement carries none.
            const bool ownError = mysql_stmt_errno(statement) != 0;
            const QString message = stale ? QStringLiteral("The columns of the statement's result have changed")
                : ownError                ? QString::fromUtf8(mysql_stmt_error(statement))
                                          : QString::fromUtf8(mysql_error(client.mysql));
            // Numbered as the client library numbers a result that does not
            // fit the statement's buffers.
            const QString number = stale ? QStringLiteral("2057")
                : ownError               ? code(mysql_stmt_errno(statement))
                                         : code(mysql_errno(client.mysql));
            // A statement that failed is prepared anew at its next use: its
            // state on the server and in the client is not relied on.
            client.forget(text);
            result = StatementResult();
            failed(client, outcome, text, values, clock, message, number, {});
            return;
        }
        succeeded(outcome, text, clock);
    }

    // Prepares the statement on a handle of its own and lets it go.
    static void prepareOnly(ClientState &client, const QString &text, Outcome &outcome)
    {
        QElapsedTimer clock;
        clock.start();
        MYSQL_STMT *statement = mysql_stmt_init(client.mysql);
        if (!statement) {
            failed(client, outcome, text, {}, clock, QString::fromUtf8(mysql_error(client.mysql)),
                code(mysql_errno(client.mysql)), {});
            return;
        }
        const QByteArray bytes = text.toUtf8();
        if (mysql_stmt_prepare(statement, bytes.constData(), static_cast<unsigned long>(bytes.size()))) {
            const QString message = QString::fromUtf8(mysql_stmt_error(statement));
            const QString number = code(mysql_stmt_errno(statement));
            if (statement->stmt_id == static_cast<unsigned long>(-1))
                statement->state = MYSQL_STMT_INITTED;
            mysql_stmt_close(statement);
            failed(client, outcome, text, {}, clock, message, number, {});
            return;
        }
        mysql_stmt_close(statement);
        succeeded(outcome, text, clock);
    }

    // A read that holds nobody's input: connected first where the session is
    // closed, and sent once more on a new session after a lost one, or after
    // the client could not read the result of a statement prepared earlier.
    static void read(ClientState &client, const Connecting &connecting, const QString &text, const QVariantList &values,
        Outcome &outcome)
    {
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!client.mysql) {
                connectHere(client, connecting, outcome);
                if (outcome.error)
                    return;
            }
            execute(client, text, values, false, outcome);
            if (!outcome.error)
                return;
            const QString number = outcome.error->nativeCode();
            if (!Connection::isConnectionLost(number) && !(outcome.ranPrepared && clientCouldNotRead(number)))
                return;
            if (attempt == 0)
                outcome.error.reset();
        }
    }

    // An error of the client library itself, not of the server nor of the
    // connection: the client could not take the result in the buffers it
    // sized for the statement (another program added or dropped a column of
    // a table the statement reads since it was prepared).
    static bool clientCouldNotRead(const QString &number)
    {
        const int value = number.toInt();
        return !Connection::isConnectionLost(number) && value >= 2000 && value < 3000;
    }

private:
    static bool bindAndExecute(MYSQL_STMT *statement, Parameters &parameters)
    {
        if (parameters.count() > 0 && mysql_stmt_bind_param(statement, parameters.binds()))
            return false;
        return mysql_stmt_execute(statement) == 0;
    }

    static void connectFailed(
        Outcome &outcome, const QElapsedTimer &clock, const QString &message, const QString &number)
    {
        const qint64 took = clock.nsecsElapsed();
        const QString masked = SupportLog::masked(message);
        outcome.log << [=] {
            SupportLog::event(
                QStringLiteral("connect failed after %1: %2 (%3)").arg(SupportLog::duration(took), masked, number));
        };
        outcome.error = DatabaseError(message, number);
    }

    static void succeeded(Outcome &outcome, const QString &text, const QElapsedTimer &clock)
    {
        const qint64 took = clock.nsecsElapsed();
        const StatementResult &result = outcome.result;
        const qint64 rows = result.hasResult ? result.rows.rowCount() : result.rowsAffected;
        const bool hasResult = result.hasResult;
        outcome.log << [=] { SupportLog::statement(text, took, rows, hasResult); };
    }

    static void failed(ClientState &client, Outcome &outcome, const QString &text, const QVariantList &values,
        const QElapsedTimer &clock, const QString &message, const QString &number, const QStringList &expected)
    {
        const qint64 took = clock.nsecsElapsed();
        const QString logged = withoutBoundTexts(message, values);
        const bool lost = Connection::isConnectionLost(number);
        outcome.log << [=] {
            const SupportLog::ExpectedRefusal refusal(text, expected);
            SupportLog::failure(text, took, logged, number);
            if (lost)
                SupportLog::event(QStringLiteral("connection lost: %1 (%2)").arg(logged, number));
        };
        if (lost) {
            client.close();
            ++client.stamp;
        }
        outcome.error = DatabaseError(message, number);
    }
};

Connection::Connection(const ConnectionSettings &settings, QObject *parent)
    : QObject(parent)
    , settings_(settings)
    , client_(std::make_unique<Client>())
    , thread_(std::make_unique<ServerThread>())
{
    SupportLog::addSecret(settings.password);
}

Connection::~Connection()
{
    canceller_.reset();
    // The session goes on its own thread, after whatever was handed over;
    // the thread ends once it has run all of it.
    thread_->post([this] { client_->close(); });
    thread_.reset();
}

void Connection::setUpkeep(const QStringList &statements, const QStringList &expected)
{
    upkeep_ = statements;
    upkeepExpected_ = expected;
}

void Connection::onServer(const std::function<void()> &call)
{
    if (waiting_ > 0)
        throw DatabaseError(
            QStringLiteral("The program is still waiting for the server's answer to the action under way"));
    ++waiting_;
    thread_->run(call);
    --waiting_;
    scheduleLater();
}

void Connection::takeOutcome(const Outcome &outcome)
{
    for (const auto &line : outcome.log)
        line();
    if (outcome.stamp < stamp_)
        return;
    stamp_ = outcome.stamp;
    connected_ = outcome.connected;
    session_ = outcome.session;
    serverVersion_ = outcome.version;
    tlsCipher_ = outcome.cipher;
    direct_ = outcome.direct;
    cancellable_ = outcome.cancellable;
    cluster_ = outcome.cluster;
    sessionId_ = outcome.sessionId;
}

Connecting Connection::connecting() const
{
    return { settings_, prepareApart_, upkeep_, upkeepExpected_ };
}

// The session's settings and the upkeep go one statement at a time, each
// seen by the statement trace like any other.
void Connection::open()
{
    if (beforeConnect_)
        beforeConnect_();
    const ConnectionSettings settings = settings_;
    const bool apart = prepareApart_;
    Outcome outcome;
    onServer([&] {
        ClientCalls::handshake(*client_, settings, apart, outcome);
        outcome.take(*client_);
    });
    takeOutcome(outcome);
    if (outcome.error)
        throw *outcome.error;
    try {
        try {
            setUpStatement(ClientCalls::sessionSettings(true), {});
        } catch (const DatabaseError &error) {
            if (error.nativeCode() != QLatin1String("1193"))
                throw;
            setUpStatement(ClientCalls::sessionSettings(false), {});
        }
        probeCluster();
        for (const QString &statement : std::as_const(upkeep_)) {
            try {
                setUpStatement(statement, upkeepExpected_);
            } catch (const DatabaseError &error) {
                // A session lost on the way is the connect's own failure.
                if (isConnectionLost(error.nativeCode()))
                    throw;
            }
        }
    } catch (const DatabaseError &) {
        if (connected_)
            close();
        throw;
    }
}

void Connection::probeCluster()
{
    if (statementTrace_)
        statementTrace_(ClientCalls::clusterProbeText, {});
    Outcome outcome;
    onServer([&] {
        ClientCalls::probeCluster(*client_, outcome);
        outcome.take(*client_);
    });
    takeOutcome(outcome);
    if (outcome.error)
        throw *outcome.error;
}

void Connection::setUpStatement(const QString &text, const QStringList &expected)
{
    if (statementTrace_)
        statementTrace_(text, {});
    sendText(text, expected);
}

void Connection::ensureConnected()
{
    if (!connected_)
        open();
}

void Connection::reconnect()
{
    QElapsedTimer waited;
    waited.start();
    for (int attempt = 0;; ++attempt) {
        const qint64 started = waited.elapsed();
        try {
            ensureConnected();
            return;
        } catch (const DatabaseError &error) {
            // No attempt starts that would end after the patience if it took
            // as long as the last one (a silent link's takes the connect
            // timeout; a refused one, none).
            const qint64 took = waited.elapsed() - started;
            if (!isConnectionLost(error.nativeCode()) || waited.elapsed() + took > reconnectPatienceMs)
                throw;
        }
        pause(qMin(1000, 50 << qMin(attempt, 5)));
    }
}

void Connection::close()
{
    Outcome outcome;
    onServer([&] {
        client_->close();
        ++client_->stamp;
        outcome.take(*client_);
    });
    takeOutcome(outcome);
}

StatementResult Connection::execute(const QString &text, const QVariantList &values, bool read)
{
    if (statementTrace_)
        statementTrace_(text, values);
    ensureConnected();
    const Connecting with = connecting();
    const bool inUnit = inTransaction_;
    const auto send = [&] {
        Outcome outcome;
        onServer([&] {
            if (!client_->mysql)
                ClientCalls::connectHere(*client_, with, outcome);
            if (!outcome.error)
                ClientCalls::execute(*client_, text, values, inUnit, outcome);
            outcome.take(*client_);
        });
        takeOutcome(outcome);
        return outcome;
    };
    const Outcome outcome = send();
    if (!outcome.error)
        return outcome.result;
    // A read whose connection was lost before its answer came is sent once
    // more on a fresh connection: a server restart, a dropped link or a
    // cluster's move to another node between two refreshes then costs the
    // bay no dialog; so is one whose result the client could not read in the
    // buffers of a statement prepared before another program changed its
    // table. Writes are never sent twice, nor is anything inside a unit of
    // work: the error may stand for one with which the server ended the
    // unit, and a read sent again would run outside it.
    const QString number = outcome.error->nativeCode();
    const bool lost = isConnectionLost(number);
    if (!read || inTransaction_ || !(lost || (outcome.ranPrepared && ClientCalls::clientCouldNotRead(number))))
        throw *outcome.error;
    if (lost)
        reconnect();
    const Outcome again = send();
    if (again.error)
        throw *again.error;
    return again.result;
}

StatementResult Connection::executeText(const QString &text)
{
    if (statementTrace_)
        statementTrace_(text, {});
    ensureConnected();
    return sendText(text, {});
}

// On the session as it is: a unit's statements never connect anew.
StatementResult Connection::sendText(const QString &text, const QStringList &expected)
{
    Outcome outcome;
    onServer([&] {
        if (client_->mysql)
            ClientCalls::query(*client_, text, {}, expected, outcome);
        else
            outcome.error = DatabaseError(QStringLiteral("MySQL server has gone away"), QStringLiteral("2006"));
        outcome.take(*client_);
    });
    takeOutcome(outcome);
    if (outcome.error)
        throw *outcome.error;
    return outcome.result;
}

void Connection::prepareOnly(const QString &text)
{
    ensureConnected();
    const Connecting with = connecting();
    Outcome outcome;
    onServer([&] {
        if (!client_->mysql)
            ClientCalls::connectHere(*client_, with, outcome);
        if (!outcome.error)
            ClientCalls::prepareOnly(*client_, text, outcome);
        outcome.take(*client_);
    });
    takeOutcome(outcome);
    if (outcome.error)
        throw *outcome.error;
}

void Connection::remember(const QString &text)
{
    if (!texts_.contains(text))
        texts_ << text;
}

void Connection::release(const QString &text)
{
    thread_->post([this, text] { client_->forget(text); });
}

void Connection::beginUnit()
{
    sendText(QStringLiteral("BEGIN WORK"), {});
}

void Connection::commitUnit()
{
    sendText(QStringLiteral("COMMIT"), {});
}

void Connection::rollbackUnit()
{
    sendText(QStringLiteral("ROLLBACK"), {});
}

void Connection::setInTransaction(bool open)
{
    inTransaction_ = open;
    scheduleLater();
}

void Connection::pause(int ms)
{
    ++waiting_;
    ServerWait::pause(ms);
    --waiting_;
    scheduleLater();
}

void Connection::executeLater(const QString &text, const QVariantList &values, Reply reply)
{
    later_ << [this, text, values, reply] {
        if (statementTrace_)
            statementTrace_(text, values);
        if (!connected_ && beforeConnect_) {
            try {
                beforeConnect_();
            } catch (const DatabaseError &error) {
                reply(nullptr, &error);
                return;
            }
        }
        const Connecting with = connecting();
        const auto outcome = std::make_shared<Outcome>();
        const quint64 read = ++readsSent_;
        ReadsOf &reads = readsOnServer_[text];
        ++reads.count;
        reads.last = read;
        thread_->post([this, with, text, values, outcome, reply, read] {
            runningRead_->store(read);
            ClientCalls::read(*client_, with, text, values, *outcome);
            runningRead_->store(0);
            outcome->take(*client_);
            // Handed over under the session's own lock: the event that tells
            // the window's thread goes through Qt's, which the thread
            // sanitizer cannot see.
            {
                const std::lock_guard<std::mutex> lock(arrivedMutex_);
                arrived_.push_back({ text, outcome, reply });
            }
            QMetaObject::invokeMethod(this, &Connection::takeArrived, Qt::QueuedConnection);
        });
    };
    scheduleLater();
}

void Connection::cancelLater(const QString &text)
{
    if (!cancellable_ || !connected_ || !readsOnServer_.contains(text))
        return;
    if (!canceller_)
        canceller_ = std::make_unique<QueryCanceller>();
    SupportLog::event(QStringLiteral("cancel asked for the read sent later: ") + text.simplified());
    canceller_->cancel({ settings_, sessionId_, text, runningRead_, readsOnServer_.value(text).last });
}

void Connection::takeArrived()
{
    std::vector<Arrived> arrived;
    {
        const std::lock_guard<std::mutex> lock(arrivedMutex_);
        arrived.swap(arrived_);
    }
    for (const Arrived &answer : arrived) {
        if (--readsOnServer_[answer.text].count == 0)
            readsOnServer_.remove(answer.text);
        answers_ << [this, answer] {
            takeOutcome(*answer.outcome);
            if (answer.outcome->error)
                answer.reply(nullptr, &*answer.outcome->error);
            else
                answer.reply(&answer.outcome->result, nullptr);
        };
    }
    scheduleLater();
}

void Connection::scheduleLater()
{
    if (laterScheduled_ || (later_.isEmpty() && answers_.isEmpty()))
        return;
    laterScheduled_ = true;
    QMetaObject::invokeMethod(this, &Connection::sendLater, Qt::QueuedConnection);
}

// Runs from the event loop alone, never between two statements of an action:
// answers first (they may ask for more reads), then the reads asked for.
void Connection::sendLater()
{
    laterScheduled_ = false;
    if (waiting_ > 0 || inTransaction_)
        return;
    const QList<std::function<void()>> answers = std::exchange(answers_, {});
    for (const auto &answer : answers)
        answer();
    const QList<std::function<void()>> later = std::exchange(later_, {});
    for (const auto &send : later)
        send();
}
