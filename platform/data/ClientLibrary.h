#pragma once

#include <mysql.h>

// The MariaDB client library that Qt's MySQL driver loads with it. The program
// does not link the client itself: the few routines it calls directly are
// taken from that same library at run time, once.
struct ClientLibrary {
    // Called for every packet the client reads (mode 0) or writes (mode 1).
    using IoCallback = void (*)(int mode, MYSQL *session, const unsigned char *buffer, size_t length);

    int (*setServerOption)(MYSQL *, enum enum_mysql_set_option) = nullptr;
    decltype(&mysql_options) setOption = nullptr;
    decltype(&mysql_get_option) getOption = nullptr;
    decltype(&mysql_get_ssl_cipher) sslCipher = nullptr;
    // MariaDB Connector/C's registration of an I/O callback for every session.
    int (*registerIoCallback)(my_bool add, IoCallback callback) = nullptr;
};

// The routines, each null where the library lacks it. Asked for only once the
// driver is loaded, so that the library is already there.
const ClientLibrary &clientLibrary();
