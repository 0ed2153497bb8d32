#pragma once

#include "platform/data/Statement.h"

#include <QVariantList>
#include <functional>
#include <optional>

class Connection;

// A statement that calls a routine the bay's grants make (a function or
// procedure that runs with its maker's rights), with the statement of before
// for a database where the routine is not there: once the server says it is
// missing (1305), the statement of before serves the rest of that session;
// the next session looks for the routine again, as the administrator may have
// run the grants meanwhile.
class RoutineStatement
{
public:
    RoutineStatement(Connection &connection, const QString &name, const QString &text, QString fallbackText);

    // Binds the values to the statement in use and hands it to `use`; where
    // the routine turns out to be missing, the statement of before gets the
    // same values and `use` again. A refusal of the routine's statement
    // undoes nothing of a unit of work, so this may run inside one.
    void run(const QVariantList &values, const std::function<void(Statement &)> &use);

private:
    Statement &current();

    Connection &connection_;
    QString name_;
    Statement routine_;
    QString fallbackText_;
    // Made where the routine was found missing.
    std::optional<Statement> fallback_;
    int fallbackSession_ = 0;
};
