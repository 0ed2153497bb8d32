#include "data/DataSource.h"

#include "data/Query.h"

DataSource::DataSource(Query &dataSet, const QString &name, QObject *parent)
    : QObject(parent)
    , dataSet_(dataSet)
{
    setObjectName(name);
    connect(&dataSet, &Query::opened, this, &DataSource::dataChange);
    connect(&dataSet, &Query::scrolled, this, &DataSource::dataChange);
}
