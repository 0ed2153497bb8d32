/*
 * Builds the common ancestor dialog of the secondary windows. The constructor lays out the panels
 * and btnSair, and routes keys through a KeyPreview to FormKeyDown() before the focused control
 * and to FormKeyPress() after it. FormCreate() fills EnviarMail through ConfiguraEmail() and sets
 * the hints. It then hooks plain edits and data-bound memos to Pinta(), which recolours them all
 * at once. Every close passes through done(), which runs FormClose(): FechaQuery() closes the
 * window's own open queries, then deletion is queued.
 */
#include "base/UModelo.h"

#include "base/HintSettings.h"
#include "login/LoginState.h"
#include "shell/TextHelpers.h"
#include "ui/Caption.h"
#include "ui/DBLabel.h"
#include "ui/FocusChain.h"
#include "ui/Fonts.h"
#include "ui/GlowButton.h"
#include "ui/KeyPreview.h"
#include "ui/MaskEdit.h"
#include "ui/Memo.h"
#include "ui/NumericEdit.h"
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
    if (auto *memo = qobject_cast<Memo *>(control)) {
        memo->setColor(color);
        return;
    }
    QPalette colours = control->palette();
    colours.setColor(QPalette::Base, color);
    control->setPalette(colours);
}

} // namespace

TfrmModelo::TfrmModelo(const WindowContext &context, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , context(context)
    , qryEu(context.connection, QStringLiteral("qryEu"), this)
    , qryRotina(context.connection, QStringLiteral("qryRotina"), this)
{
    setObjectName(QStringLiteral("frmModelo"));
    setWindowTitle(QStringLiteral("frmModelo"));
    setFixedSize(613, 407);
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    Panel1 = newPanel(QStringLiteral("Panel1"), this);
    Panel1->setFixedHeight(41);
    Panel2 = newPanel(QStringLiteral("Panel2"), this);
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->addWidget(Panel1);
    // Stretch 1 gives Panel2 every pixel that the 41-high Panel1 leaves: 407 - 41 = 366.
    frame->addWidget(Panel2, 1);

    btnSair = new GlowButton(QStringLiteral("Sair [ESC]"), QStringLiteral("btnSair"), Panel1);
    btnSair->setGeometry(0, 3, 109, 35);
    btnSair->setToolTip(QStringLiteral("SAIR [ESC]"));
    setImageIndex(btnSair, ImageList::Exit);

    new KeyPreview(
        this, [this](QKeyEvent *key) { return FormKeyDown(key); }, [this](QKeyEvent *key) { FormKeyPress(key); });
}

void TfrmModelo::FormCreate()
{
    ConfiguraEmail();
    setApplicationHints(QColor(255, 255, 0), 100, 7000);

    // Plain edit fields first, then data-bound memos, each in component order.
    // (The program has no data-bound single-line edit field.)
    for (QWidget *control : focusColouredControls()) {
        if (auto *memo = qobject_cast<Memo *>(control)) {
            // Earlier connections are dropped first, so a second FormCreate() still paints only
            // once per focus.
            disconnect(memo, &Memo::enter, nullptr, nullptr);
            // The memo is passed as Pinta's sender, which Pinta does not use.
            connect(memo, &Memo::enter, this, [this, memo] { Pinta(memo); });
        } else {
            control->installEventFilter(this);
        }
    }
}

QList<QWidget *> TfrmModelo::focusColouredControls() const
{
    QList<QWidget *> controls;
    const QList<QLineEdit *> edits = findChildren<QLineEdit *>();
    for (QLineEdit *edit : edits) {
        if (edit->window() == this && isPlainEdit(edit))
            controls.append(edit);
    }
    const QList<DBMemo *> memos = findChildren<DBMemo *>();
    for (DBMemo *memo : memos) {
        if (memo->window() == this)
            controls.append(memo);
    }
    return controls;
}

bool TfrmModelo::eventFilter(QObject *watched, QEvent *event)
{
    // The edit already has focus when FocusIn is delivered. Pinta() then colours it yellow and the
    // rest white, including the edit that just lost focus.
    if (event->type() == QEvent::FocusIn && watched->isWidgetType() && isPlainEdit(static_cast<QWidget *>(watched)))
        Pinta(static_cast<QWidget *>(watched));
    return QDialog::eventFilter(watched, event);
}

void TfrmModelo::Pinta(QWidget *)
{
    for (QWidget *control : focusColouredControls())
        setBackground(control, control->hasFocus() ? focusYellow : otherWhite);
}

void TfrmModelo::ConfiguraEmail()
{
    // Clearing the message first keeps repeated calls from stacking reply-to addresses; the
    // account fields are overwritten below.
    EnviarMail.clearMessage();
    EnviarMail.From = MailAccount::senderMailbox();
    // The company data set is never opened by the program: a closed one gives
    // an empty name.
    const Query &company = context.company;
    // For example, login "user1" with the company data set closed gives "user1 - ".
    EnviarMail.FromName = loginState.USUARIO + QStringLiteral(" - ")
        + (company.active() ? company.fieldByName(QStringLiteral("fantasia")) : QString());
    EnviarMail.Host = MailAccount::submissionServer();
    EnviarMail.Username = EnviarMail.From;
    EnviarMail.Password = MailAccount::passwordSetting();
    EnviarMail.Port = QStringLiteral("587");
    EnviarMail.SetTLS = true;
    EnviarMail.SetSSL = false;
    EnviarMail.Priority = MailPriority::High;
    EnviarMail.ReadingConfirmation = true;
    EnviarMail.IsHTML = false;
    EnviarMail.replyTo.append({ MailAccount::supportMailbox(), QString() });
}

bool TfrmModelo::FormKeyDown(QKeyEvent *Key)
{
    // Returning false leaves the key to the focused control; while btnSair is disabled, Esc passes
    // through as well.
    if (Key->key() != Qt::Key_Escape || !btnSair->isEnabled())
        return false;
    btnSair->click();
    return true;
}

void TfrmModelo::FormKeyPress(QKeyEvent *Key)
{
    if (isEnterKey(Key))
        focusNextControl(this);
}

void TfrmModelo::done(int result)
{
    // QDialog's accept() and reject() end in this virtual done(), so every way of closing runs
    // FormClose() before the dialog's own ending.
    FormClose();
    QDialog::done(result);
}

void TfrmModelo::FormClose()
{
    FechaQuery();
    // The program has no table class: queries are the only data sets to close.
    deleteLater();
}

void TfrmModelo::FechaQuery()
{
    // Only direct children are searched, so queries owned by child widgets are left alone.
    const QList<Query *> queries = findChildren<Query *>(Qt::FindDirectChildrenOnly);
    for (Query *query : queries) {
        // The exact meta-object comparison skips every class derived from Query, and queries that
        // are already closed are skipped as well.
        if (query->metaObject() == &Query::staticMetaObject && query->active())
            query->close();
    }
}

void TfrmModelo::setImageIndex(GlowButton *button, int index) const
{
    // The normal picture comes from the 32 list and the hover picture from the 16 list, at the
    // same index.
    button->setPictures(Imagens.picture(index), ImagensHot.picture(index));
}

void TfrmModelo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centring happens only once, so a window that is shown again stays where the user moved it.
    if (centred_)
        return;
    centred_ = true;
    if (QScreen *desktop = screen()) {
        QRect placed = frameGeometry();
        placed.moveCenter(desktop->availableGeometry().center());
        move(placed.topLeft());
    }
}

