/*
 * The main service board window. It builds the header, the order grid and the problem panels, and
 * refreshes the order query on demand and on a 30-second timer, picking orders through their
 * unfinished problemaitens rows. The problem query follows the current order through dscOS change
 * signals, and a double-click on a problem opens the job window once the problem is confirmed
 * still unfinished. Two more timers drive the analogue clock and the blinking bay and specialty
 * names. The logoff button reopens the login dialog, which reports back through signals, and
 * closing the board terminates the application.
 */
#include "board/UPrincipal.h"
#include "ui/Fonts.h"

#include "board/BoardPictures.h"
#include "board/ConnectionSetup.h"
#include "data/FieldText.h"
#include "job/UMenu.h"
#include "login/LoginState.h"
#include "login/frmLogin.h"
#include "ui/AnalogClock.h"
#include "ui/Application.h"
#include "ui/CharCase.h"
#include "ui/ClockPane.h"
#include "ui/DBGrid.h"
#include "ui/GlowButton.h"
#include "ui/Handler.h"
#include "ui/KeyPreview.h"
#include "ui/Memo.h"
#include "ui/Messages.h"
#include "ui/ModalOpener.h"
#include "ui/PanelGrid.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QVBoxLayout>

namespace
{

// Designed client width; the three large buttons keep their distance to the
// right edge when the window grows.
constexpr int designWidth = 921;

// Shared by the order-count text, the bay and specialty names, and the background of the problem
// title bar.
const QColor navy(0, 0, 128);

// Creates a label under `parent` at a fixed position and sizes it to its caption with adjustSize,
// so callers only set fonts or widths afterwards.
QLabel *label(const QString &caption, const QString &name, QWidget *parent, const QPoint &place)
{
    auto *created = new QLabel(caption, parent);
    created->setObjectName(name);
    created->move(place);
    created->adjustSize();
    return created;
}

// The order numbers (digits only) of every row of the query, in the order
// the server returned them, separated by commas, none after the last.
QString orderNumbers(Query &query)
{
    // An empty query gives an empty string, which callers read as "no order to restrict to".
    QString numbers;
    if (query.recordCount() <= 0)
        return numbers;
    query.first();
    while (!query.eof()) {
        numbers += Query::digits(query.fieldByName(QStringLiteral("numped")));
        // The comma is added only while the current record is not the last, so no comma trails.
        // For example, three rows holding 12, 15 and 20 give "12,15,20".
        if (query.recNo() != query.recordCount())
            numbers += QLatin1Char(',');
        query.next();
    }
    return numbers;
}

} // namespace

