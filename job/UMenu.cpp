/*
 * Older form of the job window, built on controls bound to the context's datasets rather than on a
 * model. FormCreate writes the item query as SQL text from the problem code and the order number.
 * It then stamps the login's bay on the problem's items inside a transaction, opens the item list
 * and sets the buttons from the problem's dates in LiberaBotoes. qryEu serves the stamp, its check
 * and LiberaBotoes in turn; each use closes and clears it first. Service rows, those whose revenda
 * is N, are drawn yellow. Leaving reopens the board's order dataset, emits leaving and closes.
 */
#include "job/UMenu.h"
#include "ui/Fonts.h"

#include "data/WriteTransaction.h"
#include "job/MenuPictures.h"
#include "login/LoginState.h"
#include "requests/USolicitacao.h"
#include "ui/Application.h"
#include "ui/DBGrid.h"
#include "ui/DBLabel.h"
#include "ui/GlowButton.h"
#include "ui/Handler.h"
#include "ui/Memo.h"
#include "ui/ModalOpener.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace
{

// Background for service rows, selected or not.
const QColor yellow(255, 255, 0);
const QColor white(255, 255, 255);

GlowButton *actionButton(const QString &text, const QString &name, MenuAction action, int x, QWidget *parent)
{
    auto *button = new GlowButton(text, name, parent);
    button->setGeometry(x, 222, 177, 41);
    button->setPictures(menuPicture(action, false), menuPicture(action, true));
    return button;
}

} // namespace

TfrmMenu::TfrmMenu(const WindowContext &context, QWidget *owner)
    : TfrmModelo(context, owner)
    , qryItensPedido(context.connection, QStringLiteral("qryItensPedido"), this)
    , dscItensPedido(qryItensPedido, QStringLiteral("dscItensPedido"), this)
{
    setObjectName(QStringLiteral("frmMenu"));
    setWindowTitle(QStringLiteral("Menu"));
    setFixedSize(740, 548);
    // The fields the item query is declared to give; the grid shows four of them and the draw
    // handler reads revenda.
    qryItensPedido.setDeclaredFields({ QStringLiteral("numped"), QStringLiteral("codprod"), QStringLiteral("descricao"),
        QStringLiteral("revenda"), QStringLiteral("qt"), QStringLiteral("punit"), QStringLiteral("vldesc"),
        QStringLiteral("vlliq"), QStringLiteral("ptabela"), QStringLiteral("nome"), QStringLiteral("coditem"),
        QStringLiteral("codfunc"), QStringLiteral("referencia"), QStringLiteral("und"), QStringLiteral("perdesc"),
        QStringLiteral("codfabricante"), QStringLiteral("ean13") });

    btnSair->move(626, 3);

    auto *upper = new QWidget(Panel2);
    upper->setObjectName(QStringLiteral("Panel3"));
    upper->setFixedHeight(267);
    buildHeader(upper);

    // The memo is bound to the descricao field of the problem source, not filled once, so it
    // follows that dataset.
    RzDBMemo1 = new DBMemo(context.problemSource, QStringLiteral("descricao"), QStringLiteral("RzDBMemo1"), upper);
    RzDBMemo1->setGeometry(0, 131, 733, 89);
    RzDBMemo1->setFont(tahoma(9));
    RzDBMemo1->setColor(palette().color(QPalette::ToolTipBase));
    caption(QStringLiteral("DESCRIÇÃO DO PROBLEMA"), 0, 117, upper)->setBuddy(RzDBMemo1);

    btnIniciar
        = actionButton(QStringLiteral("INICIAR CONSERTO"), QStringLiteral("btnIniciar"), MenuAction::Start, 1, upper);
    btnSolicitacao = actionButton(QStringLiteral("SOLICITAÇÃO DE PEÇAS E SERVIÇOS"), QStringLiteral("btnSolicitacao"),
        MenuAction::Request, 276, upper);
    btnFinalizar = actionButton(
        QStringLiteral("FINALIZAR O CONSERTO"), QStringLiteral("btnFinalizar"), MenuAction::Finish, 556, upper);

    auto *itemsCaption = new QLabel(QStringLiteral("PRODUTOS INFORMADOS PARA O CONSERTO"), Panel2);
    itemsCaption->setFont(tahoma(8, true));
    itemsCaption->setAlignment(Qt::AlignCenter);

    // Right alignment for the two numeric columns, codprod and qt. The four widths add up to 61 +
    // 94 + 310 + 70 = 535 px.
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    DBGrid1 = new DBGrid(dscItensPedido,
        { { QStringLiteral("codprod"), QStringLiteral("CÓDIGO"), 61, {}, right },
            { QStringLiteral("referencia"), QStringLiteral("REFERENCIA"), 94 },
            { QStringLiteral("descricao"), QStringLiteral("DESCRIÇÃO"), 310 },
            { QStringLiteral("qt"), QStringLiteral("QTDE"), 70, {}, right } },
        QStringLiteral("DBGrid1"), Panel2);
    DBGrid1->setAccessibleName(itemsCaption->text());
    DBGrid1->setFont(tahoma(8));
    // Cells take their column's font; the draw handler then decides colours
    // and the selected row's font.
    DBGrid1->setDrawColumnCell([this](CellStyle &style, int row, const GridColumn &column) {
        style.font.setPointSize(column.field == QLatin1String("referencia") ? 8 : 9);
        DBGrid1DrawColumnCell(style, row, column);
    });

    auto *client = new QVBoxLayout(Panel2);
    client->setContentsMargins(0, 0, 0, 0);
    client->setSpacing(2);
    client->addWidget(upper);
    client->addWidget(itemsCaption);
    client->addWidget(DBGrid1, 1);

    connect(btnSair, &GlowButton::clicked, this, handler(this, &TfrmMenu::btnSairClick));
    connect(btnSolicitacao, &GlowButton::clicked, this, handler(this, &TfrmMenu::btnSolicitacaoClick));
    connect(btnIniciar, &GlowButton::clicked, this, handler(this, &TfrmMenu::btnIniciarClick));
    connect(btnFinalizar, &GlowButton::clicked, this, handler(this, &TfrmMenu::btnFinalizarClick));

    // FormCreate runs only after all widgets and connections exist, since it opens the grid's
    // query and sets the buttons.
    Application::runHandled([this] { FormCreate(); });
}

