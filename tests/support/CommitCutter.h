#pragma once

#include <QString>
#include <QThread>
#include <QtGlobal>
#include <functional>

class CommitRelay;

// A loopback relay between the program and its database server that can cut
// the link at a COMMIT, the way a proxy cuts its sessions when the node behind
// it fails. The program connects to port() instead of the server's port; each
// of its connections is relayed as it is until one sends a COMMIT while a cut
// is due. The relay runs in a thread of its own, so that the program's
// blocking client calls go through it.
class CommitCutter
{
public:
    enum class Cut {
        // The server gets the COMMIT and answers; the answer never arrives.
        Answer,
        // The program's end closes as the COMMIT is passed on, and the
        // server gets it a moment later: it commits while the program is
        // already asking again.
        AfterCommit,
        // The server never gets the COMMIT and undoes the unit.
        Commit,
    };

    CommitCutter(const QString &serverHost, quint16 serverPort);
    ~CommitCutter();
    CommitCutter(const CommitCutter &) = delete;
    CommitCutter &operator=(const CommitCutter &) = delete;

    // The loopback port the program connects to.
    quint16 port() const { return port_; }

    // The next COMMIT of any relayed connection is cut so, and both ends of
    // that connection are closed.
    void cutNextCommit(Cut cut);
    // Instead of cutting, holds the next COMMIT (Commit) or its answer
    // (Answer) back, and closes the program's end only once the server's end
    // closes: the COMMIT is then in flight when the node behind a proxy is
    // killed. `held` runs, in the relay's thread, as the holding starts.
    void holdNextCommit(Cut cut, std::function<void()> held);
    // COMMITs cut so far.
    int cuts() const;

private:
    QThread thread_;
    CommitRelay *relay_ = nullptr;
    quint16 port_ = 0;
};
