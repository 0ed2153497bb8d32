#pragma once

#include "platform/data/RoutineStatement.h"
#include "platform/data/Statement.h"

#include <QString>
#include <QVariant>
#include <optional>

class Connection;
struct JobRef;
struct Session;

// A product of the catalogue, as a request names it.
struct Product {
    qint64 code = 0;
    QString description;
    QString stock;
    // punit, as the database gave it: the request's table price.
    QVariant price;
};

// The requests of parts and services: each statement prepared once on the
// connection and run with its values bound. Every write is one unit of work;
// the check that finds whether a lost commit was written sits beside it.
class RequestStore
{
public:
    explicit RequestStore(Connection &connection);

    // The requests of one problem, whoever made them, newest first, with the
    // product's description and unit; the result is list()'s.
    void readList(int problem);
    // The same without holding anybody's input (Statement::openLater).
    void readListLater(int problem, const std::function<void(const DatabaseError *error)> &done);
    Statement &list() { return list_; }

    // The catalogue's product with this code; none when no product has it.
    // A catalogue that lacks a column of the product's record raises an error.
    std::optional<Product> product(qint64 code);
    // The same without holding anybody's input: `done` gets the product, or
    // none when no product has the code or it cannot be read, unless another
    // lookup was asked for meanwhile (see Statement::openLater).
    void productLater(qint64 code, const std::function<void(const std::optional<Product> &product)> &done);
    // Drops the answers of the lookups asked for later.
    void dropProductLookups() { product_.close(); }

    // Writes a request, pending approval, of the session's user at his bay
    // for the job's problem, dated by the server; the key the server gave it.
    qint64 insert(const JobRef &job, const Session &session, const Product &product, qint64 quantity);

    // Deletes a request that is still pending approval; false when it was
    // not (the stock counter decided on it, or it is gone): nothing changed.
    // The database's procedure (mecavant_withdraw_request, which the bay's
    // grants make) deletes it, so that the bay's account may delete no other
    // request; where it is not there, the row is deleted directly.
    bool withdraw(qint64 request);

private:
    // The product the lookup found; raises an error for a catalogue that
    // lacks a column of the product's record. Lets go of the result.
    std::optional<Product> takeProduct();

    Connection &connection_;
    Statement list_;
    Statement product_;
    Statement insert_;
    Statement inserted_;
    RoutineStatement withdraw_;
    Statement withdrawn_;
};
