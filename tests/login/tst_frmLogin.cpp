/*
 * These tests drive the login dialog against a database seeded once with companies, profiles,
 * bays, employees, users and one open order. Before each test, init() resets the global loginState
 * and the terminated flag and builds a new board; cleanup() discards the board again. attempt()
 * creates a dialog from the board and hands typing to a whenModal callback, which records what the
 * dialog showed and closes it if it stayed open. The tests then check loginState, the messages
 * captured by ScriptedMessages, the board's widgets, the termination flag and, in one test, the
 * server's general query log.
 */
#include "ModalDriver.h"
#include "ScriptedMessages.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "board/UPrincipal.h"
#include "login/LoginState.h"
#include "login/frmLogin.h"
#include "ui/GlowButton.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>
#include <memory>

// The login dialog against the real server: every refusal and acceptance and
// what it leaves in the login state, the keyboard flow, the end of the program
// it can cause, and the statements as the server receives them.
class LoginTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    // Rebuilt for every test in init(), so each dialog comes from a board that no earlier attempt
    // has touched.
    std::unique_ptr<TfrmPincipal> board;

    // What a modal login attempt left behind.
    struct Attempt {
        // Stays -1 until exec returns a result.
        int result = -1;
        // True when neither refusal handling nor acceptance closed the dialog.
        bool stayedOpen = false;
        QString nameAfter;
        QString passwordAfter;
        // Object name of the focused child, or empty when nothing inside the dialog has focus.
        QString focusAfter;
    };

    // Shows a new login dialog modally and types name and password as a person
    // does (Enter after each); the attempt runs when the password field is
    // left. A dialog still open afterwards is closed by the test.
    Attempt attempt(const QString &name, const QString &password)
    {
        // Captured by reference in the callback below; it is filled while exec() blocks and is
        // read after exec returns.
        Attempt seen;
        // The callback gets the modal widget while exec() below is running, so every interaction
        // must happen inside it.
        whenModal([&](QWidget *modal) {
            auto *login = qobject_cast<TLogin *>(modal);
            QVERIFY(login);
            // Typing before the window is active could send key events to a window that is not yet
            // active.
            QVERIFY(QTest::qWaitForWindowActive(login));
            QTest::keyClicks(login->ValorNome, name);
            QTest::keyClick(login->ValorNome, Qt::Key_Return);
            QTest::keyClicks(login->ValorSenha, password);
            QTest::keyClick(login->ValorSenha, Qt::Key_Return);
            // Lets the events queued by the last Enter run, so the attempt has finished before its
            // traces are read.
            QCoreApplication::processEvents();
            seen.stayedOpen = login->isVisible();
            seen.nameAfter = login->ValorNome->text();
            seen.passwordAfter = login->ValorSenha->text();
            seen.focusAfter = login->focusWidget() ? login->focusWidget()->objectName() : QString();
            // QDialog::exec only returns after done(), so a refused dialog left open must be
            // rejected here, or the test would hang.
            if (login->isVisible())
                login->done(QDialog::Rejected);
        });
        // The board creates the dialog and the caller owns it, which is why it is deleted below.
        auto *dialog = board->newLoginDialog();
        // The global Login points at the dialog only while exec runs.
        Login = dialog;
        seen.result = dialog->exec();
        // Cleared before the delete so the global never holds a dangling pointer.
        Login = nullptr;
        delete dialog;
        return seen;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Opened once for the whole test case; every test shares these seeded rows.
        db = std::make_unique<TestDatabase>(QStringLiteral("login"));
        // Each user maps to one case. 12 points at employee 2, whose CodBox is 0. 18 points at
        // employee 5, whose bay is NULL. 14 points at codfunc 99, which has no employee row. 13
        // points at employee 3, whose bay 2 has no specialty. 15 points at employee 4, whose bay 9
        // is absent from cadbox. 16 has status 'N'. 17 has a quote in the login, a backslash in
        // the password and status ''.
        db->execScript(QStringLiteral(R"sql(
insert into cadempresa (codempresa, fantasia, Apelido) values (3, 'OFICINA TESTE', null);
insert into cadperfil (codperfil, descricao, mensagensfinanc) values (1, 'OFICINA', 'S');
insert into cadespecialidade (codespecialidade, especialidade) values (1, 'MECÂNICA');
insert into cadbox (codbox, descricao, codespecialidade) values (1, 'BOX 01', 1), (2, 'BOX LAVAGEM', null);
insert into cadfunc (codfunc, nome, CodBox) values (1, 'JOSE', 1), (2, 'AJUDANTE', 0), (3, 'LAVADOR', 2),
  (4, 'BOX APAGADO', 9), (5, 'SEM BOX NULO', null);
insert into cadusuario (codusur, login, senha, perfil, codcaixa, codfunc, status) values
  (11, 'MECANICO', '123', 1, 5, 1, 'S'), (12, 'SEMBOX', '111', 1, 0, 2, 'S'),
  (13, 'SEMESPEC', '789', 1, 0, 3, 'S'), (14, 'FANTASMA', '555', 1, 0, 99, 'S'),
  (15, 'SEMCADBOX', '222', 1, 0, 4, null), (16, 'BLOQUEADO', '321', 1, 0, 1, 'N'),
  (17, 'D''AVILA', 'a\\b', 1, 0, 1, ''), (18, 'BOXNULO', '333', 1, 0, 5, 'S');
insert into cadcliente (codcli, cliente) values (1, 'CLIENTE');
insert into pedido (numped, codcli, status, tipopedido, tipoos) values (501, 1, 'A', 'N', 'S');
insert into problemaitens (numped, descricao) values (501, 'Freio');
)sql"));
    }

    void init()
    {
        // Resets the global login state so no user or bay values leak from one test into the next.
        loginState = LoginState {};
        // Some tests end the program, so the flag must start cleared.
        Application::resetTerminated();
        board = std::make_unique<TfrmPincipal>();
    }

    void cleanup()
    {
        board.reset();
        // Cleared again once the board is gone, leaving the flag clear for the next test.
        Application::resetTerminated();
    }

    void attemptOutcome_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("CODUSUARIO");
        QTest::addColumn<QString>("CODBOX");
        QTest::addColumn<QString>("CODESPECIALIDADE");
        QTest::addColumn<QString>("NOME_BOX");

        // Expected warning texts and captions for the refusal rows.
        const QString wrong = QStringLiteral("Senha ou login errado.");
        const QString info = QStringLiteral("Informação");
        const QString noBay = QStringLiteral("Funcionário sem BOX informado no cadastro de Funcionário");
        const QString noSpecialty = QStringLiteral("Cadastro de BOX sem informação de ESPECIALIDADE");
        const QString refused = QStringLiteral("Login não autorizado");
        // An empty message selects the acceptance branch in attemptOutcome. An empty state field
        // means the login never wrote that field.
        const QString none;
        // name, password, message, caption, CODUSUARIO, CODBOX, CODESPECIALIDADE, NOME_BOX
        QTest::newRow("wrong password") << "mecanico"
                                        << "999" << wrong << info << none << none << none << none;
        // Empty input still reaches the lookup and is refused like a wrong password.
        QTest::newRow("empty name and password") << ""
                                                 << "" << wrong << info << none << none << none << none;
        // The quote and comment mark must not change the lookup: the row is refused with no user
        // code written.
        QTest::newRow("quote cannot widen the lookup") << "A' OR 1=1#"
                                                       << "x" << wrong << info << none << none << none << none;
        // The user is found, so CODUSUARIO is written. The missing bay is recorded as "0" for both
        // bay and specialty.
        QTest::newRow("employee without bay") << "sembox"
                                              << "111" << noBay << refused << "12"
                                              << "0"
                                              << "0" << none;
        QTest::newRow("employee bay NULL") << "boxnulo"
                                           << "333" << noBay << refused << "18"
                                           << "0"
                                           << "0" << none;
        // Employee 99 does not exist, yet the outcome matches an employee without a bay, down to
        // the zeros.
        QTest::newRow("no employee row") << "fantasma"
                                         << "555" << noBay << refused << "14"
                                         << "0"
                                         << "0" << none;
        // Bay 2 is found, so its name is written. Its NULL specialty becomes "0" and the login is
        // refused.
        QTest::newRow("bay without specialty") << "semespec"
                                               << "789" << noSpecialty << refused << "13"
                                               << "2"
                                               << "0"
                                               << "BOX LAVAGEM";
        // No message, so this row goes down the acceptance branch. Bay 9 has no cadbox row, so the
        // specialty and bay name stay empty while the login succeeds.
        QTest::newRow("bay missing from cadbox") << "semcadbox"
                                                 << "222" << none << none << "15"
                                                 << "9" << none << none;
        // Typed in lower case and stored upper case, the name still matches because the name field
        // upper-cases its input.
        QTest::newRow("accepted, typed in lower case") << "mecanico"
                                                       << "123" << none << none << "11"
                                                       << "1"
                                                       << "1"
                                                       << "BOX 01";
        // The password field lower-cases "A\B" to "a\b", which matches the seeded 'a\\b'. Status
        // '' does not block the login.
        QTest::newRow("quote and backslash carried exactly") << "d'avila"
                                                             << "A\\B" << none << none << "17"
                                                             << "1"
                                                             << "1"
                                                             << "BOX 01";
    }

    void attemptOutcome()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(QString, caption);
        QFETCH(QString, CODUSUARIO);
        QFETCH(QString, CODBOX);
        QFETCH(QString, CODESPECIALIDADE);
        QFETCH(QString, NOME_BOX);
        // Declared before the attempt so it captures every message shown during it.
        ScriptedMessages messages;
        const Attempt seen = attempt(name, password);

        QCOMPARE(loginState.CODUSUARIO, CODUSUARIO);
        QCOMPARE(loginState.CODBOX, CODBOX);
        QCOMPARE(loginState.CODESPECIALIDADE, CODESPECIALIDADE);
        QCOMPARE(loginState.NOME_BOX, NOME_BOX);
        // Only status 'N' ends the program, and no row here has that status.
        QVERIFY(!Application::terminated());
        if (!message.isEmpty()) {
            QCOMPARE(messages.texts(), QStringList { message });
            QCOMPARE(messages.messages().first().caption, caption);
            QCOMPARE(messages.messages().first().kind, Messages::Kind::Warning);
            QVERIFY(seen.stayedOpen);
            // The name field keeps the upper-cased text. Only the password is cleared, and focus
            // returns to the name.
            QCOMPARE(seen.nameAfter, name.toUpper());
            QCOMPARE(seen.passwordAfter, QString());
            QCOMPARE(seen.focusAfter, QStringLiteral("ValorNome"));
            // A refusal at the user lookup writes nothing; later ones leave the user's values.
            QCOMPARE(loginState.USUARIO, CODUSUARIO.isEmpty() ? QString() : name.toUpper());
            QCOMPARE(board->btnLogoff->text(), QStringLiteral("LOGOFF"));
            QCOMPARE(board->tmBuscaServicos.isActive(), false);
            return;
        }
        // On failure, prints the unexpected messages joined by '|'.
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(QLatin1Char('|'))));
        QVERIFY(!seen.stayedOpen);
        QCOMPARE(seen.result, int(QDialog::Accepted));
        QCOMPARE(loginState.USUARIO, name.toUpper());
        // 3 is the codempresa of the only seeded company.
        QCOMPARE(loginState.CODFILIAL, QStringLiteral("3"));
        // Matches mensagensfinanc of profile 1, the profile every seeded user has.
        QCOMPARE(loginState.MOSTRAFINANC, QStringLiteral("S"));
        // No insert sets LiberaPreco, so the column default shows through.
        QCOMPARE(loginState.LiberaPreco, QStringLiteral("N"));
        QCOMPARE(board->lblBox->text(), NOME_BOX);
        // The tooltip and the accessible name must both follow this text, as the next two checks
        // require.
        QCOMPARE(board->btnLogoff->text(), QStringLiteral("Logoff de: ") + name.toUpper());
        QCOMPARE(board->btnLogoff->toolTip(), board->btnLogoff->text());
        QCOMPARE(board->btnLogoff->accessibleName(), board->btnLogoff->text());
        // The refresh ran with the user in force.
        QCOMPARE(board->qryOS.recordCount(), 1);
        QVERIFY(board->tmBuscaServicos.isActive());
    }

    void refusedAfterTheBayLookupKeepsTheBoardLabels()
    {
        ScriptedMessages messages;
        // User 13 is refused after the bay lookup, which has already updated the board.
        attempt(QStringLiteral("semespec"), QStringLiteral("789"));
        QCOMPARE(board->lblBox->text(), QStringLiteral("BOX LAVAGEM"));
        // Bay 2 has a NULL specialty, so the specialty label stays empty.
        QCOMPARE(board->lblEspecialidade->text(), QString());
        QCOMPARE(loginState.NOME_BOX, QStringLiteral("BOX LAVAGEM"));
    }

    void statusNEndsTheProgram()
    {
        ScriptedMessages messages;
        const Attempt seen = attempt(QStringLiteral("bloqueado"), QStringLiteral("321"));
        // The line breaks in this text are \r, and the comparison is exact.
        QCOMPARE(messages.texts(),
            QStringList { QStringLiteral("Você está cadastrado no sistema, mas, não \rpossui autorização para "
                                         "usá-lo neste momento. \r\rConsulte o administrador do sistema.") });
        QCOMPARE(messages.messages().first().caption, QStringLiteral("Login não autorizado"));
        // This refusal ends the program instead of reopening the dialog, so the dialog closes as
        // rejected.
        QVERIFY(Application::terminated());
        QVERIFY(!seen.stayedOpen);
        QCOMPARE(seen.result, int(QDialog::Rejected));
        // The refresh of step 12 had run already.
        QCOMPARE(board->Label17->text(), QStringLiteral("QUANTIDADE 01"));
        // The user code was written before the status check refused the login.
        QCOMPARE(loginState.CODUSUARIO, QStringLiteral("16"));
    }

    void databaseErrorIsARefusal()
    {
        ScriptedMessages messages;
        // Dropping the column makes the login query fail on the server.
        db->exec(QStringLiteral("alter table cadperfil drop column LiberaPreco"));
        const Attempt seen = attempt(QStringLiteral("mecanico"), QStringLiteral("123"));
        // Restored before any check runs, because a failing check returns early and would leave
        // the schema broken for later tests.
        db->exec(QStringLiteral("alter table cadperfil add LiberaPreco char(1) null default 'N'"));

        // The server error comes out as a single error message that names the missing column; the
        // dialog then behaves as after any refusal.
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.messages().first().kind, Messages::Kind::Error);
        QVERIFY2(
            messages.texts().first().contains(QStringLiteral("LiberaPreco")), qPrintable(messages.texts().first()));
        QVERIFY(seen.stayedOpen);
        QCOMPARE(seen.passwordAfter, QString());
        QCOMPARE(seen.focusAfter, QStringLiteral("ValorNome"));
        QVERIFY(!Application::terminated());
    }

    void dialogLooksAsDesigned()
    {
        const std::unique_ptr<TLogin> dialog(board->newLoginDialog());
        TLogin &login = *dialog;
        // Size and positions are compared exactly, in pixels.
        QCOMPARE(login.size(), QSize(394, 171));
        QVERIFY(login.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(login.windowTitle(), QStringLiteral("Quorvan - Sistema de Gerenciamento de Autorizada"));
        QCOMPARE(login.ValorNome->geometry(), QRect(242, 50, 125, 27));
        QCOMPARE(login.ValorSenha->geometry(), QRect(242, 80, 125, 20));
        QCOMPARE(login.ValorNome->maxLength(), 15);
        QCOMPARE(login.ValorSenha->maxLength(), 7);
        QCOMPARE(login.ValorSenha->echoMode(), QLineEdit::Password);
        QCOMPARE(login.ValorSenha->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, login.ValorSenha),
            0x25CF);
        QCOMPARE(login.ValorNome->accessibleDescription(), QStringLiteral("Digite seu nome de login"));
        QCOMPARE(QAccessible::queryAccessibleInterface(login.ValorNome)->text(QAccessible::Name),
            QStringLiteral("Usuário:"));
        QCOMPARE(
            QAccessible::queryAccessibleInterface(login.ValorSenha)->text(QAccessible::Name), QStringLiteral("Senha:"));
        QCOMPARE(login.Label1->text(), QStringLiteral("Login do Sistema"));
        QCOMPARE(login.Label2->text(), QStringLiteral("Mecavant"));
        // Below the visible area, yet in the tab order: OK, Cancelar, name, password, and round again.
        QVERIFY(login.BitBtn1->y() >= 171 && login.BitBtn2->y() >= 171);
        QVERIFY(login.BitBtn1->isVisibleTo(&login));
        const QList<QWidget *> controls { login.BitBtn1, login.BitBtn2, login.ValorNome, login.ValorSenha };
        QList<QWidget *> order;
        QWidget *walk = login.BitBtn1;
        // Walks the whole focus chain once from BitBtn1 and keeps only the four controls, so their
        // cyclic order must match the list.
        do {
            if (controls.contains(walk))
                order << walk;
            walk = walk->nextInFocusChain();
        } while (walk != login.BitBtn1);
        QCOMPARE(order, controls);

        // 19 letters are typed; maxLength 15 keeps the first 15, upper-cased.
        QTest::keyClicks(login.ValorNome, QStringLiteral("abcdefghijklmnopqrs"));
        QCOMPARE(login.ValorNome->text(), QStringLiteral("ABCDEFGHIJKLMNO"));
        // Nine letters are typed; maxLength 7 keeps seven, lower-cased.
        QTest::keyClicks(login.ValorSenha, QStringLiteral("ABCDEFGHI"));
        QCOMPARE(login.ValorSenha->text(), QStringLiteral("abcdefg"));
    }

    void keyboardFlow()
    {
        ScriptedMessages messages;
        QString focusShown;
        QString focusAfterEnter;
        QStringList messagesAfterClick;
        whenModal([&](QWidget *modal) {
            auto *login = static_cast<TLogin *>(modal);
            QVERIFY(QTest::qWaitForWindowActive(login));
            focusShown = login->focusWidget()->objectName();
            // Enter in the name field moves focus to the password field and does not submit.
            QTest::keyClick(login->focusWidget(), Qt::Key_Return);
            focusAfterEnter = login->focusWidget()->objectName();
            // Clicking into the name field leaves the password field: that submits.
            QTest::mouseClick(login->ValorNome, Qt::LeftButton);
            QCoreApplication::processEvents();
            messagesAfterClick = messages.texts();
            // Esc, wherever the focus is, cancels; the board closes and the program ends.
            login->BitBtn2->setFocus();
            QTest::keyClick(login->BitBtn2, Qt::Key_Escape);
        });
        const std::unique_ptr<TLogin> dialog(board->newLoginDialog());
        TLogin &login = *dialog;
        // Esc ends the modal loop as rejected, and the checks below read what the callback
        // recorded during it.
        QCOMPARE(login.exec(), int(QDialog::Rejected));
        QCOMPARE(focusShown, QStringLiteral("ValorNome"));
        QCOMPARE(focusAfterEnter, QStringLiteral("ValorSenha"));
        // Empty name and password are refused like a wrong login.
        QCOMPARE(messagesAfterClick, QStringList { QStringLiteral("Senha ou login errado.") });
        QVERIFY(Application::terminated());
        // Esc adds no message of its own.
        QCOMPARE(messages.texts().size(), 1);
        // The refusal came at the user lookup, so USUARIO was never written.
        QCOMPARE(loginState.USUARIO, QString());
    }

    // The statements reach the server as written, the typed values as quoted
    // literals escaped by the client library.
    void statementsReachTheServerAsWritten()
    {
        ScriptedMessages messages;
        // The general log goes to a table so it can be read back with a query. Truncating it
        // leaves only this test's statements.
        db->exec(QStringLiteral("set global log_output='TABLE'"));
        db->exec(QStringLiteral("truncate table mysql.general_log"));
        db->exec(QStringLiteral("set global general_log=1"));
        attempt(QStringLiteral("d'avila"), QStringLiteral("A\\B"));
        // Switched off before reading, so the reading select is not logged itself.
        db->exec(QStringLiteral("set global general_log=0"));
        QStringList logged;
        for (const QStringList &row : db->rows(QStringLiteral("select argument from mysql.general_log "
                                                              "where command_type='Query' order by event_time")))
            logged << row.first();
        // Puts the log output back to file for the rest of the server's use.
        db->exec(QStringLiteral("set global log_output='FILE'"));
        QVERIFY(messages.texts().isEmpty());

        // The upper-cased name D'AVILA arrives as 'D\'AVILA' and the password a\b as 'a\\b',
        // escaped by the client library. The missing space before "and" is part of the exact text.
        const QString login = QStringLiteral("select * from cadusuario, cadperfil where cadusuario.perfil=cadperfil."
                                             "codperfil and login = 'D\\'AVILA'and senha = 'a\\\\b'");
        const QString firstQuery = QStringList {
            QStringLiteral("select problemaitens.codbox,problemaitens.codproblema,problemaitens.numped"),
            QStringLiteral("   from problemaitens,pedido"),
            QStringLiteral(" where problemaitens.dtfim is null"),
            QStringLiteral(" and problemaitens.numped=pedido.numped "),
            QStringLiteral(" and pedido.status<>'O'"),
            QStringLiteral(" and pedido.status<>'P'"),
            QStringLiteral(" and pedido.status<>'R'"),
        }.join(QLatin1Char('\n'));
        const QString orderList = QStringList {
            QStringLiteral("select cadcliente.codcli,cadcliente.cliente,pedido.numped,pedido.dtpedido,"),
            QStringLiteral("pedido.funcfechaos,pedido.dtfatura,pedido.funcreabreos, pedido.tipopedido,  "),
            QStringLiteral("pedido.usuarioaguardaretirada,pedido.codusuarioaguadaretirarada,"),
            QStringLiteral("pedido.status,pedido.dtprevisao,pedido.osgarantia,pedido.obsinterna"),
            QStringLiteral(",pedido.marca,pedido.modelo,pedido.placa,pedido.cor,pedido.ano "),
            QStringLiteral(" from problemaitens,cadcliente,pedido    "),
            QStringLiteral(" left join pedidoitens on pedidoitens.numped=pedido.numped"),
            QStringLiteral(" where cadcliente.codcli=pedido.codcli "),
            QStringLiteral(" and problemaitens.numped=pedido.numped"),
            QStringLiteral(" and pedido.tipoos='S'"),
            QStringLiteral(" and pedido.dtfatura is null"),
            QStringLiteral(" and pedido.status is not null "),
            QStringLiteral(" and problemaitens.dtfim is null"),
            QStringLiteral(" and pedido.status<>'O'"),
            QStringLiteral(" and pedido.status<>'R'"),
            QStringLiteral(" and pedido.status<>'P'"),
            QStringLiteral(" and pedido.tipopedido<>'O'"),
            QStringLiteral("and pedido.numped in  (501)"),
            QStringLiteral(" GROUP BY pedido.numped "),
            QStringLiteral(" order by pedido.Sequencia,pedido.numped"),
        }.join(QLatin1Char('\n'));
        const QString problems = QStringLiteral("select * from problemaitens \n where numped=501\n and "
                                                "problemaitens.dtfim is null");
        // User 17 belongs to employee 1, and the employee code is sent quoted as a string.
        const QString bay = QStringLiteral("select CodBox from cadfunc where codfunc='1'");

        // indexOf returns -1 when the statement is absent. On failure, the whole log is printed
        // with separators between statements.
        const qsizetype at = logged.indexOf(login);
        QVERIFY2(at >= 0, qPrintable(logged.join(QStringLiteral("\n----\n"))));
        // An absent statement yields -1, which fails these checks just as a wrong order does.
        QVERIFY(logged.indexOf(bay) > at);
        QVERIFY(logged.indexOf(firstQuery) > at);
        QVERIFY(logged.indexOf(orderList) > logged.indexOf(firstQuery));
        QVERIFY(logged.indexOf(problems) > logged.indexOf(orderList));
    }
};

MECAVANT_TEST_MAIN(LoginTest)
#include "tst_frmLogin.moc"
