#include "platform/data/WriteTransaction.h"

#include "platform/data/Connection.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/ServerWait.h"
#include "platform/data/SupportLog.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QScopeGuard>

namespace
{

constexpr int attemptsWhenAborted = 10;
// A unit that the server keeps aborting (its lock waits end, another bay's
// dead session holds the rows until the server ends it) is given up after
// this, lock waits included, so that a person waits about half a minute at
// most.
constexpr qint64 abortedPatienceMs = 25000;

// A person who waits this long for a lost commit's outcome is offered to
// close the program (and again after as long, when he stays).
constexpr qint64 offerAfterMs = 30000;

const QString checkingText = QStringLiteral("A conexão com o servidor caiu enquanto o trabalho era gravado.\n"
                                            "Verificando se ele foi gravado. Aguarde a volta da conexão...");
const QString notWrittenText = QStringLiteral("A conexão com o servidor caiu e o trabalho não foi gravado.\n"
                                              "Tente novamente quando a conexão voltar.");

// A Galera node aborts a unit whose rows another node's commit takes. When
// that happens just after the node has answered one of the unit's reads, it
// rolls the unit back without a word: the next statements run on their own,
// and the COMMIT that ends the unit commits nothing and is answered as done.
// So on a cluster what the unit wrote is read back after its commit, and a
// unit found missing is run again as after a deadlock.
const QString rolledBackUnsaidText
    = QStringLiteral("The cluster node rolled the unit back without reporting it; its writes are not in the database");

// "Deadlock found when trying to get lock" and "Lock wait timeout exceeded":
// the server rolled the unit (or its statement) back and nothing of it stays.
bool abortedByServer(const QString &nativeCode)
{
    return nativeCode == QLatin1String("1213") || nativeCode == QLatin1String("1205");
}

// Terminals that crossed once would cross again if they came back in step.
void pauseBeforeAttempt(Connection &connection, int attempt)
{
    const int ceiling = qMin(400, 10 << qMin(attempt, 6));
    connection.pause(5 + QRandomGenerator::global()->bounded(ceiling));
}

// On a cluster node, the session's reads wait until the node has applied
// every write set the cluster ordered before them. A server without cluster
// support has nothing to wait for and does not know the setting ("Unknown
// system variable").
void setCausalReads(Connection &connection, bool on)
{
    try {
        connection.executeText(on ? QStringLiteral("SET SESSION wsrep_sync_wait=1")
                                  : QStringLiteral("SET SESSION wsrep_sync_wait=DEFAULT"));
    } catch (const DatabaseError &error) {
        if (error.nativeCode() != QLatin1String("1193"))
            throw;
    }
}

// After a commit that got no answer: whether the unit is in the database (see
// runTransaction). The question is asked until it is answered, however long
// the server stays away: committed work must never be reported as failed, nor
// repeated by a person who believed it was. Meanwhile the screen says what the
// program is doing, and a person's input waits.
bool commitTookEffect(Connection &connection, const std::function<bool()> &written, const QString &whereToLook)
{
    QElapsedTimer looking;
    looking.start();
    qint64 nextOffer = offerAfterMs;
    bool told = false;
    const auto takeNoticeAway = qScopeGuard([&told] {
        if (told)
            ServerWait::notice({});
    });
    for (int attempt = 1;; ++attempt) {
        try {
            connection.ensureConnected();
            setCausalReads(connection, true);
            bool found = false;
            {
                WriteTransaction check(connection, WriteTransaction::Isolation::Serializable);
                found = written();
                check.commit();
            }
            setCausalReads(connection, false);
            return found;
        } catch (const DatabaseError &error) {
            // Gone again, refused by a cluster node, or waiting on the lost
            // session's rows until the server ends that session.
            if (!(Connection::isConnectionLost(error.nativeCode()) || abortedByServer(error.nativeCode())))
                throw;
            SupportLog::event(QStringLiteral("no answer yet: %1 (%2)").arg(error.message(), error.nativeCode()));
        }
        if (!told) {
            ServerWait::notice(checkingText);
            told = true;
        }
        if (looking.elapsed() >= nextOffer) {
            if (ServerWait::offerToClose(
                    QStringLiteral("A conexão com o servidor não voltou.\n%1\n\n"
                                   "Deseja fechar o programa?")
                        .arg(whereToLook.isEmpty() ? QStringLiteral("Ainda não se sabe se o trabalho foi gravado.")
                                                   : whereToLook))) {
                SupportLog::event(QStringLiteral("closed by the person while the unit's outcome was unknown"));
                throw ProgramClosing();
            }
            nextOffer = looking.elapsed() + offerAfterMs;
        }
        connection.pause(qMin(2000, 50 << qMin(attempt, 6)));
    }
}

} // namespace