TfrmPincipal::TfrmPincipal(const ConnectionSettings &settings, QWidget *parent)
    : QMainWindow(parent)
    , UniConnection1(settings, this)
    , QueryLogin(UniConnection1, QStringLiteral("QueryLogin"), this)
    , qryOS(UniConnection1, QStringLiteral("qryOS"), this)
    , dscOS(qryOS, QStringLiteral("dscOS"), this)
    , qryDefeito(UniConnection1, QStringLiteral("qryDefeito"), this)
    , dscDefeito(qryDefeito, QStringLiteral("dscDefeito"), this)
    , qryEu(UniConnection1, QStringLiteral("qryEu"), this)
    , qryEmpresa(UniConnection1, QStringLiteral("qryEmpresa"), this)
{
    // Publishes this window through the global frmPincipal; the destructor clears it only while it
    // still points here.
    frmPincipal = this;
    setObjectName(QStringLiteral("frmPincipal"));
    setWindowTitle(QStringLiteral("Mecavant"));
    setFont(tahomaPixels(11));
    // The designed size is centred on the primary screen's available area when a screen is
    // present; otherwise the window keeps its default position.
    resize(designWidth, 595);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    UniConnection1.setObjectName(QStringLiteral("UniConnection1"));
    // Both connection hooks are attached before anything opens a query: the first reads the server
    // settings, the second upkeeps the schema.
    UniConnection1.setBeforeConnect([this] { UniConnection1BeforeConnect(); });
    UniConnection1.setAfterConnect([this] { UniConnection1AfterConnect(); });
    qryOS.setDeclaredFields({ QStringLiteral("codcli"), QStringLiteral("cliente"), QStringLiteral("numped"),
        QStringLiteral("dtprevisao"), QStringLiteral("status"), QStringLiteral("funcfechaos"),
        QStringLiteral("dtfatura"), QStringLiteral("funcreabreos"), QStringLiteral("osgarantia"),
        QStringLiteral("obsinterna"), QStringLiteral("marca"), QStringLiteral("modelo"),
        QStringLiteral("usuarioaguardaretirada"), QStringLiteral("codusuarioaguadaretirarada"), QStringLiteral("placa"),
        QStringLiteral("dtpedido"), QStringLiteral("tipopedido"), QStringLiteral("cor"), QStringLiteral("ano") });
    // Only the SQL text is set here; qryEmpresa is passed on through windowContext and is not
    // opened in this window.
    qryEmpresa.add(QStringLiteral("select * from cadempresa"));

    setCentralWidget(new QWidget(this));
    auto *layout = new QVBoxLayout(centralWidget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    createHeader();
    createOrderGrid();
    createProblemGrid();
    layout->addWidget(Panel1);
    // The header and the problem panel have fixed heights (103 and 222), so the order grid, with
    // stretch 1, takes all remaining height.
    layout->addWidget(Panel2, 1);
    layout->addWidget(Panel4);

    connect(&dscOS, &DataSource::dataChange, this, [this](DataSource::Change change) {
        // The problem list follows an order the list shows: it is rebuilt as
        // the list opens and moves, and left as it is while the list closes.
        if (change != DataSource::Change::Closed)
            Application::runHandled([this] { dscOSDataChange(); });
        // The count always tells what the grid holds, also after a refresh failed.
        if (change != DataSource::Change::Moved)
            showOrderCount();
    });
    // Every key pressed in the board goes first to FormKeyDown, which postpones the automatic
    // refresh and maps Escape to the exit button.
    new KeyPreview(this, [this](QKeyEvent *event) { return FormKeyDown(event); });

    tmBuscaServicos.setObjectName(QStringLiteral("tmBuscaServicos"));
    // Refreshes the order list every 30 seconds.
    tmBuscaServicos.setInterval(30000);
    connect(&tmBuscaServicos, &QTimer::timeout, this, handler(this, &TfrmPincipal::tmBuscaServicosTimer));
    Timer2.setObjectName(QStringLiteral("Timer2"));
    // The clock is set once a second and the blinking names toggle every half second.
    Timer2.setInterval(1000);
    connect(&Timer2, &QTimer::timeout, this, &TfrmPincipal::Timer2Timer);
    Timer3.setObjectName(QStringLiteral("Timer3"));
    Timer3.setInterval(500);
    connect(&Timer3, &QTimer::timeout, this, &TfrmPincipal::Timer3Timer);
    tmBuscaServicos.start();
    Timer2.start();
    Timer3.start();

    // Runs the first refresh under the application's handler, so a failure while building the
    // board is reported rather than propagated out of the constructor.
    Application::runHandled([this] { FormCreate(); });
}

TfrmPincipal::~TfrmPincipal()
{
    if (frmPincipal == this)
        frmPincipal = nullptr;
}

WindowContext TfrmPincipal::windowContext()
{
    // Bundles the connection, the order and problem queries with their sources, and the company
    // query for the job window, which works on the board's own data.
    return { UniConnection1, qryOS, dscOS, qryDefeito, dscDefeito, qryEmpresa };
}

TLogin *TfrmPincipal::newLoginDialog()
{
    // The dialog gets the login query and Edit1Change as its refresh, so it can refresh the board
    // with the session it is logging in.
    auto *dialog = new TLogin({ UniConnection1, QueryLogin, [this] { Edit1Change(); } }, this);
    connect(dialog, &TLogin::bayIdentified, this, [this](const QString &bay, const QString &specialty) {
        lblBox->setText(bay);
        lblEspecialidade->setText(specialty);
    });
    connect(dialog, &TLogin::loggedIn, this, [this](const QString &login) {
        // The logoff button shows, as tooltip and as accessible name, the same text, such as
        // "Logoff de: " followed by the login name.
        const QString logoff = QStringLiteral("Logoff de: ") + login;
        btnLogoff->setText(logoff);
        btnLogoff->setToolTip(logoff);
        btnLogoff->setAccessibleName(logoff);
    });
    // A request to end closes the board, and closeEvent then terminates the application.
    connect(dialog, &TLogin::endRequested, this, &QWidget::close);
    return dialog;
}

TfrmMenu *TfrmPincipal::newJobWindow()
{
    auto *job = new TfrmMenu(windowContext(), this);
    // The refresh timer, stopped while the job window is open, starts again when the job window
    // signals that it is leaving.
    connect(job, &TfrmMenu::leaving, &tmBuscaServicos, qOverload<>(&QTimer::start));
    return job;
}

void TfrmPincipal::createHeader()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(103);
    // The filter lets eventFilter reposition the right-anchored buttons whenever the header is
    // resized by the layout.
    Panel1->installEventFilter(this);

    Label17 = label(QStringLiteral("Label16"), QStringLiteral("Label17"), Panel1, { 5, 2 });
    Label16 = label(QStringLiteral("Label16"), QStringLiteral("Label16"), Panel1, { 6, 16 });
    for (QLabel *status : { Label17, Label16 })
        status->setFixedWidth(268);
    // The navy palette is copied from Label17 and reused for the bay and specialty names.
    QPalette navyText = Label17->palette();
    navyText.setColor(QPalette::WindowText, navy);
    Label17->setPalette(navyText);

    RzClockStatus1 = new ClockPane(QStringLiteral("RzClockStatus1"), Panel1);
    RzClockStatus1->setGeometry(5, 31, 116, 20);

    Label14 = label(QStringLiteral("DIGITE A PLACA, CLIENTE, MARCA, MODELO, CHASSI:"), QStringLiteral("Label14"),
        Panel1, { 6, 59 });
    Label14->setFont(tahomaPixels(11, true));
    // The search caption and its edit stay hidden; a text change in the edit still runs a full
    // refresh.
    Label14->hide();
    Edit1 = new QLineEdit(Panel1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(6, 73, 364, 21);
    setCharCase(Edit1, CharCase::Upper);
    Edit1->hide();
    Label14->setBuddy(Edit1);
    connect(Edit1, &QLineEdit::textChanged, this, handler(this, &TfrmPincipal::Edit1Change));

    cxClock1 = new AnalogClock(QStringLiteral("cxClock1"), Panel1);
    cxClock1->setAccessibleName(QStringLiteral("Relógio"));
    cxClock1->setGeometry(275, 0, 100, 100);
    // Pressing the clock starts dragging it; entering it shrinks it to 95 pixels and leaving
    // restores 100.
    connect(cxClock1, &AnalogClock::mouseDown, this, &TfrmPincipal::cxClock1MouseDown);
    connect(cxClock1, &AnalogClock::mouseEnter, this, &TfrmPincipal::cxClock1MouseEnter);
    connect(cxClock1, &AnalogClock::mouseLeave, this, &TfrmPincipal::cxClock1MouseLeave);

    Label1 = label(QStringLiteral("BOX ATUAL:"), QStringLiteral("Label1"), Panel1, { 558, 3 });
    Label2 = label(QStringLiteral("ESPECIALIDADE:"), QStringLiteral("Label2"), Panel1, { 533, 16 });
    lblBox = label(QStringLiteral("Label16"), QStringLiteral("lblBox"), Panel1, { 629, 3 });
    lblEspecialidade = label(QStringLiteral("Label16"), QStringLiteral("lblEspecialidade"), Panel1, { 629, 16 });
    for (QLabel *caption : { Label1, Label2 })
        caption->setFont(tahomaPixels(11, true));
    for (QLabel *name : { lblBox, lblEspecialidade })
        name->setPalette(navyText);

    btnAtualizar = new GlowButton(QStringLiteral("ATUALIZAR"), QStringLiteral("btnAtualizar"), Panel1);
    btnLogoff = new GlowButton(QStringLiteral("LOGOFF"), QStringLiteral("btnLogoff"), Panel1);
    btnSair = new GlowButton(QStringLiteral("SAIR[ESC]"), QStringLiteral("btnSair"), Panel1);
    btnAtualizar->setPictures(boardPicture(BoardPicture::Refresh, false), boardPicture(BoardPicture::Refresh, true));
    btnLogoff->setPictures(boardPicture(BoardPicture::Logoff, false), boardPicture(BoardPicture::Logoff, true));
    btnSair->setPictures(boardPicture(BoardPicture::Exit, false), boardPicture(BoardPicture::Exit, true));
    connect(btnAtualizar, &GlowButton::clicked, this, handler(this, &TfrmPincipal::btnAtualizarClick));
    connect(btnLogoff, &GlowButton::clicked, this, handler(this, &TfrmPincipal::btnLogoffClick));
    connect(btnSair, &GlowButton::clicked, this, handler(this, &TfrmPincipal::btnSairClick));
    // The header is given the design width before the first placement, so the shift starts at zero
    // before the layout has sized it.
    Panel1->resize(designWidth, 103);
    placeRightAnchored();
}

void TfrmPincipal::createOrderGrid()
{
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    DBGrid1 = new DBGrid(dscOS,
        {
            { QStringLiteral("dtpedido"), QStringLiteral("DATA"), 78, {}, left, 0 },
            { QStringLiteral("numped"), QStringLiteral("\"OS\""), 78, {}, left, 0 },
            { QStringLiteral("placa"), QStringLiteral("PLACA"), 84, {}, left, 0 },
            { QStringLiteral("marca"), QStringLiteral("MARCA"), 111, {}, left, 0 },
            { QStringLiteral("modelo"), QStringLiteral("MODELO"), 132, {}, left, 0 },
            { QStringLiteral("ano"), QStringLiteral("ANO"), 0, {}, left, 10 },
            { QStringLiteral("cor"), QStringLiteral("COR"), 93, {}, left, 0 },
            { QStringLiteral("status"), QStringLiteral("STATUS"), 48, {}, Qt::AlignCenter, 0 },
            { QStringLiteral("dtprevisao"), QStringLiteral("ENTREGA"), 82, {}, left, 0 },
            { QStringLiteral("codcli"), QStringLiteral("CÓDIGO"), 55, {}, left, 0 },
            { QStringLiteral("cliente"), QStringLiteral("CLIENTE"), 286, {}, left, 0 },
            { QStringLiteral("funcfechaos"), QStringLiteral("Fechamento"), 336, {}, left, 0 },
            { QStringLiteral("funcreabreos"), QStringLiteral("Reabertura"), 341, {}, left, 0 },
            { QStringLiteral("usuarioaguardaretirada"), QStringLiteral("Colocado em Retirada por:"), 0, {}, left, 20 },
        },
        QStringLiteral("DBGrid1"), Panel2);
    // Column index 2 gets a light-green background of its own.
    DBGrid1->setColumnColor(2, QColor(232, 255, 232));
    DBGrid1->setDrawColumnCell(
        [this](CellStyle &style, int row, const GridColumn &column) { DBGrid1DrawColumnCell(style, row, column); });
    auto *layout = new QVBoxLayout(Panel2);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGrid1);
}

