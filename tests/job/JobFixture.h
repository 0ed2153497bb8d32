#pragma once

// Shared set-up of the job's tests: a small workshop, the session of a
// logged-in mechanic, and the job value the board hands the job window for one
// problem of one order.

#include "job/JobModel.h"
#include "job/JobStore.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/FieldText.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestSession.h"
#include "vocabulary/JobRef.h"
#include "vocabulary/Session.h"

#include <QDate>
#include <functional>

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
    if (!db.rows(QStringLiteral("show tables like 'mecavant_timelog'")).isEmpty())
        db.exec(QStringLiteral("delete from mecavant_timelog"));
}

// An open service order of customer 1.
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

// Request 500 of the test's mechanic on bay 1, pending approval: one part 2.
inline void addPendingRequest(TestDatabase &db, int numped, int codproblema)
{
    db.exec(QStringLiteral("insert into solicitacaoitens (codsolicitacao, dtsolicitacao, hrsolicitacao, codusur,"
                           " usuario, codprod, qt, status, numped, codproblema, codbox) values"
                           " (500, curdate(), curtime(), 7, 'MECANICO', 2, 1, 'P', %1, %2, 1)")
                .arg(numped)
                .arg(codproblema));
}

// A problem of an order added with addOrder and addProblem, as the board
// shows them.
inline JobRef job(int numped, int codproblema)
{
    JobRef job;
    job.order = numped;
    job.problem = codproblema;
    job.header.number = QString::number(numped);
    job.header.plate = QStringLiteral("ABC-1234");
    job.header.make = QStringLiteral("VW");
    job.header.model = QStringLiteral("GOL 1.0 G5");
    job.header.year = QStringLiteral("2012");
    job.header.colour = QStringLiteral("PRATA");
    job.header.customer = QStringLiteral("MARIA APARECIDA DOS SANTOS");
    job.header.entered = shortDateText(QDate::currentDate().addDays(-1));
    job.header.due = shortDateText(QDate::currentDate().addDays(2));
    job.description = QStringLiteral("Barulho na suspensão dianteira.");
    return job;
}

// The job as its window opens it: its store and model on a connection, loaded
// unless told otherwise.
struct OpenJob {
    OpenJob(Connection &connection, const JobRef &job, const Session &session, bool loaded = true)
        : store(connection)
        , model(store, job, session, scriptedPrompter())
    {
        if (loaded)
            model.load();
    }

    JobStore store;
    JobModel model;
};

// canStart, canFinish, canRequest.
inline QList<bool> actions(const JobModel &model)
{
    return { model.canStart(), model.canFinish(), model.canRequest() };
}

// The message of the database error a step raises; empty when none.
inline QString errorOf(const std::function<void()> &step)
{
    try {
        step();
    } catch (const DatabaseError &error) {
        return error.message();
    }
    return {};
}

} // namespace JobFixture
