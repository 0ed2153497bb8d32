#include "ui/DrawnPicture.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

namespace
{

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
        drawn().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return drawn().pixmap(size, mode, state);
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return drawn().actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return { QSize(side_, side_) }; }
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("DrawnPicture"); }
    QIconEngine *clone() const override { return new DrawnPictureEngine(key_, side_, draw_); }

private:
    // The picture as a plain pixmap icon, which gives the disabled look and
    // the scaling every other icon has.
    const QIcon &drawn()
    {
        if (icon_.isNull()) {
            const QString cacheKey = QStringLiteral("mecavant/picture/") + key_;
            QPixmap picture;
            if (!QPixmapCache::find(cacheKey, &picture)) {
                picture = QPixmap(side_, side_);
                picture.fill(Qt::transparent);
                QPainter painter(&picture);
                painter.setRenderHint(QPainter::Antialiasing);
                draw_(painter);
                painter.end();
                QPixmapCache::insert(cacheKey, picture);
            }
            icon_ = QIcon(picture);
        }
        return icon_;
    }

    QString key_;
    int side_;
    std::function<void(QPainter &)> draw_;
    QIcon icon_;
};

} // namespace

QIcon drawnPicture(const QString &key, int side, std::function<void(QPainter &)> draw)
{
    return QIcon(new DrawnPictureEngine(key, side, std::move(draw)));
}
