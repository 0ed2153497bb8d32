#include "login/LoginStore.h"

#include <QStringList>

namespace
{

// The columns a login reads from the user row, in the order it reads them:
// the user, his till and employee record, and the till and permission
// settings of the user and his profile. The terminal acts on none of the
// settings, yet a row that lacks one of them is not a user row the system
// knows, and the attempt fails naming the first column missing.
const QStringList &userColumns()
{
    static const QStringList columns { QStringLiteral("codusur"), QStringLiteral("codcaixa"), QStringLiteral("codfunc"),
        QStringLiteral("mensagensfinanc"), QStringLiteral("AlteraCompra"), QStringLiteral("AlteraJuros"),
        QStringLiteral("EstornaPedido"), QStringLiteral("AlteraContrato"), QStringLiteral("liberaseparacao"),
        QStringLiteral("CancelaAbastecimento"), QStringLiteral("CancelaSangria"), QStringLiteral("RecebeTitPeloCaixa"),
        QStringLiteral("AlteraPedidoPosFaturamento"), QStringLiteral("ImpCaixa"), QStringLiteral("LiberaPreco") };
    return columns;
}

// The user row without its password, which the grants' function checks: a
// bay's account may not read it.
const QString checkedUserText = QStringLiteral(
    "select cadusuario.codusur, cadusuario.login, cadusuario.nome, cadusuario.perfil, cadusuario.codcaixa,"
    " cadusuario.codfunc, cadusuario.status, cadperfil.* from cadusuario, cadperfil"
    " where cadusuario.perfil=cadperfil.codperfil and login = ? and mecavant_password_matches(cadusuario.codusur, ?)");

// The row as the other programs read it, password and all: for a database
// whose administrator has not run the bay's grants (the function is not
// there). The blank after the name's placeholder is needed: the server's
// parser takes no word straight after a placeholder.
const QString plainUserText
    = QStringLiteral("select * from cadusuario, cadperfil where cadusuario.perfil=cadperfil.codperfil "
                     "and login = ? and senha = ?");

} // namespace

LoginStore::LoginStore(Connection &connection)
    : user_(connection, QStringLiteral("user"), checkedUserText, plainUserText)
    , employeeBay_(
          connection, QStringLiteral("employeeBay"), QStringLiteral("select CodBox from cadfunc where codfunc=?"))
    , bay_(connection, QStringLiteral("bay"),
          QStringLiteral("select ifnull(cadbox.codespecialidade,0) codespecialidade,cadbox.descricao,"
                         "cadespecialidade.especialidade \n"
                         " from cadbox \n"
                         " left join cadespecialidade on cadespecialidade.codespecialidade=cadbox.codespecialidade\n"
                         " where codbox=?"))
    , company_(connection, QStringLiteral("company"),
          QStringLiteral("select codempresa, ifnull(Apelido, fantasia) nome from cadempresa"))
{
}

std::optional<LoginUser> LoginStore::findUser(const QString &login, const QString &password)
{
    Statement *read = nullptr;
    user_.run({ login, password }, [&read](Statement &user) {
        user.open();
        read = &user;
    });
    const Statement &user = *read;
    if (user.rowCount() == 0)
        return std::nullopt;
    // Reading a column the row lacks raises.
    for (const QString &column : userColumns())
        user.value(0, column);
    LoginUser found;
    found.user = user.value(0, QStringLiteral("codusur")).toInt();
    found.employee = user.value(0, QStringLiteral("codfunc")).toInt();
    found.status = user.text(0, QStringLiteral("status"));
    found.login = user.text(0, QStringLiteral("login"));
    return found;
}

int LoginStore::employeeBay(int employee)
{
    employeeBay_.bind(0, employee);
    employeeBay_.open();
    return employeeBay_.value(0, QStringLiteral("CodBox")).toInt();
}

std::optional<LoginBay> LoginStore::bay(int code)
{
    bay_.bind(0, code);
    bay_.open();
    if (bay_.rowCount() == 0)
        return std::nullopt;
    LoginBay found;
    found.name = bay_.text(0, QStringLiteral("descricao"));
    found.specialty = bay_.value(0, QStringLiteral("codespecialidade")).toInt();
    found.specialtyName = bay_.text(0, QStringLiteral("especialidade"));
    return found;
}

QString LoginStore::branch()
{
    company_.open();
    return company_.text(0, QStringLiteral("codempresa"));
}
