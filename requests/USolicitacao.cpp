/*
 * Runs the parts-request window for one problem: it builds a header, a product panel and a list,
 * then loads the problem's requests. A typed code is looked up in cadprod as each character
 * changes, and INSERIR is enabled only while that lookup holds a row. Pressing Enter with no match
 * opens the product search, whose pick comes back through takePickedCode. Inserting and
 * withdrawing each write inside runTransaction with a read-back check, then reload the list. When
 * the list cannot be read, listReload keeps retrying until a read succeeds.
 */
#include "requests/USolicitacao.h"
#include "ui/Fonts.h"

#include "data/DatabaseError.h"
#include "data/WriteTransaction.h"
#include "login/LoginState.h"
#include "requests/UProcProd.h"
#include "ui/Application.h"
#include "ui/DBGrid.h"
#include "ui/DBLabel.h"
#include "ui/GlowButton.h"
#include "ui/Handler.h"
#include "ui/KeyPreview.h"
#include "ui/Messages.h"
#include "ui/ModalOpener.h"
#include "ui/WholeNumberEdit.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace
{

// Adds a 20 by 20 picture from the style's standard icons at (x, y) on the parent, with the pixmap
// scaled to fit.
void icon(const QString &name, QStyle::StandardPixmap picture, int x, int y, QWidget *parent)
{
    auto *image = new QLabel(parent);
    image->setObjectName(name);
    image->setScaledContents(true);
    image->setPixmap(parent->style()->standardIcon(picture).pixmap(20, 20));
    image->setGeometry(x, y, 20, 20);
}

// Creates the bold 12-point whole-number field shared by the code and quantity inputs; the caller
// chooses how it shows its value.
WholeNumberEdit *numberField(const QString &name, const QString &displayFormat, QRect place, QWidget *parent)
{
    auto *field = new WholeNumberEdit(name, parent);
    field->setDisplayFormat(displayFormat);
    field->setFont(tahoma(12, true));
    field->setGeometry(place);
    return field;
}

// A product code is digits only; an empty text is code 0, as SoNumeros gives
// it. A sign, parentheses or grouping make no code at all.
bool isProductCode(const QString &text)
{
    // all_of is true over an empty range, so an empty text counts as a code. "0042" passes; "1,5",
    // "-3" and "(3)" each fail on their first non-digit.
    return std::all_of(
        text.cbegin(), text.cend(), [](QChar unit) { return unit >= QLatin1Char('0') && unit <= QLatin1Char('9'); });
}

} // namespace

