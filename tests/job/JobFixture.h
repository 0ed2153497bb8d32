#pragma once

// Shared set-up of the job window's tests: a small workshop, a logged-in
// mechanic, the board standing on one order and one problem, and a modal run
// of the job window driven from inside.

#include "ModalDriver.h"
#include "TestDatabase.h"
#include "board/UPrincipal.h"
#include "data/FieldText.h"
#include "job/UMenu.h"
#include "login/LoginState.h"
#include "ui/ModalOpener.h"

#include <QPointer>
#include <QTest>

namespace JobFixture
{

// Bays, employees, a customer and the catalogue; no orders.
inline void loadWorkshop(TestDatabase &db)
{
    db.execScript(QStringLiteral(
        "insert into cadespecialidade (codespecialidade, especialidade) values (1, 'MECÂNICA'), (2, 'ELÉTRICA');\n"
        "insert into cadbox (codbox, descricao, codespecialidade) values (1, 'BOX 01 - MECÂNICA', 1),"
        " (2, 'BOX 02 - ELÉTRICA', 2);\n"
        "insert into cadfunc (codfunc, nome, funcao, CodBox) values (1, 'JOSÉ CARLOS DA SILVA', 'MECÂNICO', 1),"
        " (2, 'ANTÔNIO PEREIRA', 'ELETRICISTA', 2);\n"
        "insert into cadcliente (codcli, cliente) values (1, 'MARIA APARECIDA DOS SANTOS');\n"
        "insert into cadprod (codprod, descricao, referencia, und, revenda) values"
        " (1, 'ÓLEO MOTOR 5W30 1L', 'OL5W30', 'LT', 'S'), (2, 'FILTRO DE ÓLEO PSL55', 'PSL55', 'UN', 'S'),"
        " (20, 'MÃO DE OBRA - TROCA DE ÓLEO', 'MO-OLEO', 'SV', 'N');"));
}

inline void clearOrders(TestDatabase &db)
{
    db.execScript(QStringLiteral("delete from pedido;\ndelete from problemaitens;\ndelete from pedidoitens;\n"
                                 "delete from imprimir;"));
}

// An open service order of customer 1 that the board lists.
inline void addOrder(TestDatabase &db, int numped)
{
    db.exec(QStringLiteral("insert into pedido (numped, codcli, dtpedido, dtprevisao, status, tipopedido, tipoos,"
                           " marca, modelo, placa, cor, ano) values (%1, 1, curdate() - interval 1 day,"
                           " curdate() + interval 2 day, 'A', 'N', 'S', 'VW', 'GOL 1.0 G5', 'ABC-1234', 'PRATA', 2012)")
                .arg(numped));
}

inline void addProblem(TestDatabase &db, int codproblema, int numped, int codbox = 0)
{
    db.exec(QStringLiteral("insert into problemaitens (codproblema, numped, descricao, codespecialidade, CodBox)"
                           " values (%1, %2, 'Barulho na suspensão dianteira.', 1, %3)")
                .arg(codproblema)
                .arg(numped)
                .arg(codbox));
}

// An item; codfunc and impresso are SQL values ("null", "0", "'N'" …).
inline void addItem(TestDatabase &db, int coditem, int numped, int codproblema, int codprod,
    const QString &codfunc = QStringLiteral("1"), const QString &impresso = QStringLiteral("'N'"), double qt = 1)
{
    db.exec(QStringLiteral("insert into pedidoitens (coditem, numped, codprod, codproblema, codfunc, impresso, qt,"
                           " ptabela, punit) values (%1, %2, %3, %4, %5, %6, %7, 100, 90)")
                .arg(coditem)
                .arg(numped)
                .arg(codprod)
                .arg(codproblema)
                .arg(codfunc, impresso)
                .arg(qt));
}

inline void logIn(const QString &usuario = QStringLiteral("MECANICO"))
{
    loginState = LoginState {};
    loginState.USUARIO = usuario;
    loginState.CODUSUARIO = QStringLiteral("7");
    loginState.CODBOX = QStringLiteral("1");
    loginState.NOME_BOX = QStringLiteral("BOX 01 - MECÂNICA");
    loginState.CODESPECIALIDADE = QStringLiteral("1");
    loginState.NOME_ESPECIALIDADE = QStringLiteral("MECÂNICA");
}

// Refreshes the board and puts its cursors on the order and the problem, as
// the mechanic does before a double click. False when either is not listed.
inline bool pointBoardAt(int numped, int codproblema)
{
    frmPincipal->Edit1Change();
    auto moveTo = [](Query &query, const QString &field, int wanted) {
        for (int row = 0; row < query.recordCount(); ++row) {
            query.moveTo(row);
            if (query.fieldByName(field) == QString::number(wanted))
                return true;
        }
        return false;
    };
    return moveTo(frmPincipal->qryOS, QStringLiteral("numped"), numped)
        && moveTo(frmPincipal->qryDefeito, QStringLiteral("codproblema"), codproblema);
}

// Opens the job window for the board's current problem with the board's
// opener protocol (refresh timer off, modal run, freed afterwards), without
// the board's re-check, so that a problem changed meanwhile still opens. Runs
// the action inside the window once it shows; a window the action leaves open
// is closed afterwards, so a failed check inside never leaves the modal run
// waiting. Returns whether the action ran.
inline bool runJob(const std::function<void(TfrmMenu *)> &action)
{
    bool ran = false;
    whenModal([&](QWidget *modal) {
        QPointer<TfrmMenu> window = qobject_cast<TfrmMenu *>(modal);
        if (window) {
            ran = true;
            action(window);
        }
        if (window && window->isVisible())
            window->close();
        else if (!window)
            modal->close();
    });
    openModal(frmMenu, frmPincipal->newJobWindow(), [] { frmPincipal->tmBuscaServicos.stop(); });
    return ran;
}

inline void click(QWidget *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace JobFixture
