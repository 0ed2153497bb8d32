/*
 * Builds the product search window's controls over a ProductSearchModel and wires them to it. The
 * text field, stock box and type list feed the model's setters inside Application::runHandled, so
 * errors are shown in a dialog. Model failures go to Application::showError. Down in the text
 * moves to the grid. Enter in the grid or a row activation picks the current row, emits its code
 * and closes.
 */
#include "requests/ProductSearchWindow.h"

#include "platform/data/DatabaseSession.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/GlowButton.h"
#include "platform/ui/Handler.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/WindowKeys.h"
#include "vocabulary/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace
{

// The type list's items, in the order of ProductType.
const QStringList typeItems { QStringLiteral("PRODUTOS"), QStringLiteral("SERVIÇOS"), QStringLiteral("TODOS") };

} // namespace

ProductSearchWindow::ProductSearchWindow(DatabaseSession &database, const Session &session, QWidget *owner)
    : SecondaryWindow(owner)
    , model_(database.store<ProductSearchStore>())
{
    setObjectName(QStringLiteral("productSearchWindow"));
    setWindowTitle(QStringLiteral("Procura Produto"));
    setFixedSize(774, 603);
    QFrame *header = headerPanel();

    text_ = new MaskEdit(QStringLiteral("searchText"), header);
    text_->setUpperCase(true);
    text_->setFont(tahoma(8));
    text_->setGeometry(5, 18, 356, 21);
    caption(QStringLiteral("DIGITE A DESCRIÇÃO DO PRODUTO"), 5, 4, header)->setBuddy(text_);

    inStockOnly_ = new QCheckBox(QStringLiteral("SOMENTE COM ESTOQUE"), header);
    inStockOnly_->setObjectName(QStringLiteral("inStockOnly"));
    inStockOnly_->setFont(tahoma(8));
    // Wider than designed only when the font standing in for Tahoma needs it.
    inStockOnly_->setGeometry(216, 1, qMax(145, inStockOnly_->sizeHint().width()), 17);

    type_ = new QComboBox(header);
    type_->setObjectName(QStringLiteral("productType"));
    type_->setFont(tahoma(8));
    // The list is editable so a type can be typed; NoInsert keeps typed text out of the items, so
    // they stay in step with typeItems.
    type_->setEditable(true);
    type_->setInsertPolicy(QComboBox::NoInsert);
    type_->addItems(typeItems);
    type_->setCurrentIndex(int(model_.type()));
    type_->setGeometry(383, 18, 145, 21);
    caption(QStringLiteral("TIPO DE PRODUTO"), 383, 4, header)->setBuddy(type_);

    exitButton()->move(665, 3);

    result_ = new DataGrid(model_.result(), QStringLiteral("productList"), bodyPanel());
    result_->setAccessibleName(QStringLiteral("PRODUTOS ENCONTRADOS"));
    result_->setFont(tahoma(8));
    auto *layout = new QVBoxLayout(bodyPanel());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(result_);

    // The chain runs text, stock box, type list, then result grid.
    setTabOrder(text_, inStockOnly_);
    setTabOrder(inStockOnly_, type_);
    setTabOrder(type_, result_);
    text_->setFocus();

    // Every connection comes after the initial values are set, so building the window starts no
    // search.
    connect(&model_, &ProductSearchModel::failed, this, &Application::showError);
    // Every keystroke searches; the model folds changes made during a running search into one
    // later search.
    connect(text_, &QLineEdit::textChanged, this,
        [this](const QString &text) { Application::runHandled([&] { model_.setText(text); }); });
    // clicked fires only for the user's toggles, not for setChecked calls.
    connect(inStockOnly_, &QCheckBox::clicked, this,
        [this](bool checked) { Application::runHandled([&] { model_.setInStockOnly(checked); }); });
    // Typing into the list's text part is a change as well as choosing an item.
    connect(type_, &QComboBox::editTextChanged, this, &ProductSearchWindow::typeChanged);
    // Key-down handlers run before the control sees the key, so a consumed key never reaches it.
    onKeyDown(text_, [this](QKeyEvent *key) { return textKeyDown(key); });
    connect(result_, &DataGrid::rowActivated, this, handler(this, &ProductSearchWindow::pick));
    onKeyDown(result_, [this](QKeyEvent *key) { return resultKeyDown(key); });
    connect(exitButton(), &GlowButton::clicked, this, &QDialog::close);

    prepare(session.login);
}

// A text that is none of the items chooses no type.
void ProductSearchWindow::typeChanged(const QString &text)
{
    const int item = typeItems.indexOf(text);
    const ProductType type = item < 0 ? ProductType::NotChosen : ProductType(item);
    Application::runHandled([&] { model_.setType(type); });
}

bool ProductSearchWindow::textKeyDown(QKeyEvent *key)
{
    // Only Down is consumed; every other key reaches the edit.
    if (key->key() != Qt::Key_Down)
        return false;
    result_->setFocus();
    return true;
}

bool ProductSearchWindow::resultKeyDown(QKeyEvent *key)
{
    // Enter is consumed, so the grid itself never acts on it.
    if (!isEnterKey(key))
        return false;
    pick();
    return true;
}

// Before the first search there is nothing to pick.
void ProductSearchWindow::pick()
{
    // With no active result (before the first search, after a change has closed it, or after an
    // error), nothing is picked and the window stays open.
    if (!model_.searched())
        return;
    // picked is emitted before close, so receivers act while the window still exists.
    Q_EMIT picked(model_.pickedCode(result_->currentRow()));
    close();
}
