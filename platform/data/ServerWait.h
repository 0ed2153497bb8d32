#pragma once

#include <QString>
#include <functional>

class QEventLoop;

// Where the program waits on the server. A call to the server runs on its
// connection's thread (ServerThread) while the window's thread goes on with
// its events (painting, the clock, timers) and holds back what a person types
// or clicks until the answer is in: a slow or silent link never freezes a
// window, and nobody starts a second action on the connection meanwhile. A
// wait that lasts longer than a person notices shows the busy cursor.
namespace ServerWait
{

// Runs `loop`, a person's input held back, until it quits; the busy cursor
// shows from the moment the wait becomes noticeable.
void holdInput(QEventLoop &loop, int alreadyWaitedMs);
// True while a wait holds a person's input back (what a test that acts as a
// person waits for).
bool holdingInput();
// Lets `ms` milliseconds pass without sleeping on the window's thread (off
// it, the thread sleeps).
void pause(int ms);

// What the screen shows of the waits, set by the application object: the busy
// cursor on and off, and a notice that stays on screen while the program finds
// something out by itself (an empty text takes it away).
struct Display {
    std::function<void(bool busy)> busy;
    std::function<void(const QString &text)> notice;
    // Asks the person whether to close the program; true for yes.
    std::function<bool(const QString &text)> offerToClose;
};
void setDisplay(const Display &display);
// Shows or takes away the notice, where a display is set.
void notice(const QString &text);
// Asks, where a display is set; false without one.
bool offerToClose(const QString &text);

} // namespace ServerWait
