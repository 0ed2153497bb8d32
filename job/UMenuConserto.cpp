// Starting and finishing a repair (the job window's two state-changing actions).

#include "job/UMenu.h"

#include "board/UPrincipal.h"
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

    Connection &conexao = frmPincipal->UniConnection1;
    const QString problema = codigoProblema();

    // The start is one unit: on an error the window keeps its buttons and its
    // item list's row, and the database keeps nothing of the start. It takes
    // effect only on a problem nobody has started or finished: a second bay
    // that started the same problem would otherwise empty the first one's
    // print queue and find nothing left to print.
    const bool iniciar = btnIniciar->isEnabled();
    const bool finalizar = btnFinalizar->isEnabled();
    const bool solicitacao = btnSolicitacao->isEnabled();
    const int linha = qryItensPedido.currentRow();
    auto desfaz = qScopeGuard([=] {
        btnIniciar->setEnabled(iniciar);
        btnFinalizar->setEnabled(finalizar);
        btnSolicitacao->setEnabled(solicitacao);
        qryItensPedido.moveTo(linha);
    });
    bool iniciou = false;
    runTransaction(conexao, [&] {
        qryEu.close();
        qryEu.clear();
        qryEu.add(QStringLiteral("update problemaitens set "));
        qryEu.add(QStringLiteral("  status ='M'"));
        qryEu.add(QStringLiteral(", codusur= ") + Sessao.CODUSUARIO);
        qryEu.add(QStringLiteral(", usuario =") + conexao.quoted(Sessao.USUARIO));
        qryEu.add(QStringLiteral(", dtinicio =current_date"));
        qryEu.add(QStringLiteral(", hrinicio =current_time"));
        qryEu.add(QStringLiteral(", problemaitens.codbox=") + Sessao.CODBOX);
        qryEu.add(QStringLiteral(" where codproblema=") + problema);
        qryEu.add(QStringLiteral(" and dtinicio is null and dtfim is null"));
        qryEu.execute();
        iniciou = qryEu.rowsAffected() > 0;
        if (!iniciou)
            return;

        qryEu.close();
        qryEu.clear();
        qryEu.add(QStringLiteral("update pedidoitens set codbox=") + SoNumeros(Sessao.CODBOX));
        qryEu.add(QStringLiteral(" where codproblema=") + SoNumeros(problema));
        qryEu.execute();

        LiberaBotoes(problema);
        GerarImpressaoOS(problema);
    });
    desfaz.dismiss();

    if (!iniciou) {
        Messages::warning(QStringLiteral("Este serviço já está sendo executado"));
        LiberaBotoes(problema);
    }
}

void TfrmMenu::btnFinalizarClick()
{
    if (!Messages::question(QStringLiteral("Deseja FINALIZAR o serviço agora?")))
        return;

    Connection &conexao = frmPincipal->UniConnection1;
    const QString problema = codigoProblema();
    const QString pedido = numeroPedido();
    bool finalizou = false;
    bool liberouVeiculo = false;
    // The finish, the count of the order's open problems and the order's
    // closing are one unit, committed before any message is shown. The count
    // waits for other terminals' uncommitted finishes of the same order, so
    // the last of two crossing finishes always closes it. The finish takes
    // effect only on a problem that is still open.
    runTransaction(conexao, WriteTransaction::Isolation::Serializable, [&] {
        liberouVeiculo = false;
        qryEu.close();
        qryEu.clear();
        qryEu.add(QStringLiteral("update problemaitens set "));
        qryEu.add(QStringLiteral("  status ='F'"));
        qryEu.add(QStringLiteral(", dtfim =current_date"));
        qryEu.add(QStringLiteral(", hrfim =current_time"));
        qryEu.add(QStringLiteral(", codusurFim=") + Sessao.CODUSUARIO);
        qryEu.add(QStringLiteral(", usuarioFim=") + conexao.quoted(Sessao.USUARIO));
        qryEu.add(QStringLiteral(" where codproblema=") + problema);
        qryEu.add(QStringLiteral(" and dtfim is null"));
        qryEu.execute();
        finalizou = qryEu.rowsAffected() > 0;
        if (!finalizou)
            return;

        qryEu.close();
        qryEu.clear();
        qryEu.add(QStringLiteral("select codproblema from problemaitens where numped=") + SoNumeros(pedido));
        qryEu.add(QStringLiteral("and dtfim is null"));
        qryEu.open();

        liberouVeiculo = qryEu.recordCount() == 0;
        if (!liberouVeiculo)
            return;
        const QString anotacao = Sessao.USUARIO + QStringLiteral(" - ") + shortDateText(QDate::currentDate())
            + QStringLiteral(" - ") + longTimeText(QTime::currentTime());
        qryEu.close();
        qryEu.clear();
        qryEu.add(QStringLiteral("update pedido set status='R'"));
        qryEu.add(QStringLiteral(",dtconclusaoos=") + QStringLiteral("current_date"));
        qryEu.add(QStringLiteral(",usuarioaguardaretirada=") + conexao.quoted(anotacao));
        qryEu.add(QStringLiteral(",codusuarioaguadaretirarada=") + Sessao.CODUSUARIO);
        qryEu.add(QStringLiteral(",codfuncfechaos=") + Sessao.CODUSUARIO);
        qryEu.add(QStringLiteral("  where numped=") + SoNumeros(pedido));
        qryEu.execute();

        qryEu.close();
        qryEu.clear();
        qryEu.add(QStringLiteral("update pedido set chamarcliente=true "));
        qryEu.add(QStringLiteral(" where numped=") + pedido);
        qryEu.execute();
    });

    if (!finalizou) {
        Messages::warning(QStringLiteral("Este serviço já foi finalizado"));
        btnSair->click();
        return;
    }
    if (liberouVeiculo)
        Messages::information(QStringLiteral("Veículo já pode ser entrege ao cliente"));

    // The finish is written: should the buttons' rule fail now, the buttons
    // still show it (the finish left the start date as it was), and the
    // window leaves without a second message; the board reads its list again
    // at its next refresh.
    if (!Application::refreshList([&] { LiberaBotoes(problema); })) {
        btnFinalizar->setEnabled(false);
        btnSolicitacao->setEnabled(btnIniciar->isEnabled());
        leave();
        return;
    }
    btnSair->click();
}
