/*
 * Builds the request window around a RequestModel that holds the code, the product found and the
 * problem's list, and wires the widgets to it. Typing in the code field goes to the model, which
 * looks the code up and answers through productChanged; that refreshes the description, the stock
 * and whether INSERIR is enabled. Codes the model puts in itself come back through codeTextSet.
 * Enter in the code or the quantity first settles the pending lookup, so each decision rests on
 * the current code. Inserting reads the quantity field's number, withdrawing reads the grid's
 * current row, and the list loads only after every widget and connection exists.
 */
#include "requests/RequestWindow.h"

#include "platform/data/DatabaseError.h"
#include "platform/data/DatabaseSession.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/GlowButton.h"
#include "platform/ui/Handler.h"
#include "platform/ui/ModalOpener.h"
#include "platform/ui/WholeNumberEdit.h"
#include "platform/ui/WindowKeys.h"
#include "requests/ProductSearchWindow.h"

#include <QAction>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

namespace
{

void icon(const QString &name, QStyle::StandardPixmap picture, int x, int y, QWidget *parent)
{
    // This draws a 20 by 20 standard style icon at (x, y). The label's parent owns it, so no
    // pointer is kept.
    auto *image = new QLabel(parent);
    image->setObjectName(name);
    image->setScaledContents(true);
    image->setPixmap(parent->style()->standardIcon(picture).pixmap(20, 20));
    image->setGeometry(x, y, 20, 20);
}

WholeNumberEdit *numberField(const QString &name, const QString &displayFormat, QRect place, QWidget *parent)
{
    // Both number fields share bold 12-point Tahoma; only the name, display format and place
    // differ.
    auto *field = new WholeNumberEdit(name, parent);
    field->setDisplayFormat(displayFormat);
    field->setFont(tahoma(12, true));
    field->setGeometry(place);
    return field;
}

} // namespace

RequestWindow::RequestWindow(
    DatabaseSession &database, Prompter &prompter, const JobRef &job, const Session &session, QWidget *owner)
    : SecondaryWindow(owner)
    , database_(database)
    , session_(session)
    , model_(database.store<RequestStore>(), job, session, prompter)
{
    setObjectName(QStringLiteral("requestWindow"));
    setWindowTitle(QStringLiteral("Solicitação de Peças"));
    // The size is fixed because the header and product panel place their children at absolute
    // coordinates.
    setFixedSize(1209, 547);

    buildHeader();
    buildProductPanel();
    // buildList must come after buildProductPanel: it adds the grid to the body panel's layout,
    // which buildProductPanel creates.
    buildList();
    setTabOrder(code_, quantity_);
    setTabOrder(quantity_, list_);
    code_->setFocus();

    // The model is the receiver: a field reformatted as the window goes (it
    // loses the focus) reaches no model that is gone.
    connect(code_, &QLineEdit::textChanged, &model_, &RequestModel::setCodeText);
    // codeTextSet arrives only after the model has already started a lookup for that code, so
    // showCode updates the field without sending it back.
    connect(&model_, &RequestModel::codeTextSet, this, &RequestWindow::showCode);
    connect(&model_, &RequestModel::productChanged, this, &RequestWindow::showProduct);
    onKeyDown(code_, [this](QKeyEvent *key) { return codeKeyDown(key); });
    onKeyDown(quantity_, [this](QKeyEvent *key) { return quantityKeyDown(key); });
    // Leaving the quantity by any means makes ready for the next code.
    connect(quantity_, &WholeNumberEdit::focusLeft, code_, qOverload<>(&QWidget::setFocus));
    connect(insert_, &GlowButton::clicked, this, handler(this, &RequestWindow::insert));
    connect(withdraw_, &QAction::triggered, this, handler(this, &RequestWindow::withdraw));
    onKeyDown(list_, [this](QKeyEvent *key) { return listKeyDown(key); });
    list_->setCellStyler([this](CellStyle &style, int row, const GridColumn &column) { drawCell(style, row, column); });
    connect(exitButton(), &GlowButton::clicked, this, &QDialog::close);

    prepare(session.login);
    // The list is loaded last, so the grid and its connections are in place when the first rows
    // arrive.
    Application::runHandled([this] { model_.load(); });
}

