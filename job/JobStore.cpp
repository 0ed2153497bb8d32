#include "job/JobStore.h"

#include "platform/data/Connection.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/FieldText.h"
#include "platform/data/TextHelpers.h"
#include "platform/data/WriteTransaction.h"
#include "vocabulary/JobRef.h"
#include "vocabulary/Session.h"

#include <QDateTime>
#include <QStringList>

namespace
{

const QString bayStampText = Statement::lines({
    QStringLiteral("update pedidoitens set codbox=?"),
    QStringLiteral(" where codproblema=?"),
});

// The problem's items the bay stamp has not reached.
const QString bayStampWrittenText = Statement::lines({
    QStringLiteral("select coditem from pedidoitens where codproblema=?"),
    QStringLiteral(" and (codbox is null or codbox<>?)"),
});

// The columns that open both halves of the item list.
const QStringList itemColumns {
    QStringLiteral("SELECT cadprod.referencia,\tpedidoitens.numped,               "),
    QStringLiteral("pedidoitens.codprod,cadprod.und,          "),
    QStringLiteral("round(((pedidoitens.ptabela-pedidoitens.punit)*100)/pedidoitens.ptabela,2) perdesc,"),
    QStringLiteral("cadprod.descricao,cadprod.revenda,cadprod.codfabricante,cadprod.ean13,        "),
    QStringLiteral("pedidoitens.qt,                           "),
    QStringLiteral("pedidoitens.punit,                        "),
    QStringLiteral("pedidoitens.vldesc,pedidoitens.coditem,   "),
    QStringLiteral("pedidoitens.vlliq,pedidoitens.ptabela,    "),
};

// The items with an employee (his name with them), then those without one
// (employee 0, a blank name). An item whose employee is unknown is in neither.
// Values: problem, order, order, problem.
const QString itemsText = Statement::lines(itemColumns
    + QStringList {
        QStringLiteral("pedidoitens.codfunc, cadfunc.nome, cadprod.und         "),
        QStringLiteral("FROM pedidoitens,cadprod,pedido,cadfunc   "),
        QStringLiteral("WHERE cadprod.codprod=pedidoitens.codprod "),
        QStringLiteral("AND pedido.numped=pedidoitens.numped      "),
        QStringLiteral("AND cadprod.codprod=pedidoitens.codprod   "),
        QStringLiteral("AND cadfunc.codfunc = pedidoitens.codfunc "),
        QStringLiteral("AND pedidoitens.codproblema=?"),
        QStringLiteral("AND pedidoitens.numped=?"),
        QStringLiteral(" union "),
    }
    + itemColumns
    + QStringList {
        QStringLiteral(" CAST(0 as SIGNED  ) as codfunc, ' ' as nome, cadprod.und     "),
        QStringLiteral("FROM pedidoitens,cadprod,pedido   "),
        QStringLiteral("WHERE cadprod.codprod=pedidoitens.codprod "),
        QStringLiteral("AND pedido.numped=pedidoitens.numped      "),
        QStringLiteral("AND cadprod.codprod=pedidoitens.codprod   "),
        QStringLiteral("AND (pedidoitens.codfunc = 0 "),
        QStringLiteral("or pedidoitens.codfunc is null) "),
        QStringLiteral("AND pedidoitens.numped=?"),
        QStringLiteral("AND pedidoitens.codproblema=?"),
        QStringLiteral(" group by pedidoitens.coditem   "),
    });

const QString datesText = QStringLiteral("select dtinicio,dtfim from problemaitens where codproblema=?");

// Takes effect only on a problem nobody has started or finished: a second bay
// that started the same problem would otherwise empty the first one's print
// queue and find nothing left to print.
const QString startText = Statement::lines({
    QStringLiteral("update problemaitens set "),
    QStringLiteral("  status ='M'"),
    QStringLiteral(", codusur= ?"),
    QStringLiteral(", usuario =?"),
    QStringLiteral(", dtinicio =current_date"),
    QStringLiteral(", hrinicio =current_time"),
    QStringLiteral(", problemaitens.codbox=?"),
    QStringLiteral(" where codproblema=?"),
    QStringLiteral(" and dtinicio is null and dtfim is null"),
});

// A start whose answer was lost stands when the problem carries this user's
// and this bay's start.
const QString startWrittenText = Statement::lines({
    QStringLiteral("select codproblema from problemaitens where codproblema=?"),
    QStringLiteral(" and dtinicio is not null and codusur=?"),
    QStringLiteral(" and codbox=?"),
});

const QString queueDeleteText = QStringLiteral("delete from imprimir where CodProblema=?");

// An item is queued only while its flag holds "N".
const QString unprintedText = Statement::lines({
    QStringLiteral("select CodImpressora from pedidoitens"),
    QStringLiteral(" where coditem=?"),
    QStringLiteral(" and impresso='N'"),
});

// The printing program leaves a row alone while it carries "O".
const QString queueInsertText = Statement::lines({
    QStringLiteral("insert into imprimir set "),
    QStringLiteral("  numped=?"),
    QStringLiteral(" ,codprod=?"),
    QStringLiteral(" ,impressao='O'"),
    QStringLiteral(" ,qtde=?"),
    QStringLiteral(" ,Box=?"),
    QStringLiteral(" ,CodProblema=?"),
});

const QString markPrintedText = Statement::lines({
    QStringLiteral("update pedidoitens set impresso='S'"),
    QStringLiteral(" where coditem=?"),
});

const QString queueReleaseText = Statement::lines({
    QStringLiteral("update imprimir set "),
    QStringLiteral(" impressao='N'"),
    QStringLiteral(" where CodProblema=?"),
});

// Changes the order's row of the claim table every time: written the first
// time, counted up each time after.
const QString claimOrderText = Statement::lines({
    QStringLiteral("insert into mecavant_finishclaim (numped, claims) values (?, 1)"),
    QStringLiteral(" on duplicate key update claims=claims+1"),
});

// Takes effect only on a problem that is still open.
const QString finishText = Statement::lines({
    QStringLiteral("update problemaitens set "),
    QStringLiteral("  status ='F'"),
    QStringLiteral(", dtfim =current_date"),
    QStringLiteral(", hrfim =current_time"),
    QStringLiteral(", codusurFim=?"),
    QStringLiteral(", usuarioFim=?"),
    QStringLiteral(" where codproblema=?"),
    QStringLiteral(" and dtfim is null"),
});

// A finish whose answer was lost stands when the problem carries this user's
// finish; the order's closing belonged to the same unit.
const QString finishWrittenText = Statement::lines({
    QStringLiteral("select codproblema from problemaitens where codproblema=?"),
    QStringLiteral(" and dtfim is not null and codusurFim=?"),
});

const QString openProblemsText = Statement::lines({
    QStringLiteral("select codproblema from problemaitens where numped=?"),
    QStringLiteral("and dtfim is null"),
});

// Values: the pickup note, the user twice, the order.
const QString closeOrderText = Statement::lines({
    QStringLiteral("update pedido set status='R'"),
    QStringLiteral(",dtconclusaoos=current_date"),
    QStringLiteral(",usuarioaguardaretirada=?"),
    QStringLiteral(",codusuarioaguadaretirarada=?"),
    QStringLiteral(",codfuncfechaos=?"),
    QStringLiteral("  where numped=?"),
});

const QString callCustomerText = Statement::lines({
    QStringLiteral("update pedido set chamarcliente=true "),
    QStringLiteral(" where numped=?"),
});

} // namespace

