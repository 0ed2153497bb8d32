#pragma once

#include <QIcon>
#include <QWidget>

// Pictures of the job window's action buttons, normal and hover.
enum class JobAction { Start, Request, Finish };
QIcon jobActionPicture(JobAction action, bool hover);

// The header frame of the job window: a rectangle in the button-face colour
// split into a left and a right half and into three bands, with the icons of
// the vehicle, the order and the customer down its left edge and of the
// dates and times in its right half. Lines are given in the coordinates of the
// frame's parent, where the captions and values stand.
class JobHeaderFrame : public QWidget
{
    Q_OBJECT

public:
    JobHeaderFrame(const QRect &geometry, int splitX, QList<int> bandYs, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int splitX_;
    QList<int> bandYs_;
};
