#include "tests/support/LinkRelay.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <atomic>
#include <deque>
#include <stdexcept>
#include <utility>

namespace
{

// Whether a client's bytes are only commands after which it waits for no
// answer: a prepared statement's close or long data, the session's end. Each
// packet is three bytes of length, one of sequence (0 opens a command), then
// the command's byte.
bool waitsForNoAnswer(const QByteArray &bytes)
{
    constexpr char quit = 0x01;
    constexpr char sendLongData = 0x18;
    constexpr char closeStatement = 0x19;
    qsizetype at = 0;
    while (at + 5 <= bytes.size()) {
        const qsizetype length = qsizetype(uchar(bytes[at])) | qsizetype(uchar(bytes[at + 1])) << 8
            | qsizetype(uchar(bytes[at + 2])) << 16;
        const char command = bytes[at + 4];
        if (bytes[at + 3] != 0 || at + 4 + length > bytes.size()
            || (command != quit && command != sendLongData && command != closeStatement))
            return false;
        at += 4 + length;
    }
    return !bytes.isEmpty() && at == bytes.size();
}

// What every relayed connection reads of the link: set and read on the
// relay's thread, but for the counts.
struct LinkState {
    QElapsedTimer clock;
    bool silent = false;
    qint64 oneWayNs = 0;
    std::atomic<int> roundTrips { 0 };
    std::atomic<int> accepted { 0 };
};

// One relayed connection: the client's end, the server's end, and what is on
// its way in each direction, each chunk with the time it may be delivered.
class RelayedConnection : public QObject
{
public:
    RelayedConnection(QTcpSocket *client, const QString &host, quint16 port, LinkState &link, QObject *parent)
        : QObject(parent)
        , host_(host)
        , port_(port)
        , link_(link)
    {
        timer_.setSingleShot(true);
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, &RelayedConnection::deliver);
        client->setParent(this);
        attach(Client, client);
        if (!link_.silent)
            connectServer();
    }

    // The link is back: a connection accepted while it was silent now
    // reaches the server, and what was held goes on.
    void heal()
    {
        if (!sockets_[Server] && !ways_[Client].senderClosed)
            connectServer();
        deliver();
    }

    // Delivers every chunk whose time has come, unless the link is silent,
    // and waits for the next one.
    void deliver()
    {
        if (link_.silent)
            return;
        qint64 next = -1;
        for (Side from : { Client, Server }) {
            Way &way = ways_[from];
            QTcpSocket *to = sockets_[other(from)];
            if (to && to->state() != QAbstractSocket::ConnectedState)
                continue;
            while (!way.chunks.empty() && way.chunks.front().due <= link_.clock.nsecsElapsed()) {
                const Chunk chunk = std::move(way.chunks.front());
                way.chunks.pop_front();
                if (chunk.close) {
                    finish(to);
                    return;
                }
                to->write(chunk.bytes);
            }
            if (!way.chunks.empty() && (next < 0 || way.chunks.front().due < next))
                next = way.chunks.front().due;
        }
        // The event loop's timers wake up to a millisecond late, a delay of
        // their own on every chunk: the timer wakes the relay up to a
        // millisecond early instead, and the last of the wait is spent
        // turning the event loop.
        if (next >= 0)
            timer_.start(int(qMax<qint64>(0, (next - link_.clock.nsecsElapsed()) / 1000000 - 1)));
    }

private:
    enum Side { Client = 0, Server = 1 };
    struct Chunk {
        qint64 due;
        QByteArray bytes;
        // The sender closed its end: the receiver's end closes in turn.
        bool close;
    };
    struct Way {
        std::deque<Chunk> chunks;
        qint64 lastDue = 0;
        bool senderClosed = false;
    };

    static Side other(Side side) { return side == Client ? Server : Client; }

    void connectServer()
    {
        auto *server = new QTcpSocket(this);
        attach(Server, server);
        connect(server, &QAbstractSocket::connected, this, [this, server] {
            server->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            deliver();
        });
        server->connectToHost(host_, port_);
    }

    void attach(Side side, QTcpSocket *socket)
    {
        sockets_[side] = socket;
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(socket, &QAbstractSocket::readyRead, this, [this, side] { receive(side); });
        connect(socket, &QAbstractSocket::disconnected, this, [this, side] { closedBy(side); });
        // A server that refuses the connection never was connected.
        connect(socket, &QAbstractSocket::errorOccurred, this, [this, side, socket] {
            if (socket->state() == QAbstractSocket::UnconnectedState)
                closedBy(side);
        });
    }

