#pragma once

#include <QString>

// Who works at this terminal, as the login found him: his user, the bay his
// employee record names and the bay's specialty. A value: the board holds the
// session of the last login and hands a copy to every window it opens.
struct Session {
    // cadusuario.codusur and the login name as typed.
    int user = 0;
    QString login;
    // cadfunc.CodBox and cadbox.descricao.
    int bay = 0;
    QString bayName;
    // cadbox.codespecialidade and cadespecialidade.especialidade.
    int specialty = 0;
    QString specialtyName;
    // cadempresa.codempresa, the workshop's branch.
    QString branch;
    // cadusuario.login as the user row holds it, which may differ from the
    // typed name in case or accents (the database compares them without
    // regard to either): the name the board's LOGOFF button shows.
    QString loginOnRecord;

    bool loggedIn() const { return user > 0; }
};
