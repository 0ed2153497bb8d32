/*
 * Paints a rounded button whose face and border follow its enabled, pressed and hover states, with
 * its picture above the caption when the button is at least 60 pixels tall and left of it
 * otherwise. Enter and leave events set the hover flag and repaint. The hover picture replaces the
 * normal one only while the button is hovered and enabled, and only if one was set.
 */
#include "platform/ui/GlowButton.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

GlowButton::GlowButton(const QString &caption, const QString &name, QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(name);
    // Screen readers hear the caption as the button's name.
    setText(caption);
    setCursor(Qt::PointingHandCursor);
    // Takes no keyboard focus, so Tab passes over the button.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
}

void GlowButton::setPictures(const QIcon &picture, const QIcon &hoverPicture)
{
    picture_ = picture;
    hoverPicture_ = hoverPicture;
    update();
}

QSize GlowButton::sizeHint() const
{
    return { 100, 40 };
}

void GlowButton::enterEvent(QEnterEvent *event)
{
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void GlowButton::leaveEvent(QEvent *event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void GlowButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
    QColor face = palette().color(QPalette::Button);
    // Disabled wins over pressed, which wins over hovered; a hovered but disabled button keeps the
    // lightened face and the Mid border.
    if (!isEnabled())
        face = face.lighter(105);
    else if (isDown())
        face = face.darker(115);
    else if (hovered_)
        face = QColor(255, 236, 170);
    painter.setPen(QPen(hovered_ && isEnabled() ? QColor(230, 160, 30) : palette().color(QPalette::Mid), 1));
    painter.setBrush(face);
    painter.drawRoundedRect(frame, 4, 4);

    const QIcon &picture = hovered_ && isEnabled() && !hoverPicture_.isNull() ? hoverPicture_ : picture_;
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    QRect textRect = rect().adjusted(3, 2, -3, -3);
    int alignment = Qt::AlignCenter | Qt::TextWordWrap;
    if (!picture.isNull() && height() >= 60) {
        // A tall button: the picture above the caption.
        const int textHeight = fontMetrics().height() * 2;
        const int side = qMax(0, qMin(height() - textHeight - 8, width() - 8));
        const QRect pictureRect((width() - side) / 2, 3, side, side);
        picture.paint(&painter, pictureRect, Qt::AlignCenter, mode);
        // The caption starts on the first row below the picture and is top-aligned there.
        textRect.setTop(pictureRect.bottom() + 1);
        alignment = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    } else if (!picture.isNull()) {
        // A low one: the picture left of the caption.
        const int side = qMax(0, height() - 10);
        picture.paint(&painter, QRect(5, (height() - side) / 2, side, side), Qt::AlignCenter, mode);
        textRect.setLeft(side + 8);
    }
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(textRect, alignment, text());
}