    void enqueue(Side from, QByteArray bytes, bool close)
    {
        Way &way = ways_[from];
        // A shorter delay set meanwhile does not let a chunk overtake the
        // ones before it.
        way.lastDue = qMax(way.lastDue, link_.clock.nsecsElapsed() + link_.oneWayNs);
        way.chunks.push_back({ way.lastDue, std::move(bytes), close });
        deliver();
    }

    void receive(Side from)
    {
        QTcpSocket *socket = sockets_[from];
        if (!socket || ways_[from].senderClosed)
            return;
        QByteArray bytes = socket->readAll();
        if (bytes.isEmpty())
            return;
        if (from == Server) {
            awaitingRequest_ = true;
        } else if (awaitingRequest_ && !waitsForNoAnswer(bytes)) {
            awaitingRequest_ = false;
            ++link_.roundTrips;
        }
        enqueue(from, std::move(bytes), false);
    }

    void closedBy(Side side)
    {
        if (ways_[side].senderClosed)
            return;
        receive(side);
        ways_[side].senderClosed = true;
        // What a side sent while the link was silent dies with its socket.
        if (link_.silent)
            ways_[side].chunks.clear();
        enqueue(side, {}, true);
    }

    // The connection ends: the receiver's end closes once what was written
    // to it has gone, and the relayed connection with it.
    void finish(QTcpSocket *receiver)
    {
        timer_.stop();
        for (QTcpSocket *socket : sockets_) {
            if (socket)
                socket->disconnect(this);
        }
        if (!receiver || receiver->state() == QAbstractSocket::UnconnectedState) {
            deleteLater();
            return;
        }
        connect(receiver, &QAbstractSocket::disconnected, this, &QObject::deleteLater);
        receiver->disconnectFromHost();
    }

    QString host_;
    quint16 port_;
    LinkState &link_;
    QTcpSocket *sockets_[2] = { nullptr, nullptr };
    Way ways_[2];
    QTimer timer_;
    bool awaitingRequest_ = true;
};

} // namespace

// The relay itself, living on the relay's thread.
class LinkRelayWorker : public QObject
{
public:
    LinkRelayWorker(const QString &host, quint16 port)
        : host_(host)
        , port_(port)
        , listener_(new QTcpServer(this))
    {
        link.clock.start();
        connect(listener_, &QTcpServer::newConnection, this, &LinkRelayWorker::accept);
    }

    quint16 listen() { return listener_->listen(QHostAddress::LocalHost) ? listener_->serverPort() : 0; }

    void setSilent(bool silent)
    {
        link.silent = silent;
        if (silent)
            return;
        for (const QPointer<RelayedConnection> &connection : std::as_const(connections_)) {
            if (connection)
                connection->heal();
        }
    }

    LinkState link;

private:
    void accept()
    {
        connections_.removeAll(nullptr);
        while (QTcpSocket *client = listener_->nextPendingConnection()) {
            ++link.accepted;
            connections_ << new RelayedConnection(client, host_, port_, link, this);
        }
    }

    QString host_;
    quint16 port_;
    QTcpServer *listener_;
    QList<QPointer<RelayedConnection>> connections_;
};

LinkRelay::LinkRelay(const QString &serverHost, quint16 serverPort)
    : worker_(new LinkRelayWorker(serverHost, serverPort))
{
    worker_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.start();
    QMetaObject::invokeMethod(
        worker_, [this] { port_ = worker_->listen(); }, Qt::BlockingQueuedConnection);
    if (port_ == 0) {
        thread_.quit();
        thread_.wait();
        throw std::runtime_error("the link relay cannot listen on the loopback");
    }
}

LinkRelay::~LinkRelay()
{
    thread_.quit();
    thread_.wait();
}

void LinkRelay::setSilent(bool silent)
{
    QMetaObject::invokeMethod(
        worker_, [this, silent] { worker_->setSilent(silent); }, Qt::BlockingQueuedConnection);
}

void LinkRelay::setLatency(int roundTripMs)
{
    QMetaObject::invokeMethod(
        worker_, [this, roundTripMs] { worker_->link.oneWayNs = qint64(roundTripMs) * 500000; },
        Qt::BlockingQueuedConnection);
}

int LinkRelay::roundTrips() const
{
    return worker_->link.roundTrips;
}

int LinkRelay::connectionsAccepted() const
{
    return worker_->link.accepted;
}

void LinkRelay::resetCounts()
{
    worker_->link.roundTrips = 0;
    worker_->link.accepted = 0;
}
