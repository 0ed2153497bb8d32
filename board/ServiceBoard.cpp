/*
 * Builds the service board window. It holds a header with the status texts, a clock, the bay and
 * specialty names and three large buttons; a grid of open orders over model_.orders(); and problem
 * panels over model_.problems(). BoardModel holds the data and the rules: the window passes it
 * button clicks, keys, grid moves and panel activations, and shows what its signals report. A
 * login goes through a LoginDialog, whose callbacks give the model its session and refresh the
 * list. Two timers of the window's own drive the clock each second and the blink of the bay and
 * specialty names every half second.
 */
#include "board/ServiceBoard.h"

#include "board/BoardPictures.h"
#include "job/JobWindow.h"
#include "login/LoginDialog.h"
#include "platform/ui/AnalogClock.h"
#include "platform/ui/Application.h"
#include "platform/ui/ClockPane.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/GlowButton.h"
#include "platform/ui/Handler.h"
#include "platform/ui/LetterCase.h"
#include "platform/ui/ModalOpener.h"
#include "platform/ui/PanelGrid.h"
#include "platform/ui/WindowKeys.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

namespace
{

// Designed client width; the three large buttons keep their distance to the
// right edge when the window grows.
constexpr int designWidth = 921;

// This colour is used for the order count, the bay and specialty names and the problem title's
// background.
const QColor navy(0, 0, 128);

// Sizes the label to its caption at a fixed place; callers that need another width set it
// afterwards.
QLabel *label(const QString &caption, const QString &name, QWidget *parent, const QPoint &place)
{
    auto *created = new QLabel(caption, parent);
    created->setObjectName(name);
    created->move(place);
    created->adjustSize();
    return created;
}

} // namespace

