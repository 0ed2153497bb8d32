#include "requests/UProcProd.h"
#include "ui/Fonts.h"

#include "ui/Application.h"
#include "ui/DBGrid.h"
#include "ui/GlowButton.h"
#include "ui/Handler.h"
#include "ui/KeyPreview.h"
#include "ui/MaskEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace
{

// The items of the type list, by index.
enum ProductType { Products, Services, Everything };

} // namespace

TfrmProcProd::TfrmProcProd(const WindowContext &context, QWidget *owner)
    : TfrmModelo(context, owner)
    , qryProd(context.connection, QStringLiteral("qryProd"), this)
    , dscProduto(qryProd, QStringLiteral("dscProduto"), this)
{
    setObjectName(QStringLiteral("frmProcProd"));
    setWindowTitle(QStringLiteral("Procura Produto"));
    setFixedSize(774, 603);

    edtProduto = new MaskEdit(QStringLiteral("edtProduto"), Panel1);
    edtProduto->setUpperCase(true);
    edtProduto->setFont(tahoma(8));
    edtProduto->setGeometry(5, 18, 356, 21);
    caption(QStringLiteral("DIGITE A DESCRIÇÃO DO PRODUTO"), 5, 4, Panel1)->setBuddy(edtProduto);

    CheckBox1 = new QCheckBox(QStringLiteral("SOMENTE COM ESTOQUE"), Panel1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setFont(tahoma(8));
    // Wider than designed only when the font standing in for Tahoma needs it.
    CheckBox1->setGeometry(216, 1, qMax(145, CheckBox1->sizeHint().width()), 17);

    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setFont(tahoma(8));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->addItems({ QStringLiteral("PRODUTOS"), QStringLiteral("SERVIÇOS"), QStringLiteral("TODOS") });
    ComboBox1->setCurrentIndex(Everything);
    ComboBox1->setGeometry(383, 18, 145, 21);
    caption(QStringLiteral("TIPO DE PRODUTO"), 383, 4, Panel1)->setBuddy(ComboBox1);

    btnSair->move(665, 3);

    const Qt::Alignment number = Qt::AlignRight | Qt::AlignVCenter;
    DBGrid1 = new DBGrid(dscProduto,
        {
            { QStringLiteral("codprod"), QStringLiteral("CÓDIGO"), 0, {}, number, 10 },
            { QStringLiteral("codfabricante"), QStringLiteral("COD.FABRICANTE"), 104 },
            { QStringLiteral("descricao"), QStringLiteral("DESCRIÇÃO"), 312 },
            { QStringLiteral("qtestoque"), QStringLiteral("ESTOQUE"), 82, {}, number },
        },
        QStringLiteral("DBGrid1"), Panel2);
    DBGrid1->setFont(tahoma(8));
    auto *layout = new QVBoxLayout(Panel2);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGrid1);

    setTabOrder(edtProduto, CheckBox1);
    setTabOrder(CheckBox1, ComboBox1);
    setTabOrder(ComboBox1, DBGrid1);
    edtProduto->setFocus();

    connect(edtProduto, &QLineEdit::textChanged, this, handler(this, &TfrmProcProd::edtProdutoChange));
    connect(CheckBox1, &QCheckBox::clicked, this, handler(this, &TfrmProcProd::CheckBox1Click));
    // Typing into the list's text part is a change as well as choosing an item.
    connect(ComboBox1, &QComboBox::editTextChanged, this, handler(this, &TfrmProcProd::ComboBox1Change));
    onKeyDown(edtProduto, [this](QKeyEvent *key) { return edtProdutoKeyDown(key); });
    connect(DBGrid1, &DBGrid::dblClick, this, handler(this, &TfrmProcProd::DBGrid1DblClick));
    onKeyDown(DBGrid1, [this](QKeyEvent *key) { return DBGrid1KeyDown(key); });
    connect(btnSair, &GlowButton::clicked, this, &TfrmProcProd::btnSairClick);

    Application::runHandled([this] { FormCreate(); });
}

void TfrmProcProd::edtProdutoChange()
{
    // Typed text that is none of the items chooses no item: no type filter.
    QString comando;
    switch (ComboBox1->findText(ComboBox1->currentText())) {
    case Products:
        comando = QStringLiteral(" and cadprod.revenda='S'");
        break;
    case Services:
        comando = QStringLiteral(" and cadprod.revenda='N'");
        break;
    case Everything:
        comando = QStringLiteral(" ");
        break;
    default:
        break;
    }
    const QString SomenteEstoque = CheckBox1->isChecked() ? QStringLiteral(" and cadprod.qtestoque>0") : QString();

    // Quoted as a whole, so that an apostrophe is searched for like any other
    // character; "%" and "_" stay the database's wildcards. LIKE takes the
    // backslash as its escape character whatever the SQL mode (the mode only
    // changes how the literal is written, which the quoting follows), so a
    // backslash is doubled to stand for itself.
    QString searched = edtProduto->text();
    searched.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    const QString pattern = qryProd.quoted(QStringLiteral("%") + searched + QStringLiteral("%"));

    qryProd.close();
    qryProd.clear();
    qryProd.add(QStringLiteral("select * from cadprod where (descricao like "));
    qryProd.add(pattern);
    qryProd.add(QStringLiteral(" or ean13 like "));
    qryProd.add(pattern);
    qryProd.add(QStringLiteral(" or referencia like "));
    qryProd.add(pattern);
    qryProd.add(QStringLiteral(" or codfabricante like "));
    qryProd.add(pattern + QStringLiteral(")") + comando + SomenteEstoque);
    qryProd.add(QStringLiteral(" and cadprod.excluido='N'"));
    qryProd.add(QStringLiteral(" order by descricao"));
    qryProd.open();
}

void TfrmProcProd::CheckBox1Click()
{
    edtProdutoChange();
}

void TfrmProcProd::ComboBox1Change()
{
    edtProdutoChange();
}

bool TfrmProcProd::edtProdutoKeyDown(QKeyEvent *Key)
{
    if (Key->key() != Qt::Key_Down)
        return false;
    DBGrid1->setFocus();
    return true;
}

void TfrmProcProd::DBGrid1DblClick()
{
    // Before the first search there is no result and nothing to pick.
    if (!qryProd.active())
        return;
    Q_EMIT picked(qryProd.fieldByName(QStringLiteral("codprod")));
    close();
}

bool TfrmProcProd::DBGrid1KeyDown(QKeyEvent *Key)
{
    if (!isEnterKey(Key))
        return false;
    DBGrid1DblClick();
    return true;
}

void TfrmProcProd::btnSairClick()
{
    close();
}
