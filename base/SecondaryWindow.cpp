/*
 * Builds the common dialog frame of the secondary windows and wires its keys and focus colouring.
 * The constructor lays out the header and body panels and the exit button, and sets up a
 * WindowKeys hook that sends keys to keyDown() before the focused control and to keyPressed()
 * after it. prepare() runs after the derived window has built its controls. It fills the mail
 * settings and sets the hints, then hooks plain edits (through this window's event filter) and
 * memos (through their focused signal) to paintFocus(). paintFocus() recolours the whole set at
 * once.
 */
#include "base/SecondaryWindow.h"

#include "base/HintSettings.h"
#include "platform/ui/Caption.h"
#include "platform/ui/FocusChain.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/GlowButton.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Memo.h"
#include "platform/ui/NumericEdit.h"
#include "platform/ui/WindowKeys.h"
#include <QLabel>

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFrame>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace
{

const QColor focusYellow(255, 255, 0);
const QColor otherWhite(255, 255, 255);

// Auto fill makes the panel paint its palette background.
QFrame *newPanel(const QString &name, QWidget *parent)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    panel->setAutoFillBackground(true);
    return panel;
}

// A plain single-line edit field, or a kind derived from it. Masked and
// numeric fields are other kinds, and the text part of a drop-down list or a
// spin box belongs to that control.
bool isPlainEdit(QWidget *control)
{
    if (!qobject_cast<QLineEdit *>(control) || qobject_cast<MaskEdit *>(control)
        || qobject_cast<NumericEdit *>(control))
        return false;
    QWidget *owner = control->parentWidget();
    return !qobject_cast<QComboBox *>(owner) && !qobject_cast<QAbstractSpinBox *>(owner);
}

void setBackground(QWidget *control, const QColor &color)
{
    // Memos take their colour through their own setter. Other controls take it through the Base
    // palette role, the area behind the text.
    if (auto *memo = qobject_cast<Memo *>(control)) {
        memo->setColor(color);
        return;
    }
    QPalette colours = control->palette();
    colours.setColor(QPalette::Base, color);
    control->setPalette(colours);
}

} // namespace

SecondaryWindow::SecondaryWindow(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmModelo"));
    setWindowTitle(QStringLiteral("frmModelo"));
    setFixedSize(613, 407);
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    header_ = newPanel(QStringLiteral("header"), this);
    header_->setFixedHeight(41);
    body_ = newPanel(QStringLiteral("body"), this);
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->addWidget(header_);
    // Stretch 1 gives the body every pixel the 41-high header leaves: 407 - 41 = 366.
    frame->addWidget(body_, 1);

    exit_ = new GlowButton(QStringLiteral("Sair [ESC]"), QStringLiteral("exitButton"), header_);
    exit_->setGeometry(0, 3, 109, 35);
    exit_->setToolTip(QStringLiteral("SAIR [ESC]"));
    setButtonPicture(exit_, ButtonPicture::Exit);

    new WindowKeys(
        this, [this](QKeyEvent *key) { return keyDown(key); }, [this](QKeyEvent *key) { keyPressed(key); });
}

void SecondaryWindow::prepare(const QString &login)
{
    mail_ = workshopMailSettings(login);
    setApplicationHints(QColor(255, 255, 0), 100, 7000);

    // Plain edit fields first, then data-bound memos, each in component order.
    // (The program has no data-bound single-line edit field.)
    for (QWidget *control : focusColouredControls()) {
        if (auto *memo = qobject_cast<Memo *>(control)) {
            // Earlier connections are dropped first, so a second prepare() still paints only once
            // per focus.
            disconnect(memo, &Memo::focused, nullptr, nullptr);
            connect(memo, &Memo::focused, this, &SecondaryWindow::paintFocus);
        } else {
            control->installEventFilter(this);
        }
    }
}

