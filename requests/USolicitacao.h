#pragma once

#include "base/UModelo.h"
#include "data/DataSource.h"
#include "data/Query.h"

#include <QTimer>

class DBGrid;
class GlowButton;
class QAction;
class QKeyEvent;
class QMenu;
class WholeNumberEdit;
struct CellStyle;
struct GridColumn;

// The request window: the mechanic asks the stock counter for parts and
// services for the context's current problem. Each request is a pending ("P")
// row of solicitacaoitens; the stock counter approves ("A") or refuses ("R")
// it. Only a pending request may be withdrawn.
class TfrmSolicitacao : public TfrmModelo
{
    Q_OBJECT

public:
    TfrmSolicitacao(const WindowContext &context, QWidget *owner);
    ~TfrmSolicitacao() override;

    WholeNumberEdit *edtCodProd = nullptr;
    WholeNumberEdit *edtQTDE = nullptr;
    GlowButton *btnInserir = nullptr;
    Query qryProcuraItens;
    DataSource dscProcuraItens;
    Query qryLista;
    DataSource dscLista;
    DBGrid *DBGrid1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *EXCLUIR1 = nullptr;

    void FormCreate() override;
    void ListaProdutos();
    // The product lookup, run at every change of the code and after a pick in
    // the product search window.
    void edtCodProdChange();
    bool edtCodProdKeyDown(QKeyEvent *Key);
    void dscProcuraItensDataChange();
    bool edtQTDEKeyDown(QKeyEvent *Key);
    void edtQTDEExit();
    void btnInserirClick();
    void EXCLUIR1Click();
    bool DBGrid1KeyDown(QKeyEvent *Key);
    void DBGrid1DrawColumnCell(CellStyle &style, int row, const GridColumn &column);
    void btnSairClick();

private:
    void createHeader();
    void createProductPanel();
    void createList();
    // Loads the list after a request was written or withdrawn; when it cannot
    // be read now, `listReload` reads it again until the connection is back.
    void reloadList();
    // A product picked in the search: its code into the code field, looked up.
    void takePickedCode(const QString &code);

    QTimer listReload;
};

// The open request window (set and cleared by the job window's opener).
inline TfrmSolicitacao *frmSolicitacao = nullptr;
