#pragma once

#include <QObject>

class Query;

// Tells the controls and windows bound to a query that its data changed, with
// one signal for each change: the query opened, its cursor moved to another
// row, or it closed.
class DataSource : public QObject
{
    Q_OBJECT

public:
    enum class Change { Opened, Moved, Closed };
    Q_ENUM(Change)

    DataSource(Query &dataSet, const QString &name, QObject *parent = nullptr);

    Query &dataSet() const { return dataSet_; }

Q_SIGNALS:
    void dataChange(DataSource::Change change);

private:
    Query &dataSet_;
};
