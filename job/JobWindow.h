#pragma once

#include "base/SecondaryWindow.h"
#include "job/JobModel.h"
#include "job/JobStore.h"
#include "vocabulary/JobRef.h"
#include "vocabulary/Session.h"

class DatabaseSession;
class DataGrid;
class GlowButton;
class Memo;
class QLabel;
struct CellStyle;
struct GridColumn;

// The job window: one problem of one order. It shows what the board showed of
// the order and the problem's description, lists the problem's items, and
// offers starting and finishing the repair and requesting parts and services,
// as its model allows. Opening it stamps the session's bay on the problem's
// items. Whatever closes it, it says so once (closedOnce), so that the board
// reads its list again; a receiver must not let an error escape, as Qt's
// signal frames cannot carry it.
class JobWindow : public SecondaryWindow
{
    Q_OBJECT

public:
    JobWindow(DatabaseSession &database, Prompter &prompter, const JobRef &job, const Session &session, QWidget *owner);

    JobModel &model() { return model_; }

    void done(int result) override;

Q_SIGNALS:
    void closedOnce();

private:
    void buildHeader(QWidget *upper, const OrderHeader &order);
    void showState();
    void showWork();
    void drawItem(CellStyle &style, int row, const GridColumn &column) const;
    void buildWorkStrip(QWidget *strip);
    void startRepair();
    void pauseRepair();
    void resumeRepair();
    void finishRepair();
    void requestParts();

    DatabaseSession &database_;
    Prompter &prompter_;
    Session session_;
    JobModel model_;
    DataGrid *items_ = nullptr;
    Memo *description_ = nullptr;
    GlowButton *start_ = nullptr;
    GlowButton *request_ = nullptr;
    GlowButton *finish_ = nullptr;
    QWidget *work_ = nullptr;
    GlowButton *pause_ = nullptr;
    GlowButton *resume_ = nullptr;
    QLabel *worked_ = nullptr;
    DataGrid *stretches_ = nullptr;
    bool reported_ = false;
};
