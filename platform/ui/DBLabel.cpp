#include "ui/DBLabel.h"

#include "data/DataSource.h"
#include "data/Query.h"

DBLabel::DBLabel(DataSource &source, const QString &field, const QString &name, QWidget *parent)
    : QLabel(parent)
    , source_(source)
    , field_(field)
{
    setObjectName(name);
    // A value is shown as it is, whatever markup it may hold.
    setTextFormat(Qt::PlainText);
    connect(&source, &DataSource::dataChange, this, &DBLabel::reload);
    reload();
}

void DBLabel::reload()
{
    const Query &query = source_.dataSet();
    setText(query.active() && query.hasField(field_) ? query.fieldByName(field_) : QString());
}
