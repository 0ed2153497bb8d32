#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <memory>
#include <vector>

class QPainter;

// Single-line texts shaped once and drawn many times. A grid draws every cell
// it shows at each repaint, mostly the texts it drew the time before (the
// board shows the same open orders at every refresh); shaping and laying out a
// text costs many times more than drawing glyphs already shaped. A text wider
// than its place ends in an ellipsis. Texts are kept per font, at most
// `capacity` of them each; the least recently drawn go first.
class ShapedTextCache
{
public:
    explicit ShapedTextCache(int capacity);
    ~ShapedTextCache();
    ShapedTextCache(const ShapedTextCache &) = delete;
    ShapedTextCache &operator=(const ShapedTextCache &) = delete;

    // Draws the text in the place with the font and the painter's pen,
    // aligned horizontally as given and centred vertically.
    void draw(QPainter &painter, const QRect &place, Qt::Alignment alignment, const QString &text, const QFont &font);

private:
    struct Texts;
    Texts &textsFor(const QFont &font);

    int capacity_;
    std::vector<std::unique_ptr<Texts>> fonts_;
};