void TfrmPincipal::createProblemGrid()
{
    Panel4 = new QWidget(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedHeight(222);

    Panel3 = new QLabel(QStringLiteral("DESCRIÇÃO DOS PROBLEMAS"), Panel4);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedHeight(22);
    Panel3->setAlignment(Qt::AlignCenter);
    Panel3->setAutoFillBackground(true);
    QPalette titleColours = Panel3->palette();
    titleColours.setColor(QPalette::Window, navy);
    titleColours.setColor(QPalette::WindowText, Qt::white);
    Panel3->setPalette(titleColours);

    DBCtrlGrid2 = new PanelGrid(
        dscDefeito, QStringLiteral("descricao"), QStringLiteral("DBCtrlGrid2"), QStringLiteral("RzDBMemo1"), Panel4);
    DBCtrlGrid2->setAccessibleName(Panel3->text());
    DBCtrlGrid2->setRowCount(5);
    // The memos get the palette's tooltip base colour and yellow as their two colours.
    DBCtrlGrid2->setMemoColors(palette().color(QPalette::ToolTipBase), Qt::yellow);
    DBCtrlGrid2->setMemoFont(tahomaPixels(12));
    // A double-click on a problem panel runs DBCtrlGrid2DblClick, which checks the problem before
    // it opens the job window.
    connect(DBCtrlGrid2, &PanelGrid::dblClick, this, handler(this, &TfrmPincipal::DBCtrlGrid2DblClick));

    auto *layout = new QVBoxLayout(Panel4);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel3);
    layout->addWidget(DBCtrlGrid2, 1);
}

