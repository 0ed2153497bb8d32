/*
 * Keeps the workshop board's state: a grid model over the store's order statement and one over its
 * problem statement, the chosen order row, and the texts for the last search, the order count and
 * an outage. refresh() reads orders and then the chosen order's problems while the caller waits.
 * The 30-second timer's tick() instead chains deferred reads: first ordersRead, then problemsRead,
 * and either one ends by restarting the timer. selectOrder() reads the problems of a picked row,
 * and jobFor() turns a problem row into a JobRef once the store confirms the problem is still
 * open.
 */
#include "board/BoardModel.h"

#include <QPointer>

#include "platform/data/Connection.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/FieldText.h"

#include <QDateTime>
#include <QScopeGuard>

namespace
{

// Field, caption and width of each order-grid column in display order; the ANO and retirement
// entries give width 0 together with an alignment and one more value.
QList<GridColumn> orderColumns()
{
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    return {
        { QStringLiteral("dtpedido"), QStringLiteral("DATA"), 78 },
        { QStringLiteral("numped"), QStringLiteral("\"OS\""), 78 },
        { QStringLiteral("placa"), QStringLiteral("PLACA"), 84 },
        { QStringLiteral("marca"), QStringLiteral("MARCA"), 111 },
        { QStringLiteral("modelo"), QStringLiteral("MODELO"), 132 },
        { QStringLiteral("ano"), QStringLiteral("ANO"), 0, {}, left, 10 },
        { QStringLiteral("cor"), QStringLiteral("COR"), 93 },
        { QStringLiteral("status"), QStringLiteral("STATUS"), 48, {}, Qt::AlignCenter },
        { QStringLiteral("dtprevisao"), QStringLiteral("ENTREGA"), 82 },
        { QStringLiteral("codcli"), QStringLiteral("CÓDIGO"), 55 },
        { QStringLiteral("cliente"), QStringLiteral("CLIENTE"), 286 },
        { QStringLiteral("funcfechaos"), QStringLiteral("Fechamento"), 336 },
        { QStringLiteral("funcreabreos"), QStringLiteral("Reabertura"), 341 },
        { QStringLiteral("usuarioaguardaretirada"), QStringLiteral("Colocado em Retirada por:"), 0, {}, left, 20 },
    };
}

} // namespace

// The problem grid shows a single column, the "quadro" field.
BoardModel::BoardModel(BoardStore &store, Prompter &prompter, QObject *parent)
    : QObject(parent)
    , store_(store)
    , prompter_(prompter)
    , orders_(store_.orders(), orderColumns())
    , problems_(store_.problems(), { { QStringLiteral("quadro"), QStringLiteral("DESCRIÇÃO DOS PROBLEMAS") } })
{
    // The count always tells what the list holds, also after a refresh failed.
    connect(&store_.orders(), &Statement::opened, this, &BoardModel::showOrderCount);
    connect(&store_.orders(), &Statement::closed, this, &BoardModel::showOrderCount);
    // While the order list is replaced, the grid's move to the first row of
    // the new result is the refresh's own.
    connect(&store_.orders(), &Statement::aboutToChange, this, [this] { readingOrders_ = true; });
    // The flag clears whether the new result opens or the statement closes, so a failed read does
    // not leave row choices ignored.
    connect(&store_.orders(), &Statement::opened, this, [this] { readingOrders_ = false; });
    connect(&store_.orders(), &Statement::closed, this, [this] { readingOrders_ = false; });
    // The timer runs only between reads: refresh() and tick() stop it first and restart it when
    // done, so the next tick comes 30 s after the last read ended.
    refreshTimer_.setInterval(30000);
    connect(&refreshTimer_, &QTimer::timeout, this, &BoardModel::tick);
}

void BoardModel::refresh()
{
    // Stopping and restarting the timer makes the next tick count from the end of this refresh.
    refreshTimer_.stop();
    if (!session_.loggedIn())
        return;
    // A refresh that fails leaves the timer running, so that an unattended
    // bay tries again (reconnecting) at the next tick.
    const auto nextSearch = qScopeGuard([this] { refreshTimer_.start(); });
    store_.readOrders();
    // Row 0 matches the grid's move to the first row of the new result.
    currentOrder_ = 0;
    readProblems();
    searched();
}

void BoardModel::searched()
{
    const QDateTime now = QDateTime::currentDateTime();
    lastSearch_ = QStringLiteral("ÚLTIMA PESQUISA EM ") + shortDateText(now.date()) + QLatin1Char(' ')
        + longTimeText(now.time());
    Q_EMIT lastSearchChanged(lastSearch_);
    // A successful search clears any outage text.
    setOutage({});
}

// The same reads as refresh(), none of them holding the person's input: he
// may use the board while they wait on the server.
void BoardModel::tick()
{
    refreshTimer_.stop();
    if (!session_.loggedIn())
        return;
    // whenReplaced's callback runs instead of ordersRead when a newer read supersedes this one.
    store_.readOrdersLater(whenRead(&BoardModel::ordersRead), whenReplaced());
}

