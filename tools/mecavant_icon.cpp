// Draws the program's icon for the desktop's menu from the program's own
// pictures, the job window's wrench on a tile with its finish mark at the
// corner, and writes it as PNG files in the folders of the hicolor icon theme:
// OUTPUT_FOLDER/<side>x<side>/apps/mecavant.png for each side given. Each size
// is drawn at its own pixels, so the small ones stay sharp.
//
// usage: mecavant_icon OUTPUT_FOLDER SIDE...

#include "job/JobPictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTextStream>

namespace
{

QImage drawIcon(int side)
{
    QImage icon(side, side, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    const QRectF tile = QRectF(0, 0, side, side).adjusted(side / 32.0, side / 32.0, -side / 32.0, -side / 32.0);
    QLinearGradient ground(tile.topLeft(), tile.bottomLeft());
    ground.setColorAt(0, QColor(250, 250, 247));
    ground.setColorAt(1, QColor(214, 220, 230));
    painter.setPen(QPen(QColor(40, 70, 130), qMax(1.0, side / 32.0)));
    painter.setBrush(ground);
    painter.drawRoundedRect(tile, side * 0.18, side * 0.18);

    const int wrench = qRound(side * 0.78);
    const int wrenchAt = qRound((side - wrench) / 2.0);
    painter.drawPixmap(wrenchAt, wrenchAt, jobActionPicture(JobAction::Start, false).pixmap(QSize(wrench, wrench)));

    const int mark = qRound(side * 0.45);
    painter.drawPixmap(side - mark, side - mark, jobActionPicture(JobAction::Finish, false).pixmap(QSize(mark, mark)));
    return icon;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    QTextStream err(stderr);
    if (arguments.size() < 3) {
        err << "usage: mecavant_icon OUTPUT_FOLDER SIDE...\n";
        return 2;
    }
    const QDir output(arguments.at(1));
    for (const QString &argument : arguments.mid(2)) {
        bool ok = false;
        const int side = argument.toInt(&ok);
        if (!ok || side < 1) {
            err << "not a size in pixels: " << argument << '\n';
            return 2;
        }
        const QString folder = QStringLiteral("%1x%1/apps").arg(side);
        const QString path = output.filePath(folder + QStringLiteral("/mecavant.png"));
        if (!output.mkpath(folder) || !drawIcon(side).save(path)) {
            err << "cannot write " << path << '\n';
            return 1;
        }
    }
    return 0;
}
