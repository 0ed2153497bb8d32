#pragma once

#include "platform/data/Prompter.h"
#include "vocabulary/Session.h"

#include <QObject>
#include <QString>
#include <functional>

class LoginStore;

// The login's rules: identifies the mechanic by his name and password, takes
// the bay his employee record names and the bay's specialty, refuses whoever
// lacks either, runs the board's refresh with the session and ends the
// program for a user who may not use it now. Refusals are told through the
// prompter it is handed.
class LoginModel : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        LoggedIn,
        // Told why; another attempt may follow.
        Refused,
        // The user may not use the system now: the program ends.
        EndRequested,
    };
    Q_ENUM(Outcome)

    // `refreshBoard` rebuilds the board's list for the session of an attempt
    // that has passed the bay's checks; it is a call rather than a signal, so
    // that its error ends the attempt.
    LoginModel(LoginStore &store, Prompter &prompter, std::function<void(const Session &)> refreshBoard,
        QObject *parent = nullptr);

    // One attempt, with the name and the password as the fields give them.
    // A database error, the refresh's included, raises DatabaseError and
    // leaves the attempt unfinished: nobody is logged in by it.
    Outcome logIn(const QString &name, const QString &password);

Q_SIGNALS:
    // The bay of the user is known, with its specialty (both possibly empty);
    // the attempt may still be refused afterwards.
    void bayIdentified(const QString &bay, const QString &specialty);
    void loggedIn(const Session &session);
    void endRequested();

private:
    Outcome refuse(const QString &message, const QString &caption = refusedCaption());
    static QString refusedCaption();

    LoginStore &store_;
    Prompter &prompter_;
    std::function<void(const Session &)> refreshBoard_;
};
