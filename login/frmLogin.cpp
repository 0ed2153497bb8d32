/*
 * Lays out the borderless login dialog by absolute geometry and drives it from the keyboard. Esc
 * clicks Cancel and Enter clicks a focused button or moves on, while an event filter on the
 * password field queues the OK action whenever focus leaves it. The OK action reads the user row
 * through the opener's query and the bay and its specialty through qryEu, writing each value into
 * loginState as it goes. A refusal warns, clears the password and returns focus to the name. A
 * passing attempt emits loggedIn and accepts; Cancel and an unauthorized user only emit
 * endRequested, leaving the dialog to its opener.
 */
#include "login/frmLogin.h"
#include "ui/Fonts.h"

#include "data/DatabaseError.h"
#include "login/LoginState.h"
#include "ui/Application.h"
#include "ui/CharCase.h"
#include "ui/FocusChain.h"
#include "ui/GlowButton.h"
#include "ui/Handler.h"
#include "ui/KeyPreview.h"
#include "ui/Messages.h"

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

// The white text is set through the label's own palette so it shows on the dark gradient that
// paintEvent draws; the caller places and sizes each label.
QLabel *whiteLabel(const QString &caption, const QString &name, QWidget *parent, const QFont &font)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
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
        // Only the password-character hint is answered here; every other hint goes to the base
        // style, so the field otherwise keeps the platform's look.
        if (hint == SH_LineEdit_PasswordCharacter)
            return 0x25CF;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

