/*
 * Builds and runs the catalogue search statement. Its SQL text depends on the type and stock
 * filters. The user's text is bound as one LIKE pattern to all four placeholders. search opens the
 * statement at once; searchLater hands it to Statement::openLater with the caller's callbacks.
 */
#include "requests/ProductSearchStore.h"

namespace
{

QString typeFilter(ProductType type)
{
    switch (type) {
    case ProductType::Products:
        return QStringLiteral(" and cadprod.revenda='S'");
    case ProductType::Services:
        return QStringLiteral(" and cadprod.revenda='N'");
    case ProductType::Everything:
        // Everything adds a lone space and NotChosen an empty string; neither filters.
        return QStringLiteral(" ");
    case ProductType::NotChosen:
        break;
    }
    // Reached for NotChosen and for any value outside the enumerators.
    return {};
}

QString searchText(ProductType type, bool inStockOnly)
{
    // The four placeholders, one per searched column, all receive the same pattern.
    return QStringLiteral("select * from cadprod where (descricao like \n"
                          "?\n"
                          " or ean13 like \n"
                          "?\n"
                          " or referencia like \n"
                          "?\n"
                          " or codfabricante like \n"
                          "?)")
        + typeFilter(type) + (inStockOnly ? QStringLiteral(" and cadprod.qtestoque>0") : QString())
        + QStringLiteral("\n"
                         " and cadprod.excluido='N'\n"
                         " order by descricao");
}

} // namespace

ProductSearchStore::ProductSearchStore(Connection &connection)
    : search_(connection, QStringLiteral("productSearch"), searchText(ProductType::Everything, false))
{
}

void ProductSearchStore::search(const QString &text, ProductType type, bool inStockOnly)
{
    bindSearch(text, type, inStockOnly);
    search_.open();
}

void ProductSearchStore::searchLater(const QString &text, ProductType type, bool inStockOnly,
    const std::function<void(const DatabaseError *error)> &done, const std::function<void()> &superseded)
{
    bindSearch(text, type, inStockOnly);
    search_.openLater(done, superseded);
}

void ProductSearchStore::bindSearch(const QString &text, ProductType type, bool inStockOnly)
{
    // LIKE takes the backslash as its escape character whatever the SQL mode,
    // so a backslash is doubled to stand for itself.
    QString searched = text;
    // For example, A\B becomes the pattern %A\\B%, which matches a literal backslash.
    searched.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    // The surrounding % signs make it a contains search.
    const QString pattern = QLatin1Char('%') + searched + QLatin1Char('%');
    // The text is set before binding on every run, so a changed filter takes effect.
    search_.setText(searchText(type, inStockOnly));
    search_.bindAll({ pattern, pattern, pattern, pattern });
}
