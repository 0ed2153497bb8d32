#include "tests/support/CommitCutter.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <atomic>
#include <memory>
#include <stdexcept>

namespace
{

// A client packet is three bytes of length, one of sequence, then the
// payload. A command opens its own sequence (0); COM_QUERY is 3, followed by
// the statement's text.
constexpr int headerSize = 4;

// How much later the server gets a COMMIT cut AfterCommit: long beside a
// reconnection on the loopback.
constexpr int lateCommitMs = 300;

int packetSize(const QByteArray &buffer)
{
    if (buffer.size() < headerSize)
        return -1;
    const int length = int(uchar(buffer.at(0))) | int(uchar(buffer.at(1))) << 8 | int(uchar(buffer.at(2))) << 16;
    return buffer.size() >= headerSize + length ? headerSize + length : -1;
}

bool isCommit(const QByteArray &packet)
{
    return packet.size() > headerSize && packet.at(3) == 0 && packet.at(4) == 3
        && packet.mid(headerSize + 1).trimmed().compare("COMMIT", Qt::CaseInsensitive) == 0;
}

} // namespace

// The relay, living in the cutter's thread: one connection to the server per
// connection of the program.
class CommitRelay : public QObject
{
public:
    CommitRelay(const QString &host, quint16 port)
        : host_(host)
        , port_(port)
        , listener_(new QTcpServer(this))
    {
        connect(listener_, &QTcpServer::newConnection, this, &CommitRelay::accept);
    }

    quint16 listen() { return listener_->listen(QHostAddress::LocalHost) ? listener_->serverPort() : 0; }

    // Set before `due`, read after it.
    std::function<void()> held;
    std::atomic<int> due { -1 };
    std::atomic<int> cuts { 0 };

private:
    // Held as sockets of any kind: a socket being destroyed tells it is
    // disconnected once it is no longer a QTcpSocket.
    struct Link {
        QPointer<QAbstractSocket> program;
        QPointer<QAbstractSocket> server;
        QByteArray fromProgram;
        bool answerDue = false;
        bool holding = false;
    };

    // Closes one end at once, without telling the other.
    static void drop(QAbstractSocket *socket)
    {
        if (!socket)
            return;
        socket->disconnect();
        socket->abort();
        socket->deleteLater();
    }

    // An end closed by its side is closed on the other, once what was on its
    // way has gone through.
    static void closeAfterWrites(QAbstractSocket *socket)
    {
        if (!socket)
            return;
        connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
        socket->disconnectFromHost();
        if (socket->state() == QAbstractSocket::UnconnectedState)
            socket->deleteLater();
    }

    void accept()
    {
        while (QTcpSocket *program = listener_->nextPendingConnection()) {
            auto link = std::make_shared<Link>();
            link->program = program;
            link->server = new QTcpSocket(this);
            connect(program, &QAbstractSocket::readyRead, program, [this, link] { fromProgram(*link); });
            connect(link->server, &QAbstractSocket::readyRead, link->server, [link] {
                const QByteArray answer = link->server->readAll();
                if (link->holding)
                    return;
                if (link->answerDue) {
                    drop(link->server);
                    drop(link->program);
                } else if (link->program) {
                    link->program->write(answer);
                }
            });
            connect(program, &QAbstractSocket::disconnected, program, [link] {
                link->program->deleteLater();
                closeAfterWrites(link->server);
            });
            connect(link->server, &QAbstractSocket::disconnected, link->server, [link] {
                link->server->deleteLater();
                closeAfterWrites(link->program);
            });
            link->server->connectToHost(host_, port_);
        }
    }

    void fromProgram(Link &link)
    {
        link.fromProgram += link.program->readAll();
        for (int size = packetSize(link.fromProgram); size > 0 && link.program && link.server;
             size = packetSize(link.fromProgram)) {
            const QByteArray packet = link.fromProgram.left(size);
            link.fromProgram.remove(0, size);
            const int cut = isCommit(packet) ? due.exchange(-1) : -1;
            if (cut < 0) {
                link.server->write(packet);
                continue;
            }
            ++cuts;
            if (held) {
                // The server's end closes the link; until then nothing passes.
                if (CommitCutter::Cut(cut) == CommitCutter::Cut::Answer)
                    link.server->write(packet);
                link.holding = true;
                held();
                return;
            }
            switch (CommitCutter::Cut(cut)) {
            case CommitCutter::Cut::Answer:
                link.server->write(packet);
                link.answerDue = true;
                break;
            case CommitCutter::Cut::AfterCommit: {
                drop(link.program);
                // The server gets the COMMIT a moment later, as a busy server
                // takes it up late: the program is asking again by then.
                QPointer<QAbstractSocket> server = link.server;
                QTimer::singleShot(lateCommitMs, this, [server, packet] {
                    if (!server)
                        return;
                    server->write(packet);
                    closeAfterWrites(server);
                });
                break;
            }
            case CommitCutter::Cut::Commit:
                drop(link.server);
                drop(link.program);
                break;
            }
        }
    }

    QString host_;
    quint16 port_;
    QTcpServer *listener_;
};

CommitCutter::CommitCutter(const QString &serverHost, quint16 serverPort)
    : relay_(new CommitRelay(serverHost, serverPort))
{
    relay_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, relay_, &QObject::deleteLater);
    thread_.start();
    QMetaObject::invokeMethod(
        relay_, [this] { port_ = relay_->listen(); }, Qt::BlockingQueuedConnection);
    if (port_ == 0) {
        thread_.quit();
        thread_.wait();
        throw std::runtime_error("the commit cutter cannot listen on the loopback");
    }
}

CommitCutter::~CommitCutter()
{
    thread_.quit();
    thread_.wait();
}

void CommitCutter::cutNextCommit(Cut cut)
{
    relay_->held = nullptr;
    relay_->due = int(cut);
}

void CommitCutter::holdNextCommit(Cut cut, std::function<void()> held)
{
    relay_->held = std::move(held);
    relay_->due = int(cut);
}

int CommitCutter::cuts() const
{
    return relay_->cuts;
}