TLogin::TLogin(LoginContext context, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , qryEu(context.connection, QStringLiteral("qryEu"), this)
    , context(std::move(context))
{
    setObjectName(QStringLiteral("Login"));
    setWindowTitle(QStringLiteral("Quorvan - Sistema de Gerenciamento de Autorizada"));
    setFont(tahomaPixels(11));
    // The size is fixed because every control below is placed by absolute coordinates against it.
    setFixedSize(394, 171);
    // The dialog is centred on the primary screen; with no screen it stays where Qt places it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    Label1 = whiteLabel(QStringLiteral("Login do Sistema"), QStringLiteral("Label1"), this, tahomaPixels(16, true));
    Label1->setGeometry(191, 6, 176, 19);
    Label1->setAlignment(Qt::AlignCenter);
    Label2 = whiteLabel(QStringLiteral("Mecavant"), QStringLiteral("Label2"), this, tahomaPixels(15, true));
    Label2->setGeometry(183, 25, 194, 19);
    Label2->setAlignment(Qt::AlignCenter);
    Label3 = whiteLabel(QStringLiteral("Usuário:"), QStringLiteral("Label3"), this, tahomaPixels(12));
    Label3->move(191, 52);
    Label4 = whiteLabel(QStringLiteral("Senha:"), QStringLiteral("Label4"), this, tahomaPixels(12));
    Label4->move(191, 81);
    Label5 = whiteLabel(QStringLiteral("Terminal de box da oficina"), QStringLiteral("Label5"), this, tahomaPixels(10));
    Label5->move(225, 133);
    Label6 = whiteLabel(QStringLiteral("Suporte: administrador"), QStringLiteral("Label6"), this, tahomaPixels(10));
    Label6->move(225, 151);
    // Only the caption labels are sized to their text; the two title labels keep their set widths
    // so their centred alignment has room.
    for (QLabel *label : { Label3, Label4, Label5, Label6 })
        label->adjustSize();

    ValorNome = new QLineEdit(this);
    ValorNome->setObjectName(QStringLiteral("ValorNome"));
    ValorNome->setGeometry(242, 50, 125, 27);
    ValorNome->setFont(tahomaPixels(16, true));
    ValorNome->setMaxLength(15);
    setCharCase(ValorNome, CharCase::Upper);
    // The hints travel with the fields for assistive technology; the dialog
    // never displays them.
    ValorNome->setAccessibleDescription(QStringLiteral("Digite seu nome de login"));
    Label3->setBuddy(ValorNome);

    ValorSenha = new QLineEdit(this);
    ValorSenha->setObjectName(QStringLiteral("ValorSenha"));
    ValorSenha->setGeometry(242, 80, 125, 20);
    ValorSenha->setMaxLength(7);
    setCharCase(ValorSenha, CharCase::Lower);
    auto *mask = new FilledCircleMask;
    // The style is parented to the dialog so it is deleted with it, since a widget does not take
    // ownership of a style set on it.
    mask->setParent(this);
    ValorSenha->setStyle(mask);
    ValorSenha->setEchoMode(QLineEdit::Password);
    ValorSenha->setAccessibleDescription(QStringLiteral("Digete a sua senha (máximo de 7 dígitos"));
    // eventFilter watches this field's focus changes, and leaving it submits the attempt.
    ValorSenha->installEventFilter(this);
    Label4->setBuddy(ValorSenha);

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Both buttons sit below the fixed height of 171 (at 179 and 187), so they are never seen, yet
    // Tab and FormKeyPress still reach them.
    BitBtn1->setGeometry(142, 179, 75, 25);
    BitBtn2 = new QPushButton(QStringLiteral("Cancelar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(260, 187, 75, 25);
    // Enter and Esc are the dialog's own (FormKeyPress), not Qt's default button.
    for (QPushButton *button : { BitBtn1, BitBtn2 }) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(BitBtn1, &QPushButton::clicked, this, handler(this, &TLogin::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, handler(this, &TLogin::BitBtn2Click));

    // The tab chain set here runs OK, Cancel, name, password.
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, ValorNome);
    setTabOrder(ValorNome, ValorSenha);
    new KeyPreview(this, [this](QKeyEvent *event) { return FormKeyPress(event); });
    ValorNome->setFocus();
}

bool TLogin::event(QEvent *event)
{
    // Every activation of the window puts the focus back on the name field.
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

void TLogin::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The gradient runs diagonally from the top-left corner to the bottom-right, and the line at x
    // 170 separates the left panel from the labels, which start at 183 or further right.
    QLinearGradient background(0, 0, width(), height());
    background.setColorAt(0, QColor(16, 42, 92));
    background.setColorAt(1, QColor(4, 14, 40));
    painter.fillRect(rect(), background);
    painter.setPen(QPen(QColor(230, 160, 30), 3));
    painter.drawLine(QPointF(170, 12), QPointF(170, height() - 12));
}

void TLogin::FormActivate()
{
    ValorNome->setFocus(Qt::ActiveWindowFocusReason);
}

bool TLogin::FormKeyPress(QKeyEvent *event)
{
    // Esc clicks Cancel, whose handler emits endRequested.
    if (event->key() == Qt::Key_Escape) {
        BitBtn2->click();
        return true;
    }
    if (!isEnterKey(event))
        return false;
    // Enter on a focused button clicks it; anywhere else it moves the focus on, and moving off the
    // password field queues the submit in eventFilter.
    if (auto *button = qobject_cast<QPushButton *>(focusWidget()))
        button->click();
    else
        focusNextControl(this);
    return true;
}

// Leaving the password field submits, whatever moved the focus; the window
// itself losing the activation is not leaving the field.
bool TLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ValorSenha && event->type() == QEvent::FocusOut) {
        // ActiveWindowFocusReason means the window lost activation and PopupFocusReason means a
        // popup opened; neither means the user left the field, and a hidden dialog never submits.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // The call is queued so the click runs after the focus change has finished, not inside the
        // focus-out handling.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && isVisible())
            QMetaObject::invokeMethod(this, &TLogin::ValorSenhaExit, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}

void TLogin::ValorSenhaExit()
{
    // The queued call can arrive after the dialog has closed or the application has ended, and
    // then it does nothing.
    if (!isVisible() || Application::terminated())
        return;
    BitBtn1->click();
    ValorNome->setFocus(Qt::OtherFocusReason);
}

// A database error during an attempt counts as a refusal: the dialog stays
// open. Closing it as if accepted would leave a half-written login state in
// force on an open board.
void TLogin::BitBtn1Click()
{
    // The result starts as Accepted and is reset to 0 by any refusal or database error, and accept
    // runs only when logIn returns true. An unauthorized user returns false without refuse, so the
    // result stays Accepted while the dialog stays open.
    setResult(QDialog::Accepted);
    bool loggedIn = false;
    try {
        loggedIn = logIn();
    } catch (const DatabaseError &error) {
        Application::showError(error.message());
        ValorSenha->clear();
        ValorNome->setFocus(Qt::OtherFocusReason);
        setResult(0);
    }
    if (loggedIn)
        accept();
}

void TLogin::BitBtn2Click()
{
    // Cancel only sets the result and emits; closing the dialog is left to the opener.
    setResult(QDialog::Rejected);
    Q_EMIT endRequested();
}

void TLogin::refuse(const QString &mensagem, const QString &caption)
{
    Messages::warning(mensagem, caption);
    ValorSenha->clear();
    ValorNome->setFocus(Qt::OtherFocusReason);
    setResult(0);
}

bool TLogin::logIn()
{
    Query &QueryLogin = context.QueryLogin;
    const QString strSqlLog
        = QStringLiteral("select * from cadusuario, cadperfil where cadusuario.perfil=cadperfil.codperfil ")
        + QStringLiteral("and login = ") + QueryLogin.quoted(ValorNome->text()) + QStringLiteral("and senha = ")
        + QueryLogin.quotedSecret(ValorSenha->text());
    // The opener's query is reset and reused, so after the dialog closes it still holds this user
    // row.
    QueryLogin.close();
    QueryLogin.clear();
    QueryLogin.add(strSqlLog);
    QueryLogin.open();

    if (QueryLogin.recordCount() == 0) {
        refuse(QStringLiteral("Senha ou login errado."), QStringLiteral("Informação"));
        return false;
    }

    // loginState is written field by field from here on, before the bay checks, so a later refusal
    // leaves these values in place.
    loginState.USUARIO = ValorNome->text();
    loginState.CODUSUARIO = QueryLogin.fieldByName(QStringLiteral("codusur"));
    loginState.CODCAIXA = QueryLogin.fieldByName(QStringLiteral("codcaixa"));
    loginState.CODFUNC = QueryLogin.fieldByName(QStringLiteral("codfunc"));
    loginState.MOSTRAFINANC = QueryLogin.fieldByName(QStringLiteral("mensagensfinanc"));
    loginState.ALTERA = QueryLogin.fieldByName(QStringLiteral("AlteraCompra"));
    loginState.ALTERAJUROS = QueryLogin.fieldByName(QStringLiteral("AlteraJuros"));
    loginState.ESTORNAPEDIDO = QueryLogin.fieldByName(QStringLiteral("EstornaPedido"));
    loginState.ALTERACONTRATO = QueryLogin.fieldByName(QStringLiteral("AlteraContrato"));
    loginState.LIBERASEPARACAO = QueryLogin.fieldByName(QStringLiteral("liberaseparacao"));
    loginState.CancelaAbastecimento = QueryLogin.fieldByName(QStringLiteral("CancelaAbastecimento"));
    loginState.CancelaSangria = QueryLogin.fieldByName(QStringLiteral("CancelaSangria"));
    loginState.RecebeTitPeloCaixa = QueryLogin.fieldByName(QStringLiteral("RecebeTitPeloCaixa"));
    loginState.AlteraPedidoPosFaturamento = QueryLogin.fieldByName(QStringLiteral("AlteraPedidoPosFaturamento"));
    loginState.ImpCaixa = QueryLogin.fieldByName(QStringLiteral("ImpCaixa"));
    loginState.LiberaPreco = QueryLogin.fieldByName(QStringLiteral("LiberaPreco"));

    qryEu.close();
    qryEu.clear();
    qryEu.add(QStringLiteral("select CodBox from cadfunc where codfunc=")
        + qryEu.quoted(QueryLogin.fieldByName(QStringLiteral("CodFunc"))));
    qryEu.open();
    loginState.CODBOX = qryEu.fieldByName(QStringLiteral("CodBox"));
    // The specialty starts at "0", and ifnull in the bay query also yields 0 for a bay without a
    // specialty code, so either way the attempt fails the check below.
    loginState.CODESPECIALIDADE = QStringLiteral("0");
    // An empty CodBox is taken as "0", so it skips the bay lookup and is refused at the next
    // check.
    if (loginState.CODBOX.isEmpty())
        loginState.CODBOX = QStringLiteral("0");
    if (loginState.CODBOX != QLatin1String("0")) {
        qryEu.close();
        qryEu.clear();
        qryEu.add(QStringLiteral("select ifnull(cadbox.codespecialidade,0) codespecialidade,cadbox.descricao,"
                                 "cadespecialidade.especialidade "));
        qryEu.add(QStringLiteral(" from cadbox "));
        qryEu.add(
            QStringLiteral(" left join cadespecialidade on cadespecialidade.codespecialidade=cadbox.codespecialidade"));
        qryEu.add(QStringLiteral(" where codbox=") + Query::raw(loginState.CODBOX));
        qryEu.open();
        loginState.NOME_BOX = qryEu.fieldByName(QStringLiteral("descricao"));
        loginState.NOME_ESPECIALIDADE = qryEu.fieldByName(QStringLiteral("especialidade"));
        // The signal fires before the specialty check, so the opener may show a bay whose attempt
        // is then refused.
        Q_EMIT bayIdentified(loginState.NOME_BOX, loginState.NOME_ESPECIALIDADE);
        loginState.CODESPECIALIDADE = qryEu.fieldByName(QStringLiteral("codespecialidade"));
    }
    if (loginState.CODBOX == QLatin1String("0")) {
        refuse(QStringLiteral("Funcionário sem BOX informado no cadastro de Funcionário"),
            QStringLiteral("Login não autorizado"));
        return false;
    }
    if (loginState.CODESPECIALIDADE == QLatin1String("0")) {
        refuse(
            QStringLiteral("Cadastro de BOX sem informação de ESPECIALIDADE"), QStringLiteral("Login não autorizado"));
        return false;
    }

    // The opener's refresh runs only once both bay checks have passed, and before the status
    // check.
    context.refresh();

    qryEu.close();
    qryEu.clear();
    qryEu.add(QStringLiteral("select codempresa, ifnull(Apelido, fantasia) nome from cadempresa"));
    qryEu.open();
    // The branch is the codempresa of the first company row.
    loginState.CODFILIAL = qryEu.fieldByName(QStringLiteral("codempresa"));

    if (QueryLogin.recordCount() == 0) {
        refuse(QStringLiteral("Nome ou senha do usuário inválidos.\r\rSe você esqueceu sua senha, consulte \r"
                              "o administrador do sistema."),
            QStringLiteral("Login não autorizado"));
        return false;
    }
    // A status of N warns and asks the program to end without calling refuse, so the fields are
    // not cleared and loginState keeps the full login.
    if (QueryLogin.fieldByName(QStringLiteral("status")) == QLatin1String("N")) {
        const QString mensagem = QStringLiteral("Você está cadastrado no sistema, mas, não \r"
                                                "possui autorização para usá-lo neste momento. \r\r"
                                                "Consulte o administrador do sistema.");
        Messages::warning(mensagem, QStringLiteral("Login não autorizado"));
        Q_EMIT endRequested();
        return false;
    }

    // The signal carries the login as the row stores it, not as it was typed.
    Q_EMIT loggedIn(QueryLogin.fieldByName(QStringLiteral("login")));
    return true;
}
