#pragma once

#include "vocabulary/Session.h"

// The mechanic most tests log in: user 7 of bay 1, a mechanics' bay.
inline Session mechanic(const QString &login = QStringLiteral("MECANICO"))
{
    Session session;
    session.user = 7;
    session.login = login;
    session.bay = 1;
    session.bayName = QStringLiteral("BOX 01 - MECÂNICA");
    session.specialty = 1;
    session.specialtyName = QStringLiteral("MECÂNICA");
    return session;
}
