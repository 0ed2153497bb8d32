/*
 * Draws single-line texts through cached QStaticText objects, with one bucket per font and entries
 * keyed by text and place width. draw finds or adds the font's bucket. On a miss it elides the
 * text to the width and prepares it once, then places it by horizontal alignment and centres it on
 * the font's line height.
 */
#include "ui/ShapedTextCache.h"

#include <QCache>
#include <QFontMetrics>
#include <QPainter>
#include <QStaticText>

namespace
{

struct Key {
    QString text;
    int width;
    // The width belongs to the key because elision depends on it: the same text in a narrower
    // place gets a different ellipsis.
    bool operator==(const Key &other) const { return width == other.width && text == other.text; }
};

size_t qHash(const Key &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.width);
}

} // namespace

struct ShapedTextCache::Texts {
    Texts(const QFont &requested, int capacity)
        : font(requested)
        , metrics(requested)
        , shaped(capacity)
    {
    }

    QFont font;
    QFontMetrics metrics;
    QCache<Key, QStaticText> shaped;
};

ShapedTextCache::ShapedTextCache(int capacity)
    : capacity_(capacity)
{
}

ShapedTextCache::~ShapedTextCache() = default;

ShapedTextCache::Texts &ShapedTextCache::textsFor(const QFont &font)
{
    // This is a linear search by font equality; fonts_ only grows, by one bucket per distinct
    // font.
    for (const auto &texts : fonts_) {
        if (texts->font == font)
            return *texts;
    }
    fonts_.push_back(std::make_unique<Texts>(font, capacity_));
    return *fonts_.back();
}

void ShapedTextCache::draw(
    QPainter &painter, const QRect &place, Qt::Alignment alignment, const QString &text, const QFont &font)
{
    // An empty text or a place with no width draws nothing and adds no bucket.
    if (text.isEmpty() || place.width() <= 0)
        return;
    Texts &texts = textsFor(font);
    painter.setFont(texts.font);
    Key key { text, place.width() };
    QStaticText *shaped = texts.shaped.object(key);
    if (!shaped) {
        shaped = new QStaticText(texts.metrics.elidedText(text, Qt::ElideRight, place.width()));
        shaped->setTextFormat(Qt::PlainText);
        shaped->prepare(painter.transform(), painter.font());
        texts.shaped.insert(std::move(key), shaped);
    }

    const qreal width = shaped->size().width();
    qreal x = place.left();
    // For a place 100 wide and a text 60 wide, right alignment gives x = left + 40 and centring
    // gives left + 20.
    if (alignment & Qt::AlignRight)
        x += place.width() - width;
    else if (alignment & Qt::AlignHCenter)
        x += (place.width() - width) / 2;
    // For a place 21 high and a line height of 13, y = top + 4.0.
    const qreal y = place.top() + (place.height() - texts.metrics.height()) / 2.0;
    painter.drawStaticText(QPointF(x, y), *shaped);
}
