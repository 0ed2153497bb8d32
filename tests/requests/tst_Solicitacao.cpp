/*
 * Drives the TfrmSolicitacao form through QtTest, in the state the main board leaves it in.
 * initTestCase seeds order 5001 with problems 71 and 72 and products 5 and 123, fills loginState,
 * builds one TfrmPincipal and moves its qryDefeito to problem 71. init resets the requests before
 * every test to four rows on problem 71 (status 'A', 'R', 'P' and none) and one pending row on
 * problem 72. openWindow stores each new form in the variable frmSolicitacao, which cleanup
 * deletes and clears, and tests inspect the form's public widgets and queries directly.
 * ScriptedMessages objects collect the form's messages, and ModalCatcher closes any modal a key
 * opens.
 */
#include "ModalDriver.h"
#include "ScriptedMessages.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "board/UPrincipal.h"
#include "login/LoginState.h"
#include "requests/UProcProd.h"
#include "requests/USolicitacao.h"
#include "ui/DBGrid.h"
#include "ui/DBLabel.h"
#include "ui/GlowButton.h"
#include "ui/ModalOpener.h"
#include "ui/WholeNumberEdit.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <memory>

namespace
{

// The message expected whenever a withdrawal is refused, as a Warning captioned "Atenção".
const QString pendente = QStringLiteral("Este item não está mais pendente de aprovação");
// The Warning expected when INSERIR refuses the quantity text.
const QString quantidadeInvalida = QStringLiteral("Quantidade inválida. Informe a quantidade em números inteiros.");

// Closes every modal window that shows while it lives, with Esc as a person
// would (rejecting it if Esc did not), and remembers what it saw, so that a
// window opened by mistake cannot block the test.
class ModalCatcher
{
public:
    // Works like the other file's catcher but has no ServerWait check. For each modal it closes,
    // it also records whether that modal was the one held in frmProcProd at that moment.
    ModalCatcher()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            titles << modal->windowTitle();
            // One entry for each recorded title. It is true only if frmProcProd pointed at the
            // modal while the modal was visible.
            storedInVariable << (modal == frmProcProd);
            QTest::keyClick(modal, Qt::Key_Escape);
            if (auto *dialog = qobject_cast<QDialog *>(modal); dialog && dialog->isVisible())
                dialog->reject();
        });
        timer.start(20);
    }

    QTimer timer;
    QStringList titles;
    // Parallel to titles, index for index.
    QList<bool> storedInVariable;
};

} // namespace

// The request window: the product lookup, INSERIR, the Enter paths, the
// insert, the request list and withdrawing.
class SolicitacaoTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    // Built once. It supplies windowContext() to every form and is each form's parent, and tests
    // reach its connection and queries through it.
    std::unique_ptr<TfrmPincipal> board;

    // The window as the job window leaves it: stored in frmSolicitacao, shown
    // and active.
    TfrmSolicitacao *openWindow()
    {
        // Stores the form in frmSolicitacao before showing it, because the static helpers and
        // cleanup work through that variable.
        frmSolicitacao = new TfrmSolicitacao(board->windowContext(), board.get());
        frmSolicitacao->show();
        if (!QTest::qWaitForWindowActive(frmSolicitacao))
            qWarning("the request window did not become active");
        return frmSolicitacao;
    }

    // Reads through frmSolicitacao, so call it only after openWindow. A wrong name dereferences
    // null.
    static QString labelText(const char *name)
    {
        return frmSolicitacao->findChild<DBLabel *>(QLatin1String(name))->text();
    }

    // Returns codsolicitacao for every row of the grid's model, in displayed order.
    static QStringList listedCodes()
    {
        QStringList codes;
        const QueryModel &list = frmSolicitacao->DBGrid1->queryModel();
        for (int row = 0; row < list.rowCount(); ++row)
            codes << list.fieldText(row, QStringLiteral("codsolicitacao"));
        return codes;
    }

    // Moves qryLista's cursor forward from the first row until codsolicitacao equals code. With no
    // match, including an empty code, the cursor ends at eof.
    static void selectRequest(const QString &code)
    {
        Query &list = frmSolicitacao->qryLista;
        for (list.first(); !list.eof() && list.fieldByName(QStringLiteral("codsolicitacao")) != code; list.next()) { }
    }

    // With no code, counts every row in the table, across both problems. With a code, counts only
    // that request; the code is appended to the SQL as it is given.
    int requestCount(const QString &code = {})
    {
        return db
            ->scalar(QStringLiteral("select count(*) from solicitacaoitens")
                + (code.isEmpty() ? QString() : QStringLiteral(" where codsolicitacao=") + code))
            .toInt();
    }

