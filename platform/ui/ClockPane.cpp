/*
 * A sunken, centred status label that shows the local date and time, rewritten every second by its
 * timer and once at construction so it is never blank.
 */
#include "platform/ui/ClockPane.h"

#include "platform/data/FieldText.h"

#include <QDateTime>

ClockPane::ClockPane(const QString &name, QWidget *parent)
    : QLabel(parent)
{
    setObjectName(name);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setAlignment(Qt::AlignCenter);
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &ClockPane::tick);
    timer_.start();
    tick();
}

void ClockPane::tick()
{
    const QDateTime now = QDateTime::currentDateTime();
    setText(shortDateText(now.date()) + QLatin1Char(' ') + longTimeText(now.time()));
}
