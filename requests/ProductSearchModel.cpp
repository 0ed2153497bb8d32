/*
 * Runs the store's searches for the window's inputs. Each setter stores its value and calls
 * search, which lets go of the previous result. If a search is under way, it cancels that search
 * and sets again_; otherwise it starts one. answered clears searching_, restarts with the latest
 * values when again_ is set, and otherwise reports the outcome.
 */
#include "requests/ProductSearchModel.h"

#include "platform/data/DatabaseError.h"
#include "platform/data/Statement.h"

#include <QPointer>

namespace
{

QList<GridColumn> resultColumns()
{
    const Qt::Alignment number = Qt::AlignRight | Qt::AlignVCenter;
    return {
        { QStringLiteral("codprod"), QStringLiteral("CÓDIGO"), 0, {}, number, 10 },
        { QStringLiteral("codfabricante"), QStringLiteral("COD.FABRICANTE"), 104 },
        { QStringLiteral("descricao"), QStringLiteral("DESCRIÇÃO"), 312 },
        { QStringLiteral("qtestoque"), QStringLiteral("ESTOQUE"), 82, {}, number },
    };
}

} // namespace

ProductSearchModel::ProductSearchModel(ProductSearchStore &store, QObject *parent)
    : QObject(parent)
    , store_(store)
    , result_(store.result(), resultColumns())
{
}

ProductSearchModel::~ProductSearchModel()
{
    // The store outlives the model, so its statement's result is closed here.
    store_.result().close();
}

void ProductSearchModel::setText(const QString &text)
{
    text_ = text;
    search();
}

void ProductSearchModel::setType(ProductType type)
{
    type_ = type;
    search();
}

void ProductSearchModel::setInStockOnly(bool inStockOnly)
{
    inStockOnly_ = inStockOnly;
    search();
}

void ProductSearchModel::search()
{
    // The result is closed first, so the grid never shows rows for values that have since changed.
    store_.result().close();
    if (searching_) {
        again_ = true;
        // Nothing starts here: for example, setText("AB") while "A" runs cancels "A", and when its
        // answer comes back, answered starts "AB".
        store_.cancelSearch();
        return;
    }
    start();
}

void ProductSearchModel::start()
{
    searching_ = true;
    again_ = false;
    // The store outlives the window: an answer may come after the model went.
    const QPointer<ProductSearchModel> self(this);
    store_.searchLater(
        text_, type_, inStockOnly_,
        [self](const DatabaseError *error) {
            if (self)
                self->answered(error);
        },
        [self] {
            if (self)
                self->answered(nullptr);
        });
}

void ProductSearchModel::answered(const DatabaseError *error)
{
    searching_ = false;
    // again_ comes before the error check, so the error of a cancelled search is never reported.
    if (again_) {
        start();
        return;
    }
    if (error)
        Q_EMIT failed(error->message());
    Q_EMIT searchFinished();
}

bool ProductSearchModel::searched() const
{
    return store_.result().active();
}

qint64 ProductSearchModel::pickedCode(int row) const
{
    return result_.fieldValue(row, QStringLiteral("codprod")).toLongLong();
}
