/*
 * Builds and runs the board's SQL. A filter statement gives the numbers of orders with open
 * problems (or, failing those, untaken ones), and those numbers narrow the order list; one order's
 * problems are read with their pause reasons taken from the time log. Each read has a blocking
 * form and a later form whose callbacks chain the same steps. When the server calls the time log
 * table unusable, the problem list falls back once per session to a text without it, and returns
 * to the full text on the next session.
 */
#include "board/BoardStore.h"

#include "platform/data/Connection.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/SupportLog.h"
#include "vocabulary/StopReason.h"

#include <QStringList>

namespace
{

// The unfinished problems of the orders that are not in status O, P or R.
const QString openProblemsText = Statement::lines({
    QStringLiteral("select problemaitens.codbox,problemaitens.codproblema,problemaitens.numped"),
    QStringLiteral("   from problemaitens,pedido"),
    QStringLiteral(" where problemaitens.dtfim is null"),
    QStringLiteral(" and problemaitens.numped=pedido.numped "),
    QStringLiteral(" and pedido.status<>'O'"),
    QStringLiteral(" and pedido.status<>'P'"),
    QStringLiteral(" and pedido.status<>'R'"),
});

// The unfinished problems that no bay has taken, in orders where nothing is
// under way and that are not in status O or P.
const QString untakenProblemsText = Statement::lines({
    QStringLiteral("select codbox,codproblema,numped from problemaitens"),
    QStringLiteral("where problemaitens.dtfim is null"),
    QStringLiteral("and (problemaitens.codbox=0 or problemaitens.codbox is null)"),
    QStringLiteral("and numped not in "),
    QStringLiteral("(select numped from problemaitens where dtfim is null  and dtinicio is not null)"),
    QStringLiteral("and problemaitens.numped not in "),
    QStringLiteral("(select numped from pedido where status='O' or status='P')"),
});

// The order list, narrowed to the order numbers given (none: not narrowed).
// Its columns are the ones the board and the windows it opens read.
QString ordersText(const QString &numbers)
{
    // This is the fixed part of the list; the filter's numbers are appended after it as an
    // in-list, before the grouping and sorting.
    QStringList statement {
        QStringLiteral("select cadcliente.codcli,cadcliente.cliente,pedido.numped,pedido.dtpedido,"),
        QStringLiteral("pedido.funcfechaos,pedido.dtfatura,pedido.funcreabreos, pedido.tipopedido,  "),
        QStringLiteral("pedido.usuarioaguardaretirada,pedido.codusuarioaguadaretirarada,"),
        QStringLiteral("pedido.status,pedido.dtprevisao,pedido.osgarantia,pedido.obsinterna"),
        QStringLiteral(",pedido.marca,pedido.modelo,pedido.placa,pedido.cor,pedido.ano "),
        QStringLiteral(" from problemaitens,cadcliente,pedido    "),
        QStringLiteral(" left join pedidoitens on pedidoitens.numped=pedido.numped"),
        QStringLiteral(" where cadcliente.codcli=pedido.codcli "),
        QStringLiteral(" and problemaitens.numped=pedido.numped"),
        QStringLiteral(" and pedido.tipoos='S'"),
        QStringLiteral(" and pedido.dtfatura is null"),
        QStringLiteral(" and pedido.status is not null "),
        QStringLiteral(" and problemaitens.dtfim is null"),
        QStringLiteral(" and pedido.status<>'O'"),
        QStringLiteral(" and pedido.status<>'R'"),
        QStringLiteral(" and pedido.status<>'P'"),
        QStringLiteral(" and pedido.tipopedido<>'O'"),
    };
    // Empty numbers add no condition, so when neither filter found a row the list is the full,
    // unnarrowed one.
    if (!numbers.isEmpty())
        statement << QStringLiteral("and pedido.numped in  (") + numbers + QLatin1Char(')');
    // The order table in the schema's own case: servers with case-sensitive
    // table names (Linux) refuse "PEDIDO.NUMPED".
    statement << QStringLiteral(" GROUP BY pedido.numped ")
              << QStringLiteral(" order by pedido.Sequencia,pedido.numped");
    return Statement::lines(statement);
}

// The order numbers of a filter's rows, in the server's order, repeats kept,
// separated by commas, none after the last; empty for no rows. Formed from
// the numbers as integers, never from the text a row holds.
QString orderNumbers(const Statement &filter)
{
    QStringList numbers;
    // For example, rows with numped 12, 12 and 40 give "12,12,40", and the list then gets "and
    // pedido.numped in  (12,12,40)".
    for (int row = 0; row < filter.rowCount(); ++row)
        numbers << QString::number(filter.value(row, QStringLiteral("numped")).toLongLong());
    return numbers.join(QLatin1Char(','));
}

// A paused repair's reason is that of its last stretch, where none runs.
const QString problemsText = Statement::lines({
    QStringLiteral("select p.*, if(p.pausa is null, p.descricao,"),
    QStringLiteral(" concat('PAUSADO: ', p.pausa, char(10 using utf8mb4), p.descricao)) as quadro from ("),
    QStringLiteral("select problemaitens.*,"),
    QStringLiteral(" (select concat_ws(': ', ") + stopReasonTextSql(QStringLiteral("t.motivo"))
        + QStringLiteral(", t.observacao)"),
    QStringLiteral("  from mecavant_timelog t where t.codproblema=problemaitens.codproblema and t.fim is not null"),
    QStringLiteral("  and not exists (select 1 from mecavant_timelog r"),
    QStringLiteral("   where r.codproblema=problemaitens.codproblema and r.fim is null)"),
    QStringLiteral("  order by t.fim desc, t.id desc limit 1) as pausa"),
    QStringLiteral(" from problemaitens"),
    QStringLiteral(" where numped=?"),
    QStringLiteral(" and problemaitens.dtfim is null) as p"),
});

// This has the same rows and `quadro` column as problemsText, but `quadro` is the bare
// description, for sessions where the time log table cannot be used.
const QString problemsWithoutPausesText = Statement::lines({
    QStringLiteral("select problemaitens.*, descricao as quadro from problemaitens "),
    QStringLiteral(" where numped=?"),
    QStringLiteral(" and problemaitens.dtfim is null"),
});

// Gives one row when the problem is still unfinished and none otherwise.
const QString openProblemText = Statement::lines({
    QStringLiteral("select * from problemaitens"),
    QStringLiteral("where dtfim is null"),
    QStringLiteral("and codproblema=?"),
});

} // namespace