// The queries and sources are built in the initializer list because the widgets made below bind to
// dscProcuraItens and dscLista.
TfrmSolicitacao::TfrmSolicitacao(const WindowContext &context, QWidget *owner)
    : TfrmModelo(context, owner)
    , qryProcuraItens(context.connection, QStringLiteral("qryProcuraItens"), this)
    , dscProcuraItens(qryProcuraItens, QStringLiteral("dscProcuraItens"), this)
    , qryLista(context.connection, QStringLiteral("qryLista"), this)
    , dscLista(qryLista, QStringLiteral("dscLista"), this)
{
    setObjectName(QStringLiteral("frmSolicitacao"));
    setWindowTitle(QStringLiteral("Solicitação de Peças"));
    setFixedSize(1209, 547);

    // Fixes the columns each query is expected to carry before it is first opened; the lookup's
    // descricao, qtestoque and punit are the ones this window reads.
    qryProcuraItens.setDeclaredFields({ QStringLiteral("codprod"), QStringLiteral("descricao"),
        QStringLiteral("qtestoque"), QStringLiteral("punit"), QStringLiteral("dtultvenda"), QStringLiteral("pcusto"),
        QStringLiteral("vlmenorpreco"), QStringLiteral("percomis"), QStringLiteral("TipoFracionamento"),
        QStringLiteral("PerComissExt"), QStringLiteral("prconcorrente"), QStringLiteral("iss"),
        QStringLiteral("percipi"), QStringLiteral("perinss"), QStringLiteral("percsll"), QStringLiteral("perirpj"),
        QStringLiteral("percofins"), QStringLiteral("percdebpiscofins"), QStringLiteral("percustoop"),
        QStringLiteral("vlcustooperacional"), QStringLiteral("percdebicms"), QStringLiteral("vldebicms"),
        QStringLiteral("vlcomissao"), QStringLiteral("codfunc"), QStringLiteral("vlfixComissao"),
        QStringLiteral("codsecao") });
    qryLista.setDeclaredFields(
        { QStringLiteral("codsolicitacao"), QStringLiteral("dtsolicitacao"), QStringLiteral("hrsolicitacao"),
            QStringLiteral("codusur"), QStringLiteral("usuario"), QStringLiteral("codprod"), QStringLiteral("qt"),
            QStringLiteral("status"), QStringLiteral("codusurApv"), QStringLiteral("usuarioApv"),
            QStringLiteral("dtApv"), QStringLiteral("hrApv"), QStringLiteral("descricao"), QStringLiteral("und") });

    // createProductPanel gives Panel2 its layout, and createList adds the grid to that same
    // layout, so these two calls must stay in this order.
    createHeader();
    createProductPanel();
    createList();
    // Tab goes from the code to the quantity and then to the list; focus starts on the code.
    setTabOrder(edtCodProd, edtQTDE);
    setTabOrder(edtQTDE, DBGrid1);
    edtCodProd->setFocus();

    // textChanged fires on every keystroke, so each edit reruns the lookup; typing "123" runs it
    // for "1", "12" and "123" in turn.
    connect(edtCodProd, &QLineEdit::textChanged, this, &TfrmSolicitacao::edtCodProdChange);
    onKeyDown(edtCodProd, [this](QKeyEvent *key) { return edtCodProdKeyDown(key); });
    // Also on closing: a lookup that closes without opening again holds no
    // product either.
    connect(&dscProcuraItens, &DataSource::dataChange, this, &TfrmSolicitacao::dscProcuraItensDataChange);
    onKeyDown(edtQTDE, [this](QKeyEvent *key) { return edtQTDEKeyDown(key); });
    connect(edtQTDE, &WholeNumberEdit::exit, this, &TfrmSolicitacao::edtQTDEExit);
    // Insert and withdrawal go through handler(), while exit is connected directly.
    connect(btnInserir, &GlowButton::clicked, this, handler(this, &TfrmSolicitacao::btnInserirClick));
    connect(EXCLUIR1, &QAction::triggered, this, handler(this, &TfrmSolicitacao::EXCLUIR1Click));
    onKeyDown(DBGrid1, [this](QKeyEvent *key) { return DBGrid1KeyDown(key); });
    // Each cell is coloured from its own row's status, so the grid reads the status per painted
    // row, not from the current record.
    DBGrid1->setDrawColumnCell(
        [this](CellStyle &style, int row, const GridColumn &column) { DBGrid1DrawColumnCell(style, row, column); });
    connect(btnSair, &GlowButton::clicked, this, &TfrmSolicitacao::btnSairClick);
    // Retry period for the list: one attempt every 3000 ms while the connection is down.
    listReload.setInterval(3000);
    connect(&listReload, &QTimer::timeout, this, [this] {
        try {
            // stop() is reached only when ListaProdutos did not throw, so ticking continues until
            // one read succeeds.
            ListaProdutos();
            listReload.stop();
        } catch (const DatabaseError &) {
            // Still no connection: the person was told once; the next tick tries again.
        }
    });

    // Runs last so that the grid and every connection exist before the list is first loaded.
    Application::runHandled([this] { FormCreate(); });
}

// A window freed while it is shown hides itself only after its own members
// are gone; the code field's reformatting as it loses the focus must then not
// reach the lookup, whose query no longer exists.
TfrmSolicitacao::~TfrmSolicitacao()
{
    // Removes every connection from the code field to this window, not only textChanged.
    disconnect(edtCodProd, nullptr, this, nullptr);
}

