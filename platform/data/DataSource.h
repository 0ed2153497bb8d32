#pragma once

#include <QObject>

class Query;

// Tells the controls and windows bound to a query that its data changed: when
// the query opens and whenever its cursor moves to another row.
class DataSource : public QObject
{
    Q_OBJECT

public:
    DataSource(Query &dataSet, const QString &name, QObject *parent = nullptr);

    Query &dataSet() const { return dataSet_; }

Q_SIGNALS:
    void dataChange();

private:
    Query &dataSet_;
};
