#pragma once

#include "platform/data/ConnectionSettings.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/Rows.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QueryCanceller;
class ServerThread;
struct Connecting;
struct st_mysql;
struct st_mysql_stmt;

// What a statement brought: its rows, when it is one that gives a result,
// else the rows it changed and the key of the row an insert wrote.
struct StatementResult {
    Rows rows;
    bool hasResult = false;
    qint64 rowsAffected = 0;
    qint64 lastInsertId = 0;
};

// The program's one session with the database server, on MariaDB Connector/C.
// It connects when a statement needs it: the before-connect step runs on the
// window's thread (it may change the server), then the handshake, which
// carries the character set and the database, then the session's limits and
// SQL mode in one statement and the upkeep's statements. A failed attempt
// leaves it closed; the next statement tries again. With a certificate
// authority in the settings it connects over TLS only, to a server whose
// certificate that authority signed for the host.
//
// Every call into the client library runs on the session's own thread
// (ServerThread); what comes back are values. A statement is prepared once per
// session, kept by its text, and executed again without a reset; its first
// execution prepares and executes in one round trip where the server can
// (MariaDB 10.2 and later). A statement that failed is let go and prepared
// anew at its next use.
//
// A person's action waits for each statement with its input held back; a
// second call made while one waits (a timer's, a prompt's) is refused, not
// interleaved. A read sent later (executeLater) holds nobody's input: it is
// queued behind the statements already handed over and, when it was asked for
// during a person's action or inside a unit of work, sent once that is over,
// and its answer is handed over only then.
//
// Every statement is recorded in the support log with its time and rows (or
// its error), on the window's thread; so is every connect.
class Connection : public QObject
{
    Q_OBJECT

public:
    explicit Connection(const ConnectionSettings &settings, QObject *parent = nullptr);
    ~Connection() override;

    const ConnectionSettings &settings() const { return settings_; }
    QString server() const { return settings_.host; }
    void setServer(const QString &host) { settings_.host = host; }

    // Runs on the window's thread before every connect attempt; it may change
    // the server, and raise an error that ends the attempt.
    void setBeforeConnect(std::function<void()> step) { beforeConnect_ = std::move(step); }
    // Statements sent after every connect, in order: each refusal but a lost
    // session is dropped, and one with a code in `expected` is recorded as a
    // notice rather than a failure.
    void setUpkeep(const QStringList &statements, const QStringList &expected);

    // Sees every statement just before it is sent, with its bound values, on
    // the window's thread, so that a test can act at a chosen statement (end
    // the session, change a table, read what the unit wrote so far). Off
    // unless set.
    using StatementTrace = std::function<void(const QString &text, const QList<QVariant> &values)>;
    void setStatementTrace(StatementTrace trace) { statementTrace_ = std::move(trace); }

    // A number that changes with every connect.
    int session() const { return session_; }

    // Runs a statement with the values bound to its placeholders, in order.
    // A read (`read`) whose connection was found gone is sent once more on a
    // new connection, unless inside a unit of work. Raises DatabaseError.
    StatementResult execute(const QString &text, const QVariantList &values, bool read);
    // A statement that carries no value (a session setting), sent as text and
    // not kept. Raises DatabaseError.
    StatementResult executeText(const QString &text);

    // Asks the server to prepare the statement without running it, which
    // checks the account's right to every table and column it names, and lets
    // it go. Raises DatabaseError with the server's refusal.
    void prepareOnly(const QString &text);
    // The text of every statement made on this connection so far (Statement
    // tells it), in the order they were first made.
    void remember(const QString &text);
    const QStringList &statementTexts() const { return texts_; }

    // Lets go of the statement prepared for this text, if any: a text made
    // from values (a list of order numbers) is not run again, and the server
    // keeps only so many prepared statements. Waits for nothing (the server
    // does not answer it).
    void release(const QString &text);

    // A read that holds nobody's input (see above). `reply` runs on the
    // window's thread with the result, or with the error.
    using Reply = std::function<void(const StatementResult *result, const DatabaseError *error)>;
    void executeLater(const QString &text, const QVariantList &values, Reply reply);
    // Stops the read of this text sent later, where the server runs it now,
    // from a second session of the same account (QueryCanceller): its answer
    // is then the server's "Query execution was interrupted" (1317). Waits
    // for nothing. A read not sent yet, or already ended, goes on as asked;
    // so does every read on a server that cannot stop one execution alone
    // (MySQL).
    void cancelLater(const QString &text);

