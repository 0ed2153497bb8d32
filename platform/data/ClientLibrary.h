#pragma once

#include <mysql.h>

// The MariaDB client library that Qt's MySQL driver loaded at the first
// connection. The program does not link the client itself: the few routines
// it calls directly are taken from that same library at run time, once.
struct ClientLibrary {
    unsigned long (*realEscapeString)(MYSQL *, char *, const char *, unsigned long) = nullptr;
    int (*setServerOption)(MYSQL *, enum enum_mysql_set_option) = nullptr;
};

// The routines, each null where the library lacks it. Asked for only once a
// connection is open, so the library is already loaded.
const ClientLibrary &clientLibrary();
