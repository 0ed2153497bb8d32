#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct st_mysql;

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
    // The session of a connection that has connected; borrowed, not closed.
    explicit RawClient(st_mysql *session);

    // Runs one statement; a result is fetched in full and each cell touched.
    // Returns the number of rows (or of rows changed).
    qint64 run(const QString &statement);
    void runAll(const QStringList &statements);

private:
    st_mysql *mysql_;
};