// The order as the board listed it: the customer's name beside "CLIENTE", the
// model year and colour beside "ANO" and "COR".
void RequestWindow::buildHeader()
{
    QFrame *header = headerPanel();
    header->setFixedHeight(71);
    icon(QStringLiteral("vehicleIcon"), QStyle::SP_FileDialogDetailedView, 7, 2, header);
    icon(QStringLiteral("orderIcon"), QStyle::SP_FileIcon, 7, 21, header);
    icon(QStringLiteral("customerIcon"), QStyle::SP_DirHomeIcon, 7, 45, header);

    orderHeader(model_.job().header,
        {
            { QStringLiteral("PLACA"), { 38, 6 }, &OrderHeader::plate, QStringLiteral("plate"), { 77, 6, 65, 0 } },
            { QStringLiteral("O.S."), { 53, 26 }, &OrderHeader::number, QStringLiteral("orderNumber"),
                { 80, 25, 65, 0 } },
            { QStringLiteral("CLIENTE"), { 30, 47 }, &OrderHeader::customer, QStringLiteral("customer"),
                { 77, 47, 257, 0 } },
            { QStringLiteral("MODELO"), { 160, 6 }, &OrderHeader::model, QStringLiteral("model"), { 210, 6, 106, 0 } },
            { QStringLiteral("MARCA"), { 165, 26 }, &OrderHeader::make, QStringLiteral("make"), { 210, 26, 106, 0 } },
            { QStringLiteral("ANO"), { 340, 6 }, &OrderHeader::year, QStringLiteral("year"), { 366, 6, 65, 0 } },
            { QStringLiteral("COR"), { 340, 26 }, &OrderHeader::colour, QStringLiteral("colour"), { 366, 26, 65, 0 } },
        },
        header);

    exitButton()->move(1098, 3);
}

void RequestWindow::buildProductPanel()
{
    auto *panel = new QFrame(bodyPanel());
    panel->setObjectName(QStringLiteral("productPanel"));
    panel->setFixedHeight(75);

    code_ = numberField(QStringLiteral("code"), QStringLiteral("0"), { 3, 19, 183, 27 }, panel);
    // The text is set before the textChanged connection exists, so the starting "0" is shown
    // without a lookup.
    code_->setText(model_.codeText());
    caption(QStringLiteral("CÓDIGO PRODUTO/SERVIÇO:"), 3, 5, panel)->setBuddy(code_);
    quantity_ = numberField(QStringLiteral("quantity"), QStringLiteral(",0;(,0)"), { 193, 19, 99, 27 }, panel);
    quantity_->setValue(1);
    caption(QStringLiteral("QTDE:"), 194, 5, panel)->setBuddy(quantity_);

    insert_ = new GlowButton(QStringLiteral("INSERIR"), QStringLiteral("insertButton"), panel);
    insert_->setGeometry(299, 8, 103, 38);
    setButtonPicture(insert_, ButtonPicture::Insert);
    // productFound is false at this point, so INSERIR starts disabled until a lookup finds a
    // product.
    insert_->setEnabled(model_.productFound());

    description_ = valuePlace(QStringLiteral("productDescription"), { 98, 46, 576, 0 }, panel, Qt::AlignLeft, true);
    caption(QStringLiteral("ITEM/SERVIÇO:"), 18, 46, panel, false)->setBuddy(description_);
    stock_ = valuePlace(QStringLiteral("productStock"), { 98, 59, 86, 0 }, panel);
    caption(QStringLiteral("ESTOQUE:"), 43, 59, panel, false)->setBuddy(stock_);

    // buildList later adds the grid to this same layout, below the panel.
    auto *layout = new QVBoxLayout(bodyPanel());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel);
}