// The current order, as the job window shows it: the customer's name beside
// "CLIENTE", the model year and colour beside "ANO" and "COR".
void TfrmSolicitacao::createHeader()
{
    Panel1->setFixedHeight(71);
    // The three icons sit beside the three rows of the header, at y 2, 21 and 45.
    icon(QStringLiteral("Image1"), QStyle::SP_FileDialogDetailedView, 7, 2, Panel1);
    icon(QStringLiteral("Image2"), QStyle::SP_FileIcon, 7, 21, Panel1);
    icon(QStringLiteral("Image3"), QStyle::SP_DirHomeIcon, 7, 45, Panel1);

    orderHeader(
        {
            { QStringLiteral("PLACA"), { 38, 6 }, QStringLiteral("placa"), QStringLiteral("lblPlaca"),
                { 77, 6, 65, 0 } },
            { QStringLiteral("O.S."), { 53, 26 }, QStringLiteral("numped"), QStringLiteral("lblOS"),
                { 80, 25, 65, 0 } },
            { QStringLiteral("CLIENTE"), { 30, 47 }, QStringLiteral("cliente"), QStringLiteral("lblCliente"),
                { 77, 47, 257, 0 } },
            { QStringLiteral("MODELO"), { 160, 6 }, QStringLiteral("modelo"), QStringLiteral("lblModelo"),
                { 210, 6, 106, 0 } },
            { QStringLiteral("MARCA"), { 165, 26 }, QStringLiteral("marca"), QStringLiteral("lblMarca"),
                { 210, 26, 106, 0 } },
            { QStringLiteral("ANO"), { 340, 6 }, QStringLiteral("ano"), QStringLiteral("lblAno"), { 366, 6, 65, 0 } },
            { QStringLiteral("COR"), { 340, 26 }, QStringLiteral("cor"), QStringLiteral("lblCor"), { 366, 26, 65, 0 } },
        },
        Panel1);

    // The exit button sits at the right end of the header.
    btnSair->move(1098, 3);
}

void TfrmSolicitacao::createProductPanel()
{
    auto *Panel3 = new QFrame(Panel2);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedHeight(75);

    // The code starts at 0. The quantity starts at 1, and btnInserirClick puts both back to those
    // values after each insert.
    edtCodProd = numberField(QStringLiteral("edtCodProd"), QStringLiteral("0"), { 3, 19, 183, 27 }, Panel3);
    edtCodProd->setValue(0);
    caption(QStringLiteral("CÓDIGO PRODUTO/SERVIÇO:"), 3, 5, Panel3)->setBuddy(edtCodProd);
    // This format can show grouping and parentheses, which is why btnInserirClick reads the
    // field's number and never its text.
    edtQTDE = numberField(QStringLiteral("edtQTDE"), QStringLiteral(",0;(,0)"), { 193, 19, 99, 27 }, Panel3);
    edtQTDE->setValue(1);
    caption(QStringLiteral("QTDE:"), 194, 5, Panel3)->setBuddy(edtQTDE);

    btnInserir = new GlowButton(QStringLiteral("INSERIR"), QStringLiteral("btnInserir"), Panel3);
    btnInserir->setGeometry(299, 8, 103, 38);
    setImageIndex(btnInserir, ImageList::Insert);
    // No product is looked up before the code field first changes.
    btnInserir->setEnabled(false);

    // Both values are bound to the lookup's source, so they show the found product's description
    // and stock and follow every reopen or close of the lookup.
    caption(QStringLiteral("ITEM/SERVIÇO:"), 18, 46, Panel3, false)
        ->setBuddy(valuePlace(dscProcuraItens, QStringLiteral("descricao"), QStringLiteral("lblDescricao"),
            { 98, 46, 576, 0 }, Panel3, Qt::AlignLeft, true));
    caption(QStringLiteral("ESTOQUE:"), 43, 59, Panel3, false)
        ->setBuddy(valuePlace(
            dscProcuraItens, QStringLiteral("qtestoque"), QStringLiteral("lblEstoque"), { 98, 59, 86, 0 }, Panel3));

    // Panel3 is placed at the top of Panel2's layout with no margins or spacing, and the grid is
    // stacked beneath it.
    auto *layout = new QVBoxLayout(Panel2);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel3);
}