void TfrmModelo::keyPressEvent(QKeyEvent *event)
{
    // Esc belongs to the derived window's key handler, not to the dialog.
    if (event->key() == Qt::Key_Escape) {
        // QDialog would reject the dialog on Esc; ignoring the key leaves Esc to FormKeyDown().
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

QLabel *TfrmModelo::caption(const QString &text, int x, int y, QWidget *parent, bool bold)
{
    return new Caption(text, { x, y }, tahoma(8, bold), parent);
}

DBLabel *TfrmModelo::valuePlace(DataSource &source, const QString &field, const QString &name, QRect place,
    QWidget *parent, Qt::Alignment alignment, bool bold)
{
    auto *value = new DBLabel(source, field, name, parent);
    value->setFont(tahoma(8, bold));
    QPalette colours = value->palette();
    colours.setColor(QPalette::WindowText, QColor(0, 0, 128));
    value->setPalette(colours);
    // Only the horizontal alignment is kept and the text always sits at the top: AlignRight |
    // AlignVCenter becomes AlignRight | AlignTop.
    value->setAlignment((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
    // The place's height becomes one font line, so only its position and width count: QRect(100,
    // 10, 200, 50) keeps x, y and the width of 200.
    place.setHeight(value->fontMetrics().height());
    value->setGeometry(place);
    return value;
}

void TfrmModelo::orderHeader(const QList<OrderHeaderEntry> &entries, QWidget *parent) const
{
    for (const OrderHeaderEntry &entry : entries) {
        QLabel *named = caption(entry.caption, entry.captionAt.x(), entry.captionAt.y(), parent);
        // An entry with an empty field gives only its caption. Otherwise a label bound to that
        // field of the context's order source becomes the caption's buddy.
        if (!entry.field.isEmpty())
            named->setBuddy(
                valuePlace(context.orderSource, entry.field, entry.name, entry.place, parent, entry.alignment));
    }
}

QString TfrmModelo::SoNumeros(const QString &Texto)
{
    // The global qualifier calls the free function of the same name rather than this static
    // member, which would call itself.
    return ::SoNumeros(Texto);
}

QString TfrmModelo::TrocaVirgula(const QString &str)
{
    return ::TrocaVirgula(str);
}

QString TfrmModelo::RetiraAcentuacao(const QString &str)
{
    return ::RetiraAcentuacao(str);
}
