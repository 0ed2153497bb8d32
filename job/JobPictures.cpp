/*
 * Draws the job window's pictures with QPainter: three action icons, each in a normal and a hover
 * colour, and the header frame's background, lines and five small glyphs. The icon painters use
 * fixed coordinates on a 32-pixel square canvas and are handed to drawnPicture with a key built
 * from the action and the hover flag. The glyph painters scale to whatever box they are given. The
 * frame receives its split line and band lines in its parent's coordinates and subtracts its own
 * position before drawing.
 */
#include "job/JobPictures.h"

#include "platform/ui/DrawnPicture.h"

#include <QPainter>
#include <QPainterPath>

namespace
{

// The fixed coordinates in drawStart, drawRequest and drawFinish assume this side.
constexpr int pictureSide = 32;

// A wrench.
void drawStart(QPainter &painter, bool hover)
{
    painter.setPen(QPen(hover ? QColor(30, 110, 200) : QColor(40, 70, 130), 6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(9, 23), QPointF(21, 11));
    painter.setPen(Qt::NoPen);
    painter.setBrush(hover ? QColor(30, 110, 200) : QColor(40, 70, 130));
    // The head is a filled disc. Clear composition then erases a 4 by 7 rectangle at its top,
    // cutting the jaw's opening through everything drawn beneath it.
    painter.drawEllipse(QPointF(23, 9), 7, 7);
    painter.setBrush(Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.drawRect(QRectF(22, 2, 4, 7));
}

// A box of parts with a list.
void drawRequest(QPainter &painter, bool hover)
{
    painter.setPen(QPen(QColor(110, 70, 20), 1.5));
    painter.setBrush(hover ? QColor(240, 190, 90) : QColor(210, 160, 70));
    painter.drawRect(QRectF(4, 12, 18, 16));
    // This line marks the lid of the box.
    painter.drawLine(QPointF(4, 18), QPointF(22, 18));
    painter.setBrush(Qt::white);
    painter.setPen(QPen(QColor(60, 60, 60), 1.2));
    painter.drawRect(QRectF(18, 3, 11, 15));
    // The loop draws lines at y 7, 10 and 13; 16 exceeds 14, so it stops there.
    for (int y = 7; y <= 14; y += 3)
        painter.drawLine(QPointF(20, y), QPointF(27, y));
}

// A check mark in a green disc.
void drawFinish(QPainter &painter, bool hover)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(hover ? QColor(50, 190, 70) : QColor(30, 140, 50));
    painter.drawEllipse(QRectF(3, 3, 26, 26));
    QPainterPath tick;
    tick.moveTo(9, 16);
    tick.lineTo(14, 21);
    tick.lineTo(23, 11);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(tick);
}

void drawCar(QPainter &painter, const QRectF &box)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 70, 130));
    // The body spans the full width from 40% to 75% of the height. The cabin sits above it,
    // narrower and offset to the right.
    painter.drawRoundedRect(QRectF(box.left(), box.top() + box.height() * 0.4, box.width(), box.height() * 0.35), 3, 3);
    painter.drawRoundedRect(QRectF(box.left() + box.width() * 0.2, box.top() + box.height() * 0.15, box.width() * 0.55,
                                box.height() * 0.35),
        3, 3);
    painter.setBrush(Qt::black);
    // The wheels have a fixed radius of 3 whatever the box size.
    painter.drawEllipse(QPointF(box.left() + box.width() * 0.25, box.top() + box.height() * 0.8), 3, 3);
    painter.drawEllipse(QPointF(box.left() + box.width() * 0.75, box.top() + box.height() * 0.8), 3, 3);
}

void drawSheet(QPainter &painter, const QRectF &box)
{
    painter.setPen(QPen(QColor(60, 60, 60), 1));
    painter.setBrush(Qt::white);
    const QRectF sheet(box.left() + box.width() * 0.2, box.top(), box.width() * 0.6, box.height());
    painter.drawRect(sheet);
    // For a 24-high box at top 0, the lines fall at y 5, 9, 13, 17 and 21, five in all, stopping
    // before 22.
    for (qreal y = sheet.top() + 5; y < sheet.bottom() - 2; y += 4)
        painter.drawLine(QPointF(sheet.left() + 3, y), QPointF(sheet.right() - 3, y));
}

