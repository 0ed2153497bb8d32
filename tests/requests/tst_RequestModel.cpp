/*
 * Tests RequestModel and RequestStore against a test database built once and shared by every test.
 * init restores five known request rows, then builds a fresh store over the shared TestContext
 * connection and a fresh model over that store. The tests drive the model through setCodeText,
 * takePickedCode, load, insert and withdraw. They check the resulting list contents, signals and
 * messages caught by the scripted prompter, and rows read straight from the database. cleanup
 * resets the model before the store it was built over.
 */
#include "platform/data/ServerWait.h"
#include "requests/RequestModel.h"
#include "requests/RequestStore.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestContext.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QAbstractItemModelTester>
#include <QColor>
#include <QScopeGuard>
#include <QSignalSpy>
#include <memory>
#include <optional>

// These declarations let QTest::addColumn and QFETCH carry an optional quantity and a
// RequestOutcome in data-driven rows.
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(RequestOutcome)

namespace
{

// Expected text of the warning when a withdrawal is refused because the request is no longer
// pending; compared exactly with the prompter's texts.
const QString notPending = QStringLiteral("Este item não está mais pendente de aprovação");
// Expected text of the warning for a quantity of zero, a negative quantity or no number at all.
const QString invalidQuantity = QStringLiteral("Quantidade inválida. Informe a quantidade em números inteiros.");
// The only message expected after a committed write whose reread of the list fails.
const QString listNotRefreshed
    = QStringLiteral("Não foi possível atualizar a lista agora; ela será atualizada assim que a conexão voltar.");

} // namespace

// The request window's model over its store, against the test server: the
// product lookup, the insert and its rules, the list of the problem's
// requests, withdrawing, and the list read again after a write.
class RequestModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    // Created once and shared: every test's store uses its connection, and the statement trace is
    // installed on it.
    std::unique_ptr<TestContext> fixture;
    // Rebuilt in init for every test, so no state from the store carries between tests.
    std::unique_ptr<RequestStore> store;
    std::unique_ptr<RequestModel> model;

    // Order 5001 and problem 71 match the seeded rows; request 5 belongs to problem 72, so it
    // never appears in this job's list.
    static JobRef job()
    {
        JobRef job;
        job.order = 5001;
        job.problem = 71;
        job.header.number = QStringLiteral("5001");
        job.description = QStringLiteral("BARULHO NA SUSPENSÃO");
        return job;
    }

    // User 7 and bay 3 differ from the seeded rows' user 1 and bay 1, so insertWritesTheRequest
    // can tell the new row's codusur and codbox came from the session.
    static Session session()
    {
        Session session;
        session.user = 7;
        session.login = QStringLiteral("D'ÁVILA");
        session.bay = 3;
        return session;
    }

    // Returns codes in list row order, so an index in this list is the model's row; indexOf gives
    // -1 for a request not listed.
    QStringList listedCodes() const
    {
        QStringList codes;
        for (int row = 0; row < model->list().rowCount(); ++row)
            codes << model->list().fieldText(row, QStringLiteral("codsolicitacao"));
        return codes;
    }

    // Counts every request in the table, not only problem 71's; after init it is 5.
    int requestCount() { return db->scalar(QStringLiteral("select count(*) from solicitacaoitens")).toInt(); }

    // The largest code in the table, as text; after an insert this is the new row, which is the
    // only one above 5.
    QString newestRequest()
    {
        return db->scalar(QStringLiteral("select max(codsolicitacao) from solicitacaoitens")).toString();
    }

