#pragma once

#include "data/ConnectionSettings.h"

#include <QObject>
#include <QSqlDatabase>
#include <QStringList>
#include <functional>

class QSqlError;
class QSqlQuery;
struct st_mysql;

// The program's one database connection. It opens implicitly when a query is
// opened or executed while it is closed: the before-connect step runs (it may
// change the server), then the connect, then the after-connect step. A failed
// attempt leaves it closed; the next statement tries again. With a certificate
// authority in the settings it connects over TLS only, to a server whose
// certificate that authority signed for the host.
//
// Every statement goes out through it, so that the support log records each
// one with its time and rows (or its error), and every connect.
class Connection : public QObject
{
    Q_OBJECT

public:
    explicit Connection(const ConnectionSettings &settings, QObject *parent = nullptr);
    ~Connection() override;

    const ConnectionSettings &settings() const { return settings_; }
    QString server() const { return settings_.host; }
    void setServer(const QString &host) { settings_.host = host; }

    void setBeforeConnect(std::function<void()> step) { beforeConnect_ = std::move(step); }
    void setAfterConnect(std::function<void()> step) { afterConnect_ = std::move(step); }

    // Sees the text of every statement just before it is sent (the benchmark
    // replays them through the bare client). Off unless set.
    void setStatementTrace(std::function<void(const QString &)> trace) { statementTrace_ = std::move(trace); }
    void traceStatement(const QString &statement) const
    {
        if (statementTrace_)
            statementTrace_(statement);
    }

    // Sends a statement on a query of this connection, recorded in the support
    // log with `secrets` masked.
    bool execute(QSqlQuery &query, const QString &statement, const QStringList &secrets = {});
    // A unit of work's statements, which the driver sends itself (BEGIN WORK,
    // COMMIT, ROLLBACK), recorded the same way. False when the statement failed.
    bool beginUnit();
    bool commitUnit();
    bool rollbackUnit();

    bool connected() const { return connected_; }
    void ensureConnected();
    // Connects again after the session was found gone. A server that does not
    // take the connection yet (a cluster's proxy moving to another node, a
    // server restarting) is tried again with growing pauses, for some seconds,
    // before the last attempt's error is raised.
    void reconnect();

    // The text as a single-quoted SQL string literal, escaped by the client
    // library for the session's current SQL mode and character set (right with
    // and without NO_BACKSLASH_ESCAPES). Opens the connection when needed.
    QString quoted(const QString &text);

    QSqlDatabase database() const;
    // The client library's session under the connection, connecting first;
    // null when the driver hands out none.
    st_mysql *clientSession();

    // Told by the queries about every failed statement: a connection that the
    // server has dropped is let go, so that the next statement reconnects.
    void statementFailed(const QSqlError &error);

    // Set by a unit of work while it is open: a statement that finds the
    // connection gone then belongs to a unit the server has already undone,
    // and must not be sent again on its own.
    bool inTransaction() const { return inTransaction_; }
    void setInTransaction(bool open) { inTransaction_ = open; }

    // Client and server error numbers (as text) that mean the session is gone,
    // or that its server cannot serve it any more.
    static bool isConnectionLost(const QString &nativeCode);

    // The text a person sees for an error of the client or the server.
    static QString errorText(const QSqlError &error);

private:
    void open();
    // Connects and makes the session fit for the program; the session's TLS
    // cipher, empty without TLS.
    QString openSession(QSqlDatabase &db);
    QString connectErrorText(const QSqlError &error) const;
    void refuseMultipleStatements();
    bool sendUnitStatement(const QString &statement, bool (QSqlDatabase::*send)());

    QString connectionName_;
    ConnectionSettings settings_;
    std::function<void()> beforeConnect_;
    std::function<void()> afterConnect_;
    std::function<void(const QString &)> statementTrace_;
    bool registered_ = false;
    bool connected_ = false;
    bool everConnected_ = false;
    bool inTransaction_ = false;
};