ServiceBoard::ServiceBoard(DatabaseSession &database, Prompter &prompter, QWidget *parent)
    : QMainWindow(parent)
    , database_(database)
    , prompter_(prompter)
    , model_(database.store<BoardStore>(), prompter)
{
    setObjectName(QStringLiteral("serviceBoard"));
    setWindowTitle(QStringLiteral("Mecavant"));
    setFont(tahomaPixels(11));
    resize(designWidth, 595);
    // Centres the window on the primary screen's available area; this is skipped when there is no
    // primary screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    setCentralWidget(new QWidget(this));
    auto *layout = new QVBoxLayout(centralWidget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // These calls set header_, orderPanel_ and problemPanel_, which the layout then stacks; only
    // the order panel takes the extra height (stretch 1).
    createHeader();
    createOrderGrid();
    createProblemPanels();
    layout->addWidget(header_);
    layout->addWidget(orderPanel_, 1);
    layout->addWidget(problemPanel_);

    // These connections come after createHeader because the labels must already exist; until the
    // first refresh the labels keep their placeholder.
    connect(&model_, &BoardModel::orderCountChanged, orderCount_, &QLabel::setText);
    connect(&model_, &BoardModel::lastSearchChanged, lastSearch_, &QLabel::setText);
    connect(&model_, &BoardModel::outageChanged, this, &ServiceBoard::showOutage);
    // Every key pressed in the window goes to keyDown.
    new WindowKeys(this, [this](QKeyEvent *event) { return keyDown(event); });

    // The clock ticks each second and the names blink every half second; both timers start at
    // once, whether or not anybody is logged in.
    clockTimer_.setInterval(1000);
    connect(&clockTimer_, &QTimer::timeout, this, &ServiceBoard::showTime);
    blinkTimer_.setInterval(500);
    connect(&blinkTimer_, &QTimer::timeout, this, &ServiceBoard::blink);
    clockTimer_.start();
    blinkTimer_.start();
}

LoginDialog *ServiceBoard::newLoginDialog()
{
    auto *dialog = new LoginDialog(
        database_, prompter_,
        [this](const Session &session) {
            // The session reaches the model before its refresh, because refresh sends nothing
            // while nobody is logged in.
            model_.setSession(session);
            model_.refresh();
        },
        this);
    connect(dialog, &LoginDialog::bayIdentified, this, [this](const QString &bay, const QString &specialty) {
        bay_->setText(bay);
        specialty_->setText(specialty);
    });
    connect(dialog, &LoginDialog::loggedIn, this, [this](const Session &session) {
        model_.setSession(session);
        // The logoff button shows "Logoff de: " followed by the login on record, as its text,
        // tooltip and accessible name.
        const QString logoff = QStringLiteral("Logoff de: ") + session.loginOnRecord;
        logoffButton_->setText(logoff);
        logoffButton_->setToolTip(logoff);
        logoffButton_->setAccessibleName(logoff);
    });
    // Ending from the login dialog closes the board, and closeEvent then ends the program.
    connect(dialog, &LoginDialog::endRequested, this, &QWidget::close);
    return dialog;
}

void ServiceBoard::refresh()
{
    model_.refresh();
}

// An unattended board says once that its list is not up to date, and the
// message goes by itself once a refresh went through: it does not wait for a
// person, so the refreshes go on behind it.
void ServiceBoard::showOutage(const QString &text)
{
    prompter_.notice({ QStringLiteral("outageMessage"), Prompter::Kind::Warning, text, true });
}

void ServiceBoard::createHeader()
{
    header_ = new QWidget(this);
    header_->setObjectName(QStringLiteral("header"));
    // The height stays fixed; the header's resizes reach eventFilter, which moves the buttons.
    header_->setFixedHeight(103);
    header_->installEventFilter(this);

    // Both status texts carry the designed placeholder until the first refresh.
    orderCount_ = label(QStringLiteral("Label16"), QStringLiteral("orderCount"), header_, { 5, 2 });
    lastSearch_ = label(QStringLiteral("Label16"), QStringLiteral("lastSearch"), header_, { 6, 16 });
    // Both status labels get one width, so a longer text does not change their size.
    for (QLabel *status : { orderCount_, lastSearch_ })
        status->setFixedWidth(268);
    // This copy of the label palette with navy text is reused for the bay and specialty names.
    QPalette navyText = orderCount_->palette();
    navyText.setColor(QPalette::WindowText, navy);
    orderCount_->setPalette(navyText);

    clockPane_ = new ClockPane(QStringLiteral("clockPane"), header_);
    clockPane_->setGeometry(5, 31, 116, 20);

    // A search field as designed, never shown; its change refreshes the list.
    searchCaption_ = label(QStringLiteral("DIGITE A PLACA, CLIENTE, MARCA, MODELO, CHASSI:"),
        QStringLiteral("searchCaption"), header_, { 6, 59 });
    searchCaption_->setFont(tahomaPixels(11, true));
    searchCaption_->hide();
    search_ = new QLineEdit(header_);
    search_->setObjectName(QStringLiteral("search"));
    search_->setGeometry(6, 73, 364, 21);
    setLetterCase(search_, LetterCase::Upper);
    search_->hide();
    searchCaption_->setBuddy(search_);
    // Each change of the field's text refreshes the list, just as the refresh button does.
    connect(search_, &QLineEdit::textChanged, this, handler(this, &ServiceBoard::refresh));

    clock_ = new AnalogClock(QStringLiteral("clock"), header_);
    clock_->setAccessibleName(QStringLiteral("Relógio"));
    clock_->setGeometry(275, 0, 100, 100);
    connect(clock_, &AnalogClock::pressed, clock_, &AnalogClock::beginDrag);
    // The clock shrinks by five pixels while the pointer is over it and takes back its size as the
    // pointer leaves.
    connect(clock_, &AnalogClock::hoverEntered, this, [this] { clock_->resize(95, 95); });
    connect(clock_, &AnalogClock::hoverLeft, this, [this] { clock_->resize(100, 100); });

    bayCaption_ = label(QStringLiteral("BOX ATUAL:"), QStringLiteral("bayCaption"), header_, { 558, 3 });
    specialtyCaption_
        = label(QStringLiteral("ESPECIALIDADE:"), QStringLiteral("specialtyCaption"), header_, { 533, 16 });
    bay_ = label(QStringLiteral("Label16"), QStringLiteral("bay"), header_, { 629, 3 });
    specialty_ = label(QStringLiteral("Label16"), QStringLiteral("specialty"), header_, { 629, 16 });
    for (QLabel *caption : { bayCaption_, specialtyCaption_ })
        caption->setFont(tahomaPixels(11, true));
    for (QLabel *name : { bay_, specialty_ })
        name->setPalette(navyText);

    refreshButton_ = new GlowButton(QStringLiteral("ATUALIZAR"), QStringLiteral("refreshButton"), header_);
    logoffButton_ = new GlowButton(QStringLiteral("LOGOFF"), QStringLiteral("logoffButton"), header_);
    exitButton_ = new GlowButton(QStringLiteral("SAIR[ESC]"), QStringLiteral("exitButton"), header_);
    refreshButton_->setPictures(boardPicture(BoardPicture::Refresh, false), boardPicture(BoardPicture::Refresh, true));
    logoffButton_->setPictures(boardPicture(BoardPicture::Logoff, false), boardPicture(BoardPicture::Logoff, true));
    exitButton_->setPictures(boardPicture(BoardPicture::Exit, false), boardPicture(BoardPicture::Exit, true));
    connect(refreshButton_, &GlowButton::clicked, this, handler(this, &ServiceBoard::refresh));
    connect(logoffButton_, &GlowButton::clicked, this, handler(this, &ServiceBoard::logOff));
    connect(exitButton_, &GlowButton::clicked, this, handler(this, &ServiceBoard::exit));
    // The header is set to the designed width first, so the first placement has a shift of zero.
    header_->resize(designWidth, 103);
    placeRightAnchored();
}

void ServiceBoard::createOrderGrid()
{
    orderPanel_ = new QWidget(this);
    orderPanel_->setObjectName(QStringLiteral("orderPanel"));
    orderGrid_ = new DataGrid(model_.orders(), QStringLiteral("orderGrid"), orderPanel_);
    orderGrid_->setAccessibleName(QStringLiteral("ORDENS DE SERVIÇO EM ABERTO"));
    // The third column is tinted light green.
    orderGrid_->setColumnColor(2, QColor(232, 255, 232));
    // The current order's row in bold.
    orderGrid_->setCellStyler([](CellStyle &style, int, const GridColumn &) {
        if (style.selected)
            style.font.setBold(true);
    });
    // Each move of the grid's current row makes the model read that order's problems.
    connect(orderGrid_, &DataGrid::currentRowChanged, this,
        [this](int row) { Application::runHandled([this, row] { model_.selectOrder(row); }); });
    auto *layout = new QVBoxLayout(orderPanel_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(orderGrid_);
}

void ServiceBoard::createProblemPanels()
{
    problemPanel_ = new QWidget(this);
    problemPanel_->setObjectName(QStringLiteral("problemPanel"));
    problemPanel_->setFixedHeight(222);

    problemTitle_ = new QLabel(QStringLiteral("DESCRIÇÃO DOS PROBLEMAS"), problemPanel_);
    problemTitle_->setObjectName(QStringLiteral("problemTitle"));
    problemTitle_->setFixedHeight(22);
    problemTitle_->setAlignment(Qt::AlignCenter);
    problemTitle_->setAutoFillBackground(true);
    QPalette titleColours = problemTitle_->palette();
    titleColours.setColor(QPalette::Window, navy);
    titleColours.setColor(QPalette::WindowText, Qt::white);
    problemTitle_->setPalette(titleColours);

    problemPanels_ = new PanelGrid(model_.problems(), BoardModel::descriptionColumn, QStringLiteral("problemPanels"),
        QStringLiteral("problemDescription"), problemPanel_);
    problemPanels_->setAccessibleName(problemTitle_->text());
    // Five rows of panels show the problem list's descriptionColumn; activating a panel opens the
    // job window for it.
    problemPanels_->setRowCount(5);
    problemPanels_->setMemoColors(palette().color(QPalette::ToolTipBase), Qt::yellow);
    problemPanels_->setMemoFont(tahomaPixels(12));
    connect(problemPanels_, &PanelGrid::activated, this, handler(this, &ServiceBoard::openJob));

    auto *layout = new QVBoxLayout(problemPanel_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(problemTitle_);
    layout->addWidget(problemPanels_, 1);
}

// The bold captions take their size when the board is first shown: the board
// is built before the login dialog, which shows no bold text of that size, and
// measuring a text loads its font.
void ServiceBoard::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The measuring runs only on the first show.
    if (boldCaptionsPlaced_)
        return;
    boldCaptionsPlaced_ = true;
    searchCaption_->adjustSize();
    // Where the bold font is wider than the designed one, a caption keeps
    // its end before the name it labels.
    for (QLabel *caption : { bayCaption_, specialtyCaption_ }) {
        caption->adjustSize();
        // For example, a caption at x 558 that measures 80 wide would end at 638, past bay_ at
        // 629, so it moves to 629 − 4 − 80 = 545; a caption narrow enough stays where it is.
        caption->move(qMin(caption->x(), bay_->x() - 4 - caption->width()), caption->y());
    }
}

void ServiceBoard::placeRightAnchored()
{
    // For example, a header 1021 wide shifts the buttons 100 to the right, putting the refresh
    // button at x 710; the names then end 4 pixels before it, at 710 − 629 − 4 = 77 wide. qMax
    // keeps the width from going below zero.
    const int shift = header_->width() - designWidth;
    refreshButton_->setGeometry(610 + shift, 3, 100, 96);
    logoffButton_->setGeometry(711 + shift, 3, 100, 96);
    exitButton_->setGeometry(811 + shift, 3, 106, 96);
    for (QLabel *name : { bay_, specialty_ })
        name->resize(qMax(0, refreshButton_->x() - name->x() - 4), name->height());
}

bool ServiceBoard::eventFilter(QObject *watched, QEvent *event)
{
    // Only the header's resizes are handled; every event still goes on to the base filter.
    if (watched == header_ && event->type() == QEvent::Resize)
        placeRightAnchored();
    return QMainWindow::eventFilter(watched, event);
}

// The job window works on a copy of what the board shows; the board's refresh
// timer rests while it is open, and the list is read again once it says it
// closed.
void ServiceBoard::openJob()
{
    const std::optional<JobRef> job = model_.jobFor(problemPanels_->currentRow());
    // When the model refuses, no window opens and the refresh timer keeps running.
    if (!job)
        return;
    bool reported = false;
    auto *window = new JobWindow(database_, prompter_, *job, model_.session(), this);
    // The flag records whether the window reported its close; only then is the list read again.
    connect(window, &JobWindow::closedOnce, this, [&reported] { reported = true; });
    // The refresh timer is stopped through the callback handed to openModal.
    openModal(window, [this] { model_.jobWindowOpening(); });
    if (reported)
        model_.jobWindowClosed();
}

// An error while pausing the mechanic's work is shown, and he leaves all the
// same: a server that is away never keeps anybody from logging off or
// closing the program.
void ServiceBoard::logOff()
{
    Application::runHandled([this] { model_.leaveWork(); });
    // The pause comes first and the login dialog follows; a new login refreshes the list through
    // the dialog's callback.
    openModal(newLoginDialog());
}

void ServiceBoard::exit()
{
    // A No answer leaves everything as it was, including any work that is running.
    if (!model_.confirmExit())
        return;
    Application::runHandled([this] { model_.leaveWork(); });
    close();
}

bool ServiceBoard::keyDown(QKeyEvent *event)
{
    // Any key restarts the refresh timer. Escape presses the exit button only while that button is
    // enabled, so it goes through the same confirmation as a click.
    model_.keyPressed();
    if (event->key() == Qt::Key_Escape && exitButton_->isEnabled())
        exitButton_->click();
    return false;
}

void ServiceBoard::showTime()
{
    clock_->setTime(QDateTime::currentDateTime());
}

void ServiceBoard::blink()
{
    // bay_ toggles its visibility, and specialty_ then takes bay_'s new state, so the two names
    // blink together.
    bay_->setVisible(bay_->isHidden());
    specialty_->setVisible(!bay_->isHidden());
}

void ServiceBoard::closeEvent(QCloseEvent *event)
{
    // The close is accepted and the application is ended, whoever started the close.
    event->accept();
    Application::terminate();
}
