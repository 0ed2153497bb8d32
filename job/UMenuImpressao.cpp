// The print queue: the job window hands a started problem's unprinted items to
// the workshop's printing program through the table imprimir.

#include "job/UMenu.h"

#include "login/LoginState.h"

// Runs inside the start's unit of work: the rows it writes carry "O" until the
// last statement releases them with "N".
void TfrmMenu::GerarImpressaoOS(const QString &Problema)
{
    // Refreshed or opened here so that the walk below sees the item list as it stands inside the
    // start's unit.
    if (qryItensPedido.active())
        qryItensPedido.refresh();
    else
        qryItensPedido.open();

    // Empties the problem's queue first, so that after this call the queue holds only the rows
    // written by this run.
    qryEu.close();
    qryEu.clear();
    qryEu.add(QStringLiteral("delete from imprimir where CodProblema=") + Query::digits(Problema));
    qryEu.execute();

    qryItensPedido.first();
    // An item is queued only while pedidoitens still marks it impresso='N', and it is marked 'S'
    // as soon as it is queued. A second run for the same problem therefore deletes the queue above
    // and queues none of the items already marked.
    while (!qryItensPedido.eof()) {
        const QString item = Query::digits(qryItensPedido.fieldByName(QStringLiteral("coditem")));
        qryEu.close();
        qryEu.clear();
        qryEu.add(QStringLiteral("select CodImpressora from pedidoitens"));
        qryEu.add(QStringLiteral(" where coditem=") + item);
        qryEu.add(QStringLiteral(" and impresso='N'"));
        qryEu.open();

        if (qryEu.recordCount() > 0) {
            qryRotina.close();
            qryRotina.clear();
            qryRotina.add(QStringLiteral("insert into imprimir set "));
            qryRotina.add(
                QStringLiteral("  numped=") + Query::digits(qryItensPedido.fieldByName(QStringLiteral("numped"))));
            qryRotina.add(
                QStringLiteral(" ,codprod=") + Query::digits(qryItensPedido.fieldByName(QStringLiteral("codprod"))));
            qryRotina.add(QStringLiteral(" ,impressao='O'"));
            qryRotina.add(QStringLiteral(" ,qtde=") + Query::decimal(qryItensPedido.fieldByName(QStringLiteral("qt"))));
            qryRotina.add(QStringLiteral(" ,Box=") + qryRotina.quoted(RetiraAcentuacao(loginState.NOME_BOX)));
            qryRotina.add(QStringLiteral(" ,CodProblema=") + Query::raw(Problema));
            qryRotina.execute();

            qryRotina.close();
            qryRotina.clear();
            qryRotina.add(QStringLiteral("update pedidoitens set impresso='S'"));
            qryRotina.add(QStringLiteral(" where coditem=") + item);
            qryRotina.execute();
        }
        qryItensPedido.next();
    }

    // One statement releases every row of the problem after the last insert, so no row of this run
    // is left at 'O'.
    qryEu.close();
    qryEu.clear();
    qryEu.add(QStringLiteral("update imprimir set "));
    qryEu.add(QStringLiteral(" impressao='N'"));
    qryEu.add(QStringLiteral(" where CodProblema=") + Query::raw(Problema));
    qryEu.execute();
}
