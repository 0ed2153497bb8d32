/*
 * Prepares, on one connection, every statement the requests need and runs them with bound values:
 * the problem's list, the product lookup, the insert and the withdrawal, each write with a check
 * statement beside it. Reads bind the problem or the code at position 0 and then open, either at
 * once or later. The lookup's result becomes a Product through takeProduct, which also lets the
 * result go. Each write goes through runTransaction with its work, a check that tells whether it
 * reached the database, and the warning given when that cannot be told.
 */
#include "requests/RequestStore.h"

#include "platform/data/Connection.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/WriteTransaction.h"
#include "vocabulary/JobRef.h"
#include "vocabulary/Session.h"

namespace
{

// The product's record as the system's programs know it: a catalogue without
// one of these columns is not the one requests are written against, and its
// products are not offered.
const QStringList productColumns { QStringLiteral("codprod"), QStringLiteral("descricao"), QStringLiteral("qtestoque"),
    QStringLiteral("punit"), QStringLiteral("dtultvenda"), QStringLiteral("pcusto"), QStringLiteral("vlmenorpreco"),
    QStringLiteral("percomis"), QStringLiteral("TipoFracionamento"), QStringLiteral("PerComissExt"),
    QStringLiteral("prconcorrente"), QStringLiteral("iss"), QStringLiteral("percipi"), QStringLiteral("perinss"),
    QStringLiteral("percsll"), QStringLiteral("perirpj"), QStringLiteral("percofins"),
    QStringLiteral("percdebpiscofins"), QStringLiteral("percustoop"), QStringLiteral("vlcustooperacional"),
    QStringLiteral("percdebicms"), QStringLiteral("vldebicms"), QStringLiteral("vlcomissao"), QStringLiteral("codfunc"),
    QStringLiteral("vlfixComissao"), QStringLiteral("codsecao") };

// Runs a check: true when it found a row. Its result is let go.
bool found(Statement &check)
{
    // Opening and then closing leaves the check statement free for its next run; only whether any
    // row came back is kept.
    check.open();
    const bool any = check.rowCount() > 0;
    check.close();
    return any;
}

} // namespace

// Each statement is named and given its SQL once. The list joins each request to its catalogue row
// by codprod, so a request whose product has no cadprod row is not listed. It sorts by
// codsolicitacao descending, so the newest request comes first.
RequestStore::RequestStore(Connection &connection)
    : connection_(connection)
    , list_(connection, QStringLiteral("requestList"),
          QStringLiteral("select solicitacaoitens.codsolicitacao, solicitacaoitens.dtsolicitacao,\n"
                         " solicitacaoitens.hrsolicitacao, solicitacaoitens.codusur, \n"
                         " solicitacaoitens.usuario, solicitacaoitens.codprod, solicitacaoitens.qt,\n"
                         " solicitacaoitens.status, solicitacaoitens.codusurApv, solicitacaoitens.usuarioApv, \n"
                         " solicitacaoitens.dtApv, solicitacaoitens.hrApv, cadprod.descricao, \n"
                         "cadprod.und\n"
                         "FROM solicitacaoitens, cadprod\n"
                         "where solicitacaoitens.codprod = cadprod.codprod\n"
                         "and solicitacaoitens.codproblema=?\n"
                         "order by  solicitacaoitens.codsolicitacao desc"))
    , product_(connection, QStringLiteral("productLookup"), QStringLiteral("select * from cadprod where codprod=?"))
    , insert_(connection, QStringLiteral("requestInsert"),
          QStringLiteral("INSERT INTO solicitacaoitens set\n"
                         "dtsolicitacao=current_date\n"
                         ", hrsolicitacao=current_time\n"
                         ", codusur=?\n"
                         ", usuario=?\n"
                         ", codprod=?\n"
                         ", qt=?\n"
                         ", ptabela=?\n"
                         ", status='P'\n"
                         ", numped=?\n"
                         ", codproblema=?\n"
                         ", codbox=?"))
    , inserted_(connection, QStringLiteral("requestInserted"),
          QStringLiteral("select codsolicitacao from solicitacaoitens where codsolicitacao=?\n"
                         " and codusur=?\n"
                         " and codbox=?\n"
                         " and codproblema=?"))
    , withdraw_(connection, QStringLiteral("requestWithdraw"), QStringLiteral("CALL mecavant_withdraw_request(?)"),
          QStringLiteral("DELETE FROM solicitacaoitens WHERE codsolicitacao=? and status='P'"))
    , withdrawn_(connection, QStringLiteral("requestWithdrawn"),
          QStringLiteral("select codsolicitacao from solicitacaoitens where codsolicitacao=?"))
{
}