WriteTransaction::WriteTransaction(Connection &connection, Isolation isolation)
    : connection_(connection)
{
    connection_.ensureConnected();
    // Applies to the next transaction of the session only.
    if (isolation == Isolation::Serializable)
        connection_.executeText(QStringLiteral("SET TRANSACTION ISOLATION LEVEL SERIALIZABLE"));
    connection_.beginUnit();
    open_ = true;
    connection_.setInTransaction(true);
}

WriteTransaction::~WriteTransaction()
{
    if (!open_)
        return;
    connection_.setInTransaction(false);
    // A connection that was lost takes its unit with it on the server.
    if (!connection_.connected())
        return;
    try {
        connection_.rollbackUnit();
    } catch (const DatabaseError &) {
        // The unit's own error is the one that tells; a session lost on the
        // rollback took the unit with it.
    }
}

void WriteTransaction::commit()
{
    connection_.commitUnit();
    open_ = false;
    connection_.setInTransaction(false);
}

void runTransaction(Connection &connection, WriteTransaction::Isolation isolation, const std::function<bool()> &written,
    const std::function<void()> &work, const QString &whereToLook)
{
    QElapsedTimer clock;
    clock.start();
    bool ranAgainAfterLoss = false;
    for (int attempt = 1;; ++attempt) {
        bool begun = false;
        bool committing = false;
        try {
            WriteTransaction transaction(connection, isolation);
            begun = true;
            work();
            committing = true;
            transaction.commit();
            if (connection.onCluster() && !written()) {
                SupportLog::event(QStringLiteral("the unit is not in the database after its commit; running it again"));
                throw DatabaseError(rolledBackUnsaidText, QStringLiteral("1213"));
            }
            return;
        } catch (const DatabaseError &error) {
            const QString code = error.nativeCode();
            if (abortedByServer(code)) {
                if (attempt >= attemptsWhenAborted || clock.elapsed() >= abortedPatienceMs)
                    throw;
            } else {
                // Any other failure of the commit itself leaves its outcome to
                // be read from the database.
                if (committing) {
                    SupportLog::event(QStringLiteral("the commit got no answer: %1 (%2); looking for the unit")
                                          .arg(error.message(), code));
                    const bool stands = commitTookEffect(connection, written, whereToLook);
                    SupportLog::event(stands ? QStringLiteral("the unit is in the database")
                                             : QStringLiteral("the unit is not in the database"));
                    if (stands)
                        return;
                }
                if (!Connection::isConnectionLost(code))
                    throw;
                // A connection found gone as the unit began (a session that
                // the server or a proxy ended while it was idle) took nothing
                // of the unit with it: only a loss half-way uses up the one
                // run again. Either way nothing of the unit stands, and the
                // person is told so in those words.
                const bool lastRun = begun ? ranAgainAfterLoss : attempt >= attemptsWhenAborted;
                if (lastRun)
                    throw DatabaseError(notWrittenText, code);
                ranAgainAfterLoss = ranAgainAfterLoss || begun;
                try {
                    connection.reconnect();
                } catch (const DatabaseError &lost) {
                    if (!Connection::isConnectionLost(lost.nativeCode()))
                        throw;
                    throw DatabaseError(notWrittenText, lost.nativeCode());
                }
            }
        }
        pauseBeforeAttempt(connection, attempt);
    }
}
