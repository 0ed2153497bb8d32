#pragma once

#include <QLabel>

// A fixed caption placed at a point of its parent. It takes the size of its
// text when it is shown: measuring a text lays it out with its font, windows
// are built at every opening, and some are never shown at all (the product
// search the program makes at start-up).
class Caption : public QLabel
{
    Q_OBJECT

public:
    Caption(const QString &text, const QPoint &at, const QFont &font, QWidget *parent);

protected:
    void showEvent(QShowEvent *event) override;
};