void drawPerson(QPainter &painter, const QRectF &box)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 70, 130));
    painter.drawEllipse(
        QPointF(box.center().x(), box.top() + box.height() * 0.28), box.width() * 0.2, box.height() * 0.22);
    // Angles are in sixteenths of a degree, so this fills the upper half of the ellipse as
    // shoulders. Its flat edge lies at 95% of the box height.
    painter.drawPie(
        QRectF(box.left() + box.width() * 0.15, box.top() + box.height() * 0.55, box.width() * 0.7, box.height() * 0.8),
        0, 180 * 16);
}

void drawCalendar(QPainter &painter, const QRectF &box)
{
    painter.setPen(QPen(QColor(60, 60, 60), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(box.adjusted(2, 3, -2, -1));
    painter.setBrush(QColor(190, 40, 30));
    // This is the red header bar, 5 pixels high, across the top of the page; the ruled lines start
    // 11 pixels down.
    painter.drawRect(QRectF(box.left() + 2, box.top() + 3, box.width() - 4, 5));
    painter.setPen(QPen(QColor(120, 120, 120), 1));
    for (qreal y = box.top() + 11; y < box.bottom() - 2; y += 4)
        painter.drawLine(QPointF(box.left() + 5, y), QPointF(box.right() - 5, y));
}

void drawClock(QPainter &painter, const QRectF &box)
{
    painter.setPen(QPen(QColor(60, 60, 60), 1.5));
    painter.setBrush(Qt::white);
    const QRectF face = box.adjusted(2, 2, -2, -2);
    painter.drawEllipse(face);
    // The hands show twelve and three o'clock: one runs up to 4 pixels below the rim, the other
    // right to 5 pixels short of it.
    painter.drawLine(face.center(), QPointF(face.center().x(), face.top() + 4));
    painter.drawLine(face.center(), QPointF(face.right() - 5, face.center().y()));
}

} // namespace

QIcon jobActionPicture(JobAction action, bool hover)
{
    // For example, Finish hovered gives the key "menu/2/1".
    const QString key = QStringLiteral("menu/%1/%2").arg(int(action)).arg(int(hover));
    return drawnPicture(key, pictureSide, [action, hover](QPainter &painter) {
        switch (action) {
        case JobAction::Start:
            drawStart(painter, hover);
            break;
        case JobAction::Request:
            drawRequest(painter, hover);
            break;
        case JobAction::Finish:
            drawFinish(painter, hover);
            break;
        }
    });
}

JobHeaderFrame::JobHeaderFrame(const QRect &geometry, int splitX, QList<int> bandYs, QWidget *parent)
    : QWidget(parent)
    , splitX_(splitX)
    , bandYs_(std::move(bandYs))
{
    setGeometry(geometry);
    // Clicks pass through to the parent's captions and values placed over the frame.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void JobHeaderFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::Dark));
    // The border is inset by one pixel so that its right and bottom edges stay inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // For example, a frame at x 10 with splitX 300 draws the split at local x 290.
    const QPoint origin = pos();
    painter.drawLine(splitX_ - origin.x(), 0, splitX_ - origin.x(), height());
    for (int y : std::as_const(bandYs_))
        painter.drawLine(0, y - origin.y(), width(), y - origin.y());

    painter.setRenderHint(QPainter::Antialiasing);
    const int side = 24;
    // The first glyph sits 6 pixels down and each later one 5 pixels below its band line.
    // QList::value returns 0 for a missing index, so with fewer band lines the extra glyphs draw
    // at the top.
    QList<int> tops { 6 };
    for (int y : std::as_const(bandYs_))
        tops.append(y - origin.y() + 5);
    drawCar(painter, QRectF(6, tops.value(0), side, side));
    drawSheet(painter, QRectF(6, tops.value(1), side, side));
    drawPerson(painter, QRectF(6, tops.value(2), side, side));
    // Only the first two bands get a glyph in the right half, 6 pixels right of the split.
    const qreal right = splitX_ - origin.x() + 6;
    drawCalendar(painter, QRectF(right, tops.value(0), side, side));
    drawClock(painter, QRectF(right, tops.value(1), side, side));
}
