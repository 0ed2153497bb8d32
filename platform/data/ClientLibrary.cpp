/*
 * Loads the client library named at build time once, on the first call, and resolves a fixed set
 * of routines from it. Any routine the library lacks stays null, so each pointer must be checked
 * before use.
 */
#include "data/ClientLibrary.h"

#include <QLibrary>
#include <type_traits>

const ClientLibrary &clientLibrary()
{
    static const ClientLibrary routines = [] {
        QLibrary client(QStringLiteral(MECAVANT_MYSQL_CLIENT_LIBRARY));
        ClientLibrary found;
        const auto take = [&client](auto &routine, const char *name) {
            // The pointer type is taken from the member, so one lambda serves every signature.
            // QLibrary does not unload on destruction, so the pointers stay valid.
            routine = reinterpret_cast<std::remove_reference_t<decltype(routine)>>(client.resolve(name));
        };
        take(found.setServerOption, "mysql_set_server_option");
        take(found.setOption, "mysql_options");
        take(found.getOption, "mysql_get_option");
        take(found.sslCipher, "mysql_get_ssl_cipher");
        take(found.registerIoCallback, "ma_pvio_register_callback");
        return found;
    }();
    return routines;
}
