#pragma once

#include "base/WindowContext.h"
#include "data/Connection.h"
#include "data/DataSource.h"
#include "data/Query.h"

#include <QMainWindow>
#include <QTimer>

class QKeyEvent;
class QLabel;
class QLineEdit;
class AnalogClock;
class ClockPane;
class DBGrid;
class GlowButton;
class PanelGrid;
class TLogin;
class TfrmMenu;
struct CellStyle;
struct GridColumn;

// The service board: the program's main window. It owns the one database
// connection and the data sets the other windows share; the current rows of
// its order list (qryOS) and problem list (qryDefeito) are the current order
// and problem of the job and request windows, which it hands them in their
// context. Closing it ends the program.
//
// It is frmPincipal, the process-wide reference to the board, from the start
// of its construction to its destruction.
// A main window, so that assistive technology sees the program's frame.
class TfrmPincipal : public QMainWindow
{
    Q_OBJECT

public:
    // The connection's settings default to the environment's (tools and tests).
    explicit TfrmPincipal(
        const ConnectionSettings &settings = ConnectionSettings::fromEnvironment(), QWidget *parent = nullptr);
    ~TfrmPincipal() override;

    // Shared with the windows it opens (declaration order matters: the queries
    // use the connection).
    Connection UniConnection1;
    Query QueryLogin;
    Query qryOS;
    DataSource dscOS;
    Query qryDefeito;
    DataSource dscDefeito;
    Query qryEu;
    Query qryEmpresa;
    // The refresh timer: Edit1Change every 30 seconds.
    QTimer tmBuscaServicos;
    // The clock: sets the analogue clock every second.
    QTimer Timer2;
    // The blinking: bay and specialty names take turns every half second.
    QTimer Timer3;

    // What the login shows: the bay and its specialty, and the user's logoff.
    QLabel *lblBox = nullptr;
    QLabel *lblEspecialidade = nullptr;
    GlowButton *btnLogoff = nullptr;

    // The rest of the window.
    QWidget *Panel1 = nullptr;
    QWidget *Panel2 = nullptr;
    QLabel *Panel3 = nullptr;
    QWidget *Panel4 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label14 = nullptr;
    QLabel *Label16 = nullptr;
    QLabel *Label17 = nullptr;
    QLineEdit *Edit1 = nullptr;
    ClockPane *RzClockStatus1 = nullptr;
    AnalogClock *cxClock1 = nullptr;
    GlowButton *btnAtualizar = nullptr;
    GlowButton *btnSair = nullptr;
    DBGrid *DBGrid1 = nullptr;
    PanelGrid *DBCtrlGrid2 = nullptr;

    // The board's whole refresh: the open-job filter, the order list (and with
    // it the problem list) and the time of the search.
    void Edit1Change();

    // What a window opened from the board works with.
    WindowContext windowContext();
    // The login dialog, reporting to the board; the caller shows and frees it.
    TLogin *newLoginDialog();
    // The job window on the current problem; leaving it runs the refresh timer
    // again. The caller shows and frees it.
    TfrmMenu *newJobWindow();

    void FormCreate();
    void btnAtualizarClick();
    void btnLogoffClick();
    void btnSairClick();
    void tmBuscaServicosTimer();
    void Timer2Timer();
    void Timer3Timer();
    void dscOSDataChange();
    void DBCtrlGrid2DblClick();
    void DBGrid1DrawColumnCell(CellStyle &style, int row, const GridColumn &column);
    bool FormKeyDown(QKeyEvent *event);
    void cxClock1MouseDown();
    void cxClock1MouseEnter();
    void cxClock1MouseLeave();
    void UniConnection1BeforeConnect();
    void UniConnection1AfterConnect();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createHeader();
    void createOrderGrid();
    void createProblemGrid();
    void placeRightAnchored();
    // "QUANTIDADE nn": the number of orders the grid holds.
    void showOrderCount();

    bool boldCaptionsPlaced_ = false;
};

// The service board of the running program.
inline TfrmPincipal *frmPincipal = nullptr;
