/*
 * Gives each panel one transparent child widget, found or made by of(), that draws the panel's
 * captions and data-bound values in the order they were added. Values are DBLabel children of the
 * plane. Each data source is connected once, and its data changes or its query closing repaint
 * only the reach of that source's values. Painting draws only the texts whose reach meets the
 * dirty rectangle, and an event filter on the panel keeps the plane at the panel's size.
 */
#include "ui/LabelPlane.h"

#include "data/DataSource.h"
#include "data/Query.h"
#include "ui/ScreenReader.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

namespace
{

// The place a text may cover: its width, from its top down.
QRect reach(const DBLabel::Look &look)
{
    // The height puts the bottom at QWIDGETSIZE_MAX, so the text is never clipped below its top.
    return { look.place.topLeft(), QSize(look.place.width(), QWIDGETSIZE_MAX - look.place.top()) };
}

void drawText(QPainter &painter, const QString &text, const DBLabel::Look &look)
{
    if (text.isEmpty())
        return;
    painter.setFont(look.font);
    painter.setPen(look.color);
    // Only the horizontal alignment is kept; every text is set at the top of its place and on a
    // single line.
    const Qt::Alignment horizontal = look.alignment & Qt::AlignHorizontal_Mask;
    painter.drawText(reach(look), int(horizontal | Qt::AlignTop) | Qt::TextSingleLine, text);
}

} // namespace

LabelPlane::LabelPlane(QWidget *panel)
    : QWidget(panel)
{
    describeToScreenReaders("LabelPlane",
        { QAccessible::StaticText, [](const QWidget &plane, QAccessible::Text kind) {
             return kind == QAccessible::Name ? static_cast<const LabelPlane &>(plane).texts() : QString();
         } });
    setObjectName(QStringLiteral("LabelPlane"));
    // Mouse events pass through to the panel and the controls beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(panel->rect());
    panel->installEventFilter(this);
    // A child made under a parent already shown stays hidden unless shown itself.
    if (panel->isVisible())
        show();
}

LabelPlane &LabelPlane::of(QWidget *panel)
{
    // Only a direct child counts, so a plane of a nested panel is never taken for this panel's.
    auto *plane = panel->findChild<LabelPlane *>(QString(), Qt::FindDirectChildrenOnly);
    return plane ? *plane : *new LabelPlane(panel);
}

void LabelPlane::addCaption(const QString &text, const QPoint &at, const QFont &font, const QColor &color)
{
    // A caption's place runs to the right without end.
    const DBLabel::Look look { QRect(at, QSize(QWIDGETSIZE_MAX - at.x(), 0)), font, color, Qt::AlignLeft };
    texts_.append({ text, look, nullptr });
    update(reach(look));
}

DBLabel *LabelPlane::addValue(DataSource &source, const QString &field, const QString &name, const DBLabel::Look &look)
{
    auto *value = new DBLabel(source, field, name, look, this);
    // Connecting a source only once keeps a change from repainting its values several times.
    if (!sources_.contains(&source)) {
        sources_.append(&source);
        const auto repaint = [this, &source] { repaintValuesOf(source); };
        connect(&source, &DataSource::dataChange, this, repaint);
        connect(&source.dataSet(), &Query::closed, this, repaint);
    }
    // A value's entry keeps no caption or look of its own; Text::look reads the label's.
    texts_.append({ QString(), {}, value });
    update(reach(look));
    return value;
}

void LabelPlane::repaintValuesOf(const DataSource &source)
{
    for (const Text &text : std::as_const(texts_)) {
        if (text.value && &text.value->source() == &source)
            update(reach(text.look()));
    }
}

QString LabelPlane::texts() const
{
    QStringList all;
    for (const Text &text : texts_) {
        const QString shown = text.shown();
        // Empty texts are left out so the joined name has no doubled spaces.
        if (!shown.isEmpty())
            all << shown;
    }
    return all.join(QLatin1Char(' '));
}

void LabelPlane::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    for (const Text &text : std::as_const(texts_)) {
        if (reach(text.look()).intersects(event->rect()))
            drawText(painter, text.shown(), text.look());
    }
}

// The plane covers its panel whatever the panel's size.
bool LabelPlane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