JobStore::JobStore(Connection &connection)
    : connection_(connection)
    , timeLog_(connection)
    , bayStamp_(connection, QStringLiteral("bayStamp"), bayStampText)
    , bayStampWritten_(connection, QStringLiteral("bayStampWritten"), bayStampWrittenText)
    , items_(connection, QStringLiteral("items"), itemsText)
    , dates_(connection, QStringLiteral("dates"), datesText)
    , start_(connection, QStringLiteral("start"), startText)
    , startWritten_(connection, QStringLiteral("startWritten"), startWrittenText)
    , queueDelete_(connection, QStringLiteral("queueDelete"), queueDeleteText)
    , unprinted_(connection, QStringLiteral("unprinted"), unprintedText)
    , queueInsert_(connection, QStringLiteral("queueInsert"), queueInsertText)
    , markPrinted_(connection, QStringLiteral("markPrinted"), markPrintedText)
    , queueRelease_(connection, QStringLiteral("queueRelease"), queueReleaseText)
    , claimOrder_(connection, QStringLiteral("claimOrder"), claimOrderText)
    , finish_(connection, QStringLiteral("finish"), finishText)
    , finishWritten_(connection, QStringLiteral("finishWritten"), finishWrittenText)
    , openProblems_(connection, QStringLiteral("openProblems"), openProblemsText)
    , closeOrder_(connection, QStringLiteral("closeOrder"), closeOrderText)
    , callCustomer_(connection, QStringLiteral("callCustomer"), callCustomerText)
{
}

