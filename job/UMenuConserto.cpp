// Starting and finishing a repair (the job window's two state-changing actions).

#include "job/UMenu.h"

#include "data/FieldText.h"
#include "data/WriteTransaction.h"
#include "login/LoginState.h"
#include "ui/Application.h"
#include "ui/GlowButton.h"
#include "ui/Messages.h"

#include <QDateTime>
#include <QScopeGuard>

void TfrmMenu::btnIniciarClick()
{
    if (qryItensPedido.active())
        qryItensPedido.refresh();
    else
        qryItensPedido.open();
    if (qryItensPedido.recordCount() == 0) {
        Messages::warning(QStringLiteral("Não tem itens lançados na OS"));
        return;
    }
    if (!Messages::question(QStringLiteral("Deseja INICIAR o serviço agora?")))
        return;

    const QString problem = problemCode();

    // The start is one unit: on an error the window keeps its buttons and its
    // item list's row, and the database keeps nothing of the start. It takes
    // effect only on a problem nobody has started or finished: a second bay
    // that started the same problem would otherwise empty the first one's
    // print queue and find nothing left to print.
    const bool startEnabled = btnIniciar->isEnabled();
    const bool finishEnabled = btnFinalizar->isEnabled();
    const bool requestEnabled = btnSolicitacao->isEnabled();
    const int itemRow = qryItensPedido.currentRow();
    auto restore = qScopeGuard([=] {
        btnIniciar->setEnabled(startEnabled);
        btnFinalizar->setEnabled(finishEnabled);
        btnSolicitacao->setEnabled(requestEnabled);
        qryItensPedido.moveTo(itemRow);
    });
    bool started = false;
    // A start whose answer was lost stands when the problem carries this
    // user's and this bay's start.
    const auto startWritten = [&] {
        if (!started)
            return true;
        qryEu.close();
        qryEu.clear();
        qryEu.add(QStringLiteral("select codproblema from problemaitens where codproblema=") + Query::raw(problem));
        qryEu.add(QStringLiteral(" and dtinicio is not null and codusur=") + Query::raw(loginState.CODUSUARIO));
        qryEu.add(QStringLiteral(" and codbox=") + Query::raw(loginState.CODBOX));
        qryEu.open();
        return qryEu.recordCount() > 0;
    };
    runTransaction(context.connection, startWritten, [&] {
        qryEu.close();
        qryEu.clear();
        qryEu.add(QStringLiteral("update problemaitens set "));
        qryEu.add(QStringLiteral("  status ='M'"));
        qryEu.add(QStringLiteral(", codusur= ") + Query::raw(loginState.CODUSUARIO));
        qryEu.add(QStringLiteral(", usuario =") + qryEu.quoted(loginState.USUARIO));
        qryEu.add(QStringLiteral(", dtinicio =current_date"));
        qryEu.add(QStringLiteral(", hrinicio =current_time"));
        qryEu.add(QStringLiteral(", problemaitens.codbox=") + Query::raw(loginState.CODBOX));
        qryEu.add(QStringLiteral(" where codproblema=") + Query::raw(problem));
        qryEu.add(QStringLiteral(" and dtinicio is null and dtfim is null"));
        qryEu.execute();
        started = qryEu.rowsAffected() > 0;
        if (!started)
            return;

        qryEu.close();
        qryEu.clear();
        qryEu.add(QStringLiteral("update pedidoitens set codbox=") + Query::digits(loginState.CODBOX));
        qryEu.add(QStringLiteral(" where codproblema=") + Query::digits(problem));
        qryEu.execute();

        LiberaBotoes(problem);
        GerarImpressaoOS(problem);
    });
    restore.dismiss();

    if (!started) {
        Messages::warning(QStringLiteral("Este serviço já está sendo executado"));
        LiberaBotoes(problem);
    }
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
// So every finish first changes the order's row: two finishes of one order
// then always change a common row, the cluster commits the first and refuses
// the other as a deadlock, and that one runs again and counts the first one's
// finish. On one server the row's lock queues the finishes of an order the
// same way. The change must be real to count: the customer-call flag, written
// by the terminal alone, is flipped and flipped back, each statement changing
// it whatever it holds (a NULL, which reads as false, ends as false), and is
// left as it was. This keeps the check inside the finish's own unit. A check
// run after the commit instead, concluding an order left without open
// problems, would leave the order open for good when the terminal stopped
// between its two commits, and would need causal reads to see the other
// node's finish.
void TfrmMenu::claimOrder(const QString &order)
{
    for (int flip = 0; flip < 2; ++flip) {
        qryEu.close();
        qryEu.clear();
        qryEu.add(QStringLiteral("update pedido set chamarcliente = not coalesce(chamarcliente, false)"));
        qryEu.add(QStringLiteral(" where numped=") + Query::digits(order));
        qryEu.execute();
    }
}

void TfrmMenu::btnFinalizarClick()
{
    if (!Messages::question(QStringLiteral("Deseja FINALIZAR o serviço agora?")))
        return;

    const QString problem = problemCode();
    const QString order = orderNumber();
    bool finished = false;
    bool vehicleReady = false;
    // A finish whose answer was lost stands when the problem carries this
    // user's finish; the order's closing belonged to the same unit.
    const auto finishWritten = [&] {
        if (!finished)
            return true;
        qryEu.close();
        qryEu.clear();
        qryEu.add(QStringLiteral("select codproblema from problemaitens where codproblema=") + Query::raw(problem));
        qryEu.add(QStringLiteral(" and dtfim is not null and codusurFim=") + Query::raw(loginState.CODUSUARIO));
        qryEu.open();
        return qryEu.recordCount() > 0;
    };
    // The finish, the count of the order's open problems and the order's
    // closing are one unit, committed before any message is shown. It claims
    // the order first (claimOrder), so that the finishes of one order follow
    // one another, and its count, a locking read, sees every earlier one: the
    // last of two crossing finishes always closes the order, on one server or
    // through any nodes of a cluster. The finish takes effect only on a
    // problem that is still open.
    runTransaction(context.connection, WriteTransaction::Isolation::Serializable, finishWritten, [&] {
        vehicleReady = false;
        claimOrder(order);
        qryEu.close();
        qryEu.clear();
        qryEu.add(QStringLiteral("update problemaitens set "));
        qryEu.add(QStringLiteral("  status ='F'"));
        qryEu.add(QStringLiteral(", dtfim =current_date"));
        qryEu.add(QStringLiteral(", hrfim =current_time"));
        qryEu.add(QStringLiteral(", codusurFim=") + Query::raw(loginState.CODUSUARIO));
        qryEu.add(QStringLiteral(", usuarioFim=") + qryEu.quoted(loginState.USUARIO));
        qryEu.add(QStringLiteral(" where codproblema=") + Query::raw(problem));
        qryEu.add(QStringLiteral(" and dtfim is null"));
        qryEu.execute();
        finished = qryEu.rowsAffected() > 0;
        if (!finished)
            return;

        qryEu.close();
        qryEu.clear();
        qryEu.add(QStringLiteral("select codproblema from problemaitens where numped=") + Query::digits(order));
        qryEu.add(QStringLiteral("and dtfim is null"));
        qryEu.open();

        vehicleReady = qryEu.recordCount() == 0;
        if (!vehicleReady)
            return;
        const QString pickupNote = loginState.USUARIO + QStringLiteral(" - ") + shortDateText(QDate::currentDate())
            + QStringLiteral(" - ") + longTimeText(QTime::currentTime());
        qryEu.close();
        qryEu.clear();
        qryEu.add(QStringLiteral("update pedido set status='R'"));
        qryEu.add(QStringLiteral(",dtconclusaoos=") + QStringLiteral("current_date"));
        qryEu.add(QStringLiteral(",usuarioaguardaretirada=") + qryEu.quoted(pickupNote));
        qryEu.add(QStringLiteral(",codusuarioaguadaretirarada=") + Query::raw(loginState.CODUSUARIO));
        qryEu.add(QStringLiteral(",codfuncfechaos=") + Query::raw(loginState.CODUSUARIO));
        qryEu.add(QStringLiteral("  where numped=") + Query::digits(order));
        qryEu.execute();

        qryEu.close();
        qryEu.clear();
        qryEu.add(QStringLiteral("update pedido set chamarcliente=true "));
        qryEu.add(QStringLiteral(" where numped=") + Query::raw(order));
        qryEu.execute();
    });

    if (!finished) {
        Messages::warning(QStringLiteral("Este serviço já foi finalizado"));
        btnSair->click();
        return;
    }
    if (vehicleReady)
        Messages::information(QStringLiteral("Veículo já pode ser entrege ao cliente"));

    // The finish is written: should the buttons' rule fail now, the buttons
    // still show it (the finish left the start date as it was), and the
    // window leaves without a second message; the board reads its list again
    // at its next refresh.
    if (!Application::refreshList([&] { LiberaBotoes(problem); })) {
        btnFinalizar->setEnabled(false);
        btnSolicitacao->setEnabled(btnIniciar->isEnabled());
        leave();
        return;
    }
    btnSair->click();
}
