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
// type and stock, and reports the picked code (`picked`), which the request
// window that opened it takes into its code field. Its creation is the base
// window's.
class TfrmProcProd : public TfrmModelo
{
    Q_OBJECT

public:
    TfrmProcProd(const WindowContext &context, QWidget *owner);

    MaskEdit *edtProduto = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    Query qryProd;
    DataSource dscProduto;
    DBGrid *DBGrid1 = nullptr;

    // The search, run at every change of the text, the stock box or the type.
    void edtProdutoChange();
    void CheckBox1Click();
    void ComboBox1Change();
    bool edtProdutoKeyDown(QKeyEvent *Key);
    void DBGrid1DblClick();
    bool DBGrid1KeyDown(QKeyEvent *Key);
    void btnSairClick();

Q_SIGNALS:
    // A row was picked: its product code, before the window closes.
    void picked(const QString &code);
};

// The product search window while the request window shows it; at start-up
// the one that is created and never shown.
inline TfrmProcProd *frmProcProd = nullptr;