// The order list starts unnarrowed; it gets its real text at every read.
BoardStore::BoardStore(Connection &connection)
    : openProblems_(connection, QStringLiteral("openProblems"), openProblemsText)
    , untakenProblems_(connection, QStringLiteral("untakenProblems"), untakenProblemsText)
    , orders_(connection, QStringLiteral("orders"), ordersText({}))
    , problems_(connection, QStringLiteral("problems"), problemsText)
    , openProblem_(connection, QStringLiteral("openProblem"), openProblemText)
    , timeLog_(connection)
{
}

QString BoardStore::filterNumbers()
{
    // The untaken filter counts only when the open one found nothing, and readOrders opens it only
    // in that case. Both are closed so that their results are not kept between reads.
    const QString numbers = orderNumbers(openProblems_.rowCount() > 0 ? openProblems_ : untakenProblems_);
    openProblems_.close();
    untakenProblems_.close();
    return numbers;
}

void BoardStore::readOrders()
{
    openProblems_.open();
    if (openProblems_.rowCount() == 0)
        untakenProblems_.open();
    // The text is set anew on every read because the numbers change between reads.
    orders_.setText(ordersText(filterNumbers()));
    orders_.open();
}

void BoardStore::readOrdersLater(
    const std::function<void(const DatabaseError *error)> &done, const std::function<void()> &superseded)
{
    // This runs only after the filter statements have answered, so filterNumbers sees their new
    // rows.
    const auto readList = [this, done, superseded] {
        orders_.setText(ordersText(filterNumbers()));
        orders_.openLater(done, superseded);
    };
    openProblems_.openLater(
        [this, done, superseded, readList](const DatabaseError *error) {
            // An error from either filter goes to `done` and the list is not read, so orders()
            // keeps its old rows. `superseded` is handed to every step, so a newer read can end
            // the chain at any stage.
            if (error) {
                done(error);
            } else if (openProblems_.rowCount() > 0) {
                readList();
            } else {
                untakenProblems_.openLater(
                    [done, readList](const DatabaseError *error) {
                        if (error)
                            done(error);
                        else
                            readList();
                    },
                    superseded);
            }
        },
        superseded);
}

void BoardStore::readPauses()
{
    // A value of -1 means the full text is in use. A fallback made on an earlier session is undone
    // here, so a time log that became usable meanwhile is read again.
    if (withoutPausesSession_ >= 0 && withoutPausesSession_ != problems_.connection().session()) {
        withoutPausesSession_ = -1;
        problems_.setText(problemsText);
    }
}

bool BoardStore::withoutPauses(const DatabaseError &error)
{
    // Only an unusable table, and only the first time in a session, switches texts; any other
    // error, or a failure after the switch, is left to the caller.
    if (!error.tableUnusable() || withoutPausesSession_ >= 0)
        return false;
    // The session is recorded so that readPauses can tell when a new one begins.
    withoutPausesSession_ = problems_.connection().session();
    problems_.setText(problemsWithoutPausesText);
    SupportLog::event(QStringLiteral("the board shows no paused repair: the time log cannot be used on this session: ")
        + error.message());
    return true;
}

void BoardStore::readProblems(qint64 order)
{
    readPauses();
    // The order is bound before each open, and bound again after the text switch below.
    problems_.bind(0, order);
    try {
        problems_.open();
    } catch (const DatabaseError &error) {
        // Errors that switch nothing are rethrown unchanged to the caller.
        if (!withoutPauses(error))
            throw;
        // The retry with the fallback text needs the order bound anew; a failure of the retry
        // propagates to the caller.
        problems_.bind(0, order);
        problems_.open();
    }
}

void BoardStore::readProblemsLater(
    qint64 order, const std::function<void(const DatabaseError *error)> &done, const std::function<void()> &superseded)
{
    readPauses();
    problems_.bind(0, order);
    problems_.openLater(
        [this, order, done, superseded](const DatabaseError *error) {
            // Success, or an error that switches nothing, ends here in `done`; otherwise the
            // fallback is bound and opened once with the same callbacks.
            if (!error || !withoutPauses(*error)) {
                done(error);
                return;
            }
            problems_.bind(0, order);
            problems_.openLater(done, superseded);
        },
        superseded);
}

bool BoardStore::problemStillOpen(qint64 problem)
{
    // The statement is opened and closed at once, since only its row count is used.
    openProblem_.bind(0, problem);
    openProblem_.open();
    const bool open = openProblem_.rowCount() > 0;
    openProblem_.close();
    return open;
}
