#pragma once

#include "base/SecondaryWindow.h"
#include "requests/RequestModel.h"
#include "requests/RequestStore.h"

class DatabaseSession;
class DataGrid;
class QAction;
class QLabel;
class QMenu;
class WholeNumberEdit;
struct CellStyle;
struct GridColumn;

// The request window ("Solicitação de Peças"): the order's header, the code
// and quantity of a new request with INSERIR, and the problem's requests
// coloured by status, of which a pending one is withdrawn with EXCLUIR or the
// Delete key. Enter on a code that finds no product opens the product search,
// whose pick fills the code.
class RequestWindow : public SecondaryWindow
{
    Q_OBJECT

public:
    RequestWindow(
        DatabaseSession &database, Prompter &prompter, const JobRef &job, const Session &session, QWidget *owner);

    RequestModel &model() { return model_; }

private:
    void buildHeader();
    void buildProductPanel();
    void buildList();

    void showProduct();
    void showCode(const QString &text);
    bool codeKeyDown(QKeyEvent *key);
    void openSearch();
    bool quantityKeyDown(QKeyEvent *key);
    void insert();
    void withdraw();
    bool listKeyDown(QKeyEvent *key);
    void drawCell(CellStyle &style, int row, const GridColumn &column);

    DatabaseSession &database_;
    Session session_;
    RequestModel model_;
    WholeNumberEdit *code_ = nullptr;
    WholeNumberEdit *quantity_ = nullptr;
    GlowButton *insert_ = nullptr;
    QLabel *description_ = nullptr;
    QLabel *stock_ = nullptr;
    DataGrid *list_ = nullptr;
    QMenu *listMenu_ = nullptr;
    QAction *withdraw_ = nullptr;
};