// The bold captions take their size when the board is first shown: the board
// is built before the login dialog, which shows no bold text of that size, and
// measuring a text loads its font.
void TfrmPincipal::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (boldCaptionsPlaced_)
        return;
    boldCaptionsPlaced_ = true;
    // The hidden search caption is measured here too, so it has its bold size if it is ever shown.
    Label14->adjustSize();
    // Where the bold font is wider than the designed one, a caption keeps
    // its end before the name it labels.
    for (QLabel *caption : { Label1, Label2 }) {
        caption->adjustSize();
        // Example: lblBox at x 629 and a bold caption of width 75 gives 629 - 4 - 75 = 550, so the
        // caption moves left from 558 to 550. A width of 60 gives 565, so it stays at 558.
        caption->move(qMin(caption->x(), lblBox->x() - 4 - caption->width()), caption->y());
    }
}

void TfrmPincipal::placeRightAnchored()
{
    // The shift is the header's growth beyond the design width of 921. Example: a header 1100 wide
    // shifts every button by 179, so the refresh button sits at x 789.
    const int shift = Panel1->width() - designWidth;
    btnAtualizar->setGeometry(610 + shift, 3, 100, 96);
    btnLogoff->setGeometry(711 + shift, 3, 100, 96);
    btnSair->setGeometry(811 + shift, 3, 106, 96);
    for (QLabel *name : { lblBox, lblEspecialidade })
        name->resize(qMax(0, btnAtualizar->x() - name->x() - 4), name->height());
}

