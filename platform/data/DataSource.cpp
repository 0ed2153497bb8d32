/*
 * Relays the query's opened, scrolled and closed signals as one dataChange signal carrying the
 * matching Change.
 */
#include "data/DataSource.h"

#include "data/Query.h"

DataSource::DataSource(Query &dataSet, const QString &name, QObject *parent)
    : QObject(parent)
    , dataSet_(dataSet)
{
    setObjectName(name);
    // The lambdas use this as context, so the relays end with this object; the query itself must
    // outlive it.
    connect(&dataSet, &Query::opened, this, [this] { Q_EMIT dataChange(Change::Opened); });
    connect(&dataSet, &Query::scrolled, this, [this] { Q_EMIT dataChange(Change::Moved); });
    connect(&dataSet, &Query::closed, this, [this] { Q_EMIT dataChange(Change::Closed); });
}
