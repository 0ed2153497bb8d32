#include "data/WriteTransaction.h"

#include "data/Connection.h"
#include "data/DatabaseError.h"

#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace
{

constexpr int attemptsWhenAborted = 10;

// "Deadlock found when trying to get lock" and "Lock wait timeout exceeded":
// the server rolled the unit (or its statement) back and nothing of it stays.
bool abortedByServer(const QString &nativeCode)
{
    return nativeCode == QLatin1String("1213") || nativeCode == QLatin1String("1205");
}

// Terminals that crossed once would cross again if they came back in step.
void pauseBeforeAttempt(int attempt)
{
    const int ceiling = qMin(400, 10 << qMin(attempt, 6));
    QThread::msleep(5 + QRandomGenerator::global()->bounded(ceiling));
}

} // namespace

WriteTransaction::WriteTransaction(Connection &connection, Isolation isolation)
    : connection_(connection)
{
    connection_.ensureConnected();
    QSqlDatabase db = connection_.database();
    if (isolation == Isolation::Serializable) {
        // Applies to the next transaction of the session only.
        QSqlQuery level(db);
        if (!level.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL SERIALIZABLE"))) {
            connection_.statementFailed(level.lastError());
            throw DatabaseError(Connection::errorText(level.lastError()), level.lastError().nativeErrorCode());
        }
    }
    if (!db.transaction())
        fail();
    open_ = true;
    connection_.setInTransaction(true);
}

WriteTransaction::~WriteTransaction()
{
    if (!open_)
        return;
    connection_.setInTransaction(false);
    // A connection that was lost takes its unit with it on the server.
    QSqlDatabase db = connection_.database();
    if (db.isOpen())
        db.rollback();
}

void WriteTransaction::commit()
{
    if (!connection_.database().commit())
        fail();
    open_ = false;
    connection_.setInTransaction(false);
}

void WriteTransaction::fail()
{
    const QSqlError error = connection_.database().lastError();
    connection_.statementFailed(error);
    throw DatabaseError(Connection::errorText(error), error.nativeErrorCode());
}

void runTransaction(Connection &connection, WriteTransaction::Isolation isolation, const std::function<void()> &work)
{
    bool reconnected = false;
    for (int attempt = 1;; ++attempt) {
        bool committing = false;
        try {
            WriteTransaction transaction(connection, isolation);
            work();
            committing = true;
            transaction.commit();
            return;
        } catch (const DatabaseError &error) {
            // A commit whose answer was lost may have taken effect: never sent twice.
            const bool lostBeforeCommit
                = !committing && !reconnected && Connection::isConnectionLost(error.nativeCode());
            if (attempt >= attemptsWhenAborted || !(abortedByServer(error.nativeCode()) || lostBeforeCommit))
                throw;
            reconnected = reconnected || lostBeforeCommit;
        }
        pauseBeforeAttempt(attempt);
    }
}
