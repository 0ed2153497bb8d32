#include "data/ClientLibrary.h"

#include <QLibrary>

const ClientLibrary &clientLibrary()
{
    static const ClientLibrary routines = [] {
        QLibrary client(QStringLiteral(MECAVANT_MYSQL_CLIENT_LIBRARY));
        ClientLibrary found;
        found.realEscapeString
            = reinterpret_cast<decltype(found.realEscapeString)>(client.resolve("mysql_real_escape_string"));
        found.setServerOption
            = reinterpret_cast<decltype(found.setServerOption)>(client.resolve("mysql_set_server_option"));
        return found;
    }();
    return routines;
}
