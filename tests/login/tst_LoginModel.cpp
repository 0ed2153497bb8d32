/*
 * Tests LoginModel's rules and LoginStore's statements on a real server, without a window, against
 * seeded users that each lead to one outcome. Each test builds a LoginStore on a connection, then
 * a LoginModel with that store, the scripted prompter and a refresh callback. watch records the
 * model's bay, session and end signals into a Seen. The test calls logIn once and compares the
 * returned Outcome, the prompter's messages, the signals and the refreshes. Tests that drop
 * columns, drop the password function or turn on the server's general log restore the change with
 * a scope guard, even when a check fails.
 */
#include "login/LoginModel.h"
#include "login/LoginStore.h"
#include "platform/data/DatabaseError.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestContext.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QScopeGuard>
#include <memory>

namespace
{

// The caption expected with every refusal except a wrong name or password, which uses
// "Informação".
const QString refusedCaption = QStringLiteral("Login não autorizado");

// What an attempt tells about whom it logs in; the branch is read after the
// refresh and is checked on its own.
QString describe(const Session &session)
{
    // Turns a session into one line: code, typed login/login on record, bay code and name,
    // specialty code and name. A missing name leaves two spaces, as in "box 9  esp 0 ".
    return QStringLiteral("%1 %2/%3 box %4 %5 esp %6 %7")
        .arg(session.user)
        .arg(session.login, session.loginOnRecord)
        .arg(session.bay)
        .arg(session.bayName)
        .arg(session.specialty)
        .arg(session.specialtyName);
}

} // namespace

// The login's rules and statements against the real server, headless: every
// refusal and acceptance, what the board is told and when its refresh runs,
// the end of the program it can cause, and the statements as the server
// receives them.
class LoginModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    // Its connection is shared by the tests that build their own LoginStore.
    std::unique_ptr<TestContext> context;

    // One attempt's signals and refreshes, as the board would see them.
    struct Seen {
        // Flattened pairs: each bayIdentified signal appends the bay, then the specialty.
        QStringList bays;
        // One describe() line for each time the refresh callback ran.
        QStringList refreshed;
        QList<Session> loggedIn;
        int endRequested = 0;
    };

    // The lambdas hold seen by reference; the model is the connections' context, so seen must
    // outlive the model, which declaring it first guarantees.
    static void watch(LoginModel &model, Seen &seen)
    {
        connect(&model, &LoginModel::bayIdentified, &model,
            [&seen](const QString &bay, const QString &specialty) { seen.bays << bay << specialty; });
        connect(&model, &LoginModel::loggedIn, &model, [&seen](const Session &session) { seen.loggedIn << session; });
        connect(&model, &LoginModel::endRequested, &model, [&seen] { ++seen.endRequested; });
    }

