#include "requests/ProductSearchModel.h"

#include "data/Statement.h"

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
    store_.search(text_, type_, inStockOnly_);
}

bool ProductSearchModel::searched() const
{
    return store_.result().active();
}

qint64 ProductSearchModel::pickedCode(int row) const
{
    return result_.fieldValue(row, QStringLiteral("codprod")).toLongLong();
}
