#pragma once

#include <QLabel>

class DataSource;

// A data-bound text: one field of its data source's current record, empty
// while the data set is closed or lacks the field. It follows every change of
// its data source.
class DBLabel : public QLabel
{
    Q_OBJECT

public:
    DBLabel(DataSource &source, const QString &field, const QString &name, QWidget *parent = nullptr);

    DataSource &source() const { return source_; }

private:
    void reload();

    DataSource &source_;
    QString field_;
};