void TfrmSolicitacao::createList()
{
    const Qt::Alignment number = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment text = Qt::AlignLeft | Qt::AlignVCenter;
    // The grid reads qryLista through dscLista, and these field names match the columns
    // ListaProdutos selects.
    DBGrid1 = new DBGrid(dscLista,
        {
            { QStringLiteral("dtsolicitacao"), QStringLiteral("DATA"), 76 },
            { QStringLiteral("hrsolicitacao"), QStringLiteral("HORA"), 73 },
            { QStringLiteral("usuario"), QStringLiteral("SOLICITANTE"), 0, {}, text, 30 },
            { QStringLiteral("codprod"), QStringLiteral("CÓDIGO"), 73, {}, number },
            { QStringLiteral("descricao"), QStringLiteral("DESCRIÇÃO"), 324 },
            { QStringLiteral("und"), QStringLiteral("UND"), 0, {}, text, 5 },
            { QStringLiteral("qt"), QStringLiteral("QTDE."), 0, {}, number, 10 },
            // One character wide; the title sets the width.
            { QStringLiteral("status"), QStringLiteral("STATUS"), 0, {}, text, 7 },
            { QStringLiteral("usuarioApv"), QStringLiteral("APROVADO POR"), 133 },
            { QStringLiteral("dtApv"), QStringLiteral("DT.APROV"), 74 },
            { QStringLiteral("hrApv"), QStringLiteral("HR.APROV."), 76 },
        },
        QStringLiteral("DBGrid1"), Panel2);
    DBGrid1->setFont(tahoma(8));
    // Needs the layout that createProductPanel gave Panel2.
    Panel2->layout()->addWidget(DBGrid1);

    PopupMenu1 = new QMenu(DBGrid1);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    EXCLUIR1 = PopupMenu1->addAction(QStringLiteral("EXCLUIR"));
    EXCLUIR1->setObjectName(QStringLiteral("EXCLUIR1"));
    // The menu appears only on request, and its only action is EXCLUIR.
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area the requested position is in viewport coordinates, so it is mapped through
    // the viewport to place the popup under the pointer.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });
}

// Runs the base window's set-up before the first list load; a DatabaseError from ListaProdutos
// leaves this method unhandled here.
void TfrmSolicitacao::FormCreate()
{
    TfrmModelo::FormCreate();
    ListaProdutos();
}

// Rebuilds and reopens the list of this problem's requests. A DatabaseError is not caught here;
// each caller decides what to do with it.
void TfrmSolicitacao::ListaProdutos()
{
    // Closes and clears the query before the statement is rebuilt, so lines from an earlier load
    // are never appended to.
    qryLista.close();
    qryLista.clear();
    qryLista.add(QStringLiteral("select solicitacaoitens.codsolicitacao, solicitacaoitens.dtsolicitacao,"));
    qryLista.add(QStringLiteral(" solicitacaoitens.hrsolicitacao, solicitacaoitens.codusur, "));
    qryLista.add(QStringLiteral(" solicitacaoitens.usuario, solicitacaoitens.codprod, solicitacaoitens.qt,"));
    qryLista.add(
        QStringLiteral(" solicitacaoitens.status, solicitacaoitens.codusurApv, solicitacaoitens.usuarioApv, "));
    qryLista.add(QStringLiteral(" solicitacaoitens.dtApv, solicitacaoitens.hrApv, cadprod.descricao, "));
    qryLista.add(QStringLiteral("cadprod.und"));
    // This is an inner join on codprod, so a request whose product has no cadprod row does not
    // appear in the list.
    qryLista.add(QStringLiteral("FROM solicitacaoitens, cadprod"));
    qryLista.add(QStringLiteral("where solicitacaoitens.codprod = cadprod.codprod"));
    // The list is limited to the context's current problem.
    qryLista.add(QStringLiteral("and solicitacaoitens.codproblema=")
        + Query::digits(context.problem.fieldByName(QStringLiteral("codproblema"))));
    // Sorted by descending key, so the newest request is at the top.
    qryLista.add(QStringLiteral("order by  solicitacaoitens.codsolicitacao desc"));
    qryLista.open();
}

// The lookup is closed and cleared before the text is tested, so every outcome starts from a
// closed query.
void TfrmSolicitacao::edtCodProdChange()
{
    qryProcuraItens.close();
    qryProcuraItens.clear();
    // A text that is no code finds no product: the lookup stays closed, and
    // with it the description, the stock and INSERIR.
    if (!isProductCode(edtCodProd->text()))
        return;
    // For example, the text "12" produces select * from cadprod where codprod= followed by the
    // digits of "12".
    qryProcuraItens.add(QStringLiteral("select * from cadprod where codprod=") + Query::digits(edtCodProd->text()));
    try {
        qryProcuraItens.open();
    } catch (const DatabaseError &) {
        // The lookup only informs while a code is typed: a product that cannot
        // be read counts as none found, without interrupting the typing.
    }
}

