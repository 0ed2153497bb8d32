#pragma once

#include "data/Query.h"

#include <QDialog>
#include <functional>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// What the login dialog works with, handed in by its opener (the service
// board): the connection, the query that keeps the user row after the dialog
// has closed, and the opener's refresh of the order list, which an attempt
// runs once the bay is known. The refresh is a call rather than a signal: its
// error refuses the attempt, and no error may pass through Qt's signal frames.
struct LoginContext {
    Connection &connection;
    Query &QueryLogin;
    std::function<void()> refresh;
};

// The login dialog: identifies the mechanic, his bay and the bay's specialty,
// fills the login state and reports to its opener what the board shows of it.
// Borderless and driven from the keyboard alone; its two buttons lie below the
// visible area but stay in the tab order.
class TLogin : public QDialog
{
    Q_OBJECT

public:
    TLogin(LoginContext context, QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLineEdit *ValorNome = nullptr;
    QLineEdit *ValorSenha = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    Query qryEu;
    const LoginContext context;

    void FormActivate();
    bool FormKeyPress(QKeyEvent *event);
    void ValorSenhaExit();
    void BitBtn1Click();
    void BitBtn2Click();

Q_SIGNALS:
    // The bay of the user is known, with its specialty (both possibly empty);
    // the attempt may still be refused afterwards.
    void bayIdentified(const QString &bay, const QString &specialty);
    // The user `login` is logged in; the dialog closes next.
    void loggedIn(const QString &login);
    // Cancel, or a user who may not use the system now: the program ends.
    void endRequested();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The OK action's steps; true when the login went through.
    bool logIn();
    void refuse(const QString &mensagem, const QString &caption);
};

// The login dialog currently shown.
inline TLogin *Login = nullptr;
