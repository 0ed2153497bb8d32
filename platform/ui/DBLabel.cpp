#include "ui/DBLabel.h"

#include "data/DataSource.h"
#include "data/Query.h"

DBLabel::DBLabel(DataSource &source, const QString &field, const QString &name, Look look, QObject *parent)
    : QObject(parent)
    , source_(source)
    , field_(field)
    , look_(std::move(look))
{
    setObjectName(name);
}

QString DBLabel::text() const
{
    const Query &query = source_.dataSet();
    return query.active() && query.hasField(field_) ? query.fieldByName(field_) : QString();
}
