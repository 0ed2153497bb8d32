#include "data/Connection.h"

#include "data/ClientLibrary.h"
#include "data/DatabaseError.h"
#include "data/ServerWait.h"
#include "data/SupportLog.h"
#include "data/TlsVerification.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

namespace
{

QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("mecavant-%1").arg(counter.fetchAndAddRelaxed(1));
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

// How long the terminal waits on the server (seconds). A bay's link may go
// silent (an access point dies, a cable is pulled on the far side): nothing
// comes back and nothing is closed, so every wait has an end and a wait that
// reaches it counts as a lost connection.
//
// A reachable server takes a connection in milliseconds, over TLS too; five
// seconds leave room for a roaming Wi-Fi client and still allow two attempts
// on a silent link within the reconnect's patience.
constexpr int connectTimeout = 5;
// The longest statement the terminal sends waits for another unit's row lock
// (lockWaitTimeout) and then runs in milliseconds; eight seconds are twice that
// and end a silent link's wait soon.
constexpr int readWriteTimeout = 8;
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

} // namespace

// "MySQL server has gone away", "Lost connection to MySQL server during
// query", "Can't connect", the server's own shutdown and idle-timeout notices,
// and "Connection was killed" (an administrator's or a proxy's KILL). Also
// "WSREP has not yet prepared node for application use": a cluster node that
// lost its cluster refuses the session's statements until it is back, and a
// new connection through the cluster's proxy reaches a node that serves.
bool Connection::isConnectionLost(const QString &nativeCode)
{
    static const QStringList lost { QStringLiteral("2006"), QStringLiteral("2013"), QStringLiteral("2002"),
        QStringLiteral("2003"), QStringLiteral("2055"), QStringLiteral("1053"), QStringLiteral("4031"),
        QStringLiteral("1927"), QStringLiteral("1047") };
    return lost.contains(nativeCode);
}

Connection::Connection(const ConnectionSettings &settings, QObject *parent)
    : QObject(parent)
    , connectionName_(nextConnectionName())
    , settings_(settings)
{
    SupportLog::addSecret(settings.password);
}

Connection::~Connection()
{
    if (!registered_)
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(connectionName_, false);
}

QString Connection::errorText(const QSqlError &error)
{
    const QString server = error.databaseText().trimmed();
    return server.isEmpty() ? error.driverText() : server;
}

// The one "ensure connected" routine. The client's own auto-reconnect is not
// used: it silently drops the session's state (SQL mode, character set) and
// would skip the before- and after-connect steps. A dropped connection is
// noticed by the statement that finds it gone (statementFailed) and reopened
// here by the next one.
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
        ServerWait::pause(qMin(1000, 50 << qMin(attempt, 5)));
    }
}

void Connection::open()
{
    if (beforeConnect_)
        beforeConnect_();

    // The driver, and the client library it brings along, load at the first
    // attempt rather than with the program: nothing reaches the server before
    // the first login, and the login dialog shows sooner without them.
    if (!registered_) {
        QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connectionName_);
        registered_ = true;
    }
    QSqlDatabase db = database();
    db.close();
    db.setHostName(settings_.host);
    db.setPort(settings_.port);
    db.setDatabaseName(settings_.database);
    db.setUserName(settings_.user);
    db.setPassword(settings_.password);
    db.setConnectOptions(connectOptions());

    SupportLog::event(QStringLiteral("%1 to %2:%3, database %4, user %5, %6")
                          .arg(everConnected_ ? QStringLiteral("reconnect") : QStringLiteral("connect"), settings_.host)
                          .arg(settings_.port)
                          .arg(settings_.database, settings_.user,
                              settings_.tls.enabled() ? QStringLiteral("TLS with the CA ") + settings_.tls.ca
                                                      : QStringLiteral("without TLS")));
    QElapsedTimer clock;
    clock.start();
    QString cipher;
    try {
        cipher = openSession(db);
    } catch (const DatabaseError &error) {
        SupportLog::event(QStringLiteral("connect failed after %1: %2 (%3)")
                              .arg(SupportLog::duration(clock.nsecsElapsed()), error.message(), error.nativeCode()));
        throw;
    }
    everConnected_ = true;
    SupportLog::event(
        QStringLiteral("connected in %1, %2")
            .arg(SupportLog::duration(clock.nsecsElapsed()),
                cipher.isEmpty() ? QStringLiteral("without TLS") : QStringLiteral("TLS cipher ") + cipher));

    if (afterConnect_)
        afterConnect_();
}

QString Connection::openSession(QSqlDatabase &db)
{
    {
        const ServerVerification verification(settings_.tls);
        if (!ServerWait::run([&db] { return db.open(); })) {
            const QSqlError error = db.lastError();
            throw DatabaseError(connectErrorText(error), error.nativeErrorCode());
        }
    }
    connected_ = true;
    inTransaction_ = false;
    ++session_;
    try {
        const QString cipher
            = settings_.tls.enabled() ? requireVerifiedServer(clientSession(), settings_.host) : QString();
        refuseMultipleStatements();
        limitWaits();
        return cipher;
    } catch (const DatabaseError &) {
        closeSession();
        throw;
    }
}

QString Connection::connectOptions() const
{
    QStringList options { QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(connectTimeout),
        QStringLiteral("MYSQL_OPT_READ_TIMEOUT=%1").arg(readWriteTimeout),
        QStringLiteral("MYSQL_OPT_WRITE_TIMEOUT=%1").arg(readWriteTimeout) };
    const QString tls = tlsConnectOptions(settings_.tls);
    if (!tls.isEmpty())
        options << tls;
    return options.join(QLatin1Char(';'));
}

