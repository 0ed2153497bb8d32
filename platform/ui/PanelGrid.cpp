#include "ui/PanelGrid.h"

#include "data/DataSource.h"
#include "data/FieldText.h"
#include "data/Query.h"
#include "ui/Memo.h"

#include <QEvent>
#include <QScrollBar>
#include <QVBoxLayout>

namespace
{

const char *const rowProperty = "panelRow";

int rowOf(const QObject *object)
{
    return object->property(rowProperty).toInt();
}

} // namespace

PanelGrid::PanelGrid(
    DataSource &source, const QString &field, const QString &name, const QString &memoName, QWidget *parent)
    : QScrollArea(parent)
    , source_(source)
    , field_(field)
    , memoName_(memoName)
{
    setObjectName(name);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::NoFocus);
    color_ = palette().color(QPalette::ToolTipBase);
    memoFont_ = font();

    auto *content = new QWidget;
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    column_->addStretch(1);
    setWidget(content);

    connect(&source, &DataSource::dataChange, this, &PanelGrid::rebuild);
    connect(&source.dataSet(), &Query::closed, this, &PanelGrid::rebuild);
    connect(&source.dataSet(), &Query::scrolled, this, &PanelGrid::showCurrent);
    rebuild();
}

void PanelGrid::setRowCount(int rows)
{
    rows_ = qMax(1, rows);
    applyPanelHeight();
}

void PanelGrid::setMemoColors(const QColor &color, const QColor &focusColor)
{
    color_ = color;
    focusColor_ = focusColor;
    for (int row = 0; row < panelCount(); ++row) {
        memo(row)->setColor(color_);
        memo(row)->setFocusColor(focusColor_);
    }
}

void PanelGrid::setMemoFont(const QFont &font)
{
    memoFont_ = font;
    for (int row = 0; row < panelCount(); ++row)
        memo(row)->setFont(memoFont_);
}

Memo *PanelGrid::memo(int row) const
{
    return row >= 0 && row < panels_.size() ? panels_.at(row)->findChild<Memo *>() : nullptr;
}

// Panels are reused and only their texts rewritten, so that a data change
// raised from inside a panel's own event (its focus moving the cursor) never
// deletes the widget that is handling it.
void PanelGrid::rebuild()
{
    const Query &query = source_.dataSet();
    const int count = query.recordCount();
    while (panels_.size() > count) {
        QWidget *panel = panels_.takeLast();
        panel->hide();
        panel->deleteLater();
    }
    while (panels_.size() < count)
        addPanel();

    const int column = query.fieldIndex(field_);
    for (int row = 0; row < count; ++row)
        memo(row)->setPlainText(column >= 0 ? fieldText(query.value(row, column)) : QString());
    showCurrent();
}

void PanelGrid::addPanel()
{
    const int row = int(panels_.size());
    auto *panel = new QWidget;
    panel->setProperty(rowProperty, row);
    panel->installEventFilter(this);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *memo = new Memo(memoName_, panel);
    memo->setProperty(rowProperty, row);
    memo->setTabChangesFocus(true);
    memo->setFont(memoFont_);
    memo->setColor(color_);
    if (focusColor_.isValid())
        memo->setFocusColor(focusColor_);
    memo->setAccessibleName(
        QStringLiteral("%1 %2").arg(accessibleName().isEmpty() ? objectName() : accessibleName()).arg(row + 1));
    layout->addWidget(memo);
    connect(memo, &Memo::enter, this, [this, row] { source_.dataSet().moveTo(row); });
    connect(memo, &Memo::dblClick, this, &PanelGrid::dblClick);

    column_->insertWidget(row, panel);
    panels_.append(panel);
    applyPanelHeight();
}

void PanelGrid::applyPanelHeight()
{
    const int height = qMax(1, viewport()->height() / rows_);
    for (QWidget *panel : std::as_const(panels_))
        panel->setFixedHeight(height);
    verticalScrollBar()->setSingleStep(height);
}

void PanelGrid::showCurrent()
{
    const int row = source_.dataSet().currentRow();
    if (row >= 0 && row < panels_.size())
        ensureWidgetVisible(panels_.at(row), 0, 0);
}

void PanelGrid::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    applyPanelHeight();
}

bool PanelGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (Memo *pressed = memo(rowOf(watched)))
            pressed->setFocus(Qt::MouseFocusReason);
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        Q_EMIT dblClick();
        return true;
    }
    return QScrollArea::eventFilter(watched, event);
}
