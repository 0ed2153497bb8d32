#include "platform/ui/CellDelegate.h"

#include "platform/ui/DataGrid.h"

#include <QCoreApplication>
#include <QHash>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>

namespace
{

class CellDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        // Lines between columns only, none between rows.
        const QRect &cell = option.rect;
        const int edge = option.direction == Qt::RightToLeft ? cell.left() : cell.right();
        painter->fillRect(QRect(edge, cell.top(), 1, cell.height()), option.palette.mid());
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto *grid = qobject_cast<const DataGrid *>(option->widget);
        if (!grid)
            return;
        const CellStyle style = grid->cellStyle(index.row(), index.column());
        option->font = style.font;
        option->fontMetrics = QFontMetrics(style.font);
        option->backgroundBrush = style.background;
        option->palette = withText(option->palette, style.text);
        option->state &= ~QStyle::State_Selected;
    }

private:
    // The grid's palette with another text colour. A grid's cells take a few
    // text colours between them: each palette is made once, not per cell.
    QPalette withText(const QPalette &palette, const QColor &text) const
    {
        if (palette.color(QPalette::Text) == text)
            return palette;
        const QPair<qint64, QRgb> key(palette.cacheKey(), text.rgba());
        if (const auto known = palettes_.constFind(key); known != palettes_.cend())
            return *known;
        // The grids of windows opened and closed long ago are forgotten.
        if (palettes_.size() >= 64)
            palettes_.clear();
        QPalette coloured = palette;
        coloured.setColor(QPalette::Text, text);
        palettes_.insert(key, coloured);
        return coloured;
    }

    mutable QHash<QPair<qint64, QRgb>, QPalette> palettes_;
};

} // namespace

QAbstractItemDelegate *cellDelegate()
{
    static QPointer<CellDelegate> shared;
    if (!shared)
        shared = new CellDelegate(QCoreApplication::instance());
    return shared;
}
