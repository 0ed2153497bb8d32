#pragma once

#include "data/Connection.h"
#include "data/DataSource.h"
#include "data/Query.h"

#include <QTimer>
#include <QWidget>

class QKeyEvent;
class QLabel;
class QLineEdit;
class GlowButton;
class DBGrid;

// The service board: the program's main window. It owns the one database
// connection and the data sets the other windows share; the current rows of
// its order list (qryOS) and problem list (qryDefeito) are the current order
// and problem of the job and request windows. Closing it ends the program.
class TfrmPincipal : public QWidget {
    Q_OBJECT

public:
    explicit TfrmPincipal(QWidget *parent = nullptr);
    ~TfrmPincipal() override;

    // Shared with every window (declaration order matters: the queries use the connection).
    Connection UniConnection1;
    Query QueryLogin;
    Query qryOS;
    DataSource dscOS;
    Query qryDefeito;
    DataSource dscDefeito;
    Query qryEu;
    Query qryEmpresa;
    QTimer tmBuscaServicos;
    QTimer Timer2;
    QTimer Timer3;

    // Controls that other windows write (the login dialog).
    QLabel *lblBox = nullptr;
    QLabel *lblEspecialidade = nullptr;
    GlowButton *btnLogoff = nullptr;

    // The refresh of the order list.
    void Edit1Change();

    void FormCreate();
    void btnAtualizarClick();
    void btnLogoffClick();
    void btnSairClick();
    void tmBuscaServicosTimer();
    void Timer2Timer();
    void Timer3Timer();
    void dscOSDataChange();
    void DBCtrlGrid2DblClick();
    bool FormKeyDown(QKeyEvent *event);
    void UniConnection1BeforeConnect();
    void UniConnection1AfterConnect();

protected:
    void closeEvent(QCloseEvent *event) override;
};

// The service board of the running program.
inline TfrmPincipal *frmPincipal = nullptr;
