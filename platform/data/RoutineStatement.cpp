/*
 * Runs a call through a routine and, once the server reports the routine missing, through the
 * fallback statement for the rest of that session, rebinding the same values.
 */
#include "platform/data/RoutineStatement.h"

#include "platform/data/Connection.h"
#include "platform/data/DatabaseError.h"

namespace
{

// "FUNCTION … does not exist", "PROCEDURE … does not exist".
const QString noSuchRoutine = QStringLiteral("1305");

} // namespace

RoutineStatement::RoutineStatement(
    Connection &connection, const QString &name, const QString &text, QString fallbackText)
    : connection_(connection)
    , name_(name)
    , routine_(connection, name, text)
    , fallbackText_(std::move(fallbackText))
{
}

void RoutineStatement::run(const QVariantList &values, const std::function<void(Statement &)> &use)
{
    Statement &statement = current();
    statement.bindAll(values);
    try {
        use(statement);
    } catch (const DatabaseError &error) {
        // Only a missing routine on the routine's own statement switches over; any other error, or
        // a failure of the fallback itself, goes on to the caller.
        if (error.nativeCode() != noSuchRoutine || &statement != &routine_)
            throw;
        fallbackSession_ = connection_.session();
        Statement &fallback = current();
        fallback.bindAll(values);
        use(fallback);
    }
}

Statement &RoutineStatement::current()
{
    if (fallbackSession_ == 0 || fallbackSession_ != connection_.session())
        return routine_;
    if (!fallback_)
        fallback_.emplace(connection_, name_, fallbackText_);
    return *fallback_;
}
