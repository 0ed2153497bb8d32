#pragma once

#include <QApplication>
#include <functional>

// The application object. It catches an error that escapes an event handler at
// the top of that handler's event and shows the default error dialog (the
// application's title as caption, the error's text), so handlers read straight
// like the statements they send. It also carries the program's end request.
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // Ends the program: every open modal window is closed and the event loop
    // ends once control is back in it; an event loop not yet started never runs.
    static void terminate();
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
    static void showError(const QString &message);
};
