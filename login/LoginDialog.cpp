/*
 * Builds the frameless login window of a bay terminal and passes the name and password to
 * LoginModel. The dialog forwards the model's bayIdentified, loggedIn and endRequested signals as
 * its own. Widgets sit at fixed pixel positions over a painted gradient. Keys reach keyDown
 * through WindowKeys, so Enter and Esc bypass QDialog's default-button handling. An event filter
 * turns leaving the password field into a queued submit. A refused or failed attempt keeps the
 * dialog open with the password cleared.
 */
#include "login/LoginDialog.h"

#include "platform/data/DatabaseSession.h"
#include "platform/ui/Application.h"
#include "platform/ui/FocusChain.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Handler.h"
#include "platform/ui/LetterCase.h"
#include "platform/ui/WindowKeys.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>

namespace
{

QLabel *whiteLabel(const QString &caption, QWidget *parent, const QFont &font)
{
    // The label belongs to parent. Only WindowText turns white, so the text is readable only over
    // the dark background paintEvent draws.
    auto *label = new QLabel(caption, parent);
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(colours);
    return label;
}

// Every character of the password shows as the same filled circle,
// whichever style the platform uses.
class FilledCircleMask : public QProxyStyle
{
public:
    int styleHint(
        StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return 0x25CF;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

// model_ is built in the initializer list from the session's LoginStore, before any widget, so the
// connects at the end of the constructor find it ready.
LoginDialog::LoginDialog(
    DatabaseSession &database, Prompter &prompter, std::function<void(const Session &)> refreshBoard, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , model_(database.store<LoginStore>(), prompter, std::move(refreshBoard))
{
    setObjectName(QStringLiteral("LoginDialog"));
    setWindowTitle(QStringLiteral("Quorvan - Sistema de Gerenciamento de Autorizada"));
    setFont(tahomaPixels(11));
    setFixedSize(394, 171);
    // Centred on the primary screen; with no screen, the dialog keeps its default position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    QLabel *title = whiteLabel(QStringLiteral("Login do Sistema"), this, tahomaPixels(16, true));
    title->setGeometry(191, 6, 176, 19);
    title->setAlignment(Qt::AlignCenter);
    QLabel *product = whiteLabel(QStringLiteral("Mecavant"), this, tahomaPixels(15, true));
    product->setGeometry(183, 25, 194, 19);
    product->setAlignment(Qt::AlignCenter);
    QLabel *nameCaption = whiteLabel(QStringLiteral("Usuário:"), this, tahomaPixels(12));
    nameCaption->move(191, 52);
    QLabel *passwordCaption = whiteLabel(QStringLiteral("Senha:"), this, tahomaPixels(12));
    passwordCaption->move(191, 81);
    QLabel *terminal = whiteLabel(QStringLiteral("Terminal de box da oficina"), this, tahomaPixels(10));
    terminal->move(225, 133);
    QLabel *support = whiteLabel(QStringLiteral("Suporte: administrador"), this, tahomaPixels(10));
    support->move(225, 151);
    // The title and product labels keep their set geometry; only these four shrink or grow to
    // their text.
    for (QLabel *label : { nameCaption, passwordCaption, terminal, support })
        label->adjustSize();

    nameField_ = new QLineEdit(this);
    nameField_->setObjectName(QStringLiteral("nameField"));
    nameField_->setGeometry(242, 50, 125, 27);
    nameField_->setFont(tahomaPixels(16, true));
    nameField_->setMaxLength(15);
    setLetterCase(nameField_, LetterCase::Upper);
    // The hints travel with the fields for assistive technology; the dialog
    // never displays them.
    nameField_->setAccessibleDescription(QStringLiteral("Digite seu nome de login"));
    nameCaption->setBuddy(nameField_);

    passwordField_ = new QLineEdit(this);
    passwordField_->setObjectName(QStringLiteral("passwordField"));
    passwordField_->setGeometry(242, 80, 125, 20);
    passwordField_->setMaxLength(7);
    setLetterCase(passwordField_, LetterCase::Lower);
    // QWidget::setStyle does not take ownership of the style, so the dialog is made its parent and
    // deletes it.
    auto *mask = new FilledCircleMask;
    mask->setParent(this);
    passwordField_->setStyle(mask);
    passwordField_->setEchoMode(QLineEdit::Password);
    passwordField_->setAccessibleDescription(QStringLiteral("Digete a sua senha (máximo de 7 dígitos"));
    // eventFilter watches this field for FocusOut.
    passwordField_->installEventFilter(this);
    passwordCaption->setBuddy(passwordField_);

    okButton_ = new QPushButton(QStringLiteral("OK"), this);
    okButton_->setObjectName(QStringLiteral("okButton"));
    okButton_->setGeometry(142, 179, 75, 25);
    cancelButton_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    cancelButton_->setGeometry(260, 187, 75, 25);
    // Enter and Esc are the dialog's own (keyDown), not Qt's default button.
    for (QPushButton *button : { okButton_, cancelButton_ }) {
        // With neither flag set, QDialog turns no Enter press into a button click, which leaves
        // the decision to keyDown.
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(okButton_, &QPushButton::clicked, this, handler(this, &LoginDialog::submit));
    connect(cancelButton_, &QPushButton::clicked, this, handler(this, &LoginDialog::cancel));

    // The chain runs OK, Cancel, name field, password field.
    setTabOrder(okButton_, cancelButton_);
    setTabOrder(cancelButton_, nameField_);
    setTabOrder(nameField_, passwordField_);
    new WindowKeys(this, [this](QKeyEvent *event) { return keyDown(event); });
    nameField_->setFocus();

    connect(&model_, &LoginModel::bayIdentified, this, &LoginDialog::bayIdentified);
    connect(&model_, &LoginModel::loggedIn, this, &LoginDialog::loggedIn);
    connect(&model_, &LoginModel::endRequested, this, &LoginDialog::endRequested);
}

bool LoginDialog::event(QEvent *event)
{
    // Each activation puts the focus back on the name field. This move has
    // ActiveWindowFocusReason, which eventFilter ignores, so taking focus off the password field
    // this way never submits.
    if (event->type() == QEvent::WindowActivate)
        nameField_->setFocus(Qt::ActiveWindowFocusReason);
    return QDialog::event(event);
}

void LoginDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The gradient runs from the top-left corner, blue, to the bottom-right corner, near black.
    // The orange line at x=170 separates the left area from the captions, which start at x=183.
    QLinearGradient background(0, 0, width(), height());
    background.setColorAt(0, QColor(16, 42, 92));
    background.setColorAt(1, QColor(4, 14, 40));
    painter.fillRect(rect(), background);
    painter.setPen(QPen(QColor(230, 160, 30), 3));
    painter.drawLine(QPointF(170, 12), QPointF(170, height() - 12));
}

// Esc cancels wherever the focus is; Enter presses a focused button and
// otherwise moves on in the tab order.
bool LoginDialog::keyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        cancelButton_->click();
        return true;
    }
    if (!isEnterKey(event))
        return false;
    // Only a focused button is clicked; Enter in either field moves the focus on instead.
    if (auto *button = qobject_cast<QPushButton *>(focusWidget()))
        button->click();
    else
        focusNextControl(this);
    return true;
}

// Leaving the password field submits, whatever moved the focus; the window
// itself losing the activation is not leaving the field.
bool LoginDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == passwordField_ && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // The submit is queued so it runs after the focus change has finished, not inside the
        // event. A hidden dialog's focus loss never submits.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && isVisible())
            QMetaObject::invokeMethod(this, &LoginDialog::passwordLeft, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}

void LoginDialog::passwordLeft()
{
    // Checked again because the queued call runs later: by then the dialog may be hidden or the
    // application ending.
    if (!isVisible() || Application::terminated())
        return;
    okButton_->click();
    // A refused attempt then starts again from the name field.
    nameField_->setFocus(Qt::OtherFocusReason);
}

// A database error during an attempt is shown and counts as a refusal: the
// dialog stays open for another attempt. Closing it as if accepted would
// leave the board open with nobody logged in.
void LoginDialog::submit()
{
    // The result is Accepted while the attempt runs. Refused sets it back to 0, and EndRequested
    // leaves it Accepted without closing the dialog.
    setResult(QDialog::Accepted);
    // Starts as Refused, so an error caught by runHandled leaves a refusal.
    LoginModel::Outcome outcome = LoginModel::Outcome::Refused;
    Application::runHandled([&] { outcome = model_.logIn(nameField_->text(), passwordField_->text()); });
    switch (outcome) {
    case LoginModel::Outcome::LoggedIn:
        accept();
        break;
    case LoginModel::Outcome::Refused:
        passwordField_->clear();
        nameField_->setFocus(Qt::OtherFocusReason);
        setResult(0);
        break;
    case LoginModel::Outcome::EndRequested:
        break;
    }
}

void LoginDialog::cancel()
{
    // Nothing closes the dialog here: the result becomes Rejected, and whoever receives
    // endRequested decides what happens next.
    setResult(QDialog::Rejected);
    Q_EMIT endRequested();
}
