#pragma once

#include <QLabel>
#include <QTimer>

// A status pane that shows the terminal's current date and time (short date,
// long time) and keeps itself up to date every second.
class ClockPane : public QLabel
{
    Q_OBJECT

public:
    explicit ClockPane(const QString &name, QWidget *parent = nullptr);

private:
    void tick();

    QTimer timer_;
};