bool TfrmPincipal::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Panel1 && event->type() == QEvent::Resize)
        placeRightAnchored();
    // The event always continues to the base filter, so the resize itself still takes place.
    return QMainWindow::eventFilter(watched, event);
}

void TfrmPincipal::FormCreate()
{
    Edit1Change();
}

void TfrmPincipal::Edit1Change()
{
    // The timer stops first, so no tick can arrive during the queries. Without a positive numeric
    // CODUSUARIO the early return leaves it stopped, and nothing is queried.
    tmBuscaServicos.stop();
    bool valid = false;
    const int userCode = loginState.CODUSUARIO.toInt(&valid);
    QString PodeUsar;
    QString CodigoDoBozUsando;
    if (!valid || userCode <= 0)
        return;
    // A refresh that fails leaves the timer running, so that an unattended
    // bay tries again (reconnecting) at the next tick.
    const auto nextSearch = qScopeGuard([this] { tmBuscaServicos.start(); });

    qryEu.close();
    qryEu.clear();
    // First choice: orders that have an unfinished problemaitens row and a status other than O, P
    // or R.
    qryEu.add(QStringLiteral("select problemaitens.codbox,problemaitens.codproblema,problemaitens.numped"));
    qryEu.add(QStringLiteral("   from problemaitens,pedido"));
    qryEu.add(QStringLiteral(" where problemaitens.dtfim is null"));
    qryEu.add(QStringLiteral(" and problemaitens.numped=pedido.numped "));
    qryEu.add(QStringLiteral(" and pedido.status<>'O'"));
    qryEu.add(QStringLiteral(" and pedido.status<>'P'"));
    qryEu.add(QStringLiteral(" and pedido.status<>'R'"));
    qryEu.open();
    if (qryEu.recordCount() > 0)
        PodeUsar = orderNumbers(qryEu);

    // Second choice, used only when the first finds no row: unfinished rows with no codbox, whose
    // order has no started unfinished row and a status other than O or P.
    if (qryEu.recordCount() == 0) {
        qryEu.close();
        qryEu.clear();
        qryEu.add(QStringLiteral("select codbox,codproblema,numped from problemaitens"));
        qryEu.add(QStringLiteral("where problemaitens.dtfim is null"));
        qryEu.add(QStringLiteral("and (problemaitens.codbox=0 or problemaitens.codbox is null)"));
        qryEu.add(QStringLiteral("and numped not in "));
        qryEu.add(QStringLiteral("(select numped from problemaitens where dtfim is null  and dtinicio is not null)"));
        qryEu.add(QStringLiteral("and problemaitens.numped not in "));
        qryEu.add(QStringLiteral("(select numped from pedido where status='O' or status='P')"));
        qryEu.open();
    }
    // When the first query had rows, qryEu still holds them here, so this list equals PodeUsar.
    CodigoDoBozUsando = orderNumbers(qryEu);

    qryOS.close();
    qryOS.clear();
    qryOS.add(QStringLiteral("select cadcliente.codcli,cadcliente.cliente,pedido.numped,pedido.dtpedido,"));
    qryOS.add(QStringLiteral("pedido.funcfechaos,pedido.dtfatura,pedido.funcreabreos, pedido.tipopedido,  "));
    qryOS.add(QStringLiteral("pedido.usuarioaguardaretirada,pedido.codusuarioaguadaretirarada,"));
    qryOS.add(QStringLiteral("pedido.status,pedido.dtprevisao,pedido.osgarantia,pedido.obsinterna"));
    qryOS.add(QStringLiteral(",pedido.marca,pedido.modelo,pedido.placa,pedido.cor,pedido.ano "));
    qryOS.add(QStringLiteral(" from problemaitens,cadcliente,pedido    "));
    qryOS.add(QStringLiteral(" left join pedidoitens on pedidoitens.numped=pedido.numped"));
    qryOS.add(QStringLiteral(" where cadcliente.codcli=pedido.codcli "));
    qryOS.add(QStringLiteral(" and problemaitens.numped=pedido.numped"));
    qryOS.add(QStringLiteral(" and pedido.tipoos='S'"));
    qryOS.add(QStringLiteral(" and pedido.dtfatura is null"));
    qryOS.add(QStringLiteral(" and pedido.status is not null "));
    qryOS.add(QStringLiteral(" and problemaitens.dtfim is null"));
    qryOS.add(QStringLiteral(" and pedido.status<>'O'"));
    qryOS.add(QStringLiteral(" and pedido.status<>'R'"));
    qryOS.add(QStringLiteral(" and pedido.status<>'P'"));
    qryOS.add(QStringLiteral(" and pedido.tipopedido<>'O'"));
    // PodeUsar takes precedence over CodigoDoBozUsando. When both are empty, the order list is
    // left unrestricted by number.
    if (!PodeUsar.isEmpty())
        qryOS.add(QStringLiteral("and pedido.numped in  (") + PodeUsar + QLatin1Char(')'));
    else if (!CodigoDoBozUsando.isEmpty())
        qryOS.add(QStringLiteral("and pedido.numped in  (") + CodigoDoBozUsando + QLatin1Char(')'));
    // The order table in the schema's own case: servers with case-sensitive
    // table names (Linux) refuse "PEDIDO.NUMPED".
    qryOS.add(QStringLiteral(" GROUP BY pedido.numped "));
    qryOS.add(QStringLiteral(" order by pedido.Sequencia,pedido.numped"));
    qryOS.open();

    const QDateTime now = QDateTime::currentDateTime();
    // Stamps the time of the last refresh. It is reached only after the order query has been
    // opened.
    Label16->setText(QStringLiteral("ÚLTIMA PESQUISA EM ") + shortDateText(now.date()) + QLatin1Char(' ')
        + longTimeText(now.time()));
}

