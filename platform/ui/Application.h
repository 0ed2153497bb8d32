#pragma once

#include <QApplication>
#include <functional>

class Prompter;

// The application object. It carries the default error dialog (the
// application's title as caption, the error's text), shown through the
// prompter it is handed, and the program's end request. Every handler runs inside runHandled (see ui/Handler.h), so
// that its body reads straight like the statements it sends; notify() catches only what would otherwise end the
// program, as a last resort.
class Application : public QApplication
{
    Q_OBJECT

public:
    // The prompter also shows the waits' notices (ui/WaitDisplay.h).
    Application(int &argc, char **argv, Prompter &prompter);

    bool notify(QObject *receiver, QEvent *event) override;

    // Ends the program: every open modal window is closed and the event loop
    // ends once control is back in it; an event loop not yet started never runs.
    static void terminate();
    // A connect attempt found no sys.txt: tells the person and ends the
    // program, as it has always done.
    static void serverFileMissing();
    static bool terminated();
    // Forgets an end request, so that one process can run the program again
    // (the tests do).
    static void resetTerminated();

    // Runs the event loop unless the end was requested already.
    int run();

    // Runs a step and shows any error it raises in the default error dialog,
    // as the event loop would; for steps that run outside an event handler,
    // such as a window's creation.
    static void runHandled(const std::function<void()> &step);
    // The same for a step that answers (a key handler that consumes its key);
    // a step that raised an error answers false.
    static bool runHandledAnswer(const std::function<bool()> &step);
    // The default error dialog; the message also goes to standard error.
    static void showError(const QString &message);

private:
    Prompter &prompter_;
};
