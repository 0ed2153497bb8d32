#pragma once

#include "data/ResultModel.h"
#include "requests/ProductSearchStore.h"

#include <QObject>

// The product search window's state: the text searched for, the type and the
// stock filter, and the result of the last search. Every change searches at
// once; nothing is searched before the first change. Errors of the search
// reach the caller, and leave no result until the next change.
class ProductSearchModel : public QObject
{
    Q_OBJECT

public:
    explicit ProductSearchModel(ProductSearchStore &store, QObject *parent = nullptr);

    const QString &text() const { return text_; }
    ProductType type() const { return type_; }
    bool inStockOnly() const { return inStockOnly_; }
    void setText(const QString &text);
    void setType(ProductType type);
    void setInStockOnly(bool inStockOnly);

    ResultModel &result() { return result_; }
    // A search has given a result to pick from.
    bool searched() const;
    // The product code of the result's row. Outside the rows (an empty
    // result) it is 0, no code: the request then looks up code 0.
    qint64 pickedCode(int row) const;

private:
    void search();

    ProductSearchStore &store_;
    ResultModel result_;
    QString text_;
    ProductType type_ = ProductType::Everything;
    bool inStockOnly_ = false;
};
