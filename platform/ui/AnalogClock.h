#pragma once

#include <QDateTime>
#include <QWidget>

// An analogue clock face showing the time its owner sets. It tells its owner
// when the mouse enters, leaves or presses it; beginDrag() then lets the mouse
// carry it within its parent until the button is released, as a window manager
// moves a window held by its caption. Assistive technology reads its name and
// the time it shows.
class AnalogClock : public QWidget
{
    Q_OBJECT

public:
    explicit AnalogClock(const QString &name, QWidget *parent = nullptr);

    void setTime(const QDateTime &time);
    QDateTime time() const { return time_; }
    // The shown time as hours, minutes and seconds of the user's locale.
    QString timeText() const;

    // Called from a mouse-down handler: from the point pressed, the clock
    // follows the mouse, kept inside its parent, until the button goes up.
    void beginDrag();
    bool dragging() const { return dragging_; }

    QSize sizeHint() const override { return { 100, 100 }; }

Q_SIGNALS:
    void hoverEntered();
    void hoverLeft();
    void pressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QDateTime time_;
    QPoint pressPoint_;
    bool dragging_ = false;
};