void RequestStore::readList(int problem)
{
    // The problem fills the query's only placeholder, codproblema.
    list_.bind(0, problem);
    list_.open();
}

void RequestStore::readListLater(int problem, const std::function<void(const DatabaseError *error)> &done)
{
    list_.bind(0, problem);
    // This fills the same list_ that readList fills, the result the model's grid shows.
    list_.openLater(done);
}

std::optional<Product> RequestStore::product(qint64 code)
{
    product_.bind(0, code);
    product_.open();
    return takeProduct();
}

void RequestStore::productLater(qint64 code, const std::function<void(const std::optional<Product> &product)> &done)
{
    product_.bind(0, code);
    // Two failures reach done as no product: a database error of the later open, and the
    // DatabaseError takeProduct throws for a catalogue that lacks a column. So this lookup never
    // reports a failure to its caller.
    product_.openLater([this, done](const DatabaseError *error) {
        std::optional<Product> found;
        if (!error) {
            try {
                found = takeProduct();
            } catch (const DatabaseError &) {
            }
        }
        done(found);
    });
}

std::optional<Product> RequestStore::takeProduct()
{
    Statement &lookup = product_;
    // Every column of the product's record must be in the result. For example, a cadprod without
    // percomis stops at that column: the result is closed first, then the error names the
    // statement and 'percomis'.
    for (const QString &column : productColumns) {
        if (lookup.column(column) < 0) {
            lookup.close();
            throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(lookup.objectName(), column));
        }
    }
    std::optional<Product> product;
    // Only row 0 is read, because codprod is the lookup's key; no row means no product has that
    // code.
    if (lookup.rowCount() > 0) {
        product = Product { lookup.value(0, QStringLiteral("codprod")).toLongLong(),
            lookup.text(0, QStringLiteral("descricao")), lookup.text(0, QStringLiteral("qtestoque")),
            lookup.value(0, QStringLiteral("punit")) };
    }
    lookup.close();
    return product;
}

qint64 RequestStore::insert(const JobRef &job, const Session &session, const Product &product, qint64 quantity)
{
    // This holds 0 until the insert has executed; the check binds whatever it holds at that
    // moment.
    qint64 request = 0;
    // The key the server gave this insert, on a row of this user, bay and
    // problem: no other insert has both.
    const auto written = [&] {
        // The check binds the server's key plus the user, bay and problem. For example, key 57 for
        // user 3 at bay 2 on problem 9 counts as written only when that exact row is found.
        inserted_.bindAll({ request, session.user, session.bay, job.problem });
        return found(inserted_);
    };
    runTransaction(
        connection_, written,
        [&] {
            // The values follow the INSERT's placeholders in order: codusur is the user, usuario
            // the login, then codprod, qt, ptabela as the product's price, numped as the order,
            // codproblema, and codbox as the bay. Status, date and time are set by the SQL itself.
            insert_.bindAll({ session.user, session.login, product.code, quantity, product.price, job.order,
                job.problem, session.bay });
            insert_.execute();
            // The key is kept in the outer variable so that both the check and the caller get it.
            request = insert_.lastInsertId();
        },
        QStringLiteral("Ainda não se sabe se a solicitação foi gravada. Depois de entrar novamente, veja na lista de"
                       " solicitações do problema."));
    return request;
}

bool RequestStore::withdraw(qint64 request)
{
    bool removed = false;
    // A run that deleted the row stands when the row is gone. One that found
    // the request no longer pending wrote nothing. A row still there after a
    // run that deleted it was not withdrawn, whatever its status now: the
    // stock counter may have decided on it once the lost unit was undone, and
    // the run again finds that out.
    const auto written = [&] {
        if (!removed)
            return true;
        withdrawn_.bind(0, request);
        return !found(withdrawn_);
    };
    runTransaction(
        connection_, written,
        [&] {
            // The routine statement binds the request and runs either the procedure or the direct
            // DELETE. Both delete only a row still 'P', so zero rows affected means the request
            // was no longer pending or no longer there.
            withdraw_.run({ request }, [&removed](Statement &withdraw) {
                withdraw.execute();
                removed = withdraw.rowsAffected() > 0;
            });
        },
        QStringLiteral("Ainda não se sabe se a retirada da solicitação foi gravada. Depois de entrar novamente, veja"
                       " na lista de solicitações do problema."));
    return removed;
}