    // A unit of work's statements. Raise DatabaseError.
    void beginUnit();
    void commitUnit();
    void rollbackUnit();

    bool connected() const { return connected_; }
    // The one "ensure connected" routine. The client's own auto-reconnect is
    // not used: it silently drops the session's state (SQL mode, limits) and
    // would skip the before-connect step and the upkeep. A dropped connection
    // is noticed by the statement that finds it gone and reopened here by the
    // next one.
    void ensureConnected();
    // Connects again after the session was found gone. A server that does not
    // take the connection yet (a cluster's proxy moving to another node, a
    // server restarting) is tried again with growing pauses, for about twelve
    // seconds, before the last attempt's error is raised; the pauses do not
    // sleep on the window's thread.
    void reconnect();
    // Lets the session go.
    void close();

    // Set by a unit of work while it is open: a statement that finds the
    // connection gone then belongs to a unit the server has already undone,
    // and must not be sent again on its own.
    bool inTransaction() const { return inTransaction_; }
    void setInTransaction(bool open);

    // A pause between two tries of an action, the action's own: the window's
    // input stays held, and no read asked for meanwhile is sent.
    void pause(int ms);

    // The server's version ("10.11.6-MariaDB-0+deb12u1"), empty while closed.
    QString serverVersion() const { return serverVersion_; }
    // The TLS cipher of the session, empty without TLS or while closed.
    QString tlsCipher() const { return tlsCipher_; }
    // Whether a statement's first execution also prepares it (MariaDB 10.2
    // and later); a MySQL server is sent the prepare and the execution apart.
    bool executesDirectly() const { return direct_; }
    // Whether the session's server is a node of a Galera cluster (known once
    // connected).
    bool onCluster() const { return cluster_; }
    // Sends every statement's prepare apart from its execution from the next
    // connect on, as for a MySQL server (the tests' way to that path).
    void setPrepareApart(bool apart) { prepareApart_ = apart; }

    // Client and server error numbers (as text) that mean the session is gone,
    // or that its server cannot serve it any more.
    static bool isConnectionLost(const QString &nativeCode);

private:
    friend class ClientCalls;
    struct Client;
    struct Outcome;

    // Runs `call` on the session's thread while the window's thread waits.
    void onServer(const std::function<void()> &call);
    void open();
    void setUpStatement(const QString &text, const QStringList &expected);
    void probeCluster();
    Connecting connecting() const;
    void takeOutcome(const Outcome &outcome);
    void closeSession();
    StatementResult sendText(const QString &text, const QStringList &expected);
    void sendLater();
    void scheduleLater();
    void takeArrived();

    ConnectionSettings settings_;
    std::function<void()> beforeConnect_;
    StatementTrace statementTrace_;
    QStringList upkeep_;
    QStringList upkeepExpected_;
    int session_ = 0;
    bool connected_ = false;
    bool everConnected_ = false;
    bool inTransaction_ = false;
    bool direct_ = false;
    bool prepareApart_ = false;
    quint64 stamp_ = 0;
    QString serverVersion_;
    QString tlsCipher_;
    QStringList texts_;
    // A person's action waiting on the server, or pausing between its tries.
    int waiting_ = 0;
    // Reads asked for later, not sent yet; answers not handed over yet.
    QList<std::function<void()>> later_;
    QList<std::function<void()>> answers_;
    bool laterScheduled_ = false;
    // Answers of reads sent later, from the session's thread.
    struct Arrived {
        QString text;
        std::shared_ptr<Outcome> outcome;
        Reply reply;
    };
    std::mutex arrivedMutex_;
    std::vector<Arrived> arrived_;
    // Reads sent later, by their text, whose answers have not arrived; the
    // number of the read the session's thread runs now (0 between reads),
    // and the session's number on the server.
    struct ReadsOf {
        int count = 0;
        quint64 last = 0;
    };
    QHash<QString, ReadsOf> readsOnServer_;
    quint64 readsSent_ = 0;
    std::shared_ptr<std::atomic<quint64>> runningRead_ = std::make_shared<std::atomic<quint64>>(0);
    quint64 sessionId_ = 0;
    bool cancellable_ = false;
    bool cluster_ = false;
    std::unique_ptr<QueryCanceller> canceller_;
    // The client library's objects: made, used and freed on the thread alone.
    std::unique_ptr<Client> client_;
    std::unique_ptr<ServerThread> thread_;
};
