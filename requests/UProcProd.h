#pragma once

#include "base/UModelo.h"
#include "data/DataSource.h"
#include "data/Query.h"

class DBGrid;
class GlowButton;
class MaskEdit;
class QCheckBox;
class QComboBox;
class QKeyEvent;

// The product search window: finds a product or service of the catalogue by
// part of its description, bar code, reference or maker's code, narrowed by
// type and stock, and writes the picked code into the open request window.
// Its creation is the base window's.
class TfrmProcProd : public TfrmModelo
{
    Q_OBJECT

public:
    explicit TfrmProcProd(QWidget *owner);

    MaskEdit *edtProduto = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    Query qryProd;
    DataSource dscProduto;
    DBGrid *DBGrid1 = nullptr;
    GlowButton *btnSair = nullptr;

    // The search, run at every change of the text, the stock box or the type.
    void edtProdutoChange();
    void CheckBox1Click();
    void ComboBox1Change();
    bool edtProdutoKeyDown(QKeyEvent *Key);
    void DBGrid1DblClick();
    bool DBGrid1KeyDown(QKeyEvent *Key);
    bool FormKeyDown(QKeyEvent *Key) override;
    void btnSairClick();
};

// The product search window while the request window shows it; at start-up
// the one that is created and never shown.
inline TfrmProcProd *frmProcProd = nullptr;
