#pragma once

#include <QString>
#include <QThread>
#include <QtGlobal>

class LinkRelayWorker;

// A loopback relay that stands between a terminal and its database server the
// way a Wi-Fi link or a long cable does: it can add a delay to every chunk
// that crosses it, or fall silent for a while, and it counts the round trips
// the terminal makes. The terminal connects to port() instead of the server's
// port; each of its connections is passed on to the server. The relay runs on
// a thread of its own, so that a terminal blocked in a client call goes
// through it; its methods may be called from any thread, also while one is
// blocked in a database call.
class LinkRelay
{
public:
    // Listens on 127.0.0.1 (a free port) and passes every connection on to
    // the server at host:port.
    LinkRelay(const QString &serverHost, quint16 serverPort);
    // Closes every connection and ends the relay's thread.
    ~LinkRelay();
    LinkRelay(const LinkRelay &) = delete;
    LinkRelay &operator=(const LinkRelay &) = delete;

    quint16 port() const { return port_; }

    // A silent link: from now on no byte passes, in either direction, on the
    // connections open now and on new ones (a new connection is accepted, but
    // nothing reaches the server side); nothing is closed. Bytes sent
    // meanwhile are held, as a real link's retransmissions would be, and
    // delivered when the link heals (setSilent(false)), unless the side that
    // sent them closed its socket meanwhile.
    void setSilent(bool silent);
    // Adds a one-way delay of roundTripMs/2 to every chunk in each direction
    // (roundTripMs is the round trip added), the order kept.
    void setLatency(int roundTripMs);

    // Round trips since the last reset: the times the client side sent bytes
    // after the server side had last sent (or, on a new connection, first),
    // that is the requests that waited for an answer, over all connections.
    // Commands that wait for none (a prepared statement's close, the
    // session's end) are not counted.
    int roundTrips() const;
    // Connections accepted since the last reset.
    int connectionsAccepted() const;
    // Sets both counts back to zero.
    void resetCounts();

private:
    QThread thread_;
    LinkRelayWorker *worker_ = nullptr;
    quint16 port_ = 0;
};
