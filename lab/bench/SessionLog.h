#pragma once

#include <QList>
#include <QString>

class RawClient;

// What the server itself records of one session: the commands its general log
// shows, in order, and the time its slow log gives each statement (every
// statement, with long_query_time 0). It is read and switched through another
// session, an administrator's, so that watching adds nothing to the session
// watched. Switching the logs needs the right to set global variables.
class SessionLog
{
public:
    struct Command {
        // As the general log names it: "Query", "Prepare", "Execute",
        // "Reset stmt", "Close stmt", "Connect", "Quit" …
        QString kind;
        QString argument;
    };

    // Sessions that begin from now on give their statements' time to the
    // slow log once it is on; the settings found are restored at the end.
    explicit SessionLog(RawClient &admin);
    ~SessionLog();
    SessionLog(const SessionLog &) = delete;
    SessionLog &operator=(const SessionLog &) = delete;

    // Empties both logs and switches the slow log on, and the general log
    // when the commands are wanted.
    void begin(bool withCommands);
    // Switches both off.
    void end();

    // What the session did between begin and end.
    double serverMs(qint64 session);
    QList<Command> commands(qint64 session);

private:
    RawClient &admin_;
    QString longQueryTime_;
    QString logOutput_;
};