private Q_SLOTS:
    // Runs once for the whole class. Problem 72 exists so that request 5 can belong to another
    // problem and be left out of the list.
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>(QStringLiteral("solicitacao"));
        db->execScript(QStringLiteral(
            "INSERT INTO cadcliente (codcli, cliente) VALUES (1, 'MARIA APARECIDA DOS SANTOS');\n"
            "INSERT INTO pedido (numped, codcli, dtpedido, status, tipopedido, tipoos, marca, modelo, placa, cor, ano, "
            "Sequencia) VALUES (5001, 1, current_date, 'A', 'N', 'S', 'VW', 'GOL 1.0 G5', 'ABC1D23', 'PRATA', 2015, "
            "1);\n"
            "INSERT INTO problemaitens (codproblema, numped, descricao) VALUES (71, 5001, 'BARULHO NA SUSPENSÃO'),"
            " (72, 5001, 'FAROL QUEIMADO');\n"
            "INSERT INTO cadprod (codprod, descricao, und, qtestoque, punit) VALUES (5, 'FILTRO DE ÓLEO', 'UN', 12, "
            "32.5),"
            " (123, 'PASTILHA DE FREIO', 'JG', 2.5, 1234.56);\n"));

        // insertWritesTheRequest expects codusur 7, this usuario and codbox 3 in the new row,
        // taken from these values.
        loginState.CODUSUARIO = QStringLiteral("7");
        loginState.USUARIO = QStringLiteral("D'ÁVILA");
        loginState.CODBOX = QStringLiteral("3");
        // Scoped to building the board. The VERIFY2 prints any text shown, so the board must set
        // up without messages.
        ScriptedMessages messages;
        board = std::make_unique<TfrmPincipal>();
        // After Edit1Change, qryDefeito has to hold problem 71, which the loop below looks for.
        board->Edit1Change();
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(QLatin1Char('\n'))));
        board->tmBuscaServicos.stop(); // as while the job window is open
        Query &problems = board->qryDefeito;
        // Stops at eof or at codproblema 71. The QCOMPARE after it fails if the loop ran to eof.
        for (problems.first();
             !problems.eof() && problems.fieldByName(QStringLiteral("codproblema")) != QLatin1String("71");)
            problems.next();
        QCOMPARE(problems.fieldByName(QStringLiteral("codproblema")), QStringLiteral("71"));
    }

    // Runs before every test function and data row. The table then holds five requests but the
    // list shows four, so counts here start at 5 while list counts start at 4.
    void init()
    {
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
    }

    void cleanup()
    {
        // Deleting a null pointer does nothing, so this is harmless after escClosesFromAnyControl,
        // where the form has already freed itself.
        delete frmSolicitacao;
        frmSolicitacao = nullptr;
    }

    void opensOnTheCurrentOrderAndProblem()
    {
        TfrmSolicitacao *window = openWindow();
        QCOMPARE(window->windowTitle(), QStringLiteral("Solicitação de Peças"));
        QCOMPARE(labelText("lblPlaca"), QStringLiteral("ABC1D23"));
        QCOMPARE(labelText("lblOS"), QStringLiteral("5001"));
        QCOMPARE(labelText("lblCliente"), QStringLiteral("MARIA APARECIDA DOS SANTOS"));
        QCOMPARE(labelText("lblModelo"), QStringLiteral("GOL 1.0 G5"));
        QCOMPARE(labelText("lblMarca"), QStringLiteral("VW"));
        QCOMPARE(labelText("lblAno"), QStringLiteral("2015"));
        QCOMPARE(labelText("lblCor"), QStringLiteral("PRATA"));

        QCOMPARE(window->edtCodProd->text(), QStringLiteral("0"));
        QCOMPARE(window->edtQTDE->text(), QStringLiteral("1"));
        QCOMPARE(QApplication::focusWidget(), window->edtCodProd);
        // No lookup runs while the code is the default "0".
        QVERIFY(!window->qryProcuraItens.active());
        QVERIFY(!window->btnInserir->isEnabled());
        QCOMPARE(labelText("lblDescricao"), QString());

        // Every request of the current problem, whoever made it, newest first.
        QCOMPARE(listedCodes(), (QStringList { "4", "3", "2", "1" }));
        QStringList titles;
        for (int column = 0; column < window->DBGrid1->queryModel().columnCount(); ++column)
            titles << window->DBGrid1->queryModel().headerData(column, Qt::Horizontal).toString();
        QCOMPARE(titles,
            (QStringList { "DATA", "HORA", "SOLICITANTE", "CÓDIGO", "DESCRIÇÃO", "UND", "QTDE.", "STATUS",
                "APROVADO POR", "DT.APROV", "HR.APROV." }));
        // Row 3 is request 1, and column 8, "APROVADO POR", shows its usuarioApv.
        QCOMPARE(window->DBGrid1->queryModel().cellText(3, 8), QStringLiteral("ESTOQUE"));
        QCOMPARE(window->PopupMenu1->actions(), QList<QAction *> { window->EXCLUIR1 });
        QCOMPARE(window->EXCLUIR1->text(), QStringLiteral("EXCLUIR"));
    }

    // found is the codprod the lookup query holds after typing, and empty means no product. Only
    // plain digits make a code, and leading zeros are dropped, so "00123" finds product 123.
    void lookupTakesADigitCode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found"); // codprod, empty: none
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("stock");
        QTest::newRow("a code") << "5"
                                << "5"
                                << "FILTRO DE ÓLEO"
                                << "12";
        QTest::newRow("leading zeros") << "00123"
                                       << "123"
                                       << "PASTILHA DE FREIO"
                                       << "2,5";
        // An empty field looks up code 0, which finds a row only because this test inserts codprod
        // 0.
        QTest::newRow("empty is code 0") << ""
                                         << "0"
                                         << "SERVIÇO SEM CÓDIGO"
                                         << "0";
        QTest::newRow("no such product") << "999"
                                         << ""
                                         << ""
                                         << "";
        // Whatever else the number field takes makes no code.
        QTest::newRow("minus sign") << "-5"
                                    << ""
                                    << ""
                                    << "";
        QTest::newRow("a sign alone") << "-"
                                      << ""
                                      << ""
                                      << "";
        QTest::newRow("parentheses") << "(5)"
                                     << ""
                                     << ""
                                     << "";
        QTest::newRow("grouping") << "1.23"
                                  << ""
                                  << ""
                                  << "";
    }

    void lookupTakesADigitCode()
    {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        QFETCH(QString, description);
        QFETCH(QString, stock);
        // MySQL's NO_AUTO_VALUE_ON_ZERO keeps an explicit 0 from being replaced by the next
        // AUTO_INCREMENT value, so the row below gets codprod 0.
        db->exec(QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_AUTO_VALUE_ON_ZERO')"));
        db->exec(
            QStringLiteral("INSERT INTO cadprod (codprod, descricao, qtestoque) VALUES (0, 'SERVIÇO SEM CÓDIGO', 0)"));
        // The scope guard removes that row even when a QCOMPARE returns early.
        const auto removeCodeZero
            = qScopeGuard([this] { db->exec(QStringLiteral("DELETE FROM cadprod WHERE codprod=0")); });
        ScriptedMessages messages;
        TfrmSolicitacao *window = openWindow();
        // A product is shown first, so that a text that finds none has to clear it.
        window->edtCodProd->setText(QStringLiteral("5"));
        // The lookup has already run when setText returns, so no QTRY is needed.
        QVERIFY(window->btnInserir->isEnabled());

        window->edtCodProd->selectAll();
        // Delete on the selection empties the field, so the typed text is the field's whole text
        // and the empty row stays empty.
        QTest::keyClick(window->edtCodProd, Qt::Key_Delete);
        QTest::keyClicks(window->edtCodProd, typed);
        // The field keeps texts such as "-", "(5)" and "1.23"; it is the lookup that finds no
        // product for them.
        QCOMPARE(window->edtCodProd->text(), typed);

        // When nothing is found, fieldByName compares as empty.
        QCOMPARE(window->qryProcuraItens.fieldByName(QStringLiteral("codprod")), found);
        QCOMPARE(window->btnInserir->isEnabled(), !found.isEmpty());
        QCOMPARE(labelText("lblDescricao"), description);
        QCOMPARE(labelText("lblEstoque"), stock);
        QVERIFY(messages.texts().isEmpty());
    }

    void lookupErrorIsSwallowed()
    {
        ScriptedMessages messages;
        TfrmSolicitacao *window = openWindow();
        window->edtCodProd->setText(QStringLiteral("5"));
        QVERIFY(window->btnInserir->isEnabled());

        // A column that the lookup declares goes missing.
        db->exec(QStringLiteral("ALTER TABLE cadprod CHANGE codsecao codsecao_antigo INT NULL"));
        // The guard renames the column back, so later tests see cadprod as it was.
        const auto restore = qScopeGuard(
            [this] { db->exec(QStringLiteral("ALTER TABLE cadprod CHANGE codsecao_antigo codsecao INT NULL")); });
        // This lookup now fails. It must fail silently: the query is closed, INSERIR is disabled
        // and both labels are empty.
        window->edtCodProd->setText(QStringLiteral("123"));

        QVERIFY(messages.texts().isEmpty());
        QVERIFY(!window->qryProcuraItens.active());
        QVERIFY(!window->btnInserir->isEnabled());
        QCOMPARE(labelText("lblDescricao"), QString());
        QCOMPARE(labelText("lblEstoque"), QString());
    }

    void enterInCodeField_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("searchOpens");
        QTest::newRow("product found: on to the quantity") << "5" << false;
        QTest::newRow("no product: the search") << "999" << true;
    }

    void enterInCodeField()
    {
        QFETCH(QString, code);
        QFETCH(bool, searchOpens);
        TfrmSolicitacao *window = openWindow();
        window->edtCodProd->setFocus();
        window->edtCodProd->selectAll();
        QTest::keyClicks(window->edtCodProd, code);

        ModalCatcher catcher;
        // Made just before Enter, so only a modal that Enter opens is closed and recorded.
        QTest::keyClick(window->edtCodProd, Qt::Key_Return);
        catcher.timer.stop();

        if (searchOpens) {
            QCOMPARE(catcher.titles, QStringList { QStringLiteral("Procura Produto") });
            // The search form was held in frmProcProd while it showed.
            QCOMPARE(catcher.storedInVariable, QList<bool> { true });
        } else {
            QVERIFY(catcher.titles.isEmpty());
            QCOMPARE(QApplication::focusWidget(), window->edtQTDE);
        }
        // Once the search has closed, frmProcProd no longer points at it.
        QCOMPARE(frmProcProd, nullptr);
        QCOMPARE(window->edtCodProd->text(), code);
    }

    void enterInQuantityInserts_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("inserted");
        QTest::newRow("product found") << "5" << 1;
        QTest::newRow("no product") << "999" << 0;
    }

    void enterInQuantityInserts()
    {
        QFETCH(QString, code);
        QFETCH(int, inserted);
        ScriptedMessages messages;
        TfrmSolicitacao *window = openWindow();
        window->edtCodProd->setText(code);
        window->edtQTDE->setFocus();
        window->edtQTDE->selectAll();
        QTest::keyClicks(window->edtQTDE, QStringLiteral("3"));

        QTest::keyClick(window->edtQTDE, Qt::Key_Return);

        // Five seeded requests plus the inserted one, if any.
        QCOMPARE(requestCount(), 5 + inserted);
        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(QApplication::focusWidget(), window->edtCodProd);
        // With code "999" nothing is inserted, and the fields keep "999" and "3".
        QCOMPARE(window->edtCodProd->text(), inserted ? QStringLiteral("0") : code);
        QCOMPARE(window->edtQTDE->text(), inserted ? QStringLiteral("1") : QStringLiteral("3"));
        QCOMPARE(window->btnInserir->isEnabled(), false);
    }

    void leavingQuantityReturnsToCode_data()
    {
        QTest::addColumn<bool>("byMouse");
        QTest::newRow("Tab") << false;
        QTest::newRow("click on the list") << true;
    }

    void leavingQuantityReturnsToCode()
    {
        QFETCH(bool, byMouse);
        TfrmSolicitacao *window = openWindow();
        window->edtQTDE->setFocus();
        if (byMouse)
            QTest::mouseClick(window->DBGrid1->viewport(), Qt::LeftButton, {},
                window->DBGrid1->visualRect(window->DBGrid1->model()->index(0, 0)).center());
        else
            QTest::keyClick(window->edtQTDE, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), window->edtCodProd);
    }

    void insertWritesTheRequest()
    {
        ScriptedMessages messages;
        TfrmSolicitacao *window = openWindow();
        window->edtCodProd->setText(QStringLiteral("123"));
        // setValue stores 1234, and the field shows it grouped with dots.
        window->edtQTDE->setValue(1234); // shown as "1.234"
        QCOMPARE(window->edtQTDE->text(), QStringLiteral("1.234"));

        window->btnInserir->click();

        QVERIFY(messages.texts().isEmpty());
        // The first two columns are comparisons that read "1" when true: the date is today, and
        // the time is within 60 seconds of now.
        const QList<QStringList> rows = db->rows(
            QStringLiteral("select dtsolicitacao = current_date,"
                           " timestampdiff(second, timestamp(dtsolicitacao, hrsolicitacao), now()) between 0 and 60,"
                           " codusur, usuario, codprod, qt, ptabela, status, numped, codproblema, codbox"
                           " from solicitacaoitens where codsolicitacao > 5"));
        // ptabela 1234.56 is product 123's punit. Status "P" makes the new request pending, and
        // numped 5001 and codproblema 71 come from the board's current order and problem.
        QCOMPARE(rows,
            (QList<QStringList> { { "1", "1", "7", "D'ÁVILA", "123", "1234", "1234.56", "P", "5001", "71", "3" } }));

        // The fields are ready for the next code and the new request leads the list.
        QCOMPARE(window->edtCodProd->text(), QStringLiteral("0"));
        QCOMPARE(window->edtQTDE->text(), QStringLiteral("1"));
        QVERIFY(!window->btnInserir->isEnabled());
        // The list's first code must be the highest code in the table, so the newest request
        // leads.
        QCOMPARE(listedCodes().first(),
            db->scalar(QStringLiteral("select max(codsolicitacao) from solicitacaoitens")).toString());
        const QueryModel &list = window->DBGrid1->queryModel();
        QCOMPARE(list.fieldText(0, QStringLiteral("usuario")), QStringLiteral("D'ÁVILA"));
        QCOMPARE(list.fieldText(0, QStringLiteral("status")), QStringLiteral("P"));
        QCOMPARE(list.fieldText(0, QStringLiteral("descricao")), QStringLiteral("PASTILHA DE FREIO"));
        QCOMPARE(window->DBGrid1->cellStyle(0, 0).background, QColor(255, 0, 0));
    }

    // The request is committed, then the list cannot be read: the person is
    // told only that, the request is there once, the fields are ready for the
    // next one, and the list shows it as soon as it can be read again.
    void listReadAgainAfterACommittedRequest()
    {
        ScriptedMessages messages;
        TfrmSolicitacao *window = openWindow();
        window->edtCodProd->setText(QStringLiteral("123"));
        bool broken = false;
        // The trace receives each statement the connection runs. On the first statement that reads
        // the list from solicitacaoitens and cadprod, it renames cadprod, so that read fails after
        // the insert has been written.
        board->UniConnection1.setStatementTrace([&](const QString &statement) {
            if (!broken && statement.contains(QLatin1String("FROM solicitacaoitens, cadprod"))) {
                broken = true;
                db->exec(QStringLiteral("rename table cadprod to produtos_fora"));
            }
        });
        // If the test stops early, the guard removes the trace and restores cadprod, so later
        // tests run against the real table.
        const auto repair = qScopeGuard([&] {
            board->UniConnection1.setStatementTrace({});
            if (broken)
                db->exec(QStringLiteral("rename table produtos_fora to cadprod"));
        });

        window->btnInserir->click();

        QVERIFY(broken);
        QCOMPARE(messages.texts(),
            QStringList { QStringLiteral(
                "Não foi possível atualizar a lista agora; ela será atualizada assim que a conexão voltar.") });
        // Five seeded requests plus the new one, written exactly once.
        QCOMPARE(requestCount(), 6);
        QCOMPARE(window->edtCodProd->text(), QStringLiteral("0"));
        QCOMPARE(window->edtQTDE->text(), QStringLiteral("1"));
        // The failed read leaves the list empty.
        QVERIFY(listedCodes().isEmpty());

        // Restores the table by hand. Clearing broken keeps the guard from renaming it a second
        // time.
        db->exec(QStringLiteral("rename table produtos_fora to cadprod"));
        broken = false;
        board->UniConnection1.setStatementTrace({});
        const QString newest
            = db->scalar(QStringLiteral("select max(codsolicitacao) from solicitacaoitens")).toString();
        // The form reads the list again by itself; the newest request must lead it within 10
        // seconds.
        QTRY_COMPARE_WITH_TIMEOUT(listedCodes().value(0), newest, 10000);
        // Reading the list again adds no message.
        QCOMPARE(messages.texts().size(), 1);
    }

    void quantityGoesInAsAPlainNumber_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("written"); // empty: refused
        QTest::newRow("typed") << "3"
                               << "3";
        QTest::newRow("grouped for display") << "1.234"
                                             << "1234";
        // A quantity is a whole number above zero.
        QTest::newRow("negative in parentheses") << "(5)"
                                                 << "";
        QTest::newRow("minus sign") << "-1"
                                    << "";
        QTest::newRow("zero") << "0"
                              << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("a sign alone") << "-"
                                      << "";
        QTest::newRow("decimal comma") << "12,5"
                                       << "";
        QTest::newRow("unclosed parenthesis") << "(5"
                                              << "";
    }

    // As in lookupTakesADigitCode, the lookup of code 5 ends within setText, so INSERIR is already
    // enabled before the click.
    void quantityGoesInAsAPlainNumber()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, written);
        ScriptedMessages messages;
        TfrmSolicitacao *window = openWindow();
        window->edtCodProd->setText(QStringLiteral("5"));
        window->edtQTDE->setText(quantity);

        window->btnInserir->click();

        if (written.isEmpty()) {
            QCOMPARE(messages.texts(), QStringList { quantidadeInvalida });
            QCOMPARE(messages.messages().first().kind, Messages::Kind::Warning);
            // Five seeded requests, so nothing was written.
            QCOMPARE(requestCount(), 5);
            QCOMPARE(window->edtCodProd->text(), QStringLiteral("5"));
            QCOMPARE(window->edtQTDE->text(), quantity);
        } else {
            QVERIFY(messages.texts().isEmpty());
            // init leaves codes 1 to 5, so a code above 5 selects only the new row.
            QCOMPARE(db->scalar(QStringLiteral("select qt from solicitacaoitens where codsolicitacao > 5")).toString(),
                written);
        }
    }

    void quantityShowsItsDisplayFormat_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("thousands grouped") << "1234"
                                           << "1.234";
        QTest::newRow("millions grouped") << "1000000"
                                          << "1.000.000";
        QTest::newRow("negative in parentheses") << "-5"
                                                 << "(5)";
        QTest::newRow("only whole-number characters taken") << "2a,5"
                                                            << "25";
    }

    // Each row is typed and then shown once Tab moves focus out of the field.
    void quantityShowsItsDisplayFormat()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        TfrmSolicitacao *window = openWindow();
        window->edtQTDE->setFocus();
        window->edtQTDE->selectAll();
        QTest::keyClicks(window->edtQTDE, typed);
        QTest::keyClick(window->edtQTDE, Qt::Key_Tab);
        QCOMPARE(window->edtQTDE->text(), shown);
    }

    void listColoursByStatus_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("current");
        QTest::addColumn<QColor>("background"); // invalid: the grid's own
        QTest::addColumn<QColor>("text");
        QTest::addColumn<bool>("bold");
        const QColor own;
        // Rows follow the list's order: row 0 is request 4 (no status), row 1 is 3 ('P'), row 2 is
        // 2 ('R'), row 3 is 1 ('A'). current is the row qryLista moves to.
        QTest::newRow("no status") << 0 << 3 << own << own << false;
        QTest::newRow("pending") << 1 << 0 << QColor(255, 0, 0) << QColor(Qt::white) << false;
        QTest::newRow("refused") << 2 << 0 << QColor(Qt::black) << QColor(Qt::white) << false;
        QTest::newRow("approved") << 3 << 0 << QColor(0, 128, 0) << QColor(Qt::white) << false;
        QTest::newRow("approved, selected") << 3 << 3 << QColor(0, 128, 0) << QColor(Qt::white) << true;
        QTest::newRow("no status, selected") << 0 << 0 << own << QColor(Qt::black) << true;
    }

    void listColoursByStatus()
    {
        QFETCH(int, row);
        QFETCH(int, current);
        QFETCH(QColor, background);
        QFETCH(QColor, text);
        QFETCH(bool, bold);
        TfrmSolicitacao *window = openWindow();
        // The current row is set through qryLista's cursor, not through the grid.
        window->qryLista.moveTo(current);
        const QPalette &colours = window->DBGrid1->palette();
        const bool selected = row == current;
        // An invalid colour is replaced from the Active palette: Highlight for the current row and
        // Base for others, with Text for the text.
        if (!background.isValid())
            background = colours.color(QPalette::Active, selected ? QPalette::Highlight : QPalette::Base);
        if (!text.isValid())
            text = colours.color(QPalette::Active, QPalette::Text);

        // Every column of the row must have the same style.
        for (int column = 0; column < window->DBGrid1->queryModel().columnCount(); ++column) {
            const CellStyle style = window->DBGrid1->cellStyle(row, column);
            QCOMPARE(style.background, background);
            QCOMPARE(style.text, text);
            QCOMPARE(style.font.bold(), bold);
        }
    }

    // Only request 3, the pending one, can be withdrawn, and any modifiers held with Delete do not
    // matter. Everything else, including an empty list, must show pendente.
    void withdraw_data()
    {
        QTest::addColumn<QString>("request"); // empty: the list is empty
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("withdrawn");
        QTest::newRow("pending, EXCLUIR") << "3"
                                          << "menu" << 0 << true;
        QTest::newRow("pending, Delete") << "3"
                                         << "key" << int(Qt::NoModifier) << true;
        QTest::newRow("pending, Ctrl+Delete") << "3"
                                              << "key" << int(Qt::ControlModifier) << true;
        QTest::newRow("pending, Shift+Alt+Delete") << "3"
                                                   << "key" << int(Qt::ShiftModifier | Qt::AltModifier) << true;
        QTest::newRow("approved, EXCLUIR") << "1"
                                           << "menu" << 0 << false;
        QTest::newRow("refused, Delete") << "2"
                                         << "key" << int(Qt::NoModifier) << false;
        QTest::newRow("no status, Ctrl+Delete") << "4"
                                                << "key" << int(Qt::ControlModifier) << false;
        QTest::newRow("empty list, EXCLUIR") << ""
                                             << "menu" << 0 << false;
        QTest::newRow("empty list, Delete") << ""
                                            << "key" << int(Qt::NoModifier) << false;
    }

    void withdraw()
    {
        QFETCH(QString, request);
        QFETCH(QString, how);
        QFETCH(int, modifiers);
        QFETCH(bool, withdrawn);
        if (request.isEmpty())
            db->exec(QStringLiteral("DELETE FROM solicitacaoitens WHERE codproblema=71"));
        const int before = requestCount();
        ScriptedMessages messages;
        TfrmSolicitacao *window = openWindow();
        // With an empty request the cursor of the empty query is already at eof.
        selectRequest(request);
        // Taken before the action, to show whether qryLista was reopened without the withdrawn
        // row.
        const int listed = window->qryLista.recordCount();

        if (how == QLatin1String("menu"))
            window->EXCLUIR1->trigger();
        else
            QTest::keyClick(window->DBGrid1, Qt::Key_Delete, Qt::KeyboardModifiers(modifiers));

        if (withdrawn) {
            QVERIFY(messages.texts().isEmpty()); // no confirmation either
            // The selected request itself is gone, and no other row was removed.
            QCOMPARE(requestCount(request), 0);
            QCOMPARE(requestCount(), before - 1);
            QCOMPARE(window->qryLista.recordCount(), listed - 1);
        } else {
            QCOMPARE(messages.texts(), QStringList { pendente });
            QCOMPARE(messages.messages().first().caption, QStringLiteral("Atenção"));
            QCOMPARE(messages.messages().first().kind, Messages::Kind::Warning);
            QCOMPARE(requestCount(), before);
            // A refusal leaves both the table and the list as they were.
            QCOMPARE(window->qryLista.recordCount(), listed);
        }
    }

    void escClosesFromAnyControl_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("code") << "edtCodProd";
        QTest::newRow("quantity") << "edtQTDE";
        QTest::newRow("list") << "DBGrid1";
    }

    void escClosesFromAnyControl()
    {
        QFETCH(QString, control);
        bool closedByEsc = false;
        // The callback focuses the named child, presses Esc and notes whether the form hid. If it
        // did not, the callback rejects the form so that openModal can return.
        whenModal([&](QWidget *modal) {
            auto *focused = modal->findChild<QWidget *>(control);
            focused->setFocus();
            QTest::keyClick(focused, Qt::Key_Escape);
            closedByEsc = !modal->isVisible();
            if (!closedByEsc)
                static_cast<QDialog *>(modal)->reject();
        });
        // A QPointer becomes null when the form is deleted, whoever deletes it.
        QPointer<TfrmSolicitacao> window = new TfrmSolicitacao(board->windowContext(), board.get());
        // openModal receives frmSolicitacao as well as the form. After Esc the form is deleted and
        // the variable is null, so cleanup's delete does nothing.
        openModal(frmSolicitacao, window.data());
        QVERIFY(closedByEsc);
        QVERIFY(!window);
        QCOMPARE(frmSolicitacao, nullptr);
    }
};

MECAVANT_TEST_MAIN(SolicitacaoTest)
#include "tst_Solicitacao.moc"
