#pragma once

#include "ui/DBLabel.h"

#include <QList>
#include <QWidget>

// The fixed captions and data-bound texts of one panel, drawn by a single
// transparent widget laid over the panel instead of a label widget each. The
// windows that carry them are built at every opening, and a label widget
// costs far more to make and destroy than its text costs to draw. The plane
// lets the mouse through to what lies beneath; controls made after it lie
// above it.
class LabelPlane : public QWidget
{
    Q_OBJECT

public:
    // The panel's plane, made at the first caption or value placed on it.
    static LabelPlane &of(QWidget *panel);

    // A caption whose top-left corner is at `at`.
    void addCaption(const QString &text, const QPoint &at, const QFont &font, const QColor &color);
    // A data-bound text, drawn in its place and clipped to it.
    DBLabel *addValue(DataSource &source, const QString &field, const QString &name, const DBLabel::Look &look);

    // Every text in the order placed, for screen readers.
    QString texts() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit LabelPlane(QWidget *panel);
    void repaintValuesOf(const DataSource &source);

    // A caption, or a value when `value` is set (its look is the value's).
    struct Text {
        QString caption;
        DBLabel::Look captionLook;
        DBLabel *value = nullptr;

        QString shown() const { return value ? value->text() : caption; }
        const DBLabel::Look &look() const { return value ? value->look() : captionLook; }
    };
    QList<Text> texts_;
    // The data sources the values follow, each once.
    QList<const DataSource *> sources_;
};
