#include "data/WriteTransaction.h"

#include "data/Connection.h"
#include "data/DatabaseError.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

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
}

WriteTransaction::~WriteTransaction()
{
    // A connection that was lost takes its unit with it on the server.
    QSqlDatabase db = connection_.database();
    if (open_ && db.isOpen())
        db.rollback();
}

void WriteTransaction::commit()
{
    if (!connection_.database().commit())
        fail();
    open_ = false;
}

void WriteTransaction::fail()
{
    const QSqlError error = connection_.database().lastError();
    connection_.statementFailed(error);
    throw DatabaseError(Connection::errorText(error), error.nativeErrorCode());
}
