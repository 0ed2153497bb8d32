/*
 * Draws the pictures of the board's three buttons with QPainter on a square of `side` pixels, and
 * hands each drawing to drawnPicture under a key of its own. boardPicture picks the drawing and
 * its colour, with a brighter shade for the lit variant.
 */
#include "board/BoardPictures.h"

#include "platform/ui/DrawnPicture.h"

#include <QPainter>
#include <QPainterPath>

namespace
{

constexpr int side = 64;

void drawRefresh(QPainter &painter, const QColor &color)
{
    painter.setPen(QPen(color, 7, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, so this is a 280° arc from 30°, leaving a
    // gap on the upper right where the closed triangle head sits.
    painter.drawArc(QRectF(12, 12, 40, 40), 30 * 16, 280 * 16);
    QPainterPath head;
    head.moveTo(50, 4);
    head.lineTo(56, 24);
    head.lineTo(36, 22);
    head.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(head);
}

void drawLogoff(QPainter &painter, const QColor &color)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(20, 6, 22, 22));
    painter.drawRoundedRect(QRectF(12, 32, 38, 26), 10, 10);
    // The arrow is drawn in a darker shade of the body's colour so that it stands out on the
    // filled shape.
    painter.setPen(QPen(color.darker(140), 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(44, 46), QPointF(60, 46));
    painter.drawLine(QPointF(54, 40), QPointF(60, 46));
    painter.drawLine(QPointF(54, 52), QPointF(60, 46));
}

void drawExit(QPainter &painter, const QColor &color)
{
    painter.setPen(QPen(color, 7, Qt::SolidLine, Qt::RoundCap));
    // A 300° ring from 120° leaves an opening at the top, which the vertical line runs through.
    painter.drawArc(QRectF(10, 12, 44, 44), 120 * 16, 300 * 16);
    painter.drawLine(QPointF(32, 6), QPointF(32, 32));
}

} // namespace

QIcon boardPicture(BoardPicture picture, bool lit)
{
    // The key differs for each picture and lit state: for example, "board/0/1" is the lit Refresh
    // picture.
    const QString key = QStringLiteral("board/%1/%2").arg(int(picture)).arg(int(lit));
    return drawnPicture(key, side, [picture, lit](QPainter &painter) {
        switch (picture) {
        case BoardPicture::Refresh:
            drawRefresh(painter, lit ? QColor(40, 170, 60) : QColor(20, 110, 40));
            break;
        case BoardPicture::Logoff:
            drawLogoff(painter, lit ? QColor(60, 120, 230) : QColor(30, 70, 160));
            break;
        case BoardPicture::Exit:
            drawExit(painter, lit ? QColor(235, 60, 50) : QColor(170, 30, 30));
            break;
        }
    });
}
