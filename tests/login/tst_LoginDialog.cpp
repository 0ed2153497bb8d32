/*
 * Tests the login window itself against a seeded test database, a scripted prompter and a shared
 * TestContext. newDialog builds each LoginDialog with a refresh callback that throws a
 * DatabaseError while refreshFails is set; it records every emitted session in loggedIn and calls
 * Application::terminate when the dialog asks to end. Modal tests register a whenModal callback
 * before calling exec. That callback types into the running dialog, reads its state and closes it
 * if it is still open, so exec can return. init clears refreshFails, loggedIn and the terminated
 * flag, so no test function sees state left by another.
 */
#include "login/LoginDialog.h"
#include "platform/data/DatabaseError.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestContext.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <memory>

// What only the login window shows: its layout and what assistive technology
// reads, the keyboard flow, the password field's exit that submits, and how
// an attempt's outcome leaves the window. The rules are LoginModel's test.
class LoginDialogTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    // Built after the seed script has run, and shared by every dialog this class creates.
    std::unique_ptr<TestContext> context;
    // Read by the refresh lambda each time the refresh runs, so a test sets it before the attempt
    // rather than before the dialog is built.
    bool refreshFails = false;
    // Sessions in the order the dialogs emitted them; only init clears it, so each test starts
    // with none.
    QList<Session> loggedIn;

    // A dialog wired as the board wires it: the refresh, the session kept,
    // the end of the program on request.
    std::unique_ptr<LoginDialog> newDialog()
    {
        // The refresh receives the session being logged in; throwing from it stands in for a
        // dropped server connection, and the dialog is expected to show that error and stay open.
        auto dialog = std::make_unique<LoginDialog>(context->database, scriptedPrompter(), [this](const Session &) {
            if (refreshFails)
                throw DatabaseError(QStringLiteral("Lost connection to server during query"));
        });
        // The lambda's context is the test object, so these connections end when the dialog is
        // destroyed.
        connect(dialog.get(), &LoginDialog::loggedIn, this, [this](const Session &session) { loggedIn << session; });
        // Application::terminated() is how the tests observe that the program was asked to end;
        // init and cleanup reset it.
        connect(dialog.get(), &LoginDialog::endRequested, this, [] { Application::terminate(); });
        return dialog;
    }

    // Widgets are found by object name, so renaming them in the dialog makes these lookups return
    // null.
    static QLineEdit *nameField(QWidget *dialog) { return dialog->findChild<QLineEdit *>(QStringLiteral("nameField")); }
    static QLineEdit *passwordField(QWidget *dialog)
    {
        // The lookup returns null if no child has this name, and callers dereference it without
        // checking.
        return dialog->findChild<QLineEdit *>(QStringLiteral("passwordField"));
    }
    // Used for "okButton" and "cancelButton".
    static QPushButton *button(QWidget *dialog, const QString &name) { return dialog->findChild<QPushButton *>(name); }
    static QString focusName(QWidget *dialog)
    {
        // An empty string means no widget in the dialog has focus.
        return dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
    }

    // What a modal attempt left behind.
    struct Attempt {
        // Stays -1 only if exec never returned a value, so any real dialog code replaces it.
        int result = -1;
        // Read right after the events have run: false means the attempt itself accepted or
        // rejected the dialog.
        bool stayedOpen = false;
        QString nameAfter;
        QString passwordAfter;
        QString focusAfter;
    };

    // Shows a new dialog modally and types name and password as a person
    // does, Enter after each: the password's Enter leaves the field, which
    // submits. A dialog still open afterwards is closed by the test.
    Attempt attempt(const QString &name, const QString &password)
    {
        Attempt seen;
        // The callback runs once exec below has shown the dialog modally; it must leave the dialog
        // closed, or exec never returns.
        whenModal([&](QWidget *modal) {
            QTest::keyClicks(nameField(modal), name);
            QTest::keyClick(nameField(modal), Qt::Key_Return);
            QTest::keyClicks(passwordField(modal), password);
            QTest::keyClick(passwordField(modal), Qt::Key_Return);
            // Lets the queued work of the password field's exit run before the state is read.
            QCoreApplication::processEvents();
            // The state is sampled before the test closes the dialog, so it shows what the attempt
            // alone did.
            seen.stayedOpen = modal->isVisible();
            seen.nameAfter = nameField(modal)->text();
            seen.passwordAfter = passwordField(modal)->text();
            seen.focusAfter = focusName(modal);
            // Closing a dialog the attempt left open makes the result Rejected while stayedOpen
            // stays true.
            if (modal->isVisible())
                static_cast<QDialog *>(modal)->done(QDialog::Rejected);
        });
        // The dialog is a temporary: it is destroyed as soon as exec returns.
        seen.result = newDialog()->exec();
        return seen;
    }

