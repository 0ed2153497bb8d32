#pragma once

#include <QString>
#include <functional>

// Where the program waits on the server. A call to the server runs on a thread
// of its own while the window's thread goes on with its events (painting, the
// clock, timers) and holds back what a person types or clicks until the answer
// is in: a slow or silent link never freezes a window, and nobody starts a
// second action on the connection meanwhile. A wait that lasts longer than a
// person notices shows the busy cursor. Off the window's thread (a program
// without one, a helper thread) the call simply runs where it is.
//
// A timer's handler may run during a wait; one that would send a statement
// asks waiting() first and comes back at its next tick, so that no statement
// runs inside another one's unit of work.
namespace ServerWait
{

// Runs `call` (which must not throw) and returns what it returns.
bool run(const std::function<bool()> &call);
// Lets `ms` milliseconds pass without sleeping on the window's thread.
void pause(int ms);
// True while a call or a pause is under way on the window's thread.
bool waiting();

// What the screen shows of the waits, set by the application object: the busy
// cursor on and off, and a notice that stays on screen while the program finds
// something out by itself (an empty text takes it away).
struct Display {
    std::function<void(bool busy)> busy;
    std::function<void(const QString &text)> notice;
};
void setDisplay(const Display &display);
// Shows or takes away the notice, where a display is set.
void notice(const QString &text);

} // namespace ServerWait
