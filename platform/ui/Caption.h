#pragma once

#include <QLabel>

// A fixed caption placed at a point of its parent. It takes the size of its
// text when it is shown: measuring a text lays it out with its font, and the
// secondary windows are built at every opening.
class Caption : public QLabel
{
    Q_OBJECT

public:
    Caption(const QString &text, const QPoint &at, const QFont &font, QWidget *parent);

protected:
    void showEvent(QShowEvent *event) override;
};