private Q_SLOTS:
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>(QStringLiteral("login"));
        // Designed cases: employee 2 has bay 0, 5 has a null bay and 4 points at a bay 9 that is
        // absent from cadbox. Bay 2 has no specialty, and bay 3 has specialty 7, which has no row.
        // User 14 points at a missing employee and 19 has none. User 17 has a quote in the login
        // and a backslash in the password; user 20 has a lower-case login and status 'n'.
        db->execScript(QStringLiteral(R"sql(
insert into cadempresa (codempresa, fantasia, Apelido) values (3, 'OFICINA TESTE', null);
insert into cadperfil (codperfil, descricao, mensagensfinanc) values (1, 'OFICINA', 'S');
insert into cadespecialidade (codespecialidade, especialidade) values (1, 'MECÂNICA');
insert into cadbox (codbox, descricao, codespecialidade) values (1, 'BOX 01', 1), (2, 'BOX LAVAGEM', null),
  (3, 'BOX ELÉTRICA', 7);
insert into cadfunc (codfunc, nome, CodBox) values (1, 'JOSE', 1), (2, 'AJUDANTE', 0), (3, 'LAVADOR', 2),
  (4, 'BOX APAGADO', 9), (5, 'SEM BOX NULO', null), (6, 'ELETRICISTA', 3);
insert into cadusuario (codusur, login, senha, perfil, codcaixa, codfunc, status) values
  (11, 'MECANICO', '123', 1, 5, 1, 'S'), (12, 'SEMBOX', '111', 1, 0, 2, 'S'),
  (13, 'SEMESPEC', '789', 1, 0, 3, 'S'), (14, 'FANTASMA', '555', 1, 0, 99, 'S'),
  (15, 'SEMCADBOX', '222', 1, 0, 4, null), (16, 'BLOQUEADO', '321', 1, 0, 1, 'N'),
  (17, 'D''AVILA', 'a\\b', 1, 0, 1, ''), (18, 'BOXNULO', '333', 1, 0, 5, 'S'),
  (19, 'SEMFUNC', '444', 1, 0, null, 'S'), (20, 'chefe', '246', 1, 0, 6, 'n');
)sql"));
        // Its connection is opened after the seed, so it sees these rows.
        context = std::make_unique<TestContext>();
    }

    void attemptOutcome_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        // The value logIn returns: Refused, LoggedIn or EndRequested.
        QTest::addColumn<LoginModel::Outcome>("outcome");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("caption");
        // What the board's bay and specialty labels are told; empty when nothing.
        QTest::addColumn<QStringList>("bays");
        // The session the refresh runs with; empty when it does not run.
        QTest::addColumn<QString>("session");

        using Outcome = LoginModel::Outcome;
        // A wrong name or password uses the "Informação" caption, unlike the other refusals.
        const QString wrong = QStringLiteral("Senha ou login errado.");
        const QString info = QStringLiteral("Informação");
        const QString noBay = QStringLiteral("Funcionário sem BOX informado no cadastro de Funcionário");
        const QString noSpecialty = QStringLiteral("Cadastro de BOX sem informação de ESPECIALIDADE");
        const QString notNow = QStringLiteral("Você está cadastrado no sistema, mas, não \rpossui autorização para "
                                              "usá-lo neste momento. \r\rConsulte o administrador do sistema.");
        const QStringList box01 { QStringLiteral("BOX 01"), QStringLiteral("MECÂNICA") };
        // An empty string means nothing is expected: no message, no caption or no refresh.
        const QString none;

        // The fields hand the name in upper case and the password in lower case.
        QTest::newRow("wrong password") << "MECANICO"
                                        << "999" << Outcome::Refused << wrong << info << QStringList() << none;
        // Empty input matches no user and is refused like a wrong password.
        QTest::newRow("empty name and password") << ""
                                                 << "" << Outcome::Refused << wrong << info << QStringList() << none;
        // The quote and the SQL text are taken as part of the name, so no user matches.
        QTest::newRow("quote cannot widen the lookup")
            << "A' OR 1=1#"
            << "x" << Outcome::Refused << wrong << info << QStringList() << none;
        // SEMBOX's employee has bay 0, which counts as no bay.
        QTest::newRow("employee without bay")
            << "SEMBOX"
            << "111" << Outcome::Refused << noBay << refusedCaption << QStringList() << none;
        // A null bay is refused the same way as bay 0.
        QTest::newRow("employee bay NULL")
            << "BOXNULO"
            << "333" << Outcome::Refused << noBay << refusedCaption << QStringList() << none;
        // FANTASMA points at employee 99, which has no row; the refusal is the same as for no bay.
        QTest::newRow("no employee row") << "FANTASMA"
                                         << "555" << Outcome::Refused << noBay << refusedCaption << QStringList()
                                         << none;
        // A user with no employee code is refused the same way.
        QTest::newRow("user without employee")
            << "SEMFUNC"
            << "444" << Outcome::Refused << noBay << refusedCaption << QStringList() << none;
        // The labels still receive the bay name with an empty specialty before the refusal, and
        // the refresh does not run.
        QTest::newRow("bay without specialty") << "SEMESPEC"
                                               << "789" << Outcome::Refused << noSpecialty << refusedCaption
                                               << QStringList { QStringLiteral("BOX LAVAGEM"), QString() } << none;
        // Bay 9 has no cadbox row: the labels are told nothing, the specialty defaults to 0 and
        // the login still succeeds. A null status is not a block.
        QTest::newRow("bay missing from cadbox")
            << "SEMCADBOX"
            << "222" << Outcome::LoggedIn << none << none << QStringList { QString(), QString() }
            << "15 SEMCADBOX/SEMCADBOX box 9  esp 0 ";
        QTest::newRow("accepted") << "MECANICO"
                                  << "123" << Outcome::LoggedIn << none << none << box01
                                  << "11 MECANICO/MECANICO box 1 BOX 01 esp 1 MECÂNICA";
        // The quote and the backslash must reach the lookup exactly as typed for the user to be
        // found.
        QTest::newRow("quote and backslash carried exactly")
            << "D'AVILA"
            << "a\\b" << Outcome::LoggedIn << none << none << box01 << "17 D'AVILA/D'AVILA box 1 BOX 01 esp 1 MECÂNICA";
        // The status "n" is not "N"; a specialty code without a name is a specialty.
        QTest::newRow("login on record in lower case")
            << "CHEFE"
            << "246" << Outcome::LoggedIn << none << none << QStringList { QStringLiteral("BOX ELÉTRICA"), QString() }
            << "20 CHEFE/chefe box 3 BOX ELÉTRICA esp 7 ";
        // The refresh has run by then.
        QTest::newRow("status N ends the program") << "BLOQUEADO"
                                                   << "321" << Outcome::EndRequested << notNow << refusedCaption
                                                   << box01 << "16 BLOQUEADO/BLOQUEADO box 1 BOX 01 esp 1 MECÂNICA";
    }

    void attemptOutcome()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(LoginModel::Outcome, outcome);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        QFETCH(QStringList, bays);
        QFETCH(QString, session);

        ScriptedPrompter &messages = scriptedPrompter().reset();
        Seen seen;
        // A fresh store and model for each row, so no state carries over from the row before.
        LoginStore store(context->connection);
        LoginModel model(
            store, scriptedPrompter(), [&seen](const Session &refreshed) { seen.refreshed << describe(refreshed); });
        watch(model, seen);

        // logIn returns the outcome synchronously; the signals and the refresh have already fired
        // when it returns.
        QCOMPARE(model.logIn(name, password), outcome);

        if (message.isEmpty()) {
            QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(QLatin1Char('|'))));
        } else {
            QCOMPARE(messages.texts(), QStringList { message });
            QCOMPARE(messages.messages().first().caption, caption);
            // Every message expected here, whatever the row, is a warning.
            QCOMPARE(messages.messages().first().kind, Prompter::Kind::Warning);
        }
        QCOMPARE(seen.bays, bays);
        QCOMPARE(seen.refreshed, session.isEmpty() ? QStringList() : QStringList { session });
        // endRequested is emitted once, and only for EndRequested.
        QCOMPARE(seen.endRequested, outcome == LoginModel::Outcome::EndRequested ? 1 : 0);
        // Only a LoggedIn outcome emits a session; the other outcomes stop here.
        if (outcome != LoginModel::Outcome::LoggedIn) {
            QVERIFY(seen.loggedIn.isEmpty());
            return;
        }
        QCOMPARE(seen.loggedIn.size(), 1);
        QCOMPARE(describe(seen.loggedIn.first()), session);
        // The branch comes from the single cadempresa row, code 3, and is read after the refresh.
        QCOMPARE(seen.loggedIn.first().branch, QStringLiteral("3"));
        QVERIFY(seen.loggedIn.first().loggedIn());
    }

    // A failing refresh ends the attempt before the user's status is looked
    // at: nobody is logged in, and the program goes on.
    void refreshErrorLeavesTheAttemptUnfinished_data()
    {
        // Both users get as far as the refresh, which runs before the status is read.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::newRow("user who would log in") << "MECANICO"
                                               << "123";
        QTest::newRow("user who would end the program") << "BLOQUEADO"
                                                        << "321";
    }

    void refreshErrorLeavesTheAttemptUnfinished()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        ScriptedPrompter &messages = scriptedPrompter().reset();
        Seen seen;
        LoginStore store(context->connection);
        LoginModel model(
            store, scriptedPrompter(), [](const Session &) { throw DatabaseError(QStringLiteral("Lost connection")); });
        watch(model, seen);

        // The database error leaves logIn uncaught; the model neither turns it into an Outcome nor
        // shows it.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, model.logIn(name, password));
        QVERIFY(seen.loggedIn.isEmpty());
        // Even BLOQUEADO does not end the program, because the status check is never reached.
        QCOMPARE(seen.endRequested, 0);
        // The error is the caller's to show.
        QVERIFY(messages.texts().isEmpty());
    }

    // The user row must carry every setting of the user and his profile,
    // though the terminal acts on none of them.
    void missingUserColumnFailsTheAttempt_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("definition");
        // A column of the profile, which the statement reads through cadperfil.*.
        QTest::newRow("profile setting") << "cadperfil"
                                         << "LiberaPreco"
                                         << "char(1) null default 'N'";
        // A column the user statement names directly.
        QTest::newRow("user's till") << "cadusuario"
                                     << "codcaixa"
                                     << "int null";
    }

    void missingUserColumnFailsTheAttempt()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, definition);
        // Dropping the column makes the user lookup fail before anything else runs.
        db->exec(QStringLiteral("alter table %1 drop column %2").arg(table, column));
        const auto restore
            = qScopeGuard([&] { db->exec(QStringLiteral("alter table %1 add %2 %3").arg(table, column, definition)); });
        scriptedPrompter().reset();
        Seen seen;
        LoginStore store(context->connection);
        LoginModel model(
            store, scriptedPrompter(), [&seen](const Session &refreshed) { seen.refreshed << describe(refreshed); });
        watch(model, seen);

        QString error;
        // If logIn does not throw, error stays empty and the check below fails.
        try {
            model.logIn(QStringLiteral("MECANICO"), QStringLiteral("123"));
        } catch (const DatabaseError &raised) {
            error = raised.message();
        }
        // The server's error text must name the missing column.
        QVERIFY2(error.contains(column), qPrintable(error));
        // Nothing was signaled or refreshed, because the failure comes at the first statement.
        QVERIFY(seen.bays.isEmpty());
        QVERIFY(seen.refreshed.isEmpty());
        QVERIFY(seen.loggedIn.isEmpty());
    }

    // The statements reach the server as the login has always sent them, the
    // typed values escaped by the client library, the codes as numbers; the
    // refresh runs after the bay's lookup and before the company's. A second
    // attempt prepares nothing again. (The server writes an execution's
    // values into its log only for a statement prepared while the log is on.)
    // The bay's account never reads a password: the database's function
    // compares it, by the column's collation as the other programs do, blanks
    // at the end counting. Where the administrator has not made the function,
    // the row is read with its password as the other programs read it (the
    // demo's root), blanks at the end padded away as there.
    void passwordComparedByTheDatabase_data()
    {
        QTest::addColumn<bool>("function");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("loggedIn");
        // Each case is added twice, once for each side, named for example "function: as recorded"
        // and "no function: as recorded".
        for (const bool function : { true, false }) {
            const char *how = function ? "function" : "no function";
            QTest::addRow("%s: as recorded", how) << function << "MECANICO"
                                                  << "123" << true;
            QTest::addRow("%s: login in another case", how) << function << "mecanico"
                                                            << "123" << true;
            QTest::addRow("%s: wrong password", how) << function << "MECANICO"
                                                     << "124" << false;
            // Two blanks after 123: refused when the function compares them, accepted when the
            // password is read and its trailing blanks are padded away.
            QTest::addRow("%s: blanks after the password", how) << function << "MECANICO"
                                                                << "123  " << !function;
            // 111 is user 12's password, so a correct password for a different user does not match
            // MECANICO.
            QTest::addRow("%s: another user's password", how) << function << "MECANICO"
                                                              << "111" << false;
        }
    }
    void passwordComparedByTheDatabase()
    {
        QFETCH(bool, function);
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(bool, loggedIn);
        ScriptedPrompter &messages = scriptedPrompter().reset();
        // Without the function, the program has to read the password itself, so it is pointed at
        // the administrator account.
        if (!function) {
            db->exec(QStringLiteral("drop function mecavant_password_matches"));
            db->pointProgramAt(TestDatabase::Account::Administrator);
        }
        // Restores the bay account's grants and points the program back at it; nothing changes
        // when the function was kept.
        const auto restore = qScopeGuard([this, function] {
            if (!function) {
                db->applyBayGrants();
                db->pointProgramAt(TestDatabase::Account::Bay);
            }
        });
        // A new context, so its connection uses the account that was just chosen.
        TestContext here;
        // The store comes from the context's database rather than from a connection built here.
        LoginStore &store = here.database.store<LoginStore>();
        // The refresh does nothing; only the outcome and the message matter in this test.
        LoginModel model(store, scriptedPrompter(), [](const Session &) {});
        const LoginModel::Outcome outcome = model.logIn(login, password);
        QCOMPARE(outcome, loggedIn ? LoginModel::Outcome::LoggedIn : LoginModel::Outcome::Refused);
        // A refusal shows exactly the wrong name or password warning.
        if (!loggedIn)
            QCOMPARE(messages.texts(), QStringList { QStringLiteral("Senha ou login errado.") });
    }

    void statementsReachTheServerWithTheirValues()
    {
        ScriptedPrompter &messages = scriptedPrompter().reset();
        // A new session: the tests before changed the tables, and the server
        // prepares a statement of the earlier session again by itself.
        context->connection.close();
        context->connection.ensureConnected();
        // Reads the log's Prepare and Execute entries as "type:statement", in the order the table
        // returns them.
        const auto logged = [this] {
            QStringList statements;
            for (const QStringList &row : db->rows(QStringLiteral("select command_type, argument from "
                                                                  "mysql.general_log where command_type in "
                                                                  "('Prepare', 'Execute')")))
                statements << row.join(QLatin1Char(':'));
            return statements;
        };
        db->exec(QStringLiteral("set global log_output='TABLE'"));
        // The log is emptied before it is switched on, so only this test's statements are
        // captured.
        db->exec(QStringLiteral("truncate table mysql.general_log"));
        db->exec(QStringLiteral("set global general_log=1"));
        // Turns the log off and sends it back to a file, whatever the checks found.
        const auto logOff = qScopeGuard([this] {
            db->exec(QStringLiteral("set global general_log=0"));
            db->exec(QStringLiteral("set global log_output='FILE'"));
        });
        LoginStore store(context->connection);
        QList<QStringList> atRefresh;
        // Each refresh takes a snapshot of the log, which shows what had reached the server up to
        // that point.
        LoginModel model(store, scriptedPrompter(), [&](const Session &) { atRefresh << logged(); });
        // The first attempt, with a quote and a backslash, prepares each statement it runs.
        QCOMPARE(model.logIn(QStringLiteral("D'AVILA"), QStringLiteral("a\\b")), LoginModel::Outcome::LoggedIn);
        const QStringList firstAttempt = logged();
        QCOMPARE(model.logIn(QStringLiteral("MECANICO"), QStringLiteral("123")), LoginModel::Outcome::LoggedIn);
        const QStringList bothAttempts = logged();
        QVERIFY(messages.texts().isEmpty());

        // %1 and %2 become "?" in a Prepare entry and the quoted values in an Execute entry.
        const QString user = QStringLiteral(
            "select cadusuario.codusur, cadusuario.login, cadusuario.nome, cadusuario.perfil, cadusuario.codcaixa,"
            " cadusuario.codfunc, cadusuario.status, cadperfil.* from cadusuario, cadperfil where"
            " cadusuario.perfil=cadperfil.codperfil and login = %1 and mecavant_password_matches(cadusuario.codusur,"
            " %2)");
        const QString employeeBay = QStringLiteral("select CodBox from cadfunc where codfunc=%1");
        const QString bay = QStringLiteral(
            "select ifnull(cadbox.codespecialidade,0) codespecialidade,cadbox.descricao,cadespecialidade.especialidade "
            "\n from cadbox \n left join cadespecialidade on cadespecialidade.codespecialidade=cadbox.codespecialidade"
            "\n where codbox=%1");
        const QString company = QStringLiteral("select codempresa, ifnull(Apelido, fantasia) nome from cadempresa");
        const QString prepare = QStringLiteral("Prepare:");
        const QString execute = QStringLiteral("Execute:");
        // For example, D'AVILA arrives as 'D\'AVILA' and a\b as 'a\\b'; the employee and bay codes
        // arrive as bare numbers (1).
        const QStringList beforeRefresh {
            prepare + user.arg(QStringLiteral("?"), QStringLiteral("?")),
            execute + user.arg(QStringLiteral("'D\\'AVILA'"), QStringLiteral("'a\\\\b'")),
            prepare + employeeBay.arg(QStringLiteral("?")),
            execute + employeeBay.arg(1),
            prepare + bay.arg(QStringLiteral("?")),
            execute + bay.arg(1),
        };
        // The second attempt only executes: the statements prepared by the first are reused.
        const QStringList secondBeforeRefresh {
            execute + user.arg(QStringLiteral("'MECANICO'"), QStringLiteral("'123'")),
            execute + employeeBay.arg(1),
            execute + bay.arg(1),
        };
        QCOMPARE(atRefresh.size(), 2);
        QCOMPARE(atRefresh.at(0), beforeRefresh);
        // The company statement is prepared and executed only after the first refresh.
        QCOMPARE(firstAttempt, (beforeRefresh + QStringList { prepare + company, execute + company }));
        QCOMPARE(atRefresh.at(1), firstAttempt + secondBeforeRefresh);
        // The second attempt runs the company statement again without preparing it.
        QCOMPARE(bothAttempts, (firstAttempt + secondBeforeRefresh + QStringList { execute + company }));
    }
};

MECAVANT_TEST_MAIN(LoginModelTest)
#include "tst_LoginModel.moc"
