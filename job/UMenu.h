#pragma once

#include "base/UModelo.h"
#include "data/DataSource.h"
#include "data/Query.h"

class DBGrid;
class DBMemo;
class GlowButton;
struct CellStyle;
struct GridColumn;

// The job window: one problem (the board's current row of qryDefeito) of one
// order (the board's current row of qryOS). Opening it stamps the logged-in
// bay on the problem's items; it lists the items, and offers starting and
// finishing the repair and requesting parts. The action buttons follow the
// problem's start and finish dates.
class TfrmMenu : public TfrmModelo
{
    Q_OBJECT

public:
    explicit TfrmMenu(QWidget *owner);

    Query qryItensPedido;
    DataSource dscItensPedido;
    DBGrid *DBGrid1 = nullptr;
    DBMemo *RzDBMemo1 = nullptr;
    GlowButton *btnIniciar = nullptr;
    GlowButton *btnSolicitacao = nullptr;
    GlowButton *btnFinalizar = nullptr;
    GlowButton *btnSair = nullptr;

    void FormCreate() override;
    bool FormKeyDown(QKeyEvent *Key) override;
    void LiberaBotoes(const QString &Problema);
    void DBGrid1DrawColumnCell(CellStyle &style, int row, const GridColumn &column);
    void btnSairClick();
    void btnSolicitacaoClick();
    void btnIniciarClick();
    void btnFinalizarClick();
    void GerarImpressaoOS(const QString &Problema);

private:
    void buildHeader(QWidget *upper);
    // Closes the window with the board's refresh timer running again.
    void leave();
    // The board's current problem's code and current order's number, as text.
    static QString codigoProblema();
    static QString numeroPedido();
};

// The open job window (the board's opener stores and clears it).
inline TfrmMenu *frmMenu = nullptr;
