#pragma once

#include "board/BoardModel.h"
#include "platform/data/DatabaseSession.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

class AnalogClock;
class ClockPane;
class DataGrid;
class GlowButton;
class LoginDialog;
class PanelGrid;
class QKeyEvent;
class QLabel;
class QLineEdit;
struct CellStyle;
struct GridColumn;

// The service board: the program's main window. Top to bottom: a header with
// the status texts, a clock, the bay and specialty of the mechanic and three
// large buttons; the open orders; the unfinished problems of the order under
// the cursor, a double-click on one opening the job window for it. It works
// on the program's database session, which start-up hands it. Closing it ends
// the program.
// A main window, so that assistive technology sees the program's frame.
class ServiceBoard : public QMainWindow
{
    Q_OBJECT

public:
    // Every message the board and the windows it opens show goes through `prompter`.
    ServiceBoard(DatabaseSession &database, Prompter &prompter, QWidget *parent = nullptr);

    DatabaseSession &database() { return database_; }
    Prompter &prompter() { return prompter_; }
    Connection &connection() { return database_.connection(); }
    // The login dialog, reporting to the board: the bay it found, the
    // refresh with the session it is logging in, the session once logged in,
    // the end of the program. The caller shows and frees it.
    LoginDialog *newLoginDialog();
    void refresh();
    const Session &session() const { return model_.session(); }
    BoardModel &model() { return model_; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createHeader();
    void createOrderGrid();
    void createProblemPanels();
    // The three large buttons stay at the right edge as the header grows.
    void placeRightAnchored();

    void openJob();
    void logOff();
    void exit();
    bool keyDown(QKeyEvent *event);
    void showTime();
    void blink();
    void showOutage(const QString &text);

    DatabaseSession &database_;
    Prompter &prompter_;
    BoardModel model_;

    QWidget *header_ = nullptr;
    QLabel *orderCount_ = nullptr;
    QLabel *lastSearch_ = nullptr;
    ClockPane *clockPane_ = nullptr;
    QLabel *searchCaption_ = nullptr;
    QLineEdit *search_ = nullptr;
    AnalogClock *clock_ = nullptr;
    QLabel *bayCaption_ = nullptr;
    QLabel *specialtyCaption_ = nullptr;
    QLabel *bay_ = nullptr;
    QLabel *specialty_ = nullptr;
    GlowButton *refreshButton_ = nullptr;
    GlowButton *logoffButton_ = nullptr;
    GlowButton *exitButton_ = nullptr;
    QWidget *orderPanel_ = nullptr;
    DataGrid *orderGrid_ = nullptr;
    QWidget *problemPanel_ = nullptr;
    QLabel *problemTitle_ = nullptr;
    PanelGrid *problemPanels_ = nullptr;
    // Sets the analogue clock every second.
    QTimer clockTimer_;
    // The bay and specialty names show and hide together every half second.
    QTimer blinkTimer_;
    bool boldCaptionsPlaced_ = false;
};