void TfrmPincipal::showOrderCount()
{
    // The count is padded to at least two digits: 7 shows as "QUANTIDADE 07" and 123 as
    // "QUANTIDADE 123".
    Label17->setText(
        QStringLiteral("QUANTIDADE ") + QStringLiteral("%1").arg(qryOS.recordCount(), 2, 10, QLatin1Char('0')));
}

void TfrmPincipal::dscOSDataChange()
{
    // The problem query is closed and cleared before the count check, so an empty order list
    // leaves the problem panels empty.
    qryDefeito.close();
    qryDefeito.clear();
    if (qryOS.recordCount() <= 0)
        return;
    qryDefeito.add(QStringLiteral("select * from problemaitens "));
    // Only the digits of the current order's numped go into the SQL, as in orderNumbers.
    qryDefeito.add(QStringLiteral(" where numped=") + Query::digits(qryOS.fieldByName(QStringLiteral("numped"))));
    qryDefeito.add(QStringLiteral(" and problemaitens.dtfim is null"));
    qryDefeito.open();
}

void TfrmPincipal::DBCtrlGrid2DblClick()
{
    // With no problem shown there is nothing to open, so the mechanic gets a warning and nothing
    // else happens.
    if (qryDefeito.recordCount() == 0) {
        Messages::warning(QStringLiteral("Não registros de defeitos"));
        return;
    }
    qryEu.close();
    qryEu.clear();
    qryEu.add(QStringLiteral("select * from problemaitens"));
    qryEu.add(QStringLiteral("where dtfim is null"));
    // Rechecks on the server whether the double-clicked codproblema still has an unfinished row.
    // The board's copy may be up to 30 seconds old.
    qryEu.add(QStringLiteral("and codproblema=") + Query::raw(qryDefeito.fieldByName(QStringLiteral("codproblema"))));
    qryEu.open();
    if (qryEu.recordCount() <= 0) {
        Messages::warning(QStringLiteral("Este serviço já está sendo executado"));
        // When no unfinished row is left, the board is refreshed, so the problem that is gone
        // disappears from the list.
        Edit1Change();
        return;
    }
    // The job window opens modally through frmMenu, with a step that stops the refresh timer;
    // newJobWindow restarts it when the job window leaves.
    openModal(frmMenu, newJobWindow(), [this] { tmBuscaServicos.stop(); });
}

