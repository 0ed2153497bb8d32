#pragma once

#include "platform/data/RoutineStatement.h"
#include "platform/data/Statement.h"

#include <QString>
#include <optional>

class Connection;

// The user row a login found.
struct LoginUser {
    // codusur
    int user = 0;
    // login, as the row holds it
    QString login;
    // codfunc, the employee record that names his bay; 0 when the row names none
    int employee = 0;
    // status: "N" while he may not use the system
    QString status;
};

// A bay as cadbox records it, with its specialty.
struct LoginBay {
    // descricao
    QString name;
    // codespecialidade; 0 when the bay has none
    int specialty = 0;
    // cadespecialidade.especialidade; empty when no specialty has that code
    QString specialtyName;
};

// The login's statements, prepared on the connection once and run with their
// values bound. Reads only; a failing statement raises DatabaseError.
class LoginStore
{
public:
    explicit LoginStore(Connection &connection);

    // The first user row with this login and password, joined with his
    // profile. The password is checked by the database's function
    // (mecavant_password_matches, which the bay's grants make), so that the
    // bay's account never reads one; where the function is not there, the
    // row is read with its password as the other programs read it. A row without one of the user's till and permission
    // settings is not a user row this system knows: the lookup fails naming the column.
    std::optional<LoginUser> findUser(const QString &login, const QString &password);
    // The bay the employee's record names; 0 when it names none or there is
    // no such employee.
    int employeeBay(int employee);
    // None when cadbox has no such bay.
    std::optional<LoginBay> bay(int code);
    // codempresa of the first company row, as text; empty when there is none.
    QString branch();

private:
    RoutineStatement user_;
    Statement employeeBay_;
    Statement bay_;
    Statement company_;
};