// The header shows the current order. CHASSI shows the order number and the
// places of KILOMETRAGEM, RESPONSÁVEL, HR. ENTRADA and HR. PREVISÃO stay
// empty: the board's order list has no chassis, mileage, person or times.
void TfrmMenu::buildHeader(QWidget *upper)
{
    new MenuHeader(QRect(1, 1, 732, 109), 361, { 35, 71 }, upper);
    orderHeader(
        {
            { QStringLiteral("PLACA"), { 54, 5 }, QStringLiteral("placa"), QStringLiteral("lblPlaca"),
                { 96, 5, 65, 0 } },
            { QStringLiteral("CHASSI"), { 48, 18 }, QStringLiteral("numped"), QStringLiteral("lblChassi"),
                { 96, 18, 65, 0 } },
            { QStringLiteral("MODELO"), { 199, 5 }, QStringLiteral("modelo"), QStringLiteral("lblModelo"),
                { 249, 5, 106, 0 } },
            { QStringLiteral("MARCA"), { 204, 18 }, QStringLiteral("marca"), QStringLiteral("lblMarca"),
                { 249, 18, 106, 0 } },
            { QStringLiteral("NÚMERO DA OS"), { 48, 39 }, QStringLiteral("numped"), QStringLiteral("lblNumeroOS"),
                { 67, 50, 65, 0 }, Qt::AlignRight },
            { QStringLiteral("CLIENTE"), { 48, 72 }, QStringLiteral("cliente"), QStringLiteral("lblCliente"),
                { 96, 72, 257, 0 } },
            { QStringLiteral("ANO"), { 465, 5 }, QStringLiteral("ano"), QStringLiteral("lblAno"), { 494, 5, 65, 0 } },
            { QStringLiteral("COR"), { 616, 5 }, QStringLiteral("cor"), QStringLiteral("lblCor"), { 645, 5, 65, 0 } },
            { QStringLiteral("KILOMETRAGEM"), { 399, 18 } },
            { QStringLiteral("RESPONSÁVEL"), { 562, 18 } },
            { QStringLiteral("DT. ENTRADA"), { 415, 37 }, QStringLiteral("dtpedido"), QStringLiteral("lblDtEntrada"),
                { 493, 37, 65, 0 } },
            { QStringLiteral("HR. ENTRADA"), { 414, 53 } },
            { QStringLiteral("DT. PREVISÃO"), { 562, 37 }, QStringLiteral("dtprevisao"),
                QStringLiteral("lblDtPrevisao"), { 645, 37, 65, 0 } },
            { QStringLiteral("HR. PREVISÃO"), { 561, 53 } },
        },
        upper);
}

