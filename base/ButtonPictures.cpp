/*
 * Draws the two button pictures of the secondary windows as vector shapes scaled to a square side,
 * and hands them out as icons. A ButtonPictures object fixes the side and the hover state.
 * picture() builds a key from both and the picture, then gives drawnPicture a painting callback
 * that chooses the exit or the insert drawing.
 */
#include "base/ButtonPictures.h"

#include "platform/ui/DrawnPicture.h"

#include <QPainter>
#include <QPainterPath>

namespace
{

// An open door with an arrow leaving it.
void drawExit(QPainter &painter, qreal side, bool hover)
{
    // Every coordinate and the pen width are fractions of the side, so one drawing serves each
    // size. At side 32 the door is 14.4 × 25.6 at (3.84, 3.2), with a pen about 2.7 wide.
    const QColor door = hover ? QColor(200, 40, 30) : QColor(150, 30, 25);
    painter.setPen(QPen(door, side / 12));
    painter.setBrush(QColor(250, 235, 215));
    painter.drawRect(QRectF(side * 0.12, side * 0.1, side * 0.45, side * 0.8));
    QPainterPath arrow;
    arrow.moveTo(side * 0.35, side * 0.42);
    arrow.lineTo(side * 0.66, side * 0.42);
    arrow.lineTo(side * 0.66, side * 0.25);
    arrow.lineTo(side * 0.94, side * 0.5);
    arrow.lineTo(side * 0.66, side * 0.75);
    arrow.lineTo(side * 0.66, side * 0.58);
    arrow.lineTo(side * 0.35, side * 0.58);
    arrow.closeSubpath();
    // The arrow is painted after the door so that it lies over it, and it has no outline.
    painter.setPen(Qt::NoPen);
    painter.setBrush(hover ? QColor(40, 170, 60) : QColor(30, 130, 45));
    painter.drawPath(arrow);
}

// A green disc with a white cross.
void drawInsert(QPainter &painter, qreal side, bool hover)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(hover ? QColor(50, 190, 70) : QColor(30, 140, 50));
    painter.drawEllipse(QRectF(side * 0.08, side * 0.08, side * 0.84, side * 0.84));
    painter.setBrush(Qt::white);
    // Both bars are 0.16 thick and centred on 0.5 (0.42 + 0.08, 0.24 + 0.26), so they cross in the
    // middle of the disc.
    painter.drawRect(QRectF(side * 0.42, side * 0.24, side * 0.16, side * 0.52));
    painter.drawRect(QRectF(side * 0.24, side * 0.42, side * 0.52, side * 0.16));
}

} // namespace

ButtonPictures::ButtonPictures(int side, bool hover)
    : side_(side)
    , hover_(hover)
{
}

QIcon ButtonPictures::picture(ButtonPicture picture) const
{
    // The key differs for each side, hover state and picture: side 32, not hovered, Insert gives
    // "button/32/0/1".
    const QString key = QStringLiteral("button/%1/%2/%3").arg(side_).arg(int(hover_)).arg(int(picture));
    return drawnPicture(key, side_, [picture, side = side_, hover = hover_](QPainter &painter) {
        // Any value other than Exit draws the insert picture.
        if (picture == ButtonPicture::Exit)
            drawExit(painter, side, hover);
        else
            drawInsert(painter, side, hover);
    });
}
