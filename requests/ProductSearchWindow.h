#pragma once

#include "base/SecondaryWindow.h"
#include "requests/ProductSearchModel.h"
#include "requests/ProductSearchStore.h"

class DatabaseSession;
class DataGrid;
class MaskEdit;
class QCheckBox;
class QComboBox;
struct Session;

// The product search window ("Procura Produto"): finds a product or service of
// the catalogue by part of its description, bar code, reference or maker's
// code, narrowed by type and stock, and reports the code of the row picked
// (Enter or a double click on the result) before it closes. Esc closes it
// without a pick.
class ProductSearchWindow : public SecondaryWindow
{
    Q_OBJECT

public:
    ProductSearchWindow(DatabaseSession &database, const Session &session, QWidget *owner);

    ProductSearchModel &model() { return model_; }

Q_SIGNALS:
    void picked(qint64 code);

private:
    void typeChanged(const QString &text);
    bool textKeyDown(QKeyEvent *key);
    bool resultKeyDown(QKeyEvent *key);
    void pick();

    ProductSearchModel model_;
    MaskEdit *text_ = nullptr;
    QCheckBox *inStockOnly_ = nullptr;
    QComboBox *type_ = nullptr;
    DataGrid *result_ = nullptr;
};
