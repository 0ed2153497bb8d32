/*
 * Draws an analogue clock face for the time its owner sets, and lets the mouse carry the clock
 * inside its parent. setTime stores the time and repaints. When assistive technology listens, it
 * also sends the new time text, which is the value of the accessible interface that a factory
 * gives each clock. A press records the point pressed and emits pressed. Once the owner calls
 * beginDrag, each move keeps that point under the mouse until the release ends the drag.
 */
#include "platform/ui/AnalogClock.h"

#include "platform/data/FieldText.h"
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

namespace
{

// What assistive technology reads of a clock: its name and the time it shows.
class AccessibleClock : public QAccessibleWidget
{
public:
    explicit AccessibleClock(AnalogClock *clock)
        : QAccessibleWidget(clock, QAccessible::Clock)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return static_cast<const AnalogClock *>(widget())->timeText();
        return QAccessibleWidget::text(kind);
    }
};

// Qt asks installed factories by class name. Any other object gets nullptr here and is left to the
// other factories.
QAccessibleInterface *accessibleClock(const QString &className, QObject *object)
{
    if (className != QLatin1String("AnalogClock") || !object || !object->isWidgetType())
        return nullptr;
    return new AccessibleClock(static_cast<AnalogClock *>(object));
}

void drawHand(QPainter &painter, qreal angleDegrees, qreal length, qreal width, const QColor &color)
{
    painter.save();
    painter.rotate(angleDegrees);
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
    // Drawn in the painter's rotated frame, from a short tail past the centre (0.15 of the length)
    // to a tip pointing at twelve. save and restore keep this hand's rotation from reaching the
    // next hand.
    painter.drawLine(QPointF(0, length * 0.15), QPointF(0, -length));
    painter.restore();
}

} // namespace

AnalogClock::AnalogClock(const QString &name, QWidget *parent)
    : QWidget(parent)
    , time_(QDateTime::currentDateTime())
{
    // The factory is installed once per process, by the first clock constructed.
    static const bool described = [] {
        QAccessible::installFactory(accessibleClock);
        return true;
    }();
    Q_UNUSED(described)
    setObjectName(name);
    setAttribute(Qt::WA_Hover);
    resize(sizeHint());
}

void AnalogClock::setTime(const QDateTime &time)
{
    // An unchanged time neither repaints nor notifies assistive technology.
    if (time == time_)
        return;
    time_ = time;
    update();
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(this, timeText());
        QAccessible::updateAccessibility(&changed);
    }
}

QString AnalogClock::timeText() const
{
    return longTimeText(time_.time());
}

void AnalogClock::beginDrag()
{
    dragging_ = true;
}

void AnalogClock::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    Q_EMIT hoverEntered();
}

void AnalogClock::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    Q_EMIT hoverLeft();
}

void AnalogClock::mousePressEvent(QMouseEvent *event)
{
    // Kept in the clock's own coordinates: the offset from its top-left corner that mouseMoveEvent
    // subtracts.
    pressPoint_ = event->position().toPoint();
    event->accept();
    Q_EMIT pressed();
}

void AnalogClock::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragging_ || !parentWidget())
        return;
    // Pressed at (30,20) and moved to (130,70) in the parent coordinates, the wanted top-left
    // corner is (100,50).
    const QPoint wanted = mapToParent(event->position().toPoint()) - pressPoint_;
    const QSize room = parentWidget()->size() - size();
    // In a 400x300 parent, a 100x100 clock can go from 0 to 300 across and from 0 to 200 down.
    // When the clock is larger than its parent, the room is negative, qMax makes it 0, and the
    // clock stays at the corner.
    move(qBound(0, wanted.x(), qMax(0, room.width())), qBound(0, wanted.y(), qMax(0, room.height())));
}

void AnalogClock::mouseReleaseEvent(QMouseEvent *event)
{
    dragging_ = false;
    event->accept();
}

void AnalogClock::paintEvent(QPaintEvent *)
{
    const qreal side = qMin(width(), height());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    // The face is laid out in a 200-unit square centred on the widget and scaled by the shorter
    // side, so it stays round. A 300x100 widget gives a scale of 0.5.
    painter.scale(side / 200.0, side / 200.0);

    painter.setPen(QPen(QColor(40, 40, 40), 4));
    painter.setBrush(QColor(250, 250, 250));
    painter.drawEllipse(QPointF(0, 0), 96, 96);

    for (int mark = 0; mark < 60; ++mark) {
        const bool hourMark = mark % 5 == 0;
        painter.setPen(QPen(QColor(40, 40, 40), hourMark ? 5 : 1.5));
        painter.drawLine(QPointF(0, hourMark ? -76 : -84), QPointF(0, -90));
        // 60 steps of 6 degrees make a full turn, so the painter faces twelve again before the
        // hands are drawn.
        painter.rotate(6.0);
    }

    const QTime shown = time_.time();
    const qreal seconds = shown.second();
    const qreal minutes = shown.minute() + seconds / 60.0;
    // Hours and minutes carry the fraction of the next unit, while seconds move in whole steps. At
    // 3:30:00, hours is 3.5, so the hour hand stands at 105 degrees, halfway between three and
    // four.
    const qreal hours = shown.hour() % 12 + minutes / 60.0;
    drawHand(painter, hours * 30.0, 50, 8, QColor(20, 20, 60));
    drawHand(painter, minutes * 6.0, 74, 5, QColor(20, 20, 60));
    drawHand(painter, seconds * 6.0, 82, 2, QColor(200, 30, 30));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(200, 30, 30));
    painter.drawEllipse(QPointF(0, 0), 5, 5);
}
