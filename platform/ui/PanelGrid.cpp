#include "platform/ui/PanelGrid.h"

#include "platform/ui/Memo.h"

#include <QAbstractItemModel>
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
    QAbstractItemModel &model, int column, const QString &name, const QString &memoName, QWidget *parent)
    : QScrollArea(parent)
    , model_(model)
    , modelColumn_(column)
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

    connect(&model, &QAbstractItemModel::modelReset, this, &PanelGrid::restart);
    connect(&model, &QAbstractItemModel::dataChanged, this, &PanelGrid::showRows);
    // Rows come and go: the current row stays with its row of the model, or
    // where it was when that row went.
    const auto rowsMoved = [this] { follow(currentIndex_.isValid() ? currentIndex_.row() : current_); };
    connect(&model, &QAbstractItemModel::rowsInserted, this, rowsMoved);
    connect(&model, &QAbstractItemModel::rowsRemoved, this, rowsMoved);
    connect(&model, &QAbstractItemModel::rowsMoved, this, rowsMoved);
    connect(&model, &QAbstractItemModel::layoutChanged, this, rowsMoved);
    restart();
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

void PanelGrid::restart()
{
    current_ = -1;
    follow(0);
}

// While the grid holds the focus, the focus stays on the current row's memo:
// the panel a person sees marked is the one a double-click opens, and a panel
// hidden with its row does not send the focus on to the window's next control.
void PanelGrid::follow(int row)
{
    const QWidget *focused = window()->focusWidget();
    const bool holdsFocus = focused && isAncestorOf(focused);
    showRows();
    setCurrentRow(qBound(shown_ > 0 ? 0 : -1, row, shown_ - 1));
    if (holdsFocus && current_ >= 0)
        memos_.at(current_)->setFocus(Qt::OtherFocusReason);
}

// Panels are kept, hidden when the result is shorter, and only texts that
// differ are rewritten: the board closes and reopens the problem list at every
// refresh, mostly with the same problems, and laying a memo's text out again
// is dear. A reset raised from inside a panel's own event must never delete
// the widget that is handling it.
void PanelGrid::showRows()
{
    const int count = model_.rowCount();
    while (panels_.size() < count)
        addPanel();

    for (int row = 0; row < count; ++row) {
        const QString text = model_.index(row, modelColumn_).data().toString();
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
    // A memo that takes the focus as its panel is hidden (the rows shrank)
    // shows no row.
    connect(memo, &Memo::focused, this, [this, row] {
        if (row < model_.rowCount())
            setCurrentRow(row);
    });
    connect(memo, &Memo::activated, this, &PanelGrid::activated);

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

void PanelGrid::setCurrentRow(int row)
{
    if (row >= 0 && row < shown_)
        ensureWidgetVisible(panels_.at(row), 0, 0);
    currentIndex_ = model_.index(row, modelColumn_);
    if (row == current_)
        return;
    current_ = row;
    Q_EMIT currentRowChanged(row);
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
        Q_EMIT activated();
        return true;
    }
    return QScrollArea::eventFilter(watched, event);
}
