#pragma once

#include "platform/data/Statement.h"

#include <QString>

class Connection;

// The kinds of catalogue rows a search may be narrowed to.
enum class ProductType {
    Products, // revenda 'S'
    Services, // revenda 'N'
    Everything,
    // No type chosen (a text typed into the type list): no type filter.
    NotChosen,
};

// The catalogue search: rows whose description, bar code, reference or
// maker's code contains a text, active, of a type, in stock or not. The text
// is bound as a LIKE pattern, so that "%" and "_" are the database's wildcards
// and every other character, the backslash included, is searched for as
// itself. The type and stock filters are fixed texts of the statement, which
// is prepared again when they change.
class ProductSearchStore
{
public:
    explicit ProductSearchStore(Connection &connection);

    // Runs the search; its rows, ordered by description, are result()'s.
    void search(const QString &text, ProductType type, bool inStockOnly);
    // The same without holding anybody's input (Statement::openLater).
    void searchLater(const QString &text, ProductType type, bool inStockOnly,
        const std::function<void(const DatabaseError *error)> &done, const std::function<void()> &superseded);
    // Stops the search sent later, where the server still runs it.
    void cancelSearch() { search_.cancelLater(); }
    Statement &result() { return search_; }

private:
    void bindSearch(const QString &text, ProductType type, bool inStockOnly);

    Statement search_;
};
