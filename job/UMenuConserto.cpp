// Starting and finishing a repair (the job window's two state-changing actions).

#include "job/UMenu.h"

#include "board/UPrincipal.h"
#include "data/FieldText.h"
#include "data/WriteTransaction.h"
#include "login/LoginState.h"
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
    // item list's row, and the database keeps nothing of the start.
    WriteTransaction transacao(conexao);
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
    qryEu.execute();

    qryEu.close();
    qryEu.clear();
    qryEu.add(QStringLiteral("update pedidoitens set codbox=") + SoNumeros(Sessao.CODBOX));
    qryEu.add(QStringLiteral(" where codproblema=") + SoNumeros(problema));
    qryEu.execute();

    LiberaBotoes(problema);
    GerarImpressaoOS(problema);

    transacao.commit();
    desfaz.dismiss();
}

void TfrmMenu::btnFinalizarClick()
{
    if (!Messages::question(QStringLiteral("Deseja FINALIZAR o serviço agora?")))
        return;

    Connection &conexao = frmPincipal->UniConnection1;
    const QString problema = codigoProblema();
    const QString pedido = numeroPedido();
    bool liberouVeiculo = false;
    {
        // The finish, the count of the order's open problems and the order's
        // closing are one unit, committed before the message is shown. The
        // count waits for other terminals' uncommitted finishes of the same
        // order, so the last of two crossing finishes always closes it.
        WriteTransaction transacao(conexao, WriteTransaction::Isolation::Serializable);

        qryEu.close();
        qryEu.clear();
        qryEu.add(QStringLiteral("update problemaitens set "));
        qryEu.add(QStringLiteral("  status ='F'"));
        qryEu.add(QStringLiteral(", dtfim =current_date"));
        qryEu.add(QStringLiteral(", hrfim =current_time"));
        qryEu.add(QStringLiteral(", codusurFim=") + Sessao.CODUSUARIO);
        qryEu.add(QStringLiteral(", usuarioFim=") + conexao.quoted(Sessao.USUARIO));
        qryEu.add(QStringLiteral(" where codproblema=") + problema);
        qryEu.execute();

        qryEu.close();
        qryEu.clear();
        qryEu.add(QStringLiteral("select codproblema from problemaitens where numped=") + SoNumeros(pedido));
        qryEu.add(QStringLiteral("and dtfim is null"));
        qryEu.open();

        liberouVeiculo = qryEu.recordCount() == 0;
        if (liberouVeiculo) {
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
        }

        transacao.commit();
    }
    if (liberouVeiculo)
        Messages::information(QStringLiteral("Veículo já pode ser entrege ao cliente"));

    LiberaBotoes(problema);
    btnSair->click();
}