void JobStore::stampBay(const JobRef &job, const Session &session)
{
    const auto written = [&] {
        bayStampWritten_.bindAll({ job.problem, session.bay });
        bayStampWritten_.open();
        return bayStampWritten_.rowCount() == 0;
    };
    runTransaction(
        connection_, written,
        [&] {
            bayStamp_.bindAll({ session.bay, job.problem });
            bayStamp_.execute();
        },
        QStringLiteral("Ainda não se sabe se o box foi gravado nos itens do problema. Depois de entrar novamente,"
                       " abra o problema outra vez."));
}

void JobStore::readItems(const JobRef &job)
{
    items_.bindAll({ job.problem, job.order, job.order, job.problem });
    items_.open();
}

ProblemDates JobStore::readDates(const JobRef &job)
{
    dates_.bind(0, job.problem);
    dates_.open();
    return { !dates_.text(0, QStringLiteral("dtinicio")).isEmpty(),
        !dates_.text(0, QStringLiteral("dtfim")).isEmpty() };
}

StartResult JobStore::start(const JobRef &job, const Session &session, qint64 pauseFirst)
{
    const qint64 action = TimeLogStore::newAction();
    StartResult result;
    const auto written = [&] {
        if (!result.started)
            return true;
        startWritten_.bindAll({ job.problem, session.user, session.bay });
        startWritten_.open();
        return startWritten_.rowCount() > 0;
    };
    runTransaction(
        connection_, written,
        [&] {
            result = {};
            qint64 toPause = 0;
            if (!timeLog_.mayTakeUp(session, job.problem, pauseFirst, toPause)) {
                result.busyElsewhere = true;
                return;
            }
            start_.bindAll({ session.user, session.login, session.bay, job.problem });
            start_.execute();
            result.started = start_.rowsAffected() > 0;
            if (!result.started)
                return;

            bayStamp_.bindAll({ session.bay, job.problem });
            bayStamp_.execute();
            result.dates = readDates(job);
            queueForPrinting(job, session);
            if (toPause != 0)
                timeLog_.pauseForOtherJob(toPause, action);
            timeLog_.openStretch(job, session, action);
        },
        QStringLiteral("Ainda não se sabe se o início do conserto foi gravado. Depois de entrar novamente, veja no"
                       " quadro de serviços se o problema aparece como iniciado."));
    return result;
}

// The rows of one run carry "O" until the last statement releases them all
// with "N"; it runs also when no item was queued.
void JobStore::queueForPrinting(const JobRef &job, const Session &session)
{
    readItems(job);
    queueDelete_.bind(0, job.problem);
    queueDelete_.execute();

    const QString bay = withoutAccents(session.bayName);
    for (int row = 0; row < items_.rowCount(); ++row) {
        const qint64 item = items_.value(row, QStringLiteral("coditem")).toLongLong();
        unprinted_.bind(0, item);
        unprinted_.open();
        if (unprinted_.rowCount() == 0)
            continue;
        queueInsert_.bindAll({ items_.value(row, QStringLiteral("numped")).toLongLong(),
            items_.value(row, QStringLiteral("codprod")).toLongLong(), items_.value(row, QStringLiteral("qt")), bay,
            job.problem });
        queueInsert_.execute();
        markPrinted_.bind(0, item);
        markPrinted_.execute();
    }

    queueRelease_.bind(0, job.problem);
    queueRelease_.execute();
}