// The store is the session's and may answer after the board went: its
// answers reach the board only while it lives.
std::function<void(const DatabaseError *)> BoardModel::whenRead(void (BoardModel::*step)(const DatabaseError *))
{
    const QPointer<BoardModel> self(this);
    return [self, step](const DatabaseError *error) {
        if (self)
            (self.data()->*step)(error);
    };
}

// A read the person's own refresh or choice of an order replaced leaves the
// timer counting again from there.
std::function<void()> BoardModel::whenReplaced()
{
    const QPointer<BoardModel> self(this);
    return [self] {
        if (self)
            self->refreshTimer_.start();
    };
}

void BoardModel::ordersRead(const DatabaseError *error)
{
    // After a failed order read, the problems are not read; tickFailed restarts the timer.
    if (error)
        return tickFailed(*error);
    currentOrder_ = 0;
    // With no orders, the chain still ends through problemsRead, so the timer restarts and the
    // search time updates.
    if (orders_.rowCount() == 0) {
        store_.closeProblems();
        return problemsRead(nullptr);
    }
    store_.readProblemsLater(orderNumber(currentOrder_), whenRead(&BoardModel::problemsRead), whenReplaced());
}

void BoardModel::problemsRead(const DatabaseError *error)
{
    if (error)
        return tickFailed(*error);
    refreshTimer_.start();
    searched();
}

void BoardModel::tickFailed(const DatabaseError &error)
{
    refreshTimer_.start();
    // Only the first failure sets the text, so repeated failing ticks keep one message until a
    // success clears it.
    if (outage_.isEmpty())
        setOutage(Connection::isConnectionLost(error.nativeCode())
                ? QStringLiteral("Sem conexão com o servidor. A lista será atualizada sozinha quando a conexão"
                                 " voltar.\n\n")
                    + error.message()
                : error.message());
}

void BoardModel::setOutage(const QString &text)
{
    // Equal text emits nothing, so clearing an outage that is already clear is silent.
    if (outage_ == text)
        return;
    outage_ = text;
    Q_EMIT outageChanged(outage_);
}

void BoardModel::selectOrder(int row)
{
    if (readingOrders_)
        return;
    currentOrder_ = row;
    readProblems();
}

void BoardModel::readProblems()
{
    // An out-of-range row, such as -1 or any row of an empty list, closes the problem list.
    if (currentOrder_ < 0 || currentOrder_ >= orders_.rowCount()) {
        store_.closeProblems();
        return;
    }
    store_.readProblems(orderNumber(currentOrder_));
}

qint64 BoardModel::orderNumber(int row) const
{
    return orders_.fieldValue(row, QStringLiteral("numped")).toLongLong();
}

std::optional<JobRef> BoardModel::jobFor(int problemRow)
{
    // An empty problem list warns and yields no job.
    if (problems_.rowCount() == 0) {
        prompter_.warning(QStringLiteral("Não registros de defeitos"));
        return std::nullopt;
    }
    const int problem = problems_.fieldValue(problemRow, QStringLiteral("codproblema")).toInt();
    // A problem someone already took gives a warning and a refresh, which drops it from the board.
    if (!store_.problemStillOpen(problem)) {
        prompter_.warning(QStringLiteral("Este serviço já está sendo executado"));
        refresh();
        return std::nullopt;
    }
    const auto field = [this](const char *name) { return orders_.fieldText(currentOrder_, QLatin1String(name)); };
    JobRef job;
    job.order = orderNumber(currentOrder_);
    job.problem = problem;
    job.header = { field("numped"), field("placa"), field("marca"), field("modelo"), field("ano"), field("cor"),
        field("cliente"), field("dtpedido"), field("dtprevisao") };
    job.description = problems_.fieldText(problemRow, QStringLiteral("descricao"));
    return job;
}

bool BoardModel::confirmExit() const
{
    return prompter_.question(QStringLiteral("Deseja fechar o aplicativo?"));
}

void BoardModel::leaveWork()
{
    const std::optional<RunningStretch> running = store_.timeLog().runningStretchOf(session_.user);
    if (!running
        || !prompter_.question(QStringLiteral("O conserto de um problema da OS %1 está em andamento com você.\r"
                                              "Deseja pausá-lo (fim do turno)?")
                                   .arg(running->order)))
        return;
    JobRef job;
    job.order = running->order;
    job.problem = running->problem;
    store_.timeLog().pause(job, StopReason::EndOfShift, {});
}

void BoardModel::showOrderCount()
{
    // The count is padded to two digits: 7 rows gives "QUANTIDADE 07", 123 gives "QUANTIDADE 123".
    orderCount_ = QStringLiteral("QUANTIDADE ") + QStringLiteral("%1").arg(orders_.rowCount(), 2, 10, QLatin1Char('0'));
    Q_EMIT orderCountChanged(orderCount_);
}
