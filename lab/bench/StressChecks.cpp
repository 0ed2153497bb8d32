// What the terminals of a trial left, checked with plain SQL, and what they
// showed.

#include "lab/bench/StressTrial.h"

namespace Stress
{

namespace
{

// Takes the list by value so the sort stays local, and sorts it so two lists holding the same
// items give the same text whatever their order. For example, {"b","a"} gives "[a,b]", and an
// empty list gives "[]".
QString quotedList(QStringList items)
{
    std::sort(items.begin(), items.end());
    return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
}

} // namespace

// Every terminal ran its action to the end; no deadlock or lock-wait dialog
// anywhere. A terminal whose connection was not lost (all but the one whose
// session was killed; every one in a failover) showed no message of a
// failure, and none showed more than one. After a failover each board read
// its list again at its refresh timer's tick, without a message.
void Runner::checkCommon(Trial &trial)
{
    // Each check is made once per terminal, so a trial with n terminals records n results under
    // each of these names.
    for (const Terminal &terminal : trial.terminals) {
        trial.check(QStringLiteral("every terminal runs its action to the end"), terminal.failure.isEmpty(),
            terminal.label() + QStringLiteral(" ") + terminal.failure);
        // Every message the terminal showed is tested, including those shown after its action, so
        // a lock dialog at any time fails the check.
        for (const Message &message : terminal.messages) {
            trial.check(QStringLiteral("no deadlock or lock-wait dialog"), !isLockDialog(message.text),
                terminal.label() + QStringLiteral(": ") + message.text);
        }
        // In a failover every terminal loses its connection, so no terminal is held to showing no
        // failure. Otherwise only terminals that were not dropped are held to it.
        if (!terminal.dropped() && trial.drop != Drop::Failover)
            trial.check(QStringLiteral("no failure message where no connection was lost"), !terminal.showedFailure(),
                terminal.failureText());
        // This check holds even for a dropped terminal: losing the connection may be reported, but
        // only once.
        trial.check(QStringLiteral("at most one failure message per terminal"), terminal.failures().size() <= 1,
            terminal.failureText());
        // Only terminals that ran their action to the end are expected to refresh afterwards.
        if (trial.drop == Drop::Failover && terminal.failure.isEmpty()) {
            // Messages from index messagesWhileActing onward are those shown after the action.
            // qMax turns a negative count into 0, so every message then counts as later.
            const QList<Message> later = terminal.messages.mid(qMax(0, terminal.messagesWhileActing));
            trial.check(QStringLiteral("the board refreshes after the failover, without a message"),
                terminal.refreshed && later.isEmpty(),
                terminal.label()
                    + (later.isEmpty() ? QStringLiteral(" did not refresh")
                                       : QStringLiteral(" showed ") + later.first().text));
        }
    }
}

// Each problem is finished completely by its terminal or not at all; a
// terminal that showed no failure finished it, and one that finished it
// showed none. The order is concluded (status R with every conclusion field
// and chamarcliente) exactly when no problem is left open, and then exactly
// one terminal, the one recorded as concluding it, showed the pickup message;
// otherwise none did.
void Runner::checkFinish(Trial &trial)
{
    // Keyed by codproblema as text. Columns are status, dtfim set ("1"/"0"), hrfim set, codusurFim
    // and usuarioFim, with NULLs turned into empty strings so that rows compare as plain text.
    QMap<QString, QStringList> problems;
    for (const QStringList &row : rows(QStringLiteral("select codproblema, coalesce(status, ''), dtfim is not null,"
                                                      " hrfim is not null, coalesce(codusurFim, ''),"
                                                      " coalesce(usuarioFim, '') from problemaitens where numped=%1")
                                           .arg(trial.order)))
        problems.insert(row.first(), row);

    // A problem counts as open when its dtfim is null (column 2 is "0"). Status and the other
    // finish columns are checked per terminal below.
    int open = 0;
    for (const QStringList &row : std::as_const(problems))
        open += row.at(2) == QLatin1String("0") ? 1 : 0;

    for (const Terminal &terminal : trial.terminals) {
        // A problem with no row gives an empty list, which is reported as lost and then skipped.
        const QStringList row = problems.value(QString::number(terminal.problem));
        trial.check(QStringLiteral("no problem lost"), !row.isEmpty(),
            QStringLiteral("problem %1 is gone").arg(terminal.problem));
        if (row.isEmpty())
            continue;
        const bool finished = row.at(2) == QLatin1String("1");
        // A complete finish for problem 7 by user 12 named "Ana" is {"7","F","1","1","12","Ana"}.
        // The user code and name must be those of the terminal that owns the problem.
        const QStringList complete { QString::number(terminal.problem), QStringLiteral("F"), QStringLiteral("1"),
            QStringLiteral("1"), QString::number(terminal.userCode()), terminal.userName() };
        // An open problem must still be status M with no end date, end time, user or name, so a
        // finish that was half written is reported.
        const QStringList untouched { QString::number(terminal.problem), QStringLiteral("M"), QStringLiteral("0"),
            QStringLiteral("0"), QString(), QString() };
        const QString detail = QStringLiteral("problem %1: %2").arg(terminal.problem).arg(row.join(QLatin1Char('|')));
        if (finished) {
            trial.check(
                QStringLiteral("a finished problem is finished completely, by its terminal"), row == complete, detail);
            trial.check(QStringLiteral("no failure message for work that was written"), !terminal.showedFailure(),
                terminal.failureText());
        } else {
            trial.check(QStringLiteral("an open problem carries nothing of a finish"), row == untouched, detail);
            // An open problem is accepted only if its terminal showed a failure. The detail gives
            // how many statements it had sent and when it was pressed.
            trial.check(QStringLiteral("a terminal that showed no failure finished its problem"),
                terminal.showedFailure(),
                terminal.label()
                    + QStringLiteral(" left problem %1 open after %2 statement(s), pressed at %3")
                          .arg(terminal.problem)
                          .arg(terminal.statements)
                          .arg(terminal.pressedAt));
        }
    }

    // Columns are status, dtconclusaoos equal to today, usuarioaguardaretirada,
    // codusuarioaguadaretirarada, codfuncfechaos and chamarcliente. value(0) gives an empty list
    // when the order row is missing.
    const QStringList order = rows(QStringLiteral("select coalesce(status, ''), dtconclusaoos = curdate(),"
                                                  " coalesce(usuarioaguardaretirada, ''),"
                                                  " coalesce(codusuarioaguadaretirarada, ''),"
                                                  " coalesce(codfuncfechaos, ''), chamarcliente"
                                                  " from pedido where numped=%1")
                                       .arg(trial.order))
                                  .value(0);
    trial.check(QStringLiteral("no order lost"), !order.isEmpty(), QStringLiteral("the order is gone"));
    if (order.isEmpty())
        return;
    // Only status R counts as concluded. The checks below then require it exactly when the open
    // count is zero.
    const bool concluded = order.at(0) == QLatin1String("R");
    const QString orderState
        = QStringLiteral("status %1, chamarcliente %2, %3 problem(s) open").arg(order.at(0), order.at(5)).arg(open);
    trial.check(QStringLiteral("the order is concluded exactly when no problem is left open"), concluded == (open == 0),
        orderState);
    // With dtconclusaoos null, the comparison with curdate() is null, which is why the expected
    // open order holds "<null>" in column 1. Status must be A and chamarcliente 0.
    if (!concluded)
        trial.check(QStringLiteral("an open order carries nothing of a conclusion"),
            order
                == QStringList { QStringLiteral("A"), QStringLiteral("<null>"), QString(), QString(), QString(),
                    QStringLiteral("0") },
            order.join(QLatin1Char('|')));

    // Every terminal that showed the pickup message is collected, so a count above one can be
    // reported.
    QList<const Terminal *> announcers;
    for (const Terminal &terminal : trial.terminals) {
        if (terminal.showed(pickup))
            announcers << &terminal;
    }
    if (!concluded) {
        trial.check(QStringLiteral("no pickup message while the order is not concluded"), announcers.isEmpty(),
            QStringLiteral("shown by %1 terminals, %2 problem(s) open").arg(announcers.size()).arg(open));
        return;
    }
    // The concluder is found by matching a terminal's user code with codusuarioaguadaretirarada.
    // If no terminal matches, the order cannot count as complete.
    const auto concluder = std::find_if(trial.terminals.cbegin(), trial.terminals.cend(),
        [&order](const Terminal &terminal) { return QString::number(terminal.userCode()) == order.at(3); });
    // A complete conclusion has today's date, the same code in codusuarioaguadaretirarada and
    // codfuncfechaos, and chamarcliente 1. usuarioaguardaretirada must start with the concluder's
    // name followed by " - ".
    const bool complete = order.at(1) == QLatin1String("1") && order.at(3) == order.at(4)
        && order.at(5) == QLatin1String("1") && concluder != trial.terminals.cend()
        && order.at(2).startsWith(concluder->userName() + QStringLiteral(" - "));
    trial.check(
        QStringLiteral("a concluded order carries every conclusion field"), complete, order.join(QLatin1Char('|')));
    trial.check(QStringLiteral("the pickup message is shown once when the order is concluded"), announcers.size() == 1,
        QStringLiteral("shown by %1 terminals").arg(announcers.size()));
    // Both guards are needed: with no single announcer or no concluder there is nothing to
    // compare, and dereferencing concluder at the end would be invalid.
    if (announcers.size() == 1 && concluder != trial.terminals.cend())
        trial.check(QStringLiteral("the pickup message is shown by the terminal that concluded the order"),
            announcers.first() == &*concluder,
            QStringLiteral("shown by %1, concluded by %2").arg(announcers.first()->label(), concluder->label()));
}

// The problem is started exactly once, completely: the starter's user, name
// and bay, its items stamped with that bay and marked printed, and one
// released queue row per item that was unprinted before. It is left
// unstarted only when every terminal showed a failure (one terminal always
// keeps its connection, except in a failover). The starter showed neither a
// failure nor "já está sendo executado"; every other terminal showed one of
// them: none believes it started the problem too.
void Runner::checkStart(Trial &trial)
{
    // Every terminal in a start trial works on the same problem, so the first terminal's is taken.
    // This needs at least one terminal.
    const int problem = trial.terminals.front().problem;
    // Columns are status, dtinicio equal to today, hrinicio set, codusur, usuario, CodBox and
    // dtfim null. value(0) gives an empty list when the problem row is missing.
    const QStringList row = rows(QStringLiteral("select coalesce(status, ''), dtinicio = curdate(),"
                                                " hrinicio is not null, coalesce(codusur, ''), coalesce(usuario, ''),"
                                                " coalesce(CodBox, ''), dtfim is null"
                                                " from problemaitens where codproblema=%1")
                                     .arg(problem))
                                .value(0);
    // Items are ordered by product so that the stamp and printed lists below come out in a fixed
    // order.
    const QList<QStringList> items
        = rows(QStringLiteral("select codprod, coalesce(codbox, ''), coalesce(impresso, '') from pedidoitens"
                              " where codproblema=%1 order by codprod")
                   .arg(problem));
    const QList<QStringList> queue = rows(QStringLiteral("select codprod, coalesce(impressao, ''), coalesce(Box, ''),"
                                                         " numped from imprimir where CodProblema=%1")
                                              .arg(problem));
    trial.check(QStringLiteral("no problem lost"), !row.isEmpty(), QStringLiteral("problem %1 is gone").arg(problem));
    if (row.isEmpty())
        return;
    // A start date that is null or not today counts as not started. The rest of the branch checks
    // that nothing of a start was written.
    if (row.at(1) != QLatin1String("1")) {
        const bool allFailed = std::all_of(trial.terminals.cbegin(), trial.terminals.cend(),
            [](const Terminal &terminal) { return terminal.showedFailure(); });
        trial.check(QStringLiteral("the problem is started unless every terminal showed a failure"), allFailed,
            row.join(QLatin1Char('|')));
        QStringList printed;
        for (const QStringList &item : items) {
            // Only products that were unprinted before the trial are tested, since any other
            // impresso value than "N" on them could only come from a start.
            if (trial.unprintedProducts.contains(item.at(0)) && item.at(2) != QLatin1String("N"))
                printed << item.at(0);
        }
        trial.check(QStringLiteral("an unstarted problem carries nothing of a start"),
            queue.isEmpty() && printed.isEmpty(),
            QStringLiteral("%1 queue row(s), products marked printed %2").arg(queue.size()).arg(quotedList(printed)));
        return;
    }
    const auto starter = std::find_if(trial.terminals.cbegin(), trial.terminals.cend(),
        [&row](const Terminal &terminal) { return QString::number(terminal.userCode()) == row.at(3); });
    // row.at(3) is copied into the expected list, so the user code matches once find_if has found
    // a starter. The other six columns must then match: status M, start set, name, bay and open
    // end.
    const bool complete = starter != trial.terminals.cend()
        && row
            == QStringList { QStringLiteral("M"), QStringLiteral("1"), QStringLiteral("1"), row.at(3),
                   starter->userName(), QString::number(starter->bay()), QStringLiteral("1") };
    trial.check(QStringLiteral("a started problem is started completely, by one terminal"), complete,
        row.join(QLatin1Char('|')));
    // Everything below dereferences starter, which is valid only when complete is true.
    if (!complete)
        return;

    trial.check(QStringLiteral("the terminal that started the problem is not told it is already running"),
        !starter->showed(alreadyRunning), starter->label());
    trial.check(QStringLiteral("no failure message for work that was written"), !starter->showedFailure(),
        starter->failureText());
    // Every terminal other than the starter must have been told the problem is running or have
    // shown a failure, so none can believe it started the problem too.
    for (const Terminal &terminal : trial.terminals) {
        if (&terminal != &*starter)
            trial.check(QStringLiteral("one terminal starts the problem, the others are told"),
                terminal.showed(alreadyRunning) || terminal.showedFailure(),
                QStringLiteral("%1 started it, %2 was told nothing").arg(starter->label(), terminal.label()));
    }

    QStringList stamps;
    QStringList printed;
    for (const QStringList &item : items) {
        // Entries take the form product:bay, so an item 105 stamped with bay 3 while the starter's
        // bay is 4 is listed as "105:3".
        if (item.at(1) != QString::number(starter->bay()))
            stamps << item.at(0) + QLatin1Char(':') + item.at(1);
        // All of the problem's items must end with impresso S, not only those that were unprinted
        // before.
        if (item.at(2) != QLatin1String("S"))
            printed << item.at(0);
    }
    trial.check(QStringLiteral("the items are stamped with the starting bay"), stamps.isEmpty(),
        QStringLiteral("bay %1, items (product:bay) %2").arg(starter->bay()).arg(quotedList(stamps)));
    trial.check(QStringLiteral("the unprinted items are marked printed"), printed.isEmpty(),
        QStringLiteral("products still impresso='N': %1").arg(quotedList(printed)));

    QStringList queued;
    QStringList wrongRows;
    for (const QStringList &entry : queue) {
        queued << entry.at(0);
        // Columns after the product (impressao, Box, numped) must be "N", the starter's bay name
        // and the trial's order.
        if (entry.mid(1) != QStringList { QStringLiteral("N"), starter->bayName(), QString::number(trial.order) })
            wrongRows << entry.join(QLatin1Char('|'));
    }
    // Sorted text is compared, so queue order does not matter. A product queued twice, or one
    // missing, makes the two lists differ.
    trial.check(QStringLiteral("the print queue holds one row per unprinted item"),
        quotedList(queued) == quotedList(trial.unprintedProducts),
        QStringLiteral("expected products %1, queued %2").arg(quotedList(trial.unprintedProducts), quotedList(queued)));
    trial.check(QStringLiteral("the queue rows are released, with the starting bay"), wrongRows.isEmpty(),
        wrongRows.join(QLatin1Char(' ')));
}

// Every terminal left at most one request row, and exactly one when it
// showed no failure; one that left its row showed none. Each row is the
// terminal's own product, quantity 1, pending, with its user, name and bay;
// no other rows.
void Runner::checkRequests(Trial &trial)
{
    // Columns are codusur, codprod, qt, status, codproblema, codbox, usuario, and a flag set when
    // the request date is today and its time is set.
    const QList<QStringList> requests
        = rows(QStringLiteral("select coalesce(codusur, ''), codprod, qt, coalesce(status, ''), codproblema,"
                              " coalesce(codbox, ''), coalesce(usuario, ''),"
                              " dtsolicitacao = curdate() and hrsolicitacao is not null"
                              " from solicitacaoitens where numped=%1")
                   .arg(trial.order));
    QMap<QString, QList<QStringList>> byUser;
    for (const QStringList &request : requests)
        byUser[request.at(0)].append(request);

    for (const Terminal &terminal : trial.terminals) {
        // take() removes the user's rows from the map, so whatever is left after the loop belongs
        // to users that no terminal has.
        const QList<QStringList> own = byUser.take(QString::number(terminal.userCode()));
        trial.check(QStringLiteral("no request duplicated"), own.size() <= 1,
            QStringLiteral("%1 left %2 rows").arg(terminal.label()).arg(own.size()));
        trial.check(QStringLiteral("no request lost"), !own.isEmpty() || terminal.showedFailure(),
            QStringLiteral("%1 showed no failure and left no row").arg(terminal.label()));
        if (own.size() == 1)
            trial.check(QStringLiteral("no failure message for work that was written"), !terminal.showedFailure(),
                terminal.failureText());
        // The expected row for user 12 with product 300, problem 7 and bay 4 is
        // {"12","300","1","P","7","4",name,"1"}.
        const QStringList expected { QString::number(terminal.userCode()), QString::number(terminal.product),
            QStringLiteral("1"), QStringLiteral("P"), QString::number(terminal.problem),
            QString::number(terminal.bay()), terminal.userName(), QStringLiteral("1") };
        for (const QStringList &request : own) {
            trial.check(QStringLiteral("a request row is written completely"), request == expected,
                terminal.label() + QStringLiteral(": ") + request.join(QLatin1Char('|')));
        }
    }
    trial.check(QStringLiteral("no request row of no terminal"), byUser.isEmpty(),
        QStringLiteral("rows of users %1").arg(QStringList(byUser.keys()).join(QLatin1Char(','))));
}

// After a failover, once the killed node is back: every node holds the same
// rows of the order, in every table a bay writes.
void Runner::checkNodes(Trial &trial)
{
    // Each node's list holds one text per table, and the first node serves as the reference for
    // the rest.
    const QList<QStringList> nodes = cluster_->orderRows(trial.order, target_.database);
    QStringList differences;
    for (int node = 1; node < nodes.size(); ++node) {
        // The longer of the two lists sets the bound, and value() yields an empty string for a
        // table a node lacks, so a missing table shows up as a difference.
        for (int table = 0; table < qMax(nodes.at(node).size(), nodes.first().size()); ++table) {
            if (nodes.at(node).value(table) != nodes.first().value(table))
                differences << QStringLiteral("node %1 has %2, node 1 %3")
                                   .arg(node + 1)
                                   .arg(nodes.at(node).value(table), nodes.first().value(table));
        }
    }
    trial.check(QStringLiteral("every node holds the same rows"), differences.isEmpty(),
        differences.join(QStringLiteral(" / ")));
}

} // namespace Stress
