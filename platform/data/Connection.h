#pragma once

#include "data/ConnectionSettings.h"

#include <QObject>
#include <QSqlDatabase>
#include <QStringList>
#include <functional>

class QSqlError;
class QSqlQuery;
class QVariant;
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

    // Sees every statement just before it is sent, with its bound values, so
    // that a test can act at a chosen statement (end the session, change a
    // table, read what the unit wrote so far). Off unless set.
    using StatementTrace = std::function<void(const QString &text, const QList<QVariant> &values)>;
    void setStatementTrace(StatementTrace trace) { statementTrace_ = std::move(trace); }

    // The session the connection holds now: a number that changes with every
    // connect, so that a statement prepared on an earlier session is prepared
    // again.
    int session() const { return session_; }
    // Prepares a statement on a query of this connection; a failure is
    // recorded in the support log.
    bool prepare(QSqlQuery &query, const QString &text);
    // Runs a prepared query with the values bound to it; `text` is its
    // statement, for the support log, which records each one with its time
    // and rows (or its error). Values never reach the log: a server error
    // that quotes a bound text (an incorrect number, a duplicate entry) is
    // recorded with the text masked.
    bool execute(QSqlQuery &query, const QString &text);
    // Sends a statement that carries no value as it is written (the session's
    // settings, the schema upkeep), recorded the same way.
    bool executeText(QSqlQuery &query, const QString &text);
    // A unit of work's statements, which the driver sends itself (BEGIN WORK,
    // COMMIT, ROLLBACK), recorded the same way. False when the statement failed.
    bool beginUnit();
    bool commitUnit();
    bool rollbackUnit();

    bool connected() const { return connected_; }
    void ensureConnected();
    // Connects again after the session was found gone. A server that does not
    // take the connection yet (a cluster's proxy moving to another node, a
    // server restarting) is tried again with growing pauses, for about twelve
    // seconds, before the last attempt's error is raised; the pauses do not
    // sleep on the window's thread.
    void reconnect();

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

Q_SIGNALS:
    // The session is about to be let go (found lost, or refused as it was
    // being set up). The client library frees the results of the statements
    // prepared on it with it: whoever still reads one keeps it now.
    void sessionEnding();

private:
    void open();
    // Connects and makes the session fit for the program; the session's TLS
    // cipher, empty without TLS.
    QString openSession(QSqlDatabase &db);
    QString connectOptions() const;
    QString connectErrorText(const QSqlError &error) const;
    void refuseMultipleStatements();
    void limitWaits();
    void closeSession();
    bool sendUnitStatement(const QString &statement, bool (QSqlDatabase::*send)());
    bool logged(QSqlQuery &query, const QString &text, const std::function<bool()> &send);

    QString connectionName_;
    ConnectionSettings settings_;
    std::function<void()> beforeConnect_;
    std::function<void()> afterConnect_;
    StatementTrace statementTrace_;
    int session_ = 0;
    bool registered_ = false;
    bool connected_ = false;
    bool everConnected_ = false;
    bool inTransaction_ = false;
};
