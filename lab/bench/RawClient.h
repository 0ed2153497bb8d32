#pragma once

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
// setting, a unit's START TRANSACTION or COMMIT), or the execution of a
// prepared statement with its values bound.
struct SentStatement {
    enum class Kind { Text, Prepared };
    Kind kind = Kind::Text;
    QString text;
    QVariantList values;
};

// The bare MariaDB client: sends statements and reads every row of their
// results, with nothing on top. The yardstick for the program's own figures.
//
// It works on the program's own client session: the same server thread and
// the same session state answer both, so a figure compares the program with
// the client library and not one connection's place on the machine with
// another's.
class RawClient
{
public:
    // The statements of one step, made ready once to be sent again and again:
    // each prepared text prepared on the session (once per distinct text for
    // the client's whole life) and each one's values turned into the client
    // library's bindings.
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

    // The session of a connection that has connected; borrowed, not closed.
    explicit RawClient(st_mysql *session);
    ~RawClient();
    RawClient(const RawClient &) = delete;
    RawClient &operator=(const RawClient &) = delete;

    // Makes a step's statements ready to be sent (see Replay).
    Replay prepare(const QList<SentStatement> &statements);
    // Sends the step's statements in order: a prepared one executed with its
    // values bound, its result stored and every row fetched, each cell
    // touched; a text sent as a query, its result read the same way.
    void run(const Replay &replay);

    // A statement of the benchmark's own, sent as text; its rows as texts
    // (NULL as a null string).
    QList<QStringList> rows(const QString &statement);
    void send(const QString &statement);
    st_mysql *session() const { return mysql_; }
    // The server's number for the session, as its logs name it.
    qint64 sessionId() const;

private:
    struct Prepared;
    // The text prepared on the session, at its first use.
    std::shared_ptr<Prepared> prepared(const QString &text);
    qint64 query(const QByteArray &text);

    st_mysql *mysql_;
    QHash<QString, std::shared_ptr<Prepared>> prepared_;
};
