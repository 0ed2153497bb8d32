#pragma once

#include "platform/data/ResultModel.h"
#include "requests/ProductSearchStore.h"

#include <QObject>

// The product search window's state: the text searched for, the type and the
// stock filter, and the result of the last search. Every change searches,
// without holding the person's input: typing goes on while the server
// searches. The result shown is always the current change's: a change lets go
// of the result, and an answer to an earlier change is dropped. One search at
// a time is under way; a change made meanwhile stops it on the server, and
// the changes made until it has come back are searched as one, for the
// latest. Nothing is searched before the first change.
// An error of the search is told (failed) and leaves no result until the next
// change. Its result is let go with the model.
class ProductSearchModel : public QObject
{
    Q_OBJECT

public:
    explicit ProductSearchModel(ProductSearchStore &store, QObject *parent = nullptr);
    ~ProductSearchModel() override;

    const QString &text() const { return text_; }
    ProductType type() const { return type_; }
    bool inStockOnly() const { return inStockOnly_; }
    void setText(const QString &text);
    void setType(ProductType type);
    void setInStockOnly(bool inStockOnly);

    ResultModel &result() { return result_; }
    // A search was asked for whose answer has not come yet.
    bool searching() const { return searching_ || again_; }
    // A search has given a result to pick from.
    bool searched() const;
    // The product code of the result's row. Outside the rows (an empty
    // result) it is 0, no code: the request then looks up code 0.
    qint64 pickedCode(int row) const;

Q_SIGNALS:
    // The current change's search has come back.
    void searchFinished();
    void failed(const QString &message);

private:
    void search();
    void start();
    void answered(const DatabaseError *error);

    ProductSearchStore &store_;
    ResultModel result_;
    QString text_;
    ProductType type_ = ProductType::Everything;
    bool inStockOnly_ = false;
    bool searching_ = false;
    // A change came while a search was under way.
    bool again_ = false;
};