void TfrmPincipal::DBGrid1DrawColumnCell(CellStyle &style, int, const GridColumn &)
{
    // The cells of the selected row are drawn bold; the row and column arguments are not used.
    if (style.selected)
        style.font.setBold(true);
}

void TfrmPincipal::btnAtualizarClick()
{
    Edit1Change();
}

void TfrmPincipal::btnLogoffClick()
{
    // The login query is closed and emptied before a new login dialog receives it.
    QueryLogin.close();
    QueryLogin.clear();
    openModal(Login, newLoginDialog());
}

void TfrmPincipal::btnSairClick()
{
    // The board closes, and so ends the program, only when the user confirms.
    if (Messages::question(QStringLiteral("Deseja fechar o aplicativo?")))
        close();
}

void TfrmPincipal::tmBuscaServicosTimer()
{
    Edit1Change();
}

void TfrmPincipal::Timer2Timer()
{
    cxClock1->setTime(QDateTime::currentDateTime());
}

void TfrmPincipal::Timer3Timer()
{
    // The bay name flips its visibility, and the specialty name copies the result, so both show
    // and hide together.
    lblBox->setVisible(lblBox->isHidden());
    lblEspecialidade->setVisible(!lblBox->isHidden());
}

bool TfrmPincipal::FormKeyDown(QKeyEvent *event)
{
    // Restarting on every key postpones the next automatic refresh by a full 30 seconds while
    // someone types.
    tmBuscaServicos.stop();
    tmBuscaServicos.start();
    if (event->key() == Qt::Key_Escape && btnSair->isEnabled())
        btnSair->click();
    // Returns false for every key, Escape included.
    return false;
}

void TfrmPincipal::cxClock1MouseDown()
{
    cxClock1->beginDrag();
}

void TfrmPincipal::cxClock1MouseEnter()
{
    cxClock1->resize(95, 95);
}

void TfrmPincipal::cxClock1MouseLeave()
{
    cxClock1->resize(100, 100);
}

void TfrmPincipal::UniConnection1BeforeConnect()
{
    // The server settings come from SYS.TXT, looked up in the application directory or at the
    // fallback path. Without the file the program warns and terminates rather than connecting.
    if (!readServerFromSysTxt(UniConnection1, QCoreApplication::applicationDirPath(), fallbackSysTxtPath())) {
        Messages::warning(QStringLiteral("Arquivo SYS.TXT não encontrado"), QStringLiteral("Atenção"));
        Application::terminate();
    }
}

void TfrmPincipal::UniConnection1AfterConnect()
{
    // Runs schema upkeep through qryEu after each connection, before the board queries anything.
    upkeepSchema(qryEu);
}

void TfrmPincipal::closeEvent(QCloseEvent *event)
{
    event->accept();
    // The event is accepted and the whole application terminated, so no other window outlives the
    // board.
    Application::terminate();
}
