#pragma once

#include <QLabel>

class DataSource;

// A label that shows one field of its data source's current record, as text.
class DBLabel : public QLabel
{
    Q_OBJECT

public:
    DBLabel(DataSource &source, const QString &field, const QString &name, QWidget *parent = nullptr);

private:
    void reload();

    DataSource &source_;
    QString field_;
};