QString TfrmMenu::problemCode() const
{
    // Read from the context's problem dataset as text; FormCreate and LiberaBotoes build their SQL
    // from it.
    return context.problem.fieldByName(QStringLiteral("codproblema"));
}

QString TfrmMenu::orderNumber() const
{
    // The numped field of the context's order dataset, used to limit the item query to this order.
    return context.order.fieldByName(QStringLiteral("numped"));
}

void TfrmMenu::FormCreate()
{
    // The base form's setup runs before this form's queries.
    TfrmModelo::FormCreate();

    // Lines 1 to 8 open both halves of the union.
    const QStringList columns {
        QStringLiteral("SELECT cadprod.referencia,\tpedidoitens.numped,               "),
        QStringLiteral("pedidoitens.codprod,cadprod.und,          "),
        QStringLiteral("round(((pedidoitens.ptabela-pedidoitens.punit)*100)/pedidoitens.ptabela,2) perdesc,"),
        QStringLiteral("cadprod.descricao,cadprod.revenda,cadprod.codfabricante,cadprod.ean13,        "),
        QStringLiteral("pedidoitens.qt,                           "),
        QStringLiteral("pedidoitens.punit,                        "),
        QStringLiteral("pedidoitens.vldesc,pedidoitens.coditem,   "),
        QStringLiteral("pedidoitens.vlliq,pedidoitens.ptabela,    "),
    };
    // Closed and cleared before adding, so a second FormCreate does not append to the old text.
    // Each line keeps trailing spaces or commas so that the joined lines stay valid SQL.
    qryItensPedido.close();
    qryItensPedido.clear();
    for (const QString &line : columns)
        qryItensPedido.add(line);
    qryItensPedido.add(QStringLiteral("pedidoitens.codfunc, cadfunc.nome, cadprod.und         "));
    qryItensPedido.add(QStringLiteral("FROM pedidoitens,cadprod,pedido,cadfunc   "));
    qryItensPedido.add(QStringLiteral("WHERE cadprod.codprod=pedidoitens.codprod "));
    qryItensPedido.add(QStringLiteral("AND pedido.numped=pedidoitens.numped      "));
    qryItensPedido.add(QStringLiteral("AND cadprod.codprod=pedidoitens.codprod   "));
    qryItensPedido.add(QStringLiteral("AND cadfunc.codfunc = pedidoitens.codfunc "));
    qryItensPedido.add(QStringLiteral("AND pedidoitens.codproblema=") + Query::raw(problemCode()));
    qryItensPedido.add(QStringLiteral("AND pedidoitens.numped=") + Query::raw(orderNumber()));
    qryItensPedido.add(QStringLiteral(" union "));
    for (const QString &line : columns)
        qryItensPedido.add(line);
    qryItensPedido.add(QStringLiteral(" CAST(0 as SIGNED  ) as codfunc, ' ' as nome, cadprod.und     "));
    qryItensPedido.add(QStringLiteral("FROM pedidoitens,cadprod,pedido   "));
    qryItensPedido.add(QStringLiteral("WHERE cadprod.codprod=pedidoitens.codprod "));
    qryItensPedido.add(QStringLiteral("AND pedido.numped=pedidoitens.numped      "));
    qryItensPedido.add(QStringLiteral("AND cadprod.codprod=pedidoitens.codprod   "));
    qryItensPedido.add(QStringLiteral("AND (pedidoitens.codfunc = 0 "));
    qryItensPedido.add(QStringLiteral("or pedidoitens.codfunc is null) "));
    qryItensPedido.add(QStringLiteral("AND pedidoitens.numped=") + Query::raw(orderNumber()));
    qryItensPedido.add(QStringLiteral("AND pedidoitens.codproblema=") + Query::raw(problemCode()));
    // Groups only the second half, the items without an employee, by coditem.
    qryItensPedido.add(QStringLiteral(" group by pedidoitens.coditem   "));

    // The item list holds its statement before anything is sent: should the
    // bay stamp fail, a start still reads the list it needs.
    const auto stampWritten = [this] {
        qryEu.close();
        qryEu.clear();
        qryEu.add(QStringLiteral("select coditem from pedidoitens where codproblema=") + Query::digits(problemCode()));
        qryEu.add(
            QStringLiteral(" and (codbox is null or codbox<>") + Query::digits(loginState.CODBOX) + QLatin1Char(')'));
        qryEu.open();
        return qryEu.recordCount() == 0;
    };
    // The unit of work writes the login's bay on every item of the problem, whatever bay each one
    // had.
    runTransaction(context.connection, stampWritten, [this] {
        qryEu.close();
        qryEu.clear();
        qryEu.add(QStringLiteral("update pedidoitens set codbox=") + Query::digits(loginState.CODBOX));
        qryEu.add(QStringLiteral(" where codproblema=") + Query::digits(problemCode()));
        qryEu.execute();
    });
    // Opened after the stamp, so the list is read after the bay write.
    qryItensPedido.open();

    LiberaBotoes(problemCode());
}