QList<QWidget *> SecondaryWindow::focusColouredControls() const
{
    QList<QWidget *> controls;
    const QList<QLineEdit *> edits = findChildren<QLineEdit *>();
    for (QLineEdit *edit : edits) {
        // window() == this skips controls that belong to another top-level window parented here.
        if (edit->window() == this && isPlainEdit(edit))
            controls.append(edit);
    }
    const QList<Memo *> memos = findChildren<Memo *>();
    for (Memo *memo : memos) {
        if (memo->window() == this)
            controls.append(memo);
    }
    return controls;
}

bool SecondaryWindow::eventFilter(QObject *watched, QEvent *event)
{
    // By the time FocusIn is delivered the edit already has focus. paintFocus() then colours it
    // yellow and every other control white, which also clears the one that just lost focus.
    if (event->type() == QEvent::FocusIn && watched->isWidgetType() && isPlainEdit(static_cast<QWidget *>(watched)))
        paintFocus();
    return QDialog::eventFilter(watched, event);
}

void SecondaryWindow::paintFocus()
{
    for (QWidget *control : focusColouredControls())
        setBackground(control, control->hasFocus() ? focusYellow : otherWhite);
}

bool SecondaryWindow::keyDown(QKeyEvent *key)
{
    // Returning false leaves the key to the focused control; while the exit button is disabled,
    // Esc passes through as well.
    if (key->key() != Qt::Key_Escape || !exit_->isEnabled())
        return false;
    // click() emits the button's signals, so the derived window's exit handler runs as it would
    // for a mouse click.
    exit_->click();
    return true;
}

void SecondaryWindow::keyPressed(QKeyEvent *key)
{
    if (isEnterKey(key))
        focusNextControl(this);
}

void SecondaryWindow::setButtonPicture(GlowButton *button, ButtonPicture picture) const
{
    // The normal picture comes from the 32 list and the hover picture from the 16 list.
    button->setPictures(pictures_.picture(picture), hoverPictures_.picture(picture));
}

void SecondaryWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centring happens only once, so a window that is hidden and shown again stays where the user
    // moved it.
    if (centred_)
        return;
    centred_ = true;
    if (QScreen *desktop = screen()) {
        // frameGeometry() includes the title bar, so the whole window is centred within the
        // screen's available area.
        QRect placed = frameGeometry();
        placed.moveCenter(desktop->availableGeometry().center());
        move(placed.topLeft());
    }
}

void SecondaryWindow::keyPressEvent(QKeyEvent *event)
{
    // Esc belongs to the derived window's key handler, not to the dialog.
    if (event->key() == Qt::Key_Escape) {
        // QDialog would reject the dialog on Esc; ignoring the key leaves Esc to keyDown().
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

QLabel *SecondaryWindow::caption(const QString &text, int x, int y, QWidget *parent, bool bold)
{
    return new Caption(text, { x, y }, tahoma(8, bold), parent);
}

QLabel *SecondaryWindow::valuePlace(
    const QString &name, QRect place, QWidget *parent, Qt::Alignment alignment, bool bold)
{
    auto *value = new QLabel(parent);
    value->setObjectName(name);
    value->setFont(tahoma(8, bold));
    QPalette colours = value->palette();
    colours.setColor(QPalette::WindowText, QColor(0, 0, 128));
    value->setPalette(colours);
    // Only the horizontal part of the alignment is kept, and the text always sits at the top:
    // AlignRight | AlignVCenter becomes AlignRight | AlignTop.
    value->setAlignment((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
    // The place's height is replaced by one font line, so only its position and width count:
    // QRect(100, 10, 200, 50) keeps x, y and the width of 200.
    place.setHeight(value->fontMetrics().height());
    value->setGeometry(place);
    return value;
}

void SecondaryWindow::orderHeader(const OrderHeader &order, const QList<OrderHeaderEntry> &entries, QWidget *parent)
{
    for (const OrderHeaderEntry &entry : entries) {
        QLabel *named = caption(entry.caption, entry.captionAt.x(), entry.captionAt.y(), parent);
        // An entry without a field gives only its caption.
        if (!entry.field)
            continue;
        QLabel *value = valuePlace(entry.name, entry.place, parent, entry.alignment);
        // Reads the string member that field points to, from the given order.
        value->setText(order.*(entry.field));
        named->setBuddy(value);
    }
}
