#include "platform/data/QueryCanceller.h"

#include "platform/data/ClientOpen.h"
#include "platform/data/ServerThread.h"

#include <QByteArray>
#include <cstring>
#include <errmsg.h>
#include <mysql.h>
#include <optional>

namespace
{

// An idle canceller session costs the server a connection: it ends it after
// this many seconds without a cancel, and the next cancel opens another.
constexpr int idleSessionTimeout = 60;

// A session's execution of a statement, by the session's number and the
// statement's text as the server shows it (placeholders and all).
const char lookupText[] = "select query_id from information_schema.processlist"
                          " where id = ? and command = 'Execute' and info = ?";

bool lost(unsigned number)
{
    return number == CR_SERVER_GONE_ERROR || number == CR_SERVER_LOST;
}

} // namespace

// The canceller's own session, on its thread alone.
struct QueryCanceller::Client {
    MYSQL *mysql = nullptr;
    MYSQL_STMT *lookup = nullptr;

    ~Client() { close(); }

    void close()
    {
        if (lookup)
            mysql_stmt_close(lookup);
        lookup = nullptr;
        if (mysql)
            mysql_close(mysql);
        mysql = nullptr;
    }

    bool open(const ConnectionSettings &settings)
    {
        const OpenedSession opened = openSession(settings);
        mysql = opened.mysql;
        if (!mysql)
            return false;
        const QByteArray idle = "SET SESSION wait_timeout=" + QByteArray::number(idleSessionTimeout);
        lookup = mysql_stmt_init(mysql);
        if (mysql_real_query(mysql, idle.constData(), static_cast<unsigned long>(idle.size())) || !lookup
            || mysql_stmt_prepare(lookup, lookupText, static_cast<unsigned long>(std::strlen(lookupText)))) {
            close();
            return false;
        }
        return true;
    }

    // The number of the session's execution of the text, if it is running.
    // Sets `gone` when this session was found closed by the server.
    std::optional<qint64> execution(quint64 sessionId, const QByteArray &text, bool &gone)
    {
        unsigned long long id = sessionId;
        unsigned long textLength = static_cast<unsigned long>(text.size());
        MYSQL_BIND parameters[2];
        std::memset(parameters, 0, sizeof parameters);
        parameters[0].buffer_type = MYSQL_TYPE_LONGLONG;
        parameters[0].buffer = &id;
        parameters[0].is_unsigned = 1;
        parameters[1].buffer_type = MYSQL_TYPE_STRING;
        parameters[1].buffer = const_cast<char *>(text.constData());
        parameters[1].buffer_length = textLength;
        parameters[1].length = &textLength;
        long long number = 0;
        my_bool isNull = 0;
        MYSQL_BIND column;
        std::memset(&column, 0, sizeof column);
        column.buffer_type = MYSQL_TYPE_LONGLONG;
        column.buffer = &number;
        column.is_null = &isNull;
        if (mysql_stmt_bind_param(lookup, parameters) || mysql_stmt_execute(lookup)
            || mysql_stmt_bind_result(lookup, &column)) {
            gone = lost(mysql_stmt_errno(lookup));
            return std::nullopt;
        }
        const int fetched = mysql_stmt_fetch(lookup);
        gone = fetched == 1 && lost(mysql_stmt_errno(lookup));
        mysql_stmt_free_result(lookup);
        if (fetched != 0 || isNull)
            return std::nullopt;
        return number;
    }

    // Stops the execution; one that has ended meanwhile is not found, and
    // nothing else is touched.
    void stop(qint64 execution)
    {
        const QByteArray kill = "KILL QUERY ID " + QByteArray::number(execution);
        mysql_real_query(mysql, kill.constData(), static_cast<unsigned long>(kill.size()));
    }
};

QueryCanceller::QueryCanceller()
    : client_(std::make_unique<Client>())
    , thread_(std::make_unique<ServerThread>())
{
}

QueryCanceller::~QueryCanceller()
{
    thread_->post([this] { client_->close(); });
    thread_.reset();
}

void QueryCanceller::cancel(const Target &target)
{
    thread_->post([this, target] {
        const auto stillRunning = [&target] { return target.running->load() == target.read; };
        const QByteArray text = target.text.toUtf8();
        // A session the server ended while idle is opened again, once.
        for (int attempt = 0; attempt < 2 && stillRunning(); ++attempt) {
            if (!client_->mysql && !client_->open(target.settings))
                return;
            bool gone = false;
            const std::optional<qint64> execution = client_->execution(target.sessionId, text, gone);
            if (gone) {
                client_->close();
                continue;
            }
            // The read ran before the lookup and still runs after it, so the
            // execution found is that read's (or an earlier one of the same
            // text, long ended).
            if (execution && stillRunning())
                client_->stop(*execution);
            return;
        }
    });
}