void RequestWindow::buildList()
{
    list_ = new DataGrid(model_.list(), QStringLiteral("requestList"), bodyPanel());
    list_->setAccessibleName(QStringLiteral("SOLICITAÇÕES DE PEÇAS E SERVIÇOS"));
    list_->setFont(tahoma(8));
    bodyPanel()->layout()->addWidget(list_);

    listMenu_ = new QMenu(list_);
    listMenu_->setObjectName(QStringLiteral("requestMenu"));
    withdraw_ = listMenu_->addAction(QStringLiteral("EXCLUIR"));
    withdraw_->setObjectName(QStringLiteral("withdrawAction"));
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The requested point is mapped from the grid's viewport to the screen, where the menu pops
    // up.
    connect(list_, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { listMenu_->popup(list_->viewport()->mapToGlobal(at)); });
}

void RequestWindow::showProduct()
{
    description_->setText(model_.description());
    stock_->setText(model_.stock());
    // This runs on every productChanged, including the one emitted as a lookup starts with no
    // product. So INSERIR stays disabled while a lookup is pending.
    insert_->setEnabled(model_.productFound());
}

// The model looked the code up already.
void RequestWindow::showCode(const QString &text)
{
    // Blocking the field's signals keeps textChanged from calling setCodeText a second time and
    // starting a lookup the model has already started.
    const QSignalBlocker quiet(code_);
    code_->setText(text);
}

bool RequestWindow::codeKeyDown(QKeyEvent *key)
{
    if (!isEnterKey(key))
        return false;
    // An Enter typed before the answer arrives waits for it. Only a code that still finds no
    // product, for example "999" with no cadprod row, opens the search.
    model_.settleLookup();
    if (!model_.productFound())
        openSearch();
    // Returns false for Enter as for any other key.
    return false;
}

void RequestWindow::openSearch()
{
    try {
        auto *search = new ProductSearchWindow(database_, session_, this);
        // The pick goes straight to the model, which looks the code up and shows it in the field
        // through codeTextSet.
        connect(search, &ProductSearchWindow::picked, &model_, &RequestModel::takePickedCode);
        openModal(search);
    } catch (const DatabaseError &) {
        // The search is a help for finding a code; when it fails, the code
        // field simply keeps what was typed.
    }
}

bool RequestWindow::quantityKeyDown(QKeyEvent *key)
{
    if (!isEnterKey(key))
        return false;
    // Enter right after the code: its lookup is waited for.
    model_.settleLookup();
    // After settleLookup, the button's enabled state matches the current code, so a fast Enter
    // never inserts for a stale code.
    if (insert_->isEnabled())
        insert_->click();
    return false;
}

// The field's value, never its text: it may show grouping or parentheses.
void RequestWindow::insert()
{
    // Only a written request resets the quantity to 1. A refused quantity, or no product found,
    // leaves the typed value for correcting.
    if (model_.insert(quantity_->number()) == RequestOutcome::Written)
        quantity_->setValue(1);
}

void RequestWindow::withdraw()
{
    // currentRow is -1 when no row is current; the model makes the decision and gives any warning.
    model_.withdraw(list_->currentRow());
}

bool RequestWindow::listKeyDown(QKeyEvent *key)
{
    // Any other key returns false; Delete withdraws and returns true.
    if (key->key() != Qt::Key_Delete)
        return false;
    withdraw();
    return true;
}

// The current row stands out bold; the colours are its status's (the
// model's look).
void RequestWindow::drawCell(CellStyle &style, int, const GridColumn &)
{
    // Only the selected row's cells change; all other cells keep the status colours the model's
    // row look gives them.
    if (style.selected) {
        style.font.setBold(true);
        style.text = Qt::black;
    }
}
