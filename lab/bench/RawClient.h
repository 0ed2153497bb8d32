#pragma once

#include "platform/data/ConnectionSettings.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

struct st_mysql;

// A statement as the program sent it: a text sent as it is written (a session
// setting, a unit's BEGIN WORK or COMMIT), or the execution of a prepared
// statement with its values bound.
struct SentStatement {
    enum class Kind { Text, Prepared };
    Kind kind = Kind::Text;
    QString text;
    QVariantList values;
};

// The bare MariaDB client: sends statements and reads every row of their
// results, with nothing on top. The yardstick for the program's own figures.
//
// It has a session of its own on the server, made with the program's
// connection settings: the program's session belongs to its connection's
// thread, and nothing else may call the client library on it. Give it the
// settings the program's session was made with (a relay's port where the
// program goes through one), so that a figure compares the program with the
// client library and not one route to the server with another.
class RawClient
{
public:
    // The statements of one step, made ready once to be sent again and again:
    // each prepared text prepared on the session (once per distinct text for
    // the client's whole life, or for the replay's alone: prepareAfresh) and
    // each one's values turned into the client library's bindings. A replay
    // is run and dropped before its client.
    class Replay
    {
    public:
        Replay();
        ~Replay();
        Replay(Replay &&) noexcept;
        Replay &operator=(Replay &&) noexcept;

    private:
        friend class RawClient;
        struct Round;
        std::vector<std::unique_ptr<Round>> rounds_;
    };

    // Connects as the program does with these settings: the same server,
    // account, database and character set, over TLS with the same
    // certificates when they name an authority. Raises std::runtime_error when
    // the server refuses.
    explicit RawClient(const ConnectionSettings &settings);
    // Closes the statements it keeps, then the session.
    ~RawClient();
    RawClient(const RawClient &) = delete;
    RawClient &operator=(const RawClient &) = delete;

    // Makes a step's statements ready to be sent (see Replay).
    Replay prepare(const QList<SentStatement> &statements);
    // The same with statements of the replay's own, prepared now whether the
    // client keeps the same texts or not, and closed with the replay.
    Replay prepareAfresh(const QList<SentStatement> &statements);
    // Sends the step's statements in order: a prepared one executed with its
    // values bound, its result stored and every row fetched, each cell
    // touched; a text sent as a query, its result read the same way.
    void run(const Replay &replay);

    // A statement of the benchmark's own, sent as text; its rows as texts
    // (NULL as a null string).
    QList<QStringList> rows(const QString &statement);
    void send(const QString &statement);
    // The server's number for the session, as its logs name it.
    qint64 sessionId() const;

private:
    struct Prepared;
    using Kept = QHash<QString, std::shared_ptr<Prepared>>;
    // The text prepared on the session at its first use in `kept`.
    std::shared_ptr<Prepared> prepared(const QString &text, Kept &kept);
    Replay make(const QList<SentStatement> &statements, Kept &kept);
    qint64 query(const QByteArray &text);

    st_mysql *mysql_ = nullptr;
    Kept prepared_;
};
