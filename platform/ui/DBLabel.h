#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QRect>

class DataSource;

// A data-bound text: one field of its data source's current record, shown at
// a fixed place of a panel. It is drawn by the panel's label plane
// (LabelPlane), which follows the data source and repaints the place whenever
// the text may have changed.
class DBLabel : public QObject
{
    Q_OBJECT

public:
    // Where and how the text is drawn: one line from the top of its place,
    // aligned horizontally within the place's width and cut at its ends. The
    // place's height does not count: nothing needs the font measured before
    // the text is drawn.
    struct Look {
        QRect place;
        QFont font;
        QColor color;
        Qt::Alignment alignment;
    };

    DBLabel(DataSource &source, const QString &field, const QString &name, Look look, QObject *parent = nullptr);

    // The field's text; empty while the data set is closed or lacks the field.
    QString text() const;
    const Look &look() const { return look_; }
    DataSource &source() const { return source_; }

private:
    DataSource &source_;
    QString field_;
    Look look_;
};