private Q_SLOTS:
    // Seeds one order with problems 71 and 72, plus products 5 and 123; product 123's stock of 2.5
    // and price of 1234.56 are what the stock text and price checks expect.
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>(QStringLiteral("requestmodel"));
        db->execScript(QStringLiteral(
            "INSERT INTO cadcliente (codcli, cliente) VALUES (1, 'MARIA APARECIDA DOS SANTOS');\n"
            "INSERT INTO pedido (numped, codcli, dtpedido, status, tipopedido, tipoos, placa) VALUES"
            " (5001, 1, current_date, 'A', 'N', 'S', 'ABC1D23');\n"
            "INSERT INTO problemaitens (codproblema, numped, descricao) VALUES (71, 5001, 'BARULHO NA SUSPENSÃO'),"
            " (72, 5001, 'FAROL QUEIMADO');\n"
            "INSERT INTO cadprod (codprod, descricao, und, qtestoque, punit) VALUES"
            " (5, 'FILTRO DE ÓLEO', 'UN', 12, 32.5), (123, 'PASTILHA DE FREIO', 'JG', 2.5, 1234.56);\n"));
        // Made after seeding; its connection serves every test's store.
        fixture = std::make_unique<TestContext>();
    }

    void init()
    {
        // Requests 1 to 4 sit on problem 71 with statuses A, R, P and NULL, and 5 is pending on
        // problem 72. The counts 4, 5 and 6 checked later rest on these five rows.
        db->execScript(QStringLiteral(
            "DELETE FROM solicitacaoitens;\n"
            "INSERT INTO solicitacaoitens (codsolicitacao, dtsolicitacao, hrsolicitacao, codusur, usuario, codprod, qt,"
            " status, numped, codproblema, codbox, codusurApv, usuarioApv, dtApv, hrApv) VALUES"
            " (1, '2024-03-01', '08:00:00', 1, 'MECANICO', 5, 1, 'A', 5001, 71, 1, 9, 'ESTOQUE', '2024-03-01', "
            "'08:30:00'),"
            " (2, '2024-03-01', '08:05:00', 1, 'MECANICO', 123, 2, 'R', 5001, 71, 1, 9, 'ESTOQUE', '2024-03-01', "
            "'08:31:00'),"
            " (3, '2024-03-01', '08:10:00', 1, 'MECANICO', 5, 1, 'P', 5001, 71, 1, NULL, NULL, NULL, NULL),"
            " (4, '2024-03-01', '08:15:00', 1, 'MECANICO', 5, 1, NULL, 5001, 71, 1, NULL, NULL, NULL, NULL),"
            " (5, '2024-03-01', '08:20:00', 1, 'MECANICO', 5, 1, 'P', 5001, 72, 1, NULL, NULL, NULL, NULL);\n"));
        // The model gets the scripted prompter, so its messages are recorded for the tests instead
        // of shown.
        store = std::make_unique<RequestStore>(fixture->connection);
        model = std::make_unique<RequestModel>(*store, job(), session(), scriptedPrompter());
    }

    void cleanup()
    {
        // The model is reset first because it was built over *store.
        model.reset();
        store.reset();
    }

    // Every request of the problem, whoever made it, newest first; nothing
    // is looked up before the code first changes.
    void loadsTheProblemsRequests()
    {
        // The tester checks the list model's invariants while load changes it and reports breaks
        // as QtTest failures.
        QAbstractItemModelTester tester(&model->list(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        model->load();

        // Newest first by request time; all four rows were made by user 1, not the session's user
        // 7, so the list is not filtered by who asked.
        QCOMPARE(listedCodes(), (QStringList { "4", "3", "2", "1" }));
        QStringList titles;
        for (int column = 0; column < model->list().columnCount(); ++column)
            titles << model->list().headerData(column, Qt::Horizontal).toString();
        QCOMPARE(titles,
            (QStringList { "DATA", "HORA", "SOLICITANTE", "CÓDIGO", "DESCRIÇÃO", "UND", "QTDE.", "STATUS",
                "APROVADO POR", "DT.APROV", "HR.APROV." }));
        // Row 3 is request 1, the oldest; column 4 is its product's description and column 8 the
        // approver's name.
        QCOMPARE(model->list().cellText(3, 4), QStringLiteral("FILTRO DE ÓLEO"));
        QCOMPARE(model->list().cellText(3, 8), QStringLiteral("ESTOQUE"));

        // Before anything is typed, the code text is "0" and no product is shown.
        QCOMPARE(model->codeText(), QStringLiteral("0"));
        QVERIFY(!model->productFound());
        QCOMPARE(model->description(), QString());
    }

    // A request's row shows its status in every cell: pending white on red,
    // approved white on green, refused white on black, none as the grid
    // draws it; the model decides, no widget is made.
    void statusColoursComeFromTheModel_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QVariant>("background");
        QTest::addColumn<QVariant>("foreground");
        // Pending is red, approved is green (0,128,0), refused is black, all with white text; a
        // NULL status gives invalid variants, leaving the view's defaults.
        QTest::newRow("pending") << "3" << QVariant(QColor(255, 0, 0)) << QVariant(QColor(Qt::white));
        QTest::newRow("approved") << "1" << QVariant(QColor(0, 128, 0)) << QVariant(QColor(Qt::white));
        QTest::newRow("refused") << "2" << QVariant(QColor(Qt::black)) << QVariant(QColor(Qt::white));
        QTest::newRow("no status") << "4" << QVariant() << QVariant();
    }
    void statusColoursComeFromTheModel()
    {
        QFETCH(QString, request);
        QFETCH(QVariant, background);
        QFETCH(QVariant, foreground);
        model->load();
        const ResultModel &list = model->list();
        // The row is found by request code rather than position, so the check holds whatever the
        // list order.
        const int row = int(listedCodes().indexOf(request));
        QVERIFY(row >= 0);
        for (int column = 0; column < list.columnCount(); ++column) {
            const QModelIndex cell = list.index(row, column);
            QCOMPARE(cell.data(Qt::BackgroundRole), background);
            QCOMPARE(cell.data(Qt::ForegroundRole), foreground);
            // No row sets a font, only colours.
            QVERIFY(!cell.data(Qt::FontRole).isValid());
        }
    }

    void lookupTakesADigitCode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("description"); // empty: no product found
        // Stock is compared as shown text: 2.5 is expected as "2,5".
        QTest::addColumn<QString>("stock");
        QTest::newRow("a code") << "5"
                                << "FILTRO DE ÓLEO"
                                << "12";
        QTest::newRow("leading zeros") << "00123"
                                       << "PASTILHA DE FREIO"
                                       << "2,5";
        // An empty field reads as code 0, which finds the product 0 that the test inserts.
        QTest::newRow("empty is code 0") << ""
                                         << "SERVIÇO SEM CÓDIGO"
                                         << "0";
        QTest::newRow("no such product") << "999"
                                         << ""
                                         << "";
        // Whatever else the number field takes makes no code.
        QTest::newRow("minus sign") << "-5"
                                    << ""
                                    << "";
        QTest::newRow("a sign alone") << "-"
                                      << ""
                                      << "";
        QTest::newRow("parentheses") << "(5)"
                                     << ""
                                     << "";
        QTest::newRow("grouping") << "1.23"
                                  << ""
                                  << "";
    }

    void lookupTakesADigitCode()
    {
        QFETCH(QString, typed);
        QFETCH(QString, description);
        QFETCH(QString, stock);
        // With NO_AUTO_VALUE_ON_ZERO, MySQL keeps an explicit 0 in an auto-increment column
        // instead of generating the next value, so the row really gets code 0.
        db->exec(QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_AUTO_VALUE_ON_ZERO')"));
        db->exec(
            QStringLiteral("INSERT INTO cadprod (codprod, descricao, qtestoque) VALUES (0, 'SERVIÇO SEM CÓDIGO', 0)"));
        // The guard deletes product 0 on every exit, a failed check included, so no other test
        // sees it.
        const auto removeCodeZero
            = qScopeGuard([this] { db->exec(QStringLiteral("DELETE FROM cadprod WHERE codprod=0")); });
        // Reset clears messages left by earlier tests; the reference is kept to read what this
        // test produces.
        ScriptedPrompter &messages = scriptedPrompter().reset();
        // A product is found first, so that a text that finds none has to clear it.
        model->setCodeText(QStringLiteral("5"));
        // QTRY_VERIFY runs the event loop while it polls, so the lookup's later answer can arrive.
        QTRY_VERIFY(!model->lookingUp());
        QVERIFY(model->productFound());
        // The spy is made after the first lookup settles, so it counts only the signals caused by
        // the typed text.
        QSignalSpy changed(model.get(), &RequestModel::productChanged);

        model->setCodeText(typed);

        QTRY_VERIFY(!model->lookingUp());
        // At least one, because clearing the found product and then answering can emit more than
        // once.
        QVERIFY(changed.count() >= 1);
        QCOMPARE(model->productFound(), !description.isEmpty());
        QCOMPARE(model->description(), description);
        QCOMPARE(model->stock(), stock);
        // No text, even when no product is found.
        QVERIFY(messages.texts().isEmpty());
    }

    // A catalogue that lacks a column of the product's record, or cannot be
    // read at all, finds no product, and says nothing.
    void lookupErrorIsSwallowed_data()
    {
        QTest::addColumn<QString>("breakIt");
        QTest::addColumn<QString>("repairIt");
        // Renaming codsecao makes the product record's query fail while the table itself is still
        // there.
        QTest::newRow("a column of the record missing")
            << "ALTER TABLE cadprod CHANGE codsecao codsecao_antigo INT NULL"
            << "ALTER TABLE cadprod CHANGE codsecao_antigo codsecao INT NULL";
        QTest::newRow("no catalogue") << "RENAME TABLE cadprod TO cadprod_fora"
                                      << "RENAME TABLE cadprod_fora TO cadprod";
    }

    // The lookup is prepared at its first use, on the catalogue as it is then.
    void lookupErrorIsSwallowed()
    {
        QFETCH(QString, breakIt);
        QFETCH(QString, repairIt);
        ScriptedPrompter &messages = scriptedPrompter().reset();
        db->exec(breakIt);
        // Captures by reference and repairs the catalogue on any exit, so a failed check does not
        // break later tests.
        const auto repair = qScopeGuard([&] { db->exec(repairIt); });

        // The lookup fails inside the model and ends with no product, not an error.
        model->setCodeText(QStringLiteral("5"));
        QTRY_VERIFY(!model->lookingUp());

        QVERIFY(messages.texts().isEmpty());
        QVERIFY(!model->productFound());
        QCOMPARE(model->description(), QString());
        QCOMPARE(model->stock(), QString());
    }

    // A pick in the search puts its code in the field and looks it up.
    void pickedCodeIsShownAndLookedUp()
    {
        // codeTextSet is what puts the picked code into the field; it must fire exactly once,
        // carrying the code as text.
        QSignalSpy shown(model.get(), &RequestModel::codeTextSet);
        model->takePickedCode(123);

        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.first().first().toString(), QStringLiteral("123"));
        QCOMPARE(model->codeText(), QStringLiteral("123"));
        // Polled, because the lookup started by the pick answers later.
        QTRY_COMPARE(model->description(), QStringLiteral("PASTILHA DE FREIO"));
    }

    // Typing never waits for a lookup: each key's lookup answers later, and
    // an answer for a text that is no longer the current one is dropped, so
    // that the product shown is always the current text's.
    void typingNeverWaitsForTheLookup()
    {
        // Expected count 4: three clearings, one per call, and one answer for "123"; answers for
        // "1" and "12" are dropped as stale.
        QSignalSpy changed(model.get(), &RequestModel::productChanged);
        model->setCodeText(QStringLiteral("1"));
        model->setCodeText(QStringLiteral("12"));
        model->setCodeText(QStringLiteral("123"));
        // Right after the third key, a lookup is still outstanding and no product is shown yet.
        QVERIFY(model->lookingUp());
        QVERIFY(!model->productFound());
        // The pending lookup does not hold user input.
        QVERIFY(!ServerWait::holdingInput());
        QTRY_VERIFY(!model->lookingUp());
        QCOMPARE(model->description(), QStringLiteral("PASTILHA DE FREIO"));
        // Three clearings and the current text's answer: none for "1" or "12".
        QCOMPARE(changed.count(), 4);
    }

    // An action that needs the current text's product waits for its lookup.
    void insertWaitsForTheLookup()
    {
        const int before = db->scalar(QStringLiteral("select count(*) from solicitacaoitens")).toInt();
        model->setCodeText(QStringLiteral("123"));
        // insert is called while the lookup is still pending; it must wait and then write with
        // product 123.
        QVERIFY(model->lookingUp());
        QCOMPARE(model->insert(2), RequestOutcome::Written);
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from solicitacaoitens")).toInt(), before + 1);
    }

    // The request as the server keeps it: the user, his login, the bay, the
    // order and problem of the job, the product's price, the server's date
    // and time, pending.
    void insertWritesTheRequest()
    {
        ScriptedPrompter &messages = scriptedPrompter().reset();
        model->load();
        // Leading zeros still resolve to product 123; the test does not wait, leaving insert to
        // wait for the lookup.
        model->setCodeText(QStringLiteral("00123"));
        // The spy starts after typing, so it sees only the reset to "0" that follows the written
        // insert.
        QSignalSpy shown(model.get(), &RequestModel::codeTextSet);

        QCOMPARE(model->insert(1234), RequestOutcome::Written);

        QVERIFY(messages.texts().isEmpty());
        // The first two columns are server-side checks, "1" when true: the request date is the
        // server's today, and its time is within 60 seconds of the server's now.
        const QList<QStringList> rows = db->rows(
            QStringLiteral("select dtsolicitacao = current_date,"
                           " timestampdiff(second, timestamp(dtsolicitacao, hrsolicitacao), now()) between 0 and 60,"
                           " codusur, usuario, codprod, qt, ptabela, status, numped, codproblema, codbox"
                           " from solicitacaoitens where codsolicitacao > 5"));
        QCOMPARE(rows,
            (QList<QStringList> { { "1", "1", "7", "D'ÁVILA", "123", "1234", "1234.56", "P", "5001", "71", "3" } }));

        // The code is ready for the next request, and the new one leads the list.
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.first().first().toString(), QStringLiteral("0"));
        QCOMPARE(model->codeText(), QStringLiteral("0"));
        QVERIFY(!model->productFound());
        // After the write the list is read again, so the new request heads it.
        QCOMPARE(listedCodes().first(), newestRequest());
        QCOMPARE(model->list().fieldText(0, QStringLiteral("usuario")), QStringLiteral("D'ÁVILA"));
        QCOMPARE(model->list().fieldText(0, QStringLiteral("status")), QStringLiteral("P"));
        QCOMPARE(model->list().fieldText(0, QStringLiteral("descricao")), QStringLiteral("PASTILHA DE FREIO"));
    }

    // A quantity is a whole number above zero; nothing is requested without
    // a product.
    void insertRules_data()
    {
        QTest::addColumn<QString>("code");
        // An empty optional is a quantity with no number; it is refused like 0 and -1.
        QTest::addColumn<std::optional<qint64>>("quantity");
        QTest::addColumn<RequestOutcome>("outcome");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("a product, 3") << "5" << std::optional<qint64>(3) << RequestOutcome::Written << QStringList {};
        QTest::newRow("a product, 0") << "5" << std::optional<qint64>(0) << RequestOutcome::Refused
                                      << QStringList { invalidQuantity };
        QTest::newRow("a product, -1") << "5" << std::optional<qint64>(-1) << RequestOutcome::Refused
                                       << QStringList { invalidQuantity };
        QTest::newRow("a product, no number")
            << "5" << std::optional<qint64>() << RequestOutcome::Refused << QStringList { invalidQuantity };
        // Code 999 finds nothing: the outcome is NoProduct and no message is shown.
        QTest::newRow("no product") << "999" << std::optional<qint64>(3) << RequestOutcome::NoProduct << QStringList {};
    }

    void insertRules()
    {
        QFETCH(QString, code);
        QFETCH(std::optional<qint64>, quantity);
        QFETCH(RequestOutcome, outcome);
        QFETCH(QStringList, messages);
        ScriptedPrompter &shown = scriptedPrompter().reset();
        model->setCodeText(code);

        // insert is called with the lookup for code still pending, so its outcome depends on that
        // lookup's answer.
        QCOMPARE(model->insert(quantity), outcome);

        QCOMPARE(shown.texts(), messages);
        // Every message shown here is a warning.
        for (const Prompter::Message &message : shown.messages())
            QCOMPARE(message.kind, Prompter::Kind::Warning);
        const bool written = outcome == RequestOutcome::Written;
        // Five seeded rows, plus one when the insert is written.
        QCOMPARE(requestCount(), written ? 6 : 5);
        // Only a written insert resets the code to "0"; a refusal leaves the typed code in place.
        QCOMPARE(model->codeText(), written ? QStringLiteral("0") : code);
        if (written)
            QCOMPARE(db->scalar(QStringLiteral("select qt from solicitacaoitens where codsolicitacao > 5")).toInt(),
                int(*quantity));
    }

    void withdraw_data()
    {
        QTest::addColumn<QString>("request"); // empty: the list is empty
        QTest::addColumn<bool>("withdrawn");
        QTest::newRow("pending") << "3" << true;
        QTest::newRow("approved") << "1" << false;
        QTest::newRow("refused") << "2" << false;
        QTest::newRow("no status") << "4" << false;
        QTest::newRow("empty list") << "" << false;
    }

    // Judged by the status the list read; no confirmation is asked.
    void withdraw()
    {
        QFETCH(QString, request);
        QFETCH(bool, withdrawn);
        // With problem 71's rows deleted the list is empty, so indexOf("") gives -1 and withdraw
        // receives row -1.
        if (request.isEmpty())
            db->exec(QStringLiteral("DELETE FROM solicitacaoitens WHERE codproblema=71"));
        const int before = requestCount();
        ScriptedPrompter &messages = scriptedPrompter().reset();
        model->load();
        const int row = int(listedCodes().indexOf(request));
        const int listed = model->list().rowCount();

        // Only the status warning is expected, so a success shows nothing at all, confirmation
        // included.
        const RequestOutcome outcome = model->withdraw(row);

        if (withdrawn) {
            QCOMPARE(outcome, RequestOutcome::Written);
            QVERIFY(messages.texts().isEmpty());
            QVERIFY(!listedCodes().contains(request));
            QCOMPARE(requestCount(), before - 1);
            QCOMPARE(model->list().rowCount(), listed - 1);
        } else {
            QCOMPARE(outcome, RequestOutcome::Refused);
            QCOMPARE(messages.texts(), QStringList { notPending });
            // The refusal is a warning with its own caption, not only its text.
            QCOMPARE(messages.messages().first().caption, QStringLiteral("Atenção"));
            QCOMPARE(messages.messages().first().kind, Prompter::Kind::Warning);
            QCOMPARE(requestCount(), before);
            QCOMPARE(model->list().rowCount(), listed);
        }
    }

    // The status is the list's, as the stock counter left it when the list
    // was read.
    void withdrawJudgesByTheListsStatus()
    {
        ScriptedPrompter &messages = scriptedPrompter().reset();
        model->load();
        // The change comes after load, so the list still holds A for request 1; withdraw refuses
        // by that value and deletes nothing, leaving 5 rows.
        db->exec(QStringLiteral("UPDATE solicitacaoitens SET status='P' WHERE codsolicitacao=1"));
        QCOMPARE(model->withdraw(int(listedCodes().indexOf(QStringLiteral("1")))), RequestOutcome::Refused);
        QCOMPARE(messages.texts(), QStringList { notPending });
        QCOMPARE(requestCount(), 5);
    }

    // Where the administrator has not made the withdrawal's procedure (the
    // demo's root account), the unit deletes the pending row itself, and
    // still no other.
    void withdrawalWithoutTheProcedure()
    {
        // Removes the procedure and points the program at the administrator account; the guard
        // restores the bay's grants and its account on any exit.
        db->exec(QStringLiteral("drop procedure mecavant_withdraw_request"));
        db->pointProgramAt(TestDatabase::Account::Administrator);
        const auto restore = qScopeGuard([this] {
            db->applyBayGrants();
            db->pointProgramAt(TestDatabase::Account::Bay);
        });
        // A new TestContext is made after repointing, so its connection uses the administrator
        // account while the fixture's stays unchanged.
        TestContext here;
        RequestStore &store = here.database.store<RequestStore>();
        // Request 1 is approved, so the fallback deletes nothing; pending request 3 is deleted and
        // request 1 remains.
        QVERIFY(!store.withdraw(1));
        QVERIFY(store.withdraw(3));
        QCOMPARE(db->rows(QStringLiteral("select codsolicitacao from solicitacaoitens where codsolicitacao in (1, 3)")),
            (QList<QStringList> { { QStringLiteral("1") } }));
    }

    void withdrawalRacingADecision_data()
    {
        QTest::addColumn<QString>("status");
        QTest::newRow("approved") << "A";
        QTest::newRow("refused") << "R";
    }

    // The list read the request as pending, then the stock counter decided
    // on it: the withdrawal deletes nothing, says so, and the list shows the
    // decision.
    void withdrawalRacingADecision()
    {
        QFETCH(QString, status);
        ScriptedPrompter &messages = scriptedPrompter().reset();
        model->load();
        const int row = int(listedCodes().indexOf(QStringLiteral("3")));
        // The list holds request 3 as pending before the status changes underneath it.
        QCOMPARE(model->list().fieldText(row, QStringLiteral("status")), QStringLiteral("P"));
        db->exec(QStringLiteral("UPDATE solicitacaoitens SET status='%1', codusurApv=9, usuarioApv='ESTOQUE'"
                                " WHERE codsolicitacao=3")
                     .arg(status));

        // The list's status would allow the withdrawal, so the refusal must come from the server
        // side seeing the decision.
        QCOMPARE(model->withdraw(row), RequestOutcome::Refused);

        QCOMPARE(messages.texts(), QStringList { notPending });
        QCOMPARE(messages.messages().first().kind, Prompter::Kind::Warning);
        QCOMPARE(messages.messages().first().caption, QStringLiteral("Atenção"));
        // Request 3 keeps the decided status; nothing was deleted.
        QCOMPARE(db->rows(QStringLiteral("select status from solicitacaoitens where codsolicitacao=3")),
            (QList<QStringList> { { status } }));
        QCOMPARE(requestCount(), 5);
        // The list has been read again and now shows the decision for request 3.
        QCOMPARE(
            model->list().fieldText(int(listedCodes().indexOf(QStringLiteral("3"))), QStringLiteral("status")), status);
    }

    void listReadAgainAfterACommittedWrite_data()
    {
        QTest::addColumn<bool>("insert");
        QTest::newRow("insert") << true;
        QTest::newRow("withdrawal") << false;
    }

    // The write is committed, then the list cannot be read: the person is
    // told only that, the write stands, and the list shows it as soon as it
    // can be read again.
    void listReadAgainAfterACommittedWrite()
    {
        QFETCH(bool, insert);
        ScriptedPrompter &messages = scriptedPrompter().reset();
        model->load();
        model->setCodeText(QStringLiteral("123"));
        // Guards the trace so it breaks the catalogue only once.
        bool broken = false;
        // The trace sees each statement on the fixture's connection. The first one containing this
        // FROM clause, the list's read, triggers a rename of cadprod, so that read fails after the
        // write has already been done.
        fixture->connection.setStatementTrace([&](const QString &statement, const QList<QVariant> &) {
            if (!broken && statement.contains(QLatin1String("FROM solicitacaoitens, cadprod"))) {
                broken = true;
                db->exec(QStringLiteral("rename table cadprod to produtos_fora"));
            }
        });
        // Clears the trace and restores cadprod if it is still renamed, whatever check fails.
        const auto repair = qScopeGuard([&] {
            fixture->connection.setStatementTrace({});
            if (broken)
                db->exec(QStringLiteral("rename table produtos_fora to cadprod"));
        });

        const RequestOutcome outcome
            = insert ? model->insert(2) : model->withdraw(int(listedCodes().indexOf(QStringLiteral("3"))));

        QCOMPARE(outcome, RequestOutcome::Written);
        QVERIFY(broken);
        QCOMPARE(messages.texts(), QStringList { listNotRefreshed });
        // An insert adds a sixth row; a withdrawal removes request 3, leaving 4.
        QCOMPARE(requestCount(), insert ? 6 : 4);
        // The failed read leaves the list empty.
        QVERIFY(listedCodes().isEmpty());

        // broken is reset after the manual repair, so the guard does not rename the table a second
        // time.
        db->exec(QStringLiteral("rename table produtos_fora to cadprod"));
        broken = false;
        fixture->connection.setStatementTrace({});
        const QString newest = insert ? newestRequest() : QStringLiteral("4");
        // The model reads the list again on its own once it can; the check polls for up to 10
        // seconds. After a withdrawal, request 4 still heads the list.
        QTRY_COMPARE_WITH_TIMEOUT(listedCodes().value(0), newest, 10000);
        QCOMPARE(listedCodes().contains(QStringLiteral("3")), insert);
        // Still exactly one message: the later successful read adds none.
        QCOMPARE(messages.texts().size(), 1);
    }
};

// The moc include below is needed because this Q_OBJECT class is declared in a .cpp file.
MECAVANT_TEST_MAIN(RequestModelTest)
#include "tst_RequestModel.moc"
