#pragma once

#include "login/LoginModel.h"
#include "login/LoginStore.h"
#include "vocabulary/Session.h"

#include <QDialog>
#include <functional>

class DatabaseSession;
class QKeyEvent;
class QLineEdit;
class QPushButton;

// The login dialog over the login's rules. Borderless and driven from the
// keyboard alone: its two buttons lie below the visible area but stay in the
// tab order, and leaving the password field submits the attempt. A refused
// attempt leaves it open with the name kept and the password cleared; its
// opener ends the program on `endRequested`.
class LoginDialog : public QDialog
{
    Q_OBJECT

public:
    // `refreshBoard` rebuilds the board's list for the session of an attempt
    // that has passed the bay's checks; its error refuses the attempt.
    LoginDialog(DatabaseSession &database, Prompter &prompter, std::function<void(const Session &)> refreshBoard,
        QWidget *parent = nullptr);

Q_SIGNALS:
    // The bay of the user is known, with its specialty (both possibly empty);
    // the attempt may still be refused afterwards.
    void bayIdentified(const QString &bay, const QString &specialty);
    // The dialog closes next.
    void loggedIn(const Session &session);
    // Cancel, or a user who may not use the system now: the program ends.
    void endRequested();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool keyDown(QKeyEvent *event);
    void passwordLeft();
    void submit();
    void cancel();

    LoginModel model_;
    QLineEdit *nameField_ = nullptr;
    QLineEdit *passwordField_ = nullptr;
    QPushButton *okButton_ = nullptr;
    QPushButton *cancelButton_ = nullptr;
};
