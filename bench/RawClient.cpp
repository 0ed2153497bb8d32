/*
 * Runs statements directly through the client library on a borrowed session. Each result set is
 * fetched in full, and every cell's length and null flag are read, so a timing includes the cost
 * of reading rows.
 */
#include "RawClient.h"

#include <mysql.h>
#include <stdexcept>

RawClient::RawClient(st_mysql *session)
    : mysql_(session)
{
}

qint64 RawClient::run(const QString &statement)
{
    const QByteArray text = statement.toUtf8();
    if (mysql_real_query(mysql_, text.constData(), static_cast<unsigned long>(text.size())) != 0)
        throw std::runtime_error(mysql_error(mysql_));
    MYSQL_RES *result = mysql_store_result(mysql_);
    // Without a result set, the count of changed rows is returned instead.
    if (!result)
        return static_cast<qint64>(mysql_affected_rows(mysql_));
    const unsigned columns = mysql_num_fields(result);
    qint64 rows = 0;
    // Volatile, so the loop over the cells is not optimised away.
    volatile unsigned long touched = 0;
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
        const unsigned long *lengths = mysql_fetch_lengths(result);
        for (unsigned i = 0; i < columns; ++i)
            touched = touched + lengths[i] + (row[i] ? 1 : 0);
        ++rows;
    }
    mysql_free_result(result);
    return rows;
}

void RawClient::runAll(const QStringList &statements)
{
    for (const QString &statement : statements)
        run(statement);
}