// A finish counts the order's open problems after finishing its own; the last
// of two crossing finishes must see the other's and conclude the order. On one
// server the serializable count waits for the other's uncommitted finish. On a
// Galera cluster, with terminals writing through different nodes, it does not:
// a node checks a unit against the other nodes' units only by the rows both
// changed, never by the rows it read, so two finishes of the order's last two
// problems would both commit, each having counted the other's problem as open,
// and the order would be left with no open problem and never concluded.
//
// So every finish first claims the order: it changes the order's row of
// mecavant_finishclaim, a table that only the terminal writes (the schema
// upkeep creates it; see board/ConnectionSetup.cpp). Two finishes of
// one order then always change a common row, with the same key on every node:
// the cluster commits the first and refuses the other as a deadlock, and that
// one runs again and counts the first one's finish. On one server the row's
// lock queues the finishes of an order the same way. The change must be real
// to count (a write that leaves a row as it was is not replicated): the row is
// written the first time and its counter goes up each time after. The
// workshop's own tables see only the finish's statements: other programs read
// them through triggers, timestamps and the binary log.
//
// A database without the table (it was never connected to by an account
// allowed to create it), or an account that may not write it, gets no claim:
// on one server the finish's serializable count still waits for the other
// finish's rows, but on a cluster two finishes through two nodes may leave the
// order unconcluded. The failed claim changed nothing, and the server keeps
// the unit open after it; the session is remembered, so that the next
// finishes on it do not try again. A new session (the upkeep has run again)
// tries again.
//
// This keeps the check inside the finish's own unit. A check run after the
// commit instead, concluding an order left without open problems, would leave
// the order open for good when the terminal stopped between its two commits,
// and would need causal reads to see the other node's finish.
void JobStore::claimOrder(qint64 order)
{
    if (unclaimableSession_ == connection_.session())
        return;
    claimOrder_.bind(0, order);
    try {
        claimOrder_.execute();
    } catch (const DatabaseError &error) {
        if (!error.tableUnusable())
            throw;
        unclaimableSession_ = connection_.session();
    }
}

// The finish, the count of the order's open problems and the order's closing
// are one unit, committed before anybody is told. It claims the order first
// (claimOrder), so that the finishes of one order follow one another, and its
// count, a locking read, sees every earlier one: the last of two crossing
// finishes always closes the order, on one server or, where the claim table
// can be used, through any nodes of a cluster.
FinishOutcome JobStore::finish(const JobRef &job, const Session &session)
{
    const qint64 action = TimeLogStore::newAction();
    FinishOutcome outcome = FinishOutcome::AlreadyFinished;
    const auto written = [&] {
        if (outcome == FinishOutcome::AlreadyFinished || outcome == FinishOutcome::Paused)
            return true;
        finishWritten_.bindAll({ job.problem, session.user });
        finishWritten_.open();
        return finishWritten_.rowCount() > 0;
    };
    runTransaction(
        connection_, WriteTransaction::Isolation::Serializable, written,
        [&] {
            // A paused repair is refused before the claim: nothing is written.
            const StretchState stretches = timeLog_.stateInUnit(job.problem);
            if (stretches.paused() && !stretches.finished) {
                outcome = FinishOutcome::Paused;
                return;
            }
            claimOrder(job.order);
            finish_.bindAll({ session.user, session.login, job.problem });
            finish_.execute();
            outcome = FinishOutcome::AlreadyFinished;
            if (finish_.rowsAffected() == 0)
                return;
            timeLog_.closeRunning(job.problem, stretches, StopReason::Finished, {}, action);

            openProblems_.bind(0, job.order);
            openProblems_.open();
            outcome = openProblems_.rowCount() == 0 ? FinishOutcome::VehicleReady : FinishOutcome::Finished;
            if (outcome == FinishOutcome::Finished)
                return;
            const QString pickupNote = session.login + QStringLiteral(" - ") + shortDateText(QDate::currentDate())
                + QStringLiteral(" - ") + longTimeText(QTime::currentTime());
            closeOrder_.bindAll({ pickupNote, session.user, session.user, job.order });
            closeOrder_.execute();

            callCustomer_.bind(0, job.order);
            callCustomer_.execute();
        },
        QStringLiteral("Ainda não se sabe se o fim do conserto foi gravado. Depois de entrar novamente, veja no quadro"
                       " de serviços se o problema ainda aparece."));
    return outcome;
}
