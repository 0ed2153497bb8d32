#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct st_mysql;

// The bare MariaDB client: sends statements and reads every row of their
// results, with nothing on top. The yardstick for the program's own figures.
class RawClient
{
public:
    RawClient(const QString &host, int port, const QString &database, const QString &user, const QString &password);
    ~RawClient();
    RawClient(const RawClient &) = delete;
    RawClient &operator=(const RawClient &) = delete;

    // Runs one statement; a result is fetched in full and each cell touched.
    // Returns the number of rows (or of rows changed).
    qint64 run(const QString &statement);
    void runAll(const QStringList &statements);

private:
    st_mysql *mysql_;
};
