#include "platform/ui/DrawnPicture.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>

namespace
{

// Draws the picture at the size in device pixels that each use asks for, so
// that it is as sharp on a screen of 200 % as of 100 %. Each size is drawn
// once per process and then taken from the pixmap cache.
class DrawnPictureEngine final : public QIconEngine
{
public:
    DrawnPictureEngine(QString key, int side, std::function<void(QPainter &)> draw)
        : key_(std::move(key))
        , side_(side)
        , draw_(std::move(draw))
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, scaledPixmap(rect.size() * scale, mode, state, scale));
    }

    // The size is in device pixels already.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        QPixmap picture = drawn(size, mode);
        picture.setDevicePixelRatio(scale);
        return picture;
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override { return drawn(size, mode); }

    // The designed side, or less where less room is given.
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = qMin(side_, qMin(size.width(), size.height()));
        return { side, side };
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return { QSize(side_, side_) }; }
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("DrawnPicture"); }
    QIconEngine *clone() const override { return new DrawnPictureEngine(key_, side_, draw_); }

private:
    // The picture drawn into the given device pixels; the disabled, active
    // and selected looks are the style's, as for every other icon.
    QPixmap drawn(const QSize &pixels, QIcon::Mode mode)
    {
        const QString cacheKey = QStringLiteral("mecavant/picture/%1/%2x%3/%4")
                                     .arg(key_)
                                     .arg(pixels.width())
                                     .arg(pixels.height())
                                     .arg(int(mode));
        QPixmap picture;
        if (QPixmapCache::find(cacheKey, &picture))
            return picture;
        if (mode == QIcon::Normal) {
            picture = QPixmap(pixels);
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(qreal(pixels.width()) / side_, qreal(pixels.height()) / side_);
            draw_(painter);
        } else {
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            picture = QApplication::style()->generatedIconPixmap(mode, drawn(pixels, QIcon::Normal), &option);
        }
        QPixmapCache::insert(cacheKey, picture);
        return picture;
    }

    QString key_;
    int side_;
    std::function<void(QPainter &)> draw_;
};

} // namespace

QIcon drawnPicture(const QString &key, int side, std::function<void(QPainter &)> draw)
{
    return QIcon(new DrawnPictureEngine(key, side, std::move(draw)));
}
