/*
 * Carries one login attempt through the store's lookups in a fixed order: the user row, the
 * employee's bay, the bay record, then the board's refresh and the branch. Each refusal is told
 * through the prompter and returned as Refused. bayIdentified fires once the bay is looked up, so
 * the specialty check can still refuse after it. loggedIn and endRequested come only at the very
 * end.
 */
#include "login/LoginModel.h"

#include "login/LoginStore.h"

LoginModel::LoginModel(
    LoginStore &store, Prompter &prompter, std::function<void(const Session &)> refreshBoard, QObject *parent)
    : QObject(parent)
    , store_(store)
    , prompter_(prompter)
    , refreshBoard_(std::move(refreshBoard))
{
}

QString LoginModel::refusedCaption()
{
    return QStringLiteral("Login não autorizado");
}

LoginModel::Outcome LoginModel::refuse(const QString &message, const QString &caption)
{
    prompter_.warning(message, caption);
    return Outcome::Refused;
}

LoginModel::Outcome LoginModel::logIn(const QString &name, const QString &password)
{
    const std::optional<LoginUser> user = store_.findUser(name, password);
    if (!user)
        return refuse(QStringLiteral("Senha ou login errado."), QStringLiteral("Informação"));

    Session session;
    session.user = user->user;
    session.login = name;
    session.loginOnRecord = user->login;
    session.bay = store_.employeeBay(user->employee);
    // Zero covers both an employee record without a bay and no employee at all, and it ends the
    // attempt before any bay signal.
    if (session.bay == 0)
        return refuse(QStringLiteral("Funcionário sem BOX informado no cadastro de Funcionário"));

    // A bay that cadbox lacks is no refusal: the login goes through with
    // blank names. Only a bay on record without a specialty is refused.
    const std::optional<LoginBay> bay = store_.bay(session.bay);
    if (bay) {
        session.bayName = bay->name;
        session.specialty = bay->specialty;
        session.specialtyName = bay->specialtyName;
    }
    Q_EMIT bayIdentified(session.bayName, session.specialtyName);
    if (bay && bay->specialty == 0)
        return refuse(QStringLiteral("Cadastro de BOX sem informação de ESPECIALIDADE"));

    // The refresh runs only after both bay checks pass and before the status check, so a user
    // whose status is N still gets the board refreshed for his session before the program ends.
    refreshBoard_(session);
    session.branch = store_.branch();

    if (user->status == QLatin1String("N")) {
        prompter_.warning(QStringLiteral("Você está cadastrado no sistema, mas, não \r"
                                         "possui autorização para usá-lo neste momento. \r\r"
                                         "Consulte o administrador do sistema."),
            refusedCaption());
        Q_EMIT endRequested();
        return Outcome::EndRequested;
    }
    Q_EMIT loggedIn(session);
    return Outcome::LoggedIn;
}
