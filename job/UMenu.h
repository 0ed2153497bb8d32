#pragma once

#include "base/UModelo.h"
#include "data/DataSource.h"
#include "data/Query.h"

class DBGrid;
class DBMemo;
class GlowButton;
struct CellStyle;
struct GridColumn;

// The job window: the context's current problem of its current order.
// Opening it stamps the logged-in bay on the problem's items; it lists the
// items, and offers starting and finishing the repair and requesting parts.
// The action buttons follow the problem's start and finish dates. Leaving it
// reads the order list again and tells the opener, which runs its refresh
// again (`leaving`).
class TfrmMenu : public TfrmModelo
{
    Q_OBJECT

public:
    TfrmMenu(const WindowContext &context, QWidget *owner);

    Query qryItensPedido;
    DataSource dscItensPedido;
    DBGrid *DBGrid1 = nullptr;
    DBMemo *RzDBMemo1 = nullptr;
    GlowButton *btnIniciar = nullptr;
    GlowButton *btnSolicitacao = nullptr;
    GlowButton *btnFinalizar = nullptr;

    void FormCreate() override;
    void LiberaBotoes(const QString &Problema);
    void DBGrid1DrawColumnCell(CellStyle &style, int row, const GridColumn &column);
    void btnSairClick();
    void btnSolicitacaoClick();
    void btnIniciarClick();
    void btnFinalizarClick();
    void GerarImpressaoOS(const QString &Problema);

Q_SIGNALS:
    // The window is being left, just before it closes.
    void leaving();

private:
    void buildHeader(QWidget *upper);
    // Tells the opener, then closes the window.
    void leave();
    // The current problem's code and the current order's number, as text.
    QString problemCode() const;
    QString orderNumber() const;
    // Inside a finish's unit: changes the order's row and changes it back.
    void claimOrder(const QString &order);
};

// The open job window (the board's opener stores and clears it).
inline TfrmMenu *frmMenu = nullptr;