void TfrmSolicitacao::dscProcuraItensDataChange()
{
    // INSERIR is enabled only while the lookup holds at least one row; this runs on every data
    // change of dscProcuraItens, including its closing.
    btnInserir->setEnabled(qryProcuraItens.recordCount() > 0);
}

bool TfrmSolicitacao::edtCodProdKeyDown(QKeyEvent *Key)
{
    // Enter opens the search only while no product is found; when a product is found, or for any
    // other key, nothing happens here.
    if (!isEnterKey(Key) || qryProcuraItens.recordCount() > 0)
        return false;
    try {
        // The search window is owned by this window and is made with the same context.
        auto *search = new TfrmProcProd(context, this);
        // Connected before the window is opened, so a pick made while it is shown reaches this
        // window.
        connect(search, &TfrmProcProd::picked, this, &TfrmSolicitacao::takePickedCode);
        openModal(frmProcProd, search);
    } catch (const DatabaseError &) {
        // The search is a help for finding a code; when it fails, the code
        // field simply keeps what was typed.
    }
    // Returns false in every case, unlike DBGrid1KeyDown, which returns true for Delete.
    return false;
}

void TfrmSolicitacao::takePickedCode(const QString &code)
{
    // If the picked code equals the current text, setText emits no textChanged; the explicit call
    // below still looks it up. If the text does change, the lookup runs twice.
    edtCodProd->setText(code);
    edtCodProdChange();
}

bool TfrmSolicitacao::edtQTDEKeyDown(QKeyEvent *Key)
{
    // Enter in the quantity field inserts only when INSERIR is enabled, that is, while a product
    // is found.
    if (isEnterKey(Key) && btnInserir->isEnabled())
        btnInserir->click();
    return false;
}

void TfrmSolicitacao::edtQTDEExit()
{
    // Whenever the quantity field is left, the focus goes back to the code field for the next
    // request.
    edtCodProd->setFocus();
}

void TfrmSolicitacao::btnInserirClick()
{
    // The statement needs a plain number; the field may show grouping or
    // parentheses, so its value is read, never its text. A quantity is a
    // whole number above zero.
    const std::optional<qint64> quantity = edtQTDE->number();
    // A field with no number, or a value such as 0 or -2, gets the warning and writes nothing.
    if (!quantity || *quantity <= 0) {
        Messages::warning(QStringLiteral("Quantidade inválida. Informe a quantidade em números inteiros."));
        return;
    }

    // Read once, so that the insert and its read-back check use the same problem.
    const QString problem = context.problem.fieldByName(QStringLiteral("codproblema"));
    // Holds 0 until the insert sets it from lastInsertId.
    qint64 request = 0;
    // The key the server gave this insert, on a row of this user, bay and
    // problem: no other insert has both.
    const auto requestWritten = [&] {
        // Looks for the row with this key that also carries this user's code, bay and problem.
        qryEu.close();
        qryEu.clear();
        qryEu.add(QStringLiteral("select codsolicitacao from solicitacaoitens where codsolicitacao=")
            + Query::digits(QString::number(request)));
        qryEu.add(QStringLiteral(" and codusur=") + Query::raw(loginState.CODUSUARIO));
        qryEu.add(QStringLiteral(" and codbox=") + Query::raw(loginState.CODBOX));
        qryEu.add(QStringLiteral(" and codproblema=") + Query::raw(problem));
        qryEu.open();
        return qryEu.recordCount() > 0;
    };
    // Both lambdas capture by reference, so the check sees the request key that the insert stores.
    runTransaction(context.connection, requestWritten, [&] {
        qryEu.close();
        qryEu.clear();
        qryEu.add(QStringLiteral("INSERT INTO solicitacaoitens set"));
        qryEu.add(QStringLiteral("dtsolicitacao=current_date"));
        qryEu.add(QStringLiteral(", hrsolicitacao=current_time"));
        qryEu.add(QStringLiteral(", codusur=") + Query::raw(loginState.CODUSUARIO));
        qryEu.add(QStringLiteral(", usuario=") + qryEu.quoted(loginState.USUARIO));
        qryEu.add(QStringLiteral(", codprod=") + Query::digits(edtCodProd->text()));
        qryEu.add(QStringLiteral(", qt=") + Query::digits(QString::number(*quantity)));
        // The price written is the looked-up row's punit at the moment of insertion.
        qryEu.add(QStringLiteral(", ptabela=") + Query::decimal(qryProcuraItens.fieldByName(QStringLiteral("punit"))));
        qryEu.add(QStringLiteral(", status='P'"));
        qryEu.add(QStringLiteral(", numped=") + Query::digits(context.order.fieldByName(QStringLiteral("numped"))));
        qryEu.add(QStringLiteral(", codproblema=") + Query::raw(problem));
        qryEu.add(QStringLiteral(", codbox=") + Query::raw(loginState.CODBOX));
        qryEu.execute();
        // The key the server generated for the new row, which the check then looks for.
        request = qryEu.lastInsertId();
    });

    // The request is written: the fields are ready for the next one, and a
    // list that cannot be read now is read again once the connection is back.
    edtCodProd->setText(QStringLiteral("0"));
    // The code's text change reruns the lookup, this time for code 0.
    edtQTDE->setValue(1);
    reloadList();
}