// One query on problemaitens decides all three buttons. Start stays enabled while dtinicio is
// empty and finish while dtfim is empty. The request button is enabled while either one is. For
// example, a repair that has started but not finished gives start off, finish on and request on.
// When both dates are set, all three are off.
void TfrmMenu::LiberaBotoes(const QString &Problema)
{
    qryEu.close();
    qryEu.clear();
    qryEu.add(QStringLiteral("select dtinicio,dtfim from problemaitens where codproblema=") + Query::raw(Problema));
    qryEu.open();
    btnIniciar->setEnabled(qryEu.fieldByName(QStringLiteral("dtinicio")).isEmpty());
    btnFinalizar->setEnabled(qryEu.fieldByName(QStringLiteral("dtfim")).isEmpty());
    btnSolicitacao->setEnabled(btnIniciar->isEnabled() || btnFinalizar->isEnabled());
}

void TfrmMenu::DBGrid1DrawColumnCell(CellStyle &style, int row, const GridColumn &)
{
    // A row counts as a service when its revenda text is exactly N.
    const bool service = DBGrid1->queryModel().fieldText(row, QStringLiteral("revenda")) == QLatin1String("N");
    if (service) {
        style.background = yellow;
        style.text = Qt::black;
    }
    if (style.selected) {
        style.font.setBold(true);
        style.font.setPointSize(9);
        style.text = Qt::black;
        // A selected service row keeps its yellow, while other selected rows turn white; the bold
        // 9 pt black text applies to both.
        style.background = service ? yellow : white;
    }
}

// Leaving always closes the window: a board that cannot read its list now
// reads it again at its next refresh.
void TfrmMenu::btnSairClick()
{
    // The board's order dataset is closed and reopened before leave(), so receivers of leaving see
    // the list after that refresh attempt.
    Application::refreshList([this] {
        context.order.close();
        context.order.open();
    });
    leave();
}

void TfrmMenu::leave()
{
    // leaving is emitted before close(), so its receivers run while the window is still open.
    Q_EMIT leaving();
    close();
}

void TfrmMenu::btnSolicitacaoClick()
{
    // The request form gets the same context, so it works on the same order and problem.
    openModal(frmSolicitacao, new TfrmSolicitacao(context, this));
}