private Q_SLOTS:
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>(QStringLiteral("logindialog"));
        // User 11 (MECANICO, password 123, status S) is the one who logs in; user 16 (BLOQUEADO,
        // 321, status N) is the one whose login ends the program.
        db->execScript(QStringLiteral(R"sql(
insert into cadempresa (codempresa, fantasia, Apelido) values (3, 'OFICINA TESTE', null);
insert into cadperfil (codperfil, descricao) values (1, 'OFICINA');
insert into cadespecialidade (codespecialidade, especialidade) values (1, 'MECÂNICA');
insert into cadbox (codbox, descricao, codespecialidade) values (1, 'BOX 01', 1);
insert into cadfunc (codfunc, nome, CodBox) values (1, 'JOSE', 1);
insert into cadusuario (codusur, login, senha, perfil, codcaixa, codfunc, status) values
  (11, 'MECANICO', '123', 1, 5, 1, 'S'), (16, 'BLOQUEADO', '321', 1, 0, 1, 'N');
)sql"));
        // Created after the seed, so it starts out seeing these rows.
        context = std::make_unique<TestContext>();
    }

    void init()
    {
        refreshFails = false;
        loggedIn.clear();
        // Each test checks terminated() on its own, so a flag left set would make later checks
        // pass or fail for the wrong reason.
        Application::resetTerminated();
    }

    // Resets again on the way out, because the keyboard and status N tests deliberately leave the
    // flag set.
    void cleanup() { Application::resetTerminated(); }

    void layoutAndAccessibility()
    {
        const std::unique_ptr<LoginDialog> dialog = newDialog();
        QLineEdit *name = nameField(dialog.get());
        QLineEdit *password = passwordField(dialog.get());
        QPushButton *ok = button(dialog.get(), QStringLiteral("okButton"));
        QPushButton *cancel = button(dialog.get(), QStringLiteral("cancelButton"));
        // The dialog's fixed size; the 171 height is also the threshold used below to place the
        // buttons off screen.
        QCOMPARE(dialog->size(), QSize(394, 171));
        QVERIFY(dialog->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Quorvan - Sistema de Gerenciamento de Autorizada"));
        QCOMPARE(name->geometry(), QRect(242, 50, 125, 27));
        QCOMPARE(password->geometry(), QRect(242, 80, 125, 20));
        QCOMPARE(name->maxLength(), 15);
        QCOMPARE(password->maxLength(), 7);
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        QCOMPARE(password->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, password), 0x25CF);
        QCOMPARE(name->accessibleDescription(), QStringLiteral("Digite seu nome de login"));
        QCOMPARE(password->accessibleDescription(), QStringLiteral("Digete a sua senha (máximo de 7 dígitos"));
        QCOMPARE(QAccessible::queryAccessibleInterface(name)->text(QAccessible::Name), QStringLiteral("Usuário:"));
        QCOMPARE(QAccessible::queryAccessibleInterface(password)->text(QAccessible::Name), QStringLiteral("Senha:"));
        QStringList captions;
        for (const QLabel *label : dialog->findChildren<QLabel *>())
            captions << label->text();
        captions.sort();
        QCOMPARE(captions,
            (QStringList { QStringLiteral("Login do Sistema"), QStringLiteral("Mecavant"), QStringLiteral("Senha:"),
                QStringLiteral("Suporte: administrador"), QStringLiteral("Terminal de box da oficina"),
                QStringLiteral("Usuário:") }));
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        QCOMPARE(cancel->text(), QStringLiteral("Cancelar"));

        // Below the visible area, yet in the tab order: OK, Cancelar, name, password, and round again.
        QVERIFY(ok->y() >= 171 && cancel->y() >= 171);
        // The buttons are still visible to the dialog: they are only beyond its height, which is
        // what keeps them in the tab order.
        QVERIFY(ok->isVisibleTo(dialog.get()));
        const QList<QWidget *> controls { ok, cancel, name, password };
        QList<QWidget *> order;
        // Walks the whole focus chain from OK back round to OK and keeps only the four controls,
        // so the comparison checks their relative order whatever other widgets sit in between.
        QWidget *walk = ok;
        do {
            if (controls.contains(walk))
                order << walk;
            walk = walk->nextInFocusChain();
        } while (walk != ok);
        QCOMPARE(order, controls);

        // Nineteen letters go in, the field keeps the first 15 and shows them in upper case, which
        // gives ABCDEFGHIJKLMNO.
        QTest::keyClicks(name, QStringLiteral("abcdefghijklmnopqrs"));
        QCOMPARE(name->text(), QStringLiteral("ABCDEFGHIJKLMNO"));
        // Nine letters go in, the field keeps 7 and shows them in lower case, which gives abcdefg.
        QTest::keyClicks(password, QStringLiteral("ABCDEFGHI"));
        QCOMPARE(password->text(), QStringLiteral("abcdefg"));
    }

    void keyboardFlow()
    {
        // reset clears earlier messages, so texts() holds only what this test caused.
        ScriptedPrompter &messages = scriptedPrompter().reset();
        QString focusShown;
        QString focusAfterEnter;
        QStringList messagesAfterClick;
        QStringList messagesAfterButtonEnter;
        QString focusAfterButtonEnter;
        whenModal([&](QWidget *modal) {
            // The focus the dialog gives itself when it is shown.
            focusShown = focusName(modal);
            // Enter in the name field moves the focus on instead of submitting.
            QTest::keyClick(modal->focusWidget(), Qt::Key_Return);
            focusAfterEnter = focusName(modal);
            // Clicking into the name field leaves the password field: that submits.
            QTest::mouseClick(nameField(modal), Qt::LeftButton);
            // Processes the submission triggered by the click before reading the messages.
            QCoreApplication::processEvents();
            // Empty name and password are refused with one warning, and the dialog stays open.
            messagesAfterClick = messages.texts();
            // Enter on a focused button presses it.
            QPushButton *ok = button(modal, QStringLiteral("okButton"));
            // Focus is set with a tab reason, as keyboard navigation would set it.
            ok->setFocus(Qt::TabFocusReason);
            // Submits a second empty attempt: another warning, and the refusal moves the focus
            // back to the name field.
            QTest::keyClick(ok, Qt::Key_Return);
            QCoreApplication::processEvents();
            messagesAfterButtonEnter = messages.texts();
            focusAfterButtonEnter = focusName(modal);
            // Esc, wherever the focus is, cancels; the program ends.
            QTest::keyClick(nameField(modal), Qt::Key_Escape);
        });
        // Escape leaves the dialog with Rejected.
        QCOMPARE(newDialog()->exec(), int(QDialog::Rejected));
        QCOMPARE(focusShown, QStringLiteral("nameField"));
        QCOMPARE(focusAfterEnter, QStringLiteral("passwordField"));
        const QString wrong = QStringLiteral("Senha ou login errado.");
        QCOMPARE(messagesAfterClick, QStringList { wrong });
        QCOMPARE(messagesAfterButtonEnter, (QStringList { wrong, wrong }));
        QCOMPARE(focusAfterButtonEnter, QStringLiteral("nameField"));
        // Cancelling ends the program through endRequested.
        QVERIFY(Application::terminated());
        // Escape added no message of its own, so there are still only the two refusals.
        QCOMPARE(messages.texts().size(), 2);
        QVERIFY(loggedIn.isEmpty());
    }

    // Whatever moves the focus out of the password field submits the attempt.
    void leavingThePasswordFieldSubmits_data()
    {
        // Each row names one way to leave the field; the lambda below maps the name to a key or a
        // click.
        QTest::addColumn<QString>("how");
        QTest::newRow("Enter") << "Enter";
        QTest::newRow("Tab") << "Tab";
        QTest::newRow("Shift+Tab") << "Shift+Tab";
        QTest::newRow("click on the name field") << "click";
    }

    // Each row logs in as MECANICO with password 123, so only the way the field is left differs.
    void leavingThePasswordFieldSubmits()
    {
        QFETCH(QString, how);
        ScriptedPrompter &messages = scriptedPrompter().reset();
        whenModal([&](QWidget *modal) {
            QTest::keyClicks(nameField(modal), QStringLiteral("mecanico"));
            // Focus is moved directly, so Enter in the name field plays no part here.
            passwordField(modal)->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(passwordField(modal), QStringLiteral("123"));
            // Any value other than the three key names falls through to the click on the name
            // field.
            if (how == QLatin1String("Enter"))
                QTest::keyClick(passwordField(modal), Qt::Key_Return);
            else if (how == QLatin1String("Tab"))
                QTest::keyClick(passwordField(modal), Qt::Key_Tab);
            else if (how == QLatin1String("Shift+Tab"))
                QTest::keyClick(passwordField(modal), Qt::Key_Backtab, Qt::ShiftModifier);
            else
                QTest::mouseClick(nameField(modal), Qt::LeftButton);
            QCoreApplication::processEvents();
            // Only a failed submission leaves the dialog open; closing it here lets exec return
            // Rejected, and the test then fails.
            if (modal->isVisible())
                static_cast<QDialog *>(modal)->done(QDialog::Rejected);
        });
        // Accepted shows that the field's exit alone submitted the attempt and closed the dialog.
        QCOMPARE(newDialog()->exec(), int(QDialog::Accepted));
        // On failure, prints the messages shown, joined with '|'.
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(QLatin1Char('|'))));
        QCOMPARE(loggedIn.size(), 1);
        // The seed gives MECANICO the code 11.
        QCOMPARE(loggedIn.first().user, 11);
        QCOMPARE(loggedIn.first().login, QStringLiteral("MECANICO"));
    }

    // Another window taking the activation is not leaving the field: a
    // half-typed password is not submitted.
    void deactivationDoesNotSubmit()
    {
        ScriptedPrompter &messages = scriptedPrompter().reset();
        const std::unique_ptr<LoginDialog> dialog = newDialog();
        // Shown without a modal loop, so the test keeps control and can activate another window.
        dialog->show();
        // The password field can only lose focus to another window once the dialog is the active
        // one.
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        passwordField(dialog.get())->setFocus(Qt::TabFocusReason);
        // Two characters only, so the attempt would be refused if it were submitted.
        QTest::keyClicks(passwordField(dialog.get()), QStringLiteral("12"));
        // Destroyed at the end of the function, after the checks.
        QWidget other;
        other.show();
        other.activateWindow();
        // Waits until the activation has moved, which takes the focus from the password field.
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QCoreApplication::processEvents();
        QVERIFY(messages.texts().isEmpty());
        QVERIFY(dialog->isVisible());
        // The half-typed value is kept, because a refusal would have cleared it.
        QCOMPARE(passwordField(dialog.get())->text(), QStringLiteral("12"));
    }

    void attemptClosesOrStays_data()
    {
        // Each row is one modal attempt, typed in by attempt().
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("refreshFails");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("stayedOpen");
        // Checked only when the row expects a message; the logged-in row's Information is never
        // compared.
        QTest::addColumn<Prompter::Kind>("kind");
        QTest::addColumn<QString>("message");

        // Accepted and closed, with no message shown.
        QTest::newRow("logged in") << "mecanico"
                                   << "123" << false << int(QDialog::Accepted) << false << Prompter::Kind::Information
                                   << QString();
        // Refused: the dialog stays open for another try and is then closed by the test, hence
        // Rejected.
        QTest::newRow("refused") << "mecanico"
                                 << "999" << false << int(QDialog::Rejected) << true << Prompter::Kind::Warning
                                 << "Senha ou login errado.";
        // Shown, and counted as a refusal: the dialog stays for another attempt.
        QTest::newRow("database error") << "mecanico"
                                        << "123" << true << int(QDialog::Rejected) << true << Prompter::Kind::Error
                                        << "Lost connection to server during query";
        // Status N: a warning is shown and the dialog closes with Rejected; the only row where the
        // program ends. The \r characters are part of the expected text.
        QTest::newRow("status N ends the program")
            << "bloqueado"
            << "321" << false << int(QDialog::Rejected) << false << Prompter::Kind::Warning
            << "Você está cadastrado no sistema, mas, não \rpossui autorização para usá-lo neste momento. \r\r"
               "Consulte o administrador do sistema.";
    }

    void attemptClosesOrStays()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, refreshFails);
        QFETCH(int, result);
        QFETCH(bool, stayedOpen);
        QFETCH(Prompter::Kind, kind);
        QFETCH(QString, message);
        // The fetched local hides the member of the same name, so this-> is needed to set the flag
        // that the refresh lambda reads.
        this->refreshFails = refreshFails;
        ScriptedPrompter &messages = scriptedPrompter().reset();

        const Attempt seen = attempt(name, password);

        QCOMPARE(seen.stayedOpen, stayedOpen);
        QCOMPARE(seen.result, result);
        // An empty expected message means that no message at all was shown.
        QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList { message });
        if (!message.isEmpty())
            QCOMPARE(messages.messages().first().kind, kind);
        // A session is emitted exactly when the dialog is accepted.
        QCOMPARE(loggedIn.size(), result == QDialog::Accepted ? 1 : 0);
        // For example, the status N row gives !false && Rejected, which is true; the refused and
        // database error rows stayed open, so they give false.
        QCOMPARE(Application::terminated(), !stayedOpen && result == QDialog::Rejected);
        // A dialog that stays open keeps the name, upper-cased by the field ("mecanico" becomes
        // "MECANICO"), empties the password and puts the focus back on the name.
        if (stayedOpen) {
            QCOMPARE(seen.nameAfter, name.toUpper());
            QCOMPARE(seen.passwordAfter, QString());
            QCOMPARE(seen.focusAfter, QStringLiteral("nameField"));
        }
    }
};

MECAVANT_TEST_MAIN(LoginDialogTest)
#include "tst_LoginDialog.moc"
