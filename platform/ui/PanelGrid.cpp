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

    connect(&source, &DataSource::dataChange, this, [this](DataSource::Change change) {
        if (change == DataSource::Change::Moved)
            showCurrent();
        else
            rebuild();
    });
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
    for (Memo *each : std::as_const(memos_)) {
        each->setColor(color_);
        each->setFocusColor(focusColor_);
    }
}

void PanelGrid::setMemoFont(const QFont &font)
{
    memoFont_ = font;
    for (Memo *each : std::as_const(memos_))
        each->setFont(memoFont_);
}

Memo *PanelGrid::memo(int row) const
{
    return row >= 0 && row < shown_ ? memos_.at(row) : nullptr;
}

// Panels are kept, hidden when the result is shorter, and only texts that
// differ are rewritten: the board closes and reopens the problem list at every
// refresh, mostly with the same problems, and laying a memo's text out again
// is dear. A data change raised from inside a panel's own event (its focus
// moving the cursor) must never delete the widget that is handling it.
void PanelGrid::rebuild()
{
    const Query &query = source_.dataSet();
    const int count = query.recordCount();
    while (panels_.size() < count)
        addPanel();

    const int column = query.fieldIndex(field_);
    for (int row = 0; row < count; ++row) {
        const QString text = column >= 0 ? fieldText(query.value(row, column)) : QString();
        if (text != texts_.at(row)) {
            memos_.at(row)->setPlainText(text);
            texts_[row] = text;
        }
    }
    for (int row = count; row < shown_; ++row)
        panels_.at(row)->hide();
    for (int row = shown_; row < count; ++row)
        panels_.at(row)->show();
    shown_ = count;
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
    memo->setFont(memoFont_);
    memo->setColor(color_);
    if (focusColor_.isValid())
        memo->setFocusColor(focusColor_);
    memo->setAccessibleName(
        QStringLiteral("%1 %2").arg(accessibleName().isEmpty() ? objectName() : accessibleName()).arg(row + 1));
    layout->addWidget(memo);
    connect(memo, &Memo::enter, this, [this, row] { source_.dataSet().moveTo(row); });
    connect(memo, &Memo::dblClick, this, &PanelGrid::dblClick);

    panel->hide();
    column_->insertWidget(row, panel);
    panels_.append(panel);
    memos_.append(memo);
    texts_.append(QString());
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
    if (row >= 0 && row < shown_)
        ensureWidgetVisible(panels_.at(row), 0, 0);
}

void PanelGrid::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    applyPanelHeight();
}

// Watches the panels; the scroll area itself watches the widget that holds
// them, which is no panel.
bool PanelGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->property(rowProperty).isValid())
        return QScrollArea::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        if (Memo *pressed = memo(rowOf(watched)))
            pressed->setFocus(Qt::MouseFocusReason);
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        Q_EMIT dblClick();
        return true;
    }
    return QScrollArea::eventFilter(watched, event);
}