void TfrmSolicitacao::EXCLUIR1Click()
{
    // The status as the list last read it: the stock counter decides on the
    // rows, and only a request still pending may be withdrawn.
    if (qryLista.fieldByName(QStringLiteral("status")) != QLatin1String("P")) {
        Messages::warning(QStringLiteral("Este item não está mais pendente de aprovação"));
        return;
    }
    // The key of the list's current row, which both the read-back check and the DELETE use.
    const QString request = qryLista.fieldByName(QStringLiteral("codsolicitacao"));
    // The withdrawal counts as written once no row with this key remains.
    const auto withdrawalWritten = [&] {
        qryEu.close();
        qryEu.clear();
        qryEu.add(
            QStringLiteral("select codsolicitacao from solicitacaoitens where codsolicitacao=") + Query::raw(request));
        qryEu.open();
        return qryEu.recordCount() == 0;
    };
    runTransaction(context.connection, withdrawalWritten, [&] {
        qryEu.close();
        qryEu.clear();
        // Deletes by key alone; the pending test above is the only condition applied.
        qryEu.add(QStringLiteral("DELETE FROM solicitacaoitens WHERE codsolicitacao=") + Query::raw(request));
        qryEu.execute();
    });
    reloadList();
}

void TfrmSolicitacao::reloadList()
{
    // Stopped first, so that a retry left over from an earlier failure never runs next to this
    // read.
    listReload.stop();
    // When refreshList reports false, the timer is started and ListaProdutos is tried every 3000
    // ms until it succeeds.
    if (!Application::refreshList([this] { ListaProdutos(); }))
        listReload.start();
}

bool TfrmSolicitacao::DBGrid1KeyDown(QKeyEvent *Key)
{
    if (Key->key() != Qt::Key_Delete)
        return false;
    // The Delete key runs the same withdrawal as the menu action and returns true.
    EXCLUIR1Click();
    return true;
}

void TfrmSolicitacao::DBGrid1DrawColumnCell(CellStyle &style, int row, const GridColumn &)
{
    // A selected cell gets bold black text, but the status colours below replace the text colour
    // with white for P, A and R.
    if (style.selected) {
        style.font.setBold(true);
        style.text = Qt::black;
    }
    // Every column of a row gets the same colours, because only the status is read. For example, a
    // selected pending row is drawn bold, white on red.
    const QString status = DBGrid1->queryModel().fieldText(row, QStringLiteral("status"));
    if (status == QLatin1String("P")) {
        style.background = QColor(255, 0, 0);
        style.text = Qt::white;
    } else if (status == QLatin1String("A")) {
        style.background = QColor(0, 128, 0);
        style.text = Qt::white;
    } else if (status == QLatin1String("R")) {
        style.background = Qt::black;
        style.text = Qt::white;
    }
}

void TfrmSolicitacao::btnSairClick()
{
    close();
}