// The session's limits on waiting for locks and on idling inside a unit of
// work (see their values above). MariaDB knows both; MySQL has no limit on
// idling in a transaction and refuses the setting as an unknown variable:
// there the lock wait is limited alone, and a silent session keeps its rows
// until the server's wait_timeout ends it.
void Connection::limitWaits()
{
    const QString lockWait = QStringLiteral("innodb_lock_wait_timeout=%1").arg(lockWaitTimeout);
    QSqlQuery setting(database());
    if (executeText(setting,
            QStringLiteral("SET SESSION %1, idle_transaction_timeout=%2").arg(lockWait).arg(idleInUnitTimeout)))
        return;
    if (setting.lastError().nativeErrorCode() == QLatin1String("1193")
        && executeText(setting, QStringLiteral("SET SESSION ") + lockWait))
        return;
    const QSqlError error = setting.lastError();
    throw DatabaseError(errorText(error), error.nativeErrorCode());
}

QString Connection::connectErrorText(const QSqlError &error) const
{
    // The client's own text names the host alone, or not even that.
    const QString server = QStringLiteral(" (server %1, port %2)").arg(settings_.host).arg(settings_.port);
    // The client's "SSL connection error": no TLS on the server, or a
    // certificate that is not the one expected.
    if (!settings_.tls.enabled() || error.nativeErrorCode() != QLatin1String("2026"))
        return errorText(error) + server;
    return QStringLiteral("No secure connection to %1: %2. With a certificate authority set (tls/ca) the program"
                          " connects over TLS only, to a server whose certificate that authority signed for %1")
               .arg(settings_.host, errorText(error))
        + server;
}

// Qt's driver opens every session with multi-statements on. The program sends
// one statement per text, so a second one in a text can only be injected: the
// server is told to refuse it.
void Connection::refuseMultipleStatements()
{
    MYSQL *mysql = clientSession();
    const auto setOption = mysql ? clientLibrary().setServerOption : nullptr;
    if (!setOption || !ServerWait::run([&] { return setOption(mysql, MYSQL_OPTION_MULTI_STATEMENTS_OFF) == 0; }))
        throw DatabaseError(QStringLiteral("The database client could not turn multiple statements off"));
}

void Connection::statementFailed(const QSqlError &error)
{
    if (!isConnectionLost(error.nativeErrorCode()))
        return;
    SupportLog::event(QStringLiteral("connection lost: %1 (%2)").arg(errorText(error), error.nativeErrorCode()));
    closeSession();
}

void Connection::closeSession()
{
    Q_EMIT sessionEnding();
    connected_ = false;
    QSqlDatabase db = database();
    ServerWait::run([&db] {
        db.close();
        return true;
    });
}

bool Connection::prepare(QSqlQuery &query, const QString &text)
{
    QElapsedTimer clock;
    clock.start();
    if (ServerWait::run([&query, &text] { return query.prepare(text); }))
        return true;
    const QSqlError error = query.lastError();
    SupportLog::failure(
        QStringLiteral("prepare ") + text, clock.nsecsElapsed(), errorText(error), error.nativeErrorCode());
    return false;
}

bool Connection::execute(QSqlQuery &query, const QString &text)
{
    if (statementTrace_)
        statementTrace_(text, query.boundValues());
    return logged(query, text, [&query] { return query.exec(); });
}

bool Connection::executeText(QSqlQuery &query, const QString &text)
{
    if (statementTrace_)
        statementTrace_(text, {});
    return logged(query, text, [&query, &text] { return query.exec(text); });
}

bool Connection::logged(QSqlQuery &query, const QString &text, const std::function<bool()> &send)
{
    QElapsedTimer clock;
    clock.start();
    const bool done = ServerWait::run(send);
    const qint64 elapsed = clock.nsecsElapsed();
    if (done) {
        const bool result = query.isSelect();
        SupportLog::statement(text, elapsed, result ? query.size() : query.numRowsAffected(), result);
    } else {
        const QSqlError error = query.lastError();
        SupportLog::failure(
            text, elapsed, withoutBoundTexts(errorText(error), query.boundValues()), error.nativeErrorCode());
    }
    return done;
}

bool Connection::beginUnit()
{
    return sendUnitStatement(QStringLiteral("BEGIN WORK"), &QSqlDatabase::transaction);
}

bool Connection::commitUnit()
{
    return sendUnitStatement(QStringLiteral("COMMIT"), &QSqlDatabase::commit);
}

bool Connection::rollbackUnit()
{
    return sendUnitStatement(QStringLiteral("ROLLBACK"), &QSqlDatabase::rollback);
}

bool Connection::sendUnitStatement(const QString &statement, bool (QSqlDatabase::*send)())
{
    QSqlDatabase db = database();
    QElapsedTimer clock;
    clock.start();
    const bool done = ServerWait::run([&db, send] { return (db.*send)(); });
    if (done) {
        SupportLog::statement(statement, clock.nsecsElapsed(), 0, false);
    } else {
        const QSqlError error = db.lastError();
        SupportLog::failure(statement, clock.nsecsElapsed(), errorText(error), error.nativeErrorCode());
    }
    return done;
}

st_mysql *Connection::clientSession()
{
    ensureConnected();
    const QVariant handle = database().driver()->handle();
    // Qt's MySQL driver hands out the client's MYSQL pointer (named after the
    // client headers' struct, depending on the client library it was built with).
    if (handle.isValid() && (qstrcmp(handle.typeName(), "MYSQL*") == 0 || qstrcmp(handle.typeName(), "st_mysql*") == 0))
        return *static_cast<MYSQL *const *>(handle.constData());
    return nullptr;
}
