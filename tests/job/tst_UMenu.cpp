/*
 * Drives the job window through the shared job fixture against a test database. Each test seeds an
 * order, its problems and items, points the board at one problem, then opens the window with
 * runJob and inspects it from a callback while it is shown. Most findings are copied into locals
 * inside the callback and compared only after runJob returns. ScriptedMessages captures the
 * message boxes raised meanwhile, and most tests expect none. The database and board live for the
 * whole run, while init clears orders and logs in again before each test.
 */
#include "JobFixture.h"
#include "ScriptedMessages.h"
#include "TestMain.h"
#include "requests/USolicitacao.h"
#include "ui/DBGrid.h"
#include "ui/DBLabel.h"
#include "ui/GlowButton.h"
#include "ui/Memo.h"

#include <QApplication>
#include <QHeaderView>
#include <memory>

using namespace JobFixture;

// The job window: what it shows of the board's order and problem, the bay
// stamp and the item list of its creation, the button rule, the colours of the
// item list, Esc and the exit, and the request button.
class UMenuTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    // Built once after the workshop data is loaded and shared by all tests, which reach its order
    // query, refresh timer and double-click handler directly.
    std::unique_ptr<TfrmPincipal> board;

    // Enabled states are read together inside a callback so a test can compare them after the
    // window is gone; the false defaults mean a callback that never ran fails any check expecting
    // true.
    struct Buttons {
        bool iniciar = false;
        bool finalizar = false;
        bool solicitacao = false;
    };

private Q_SLOTS:
    // Runs once per run: the suite's database gets the workshop data first, and the board is
    // created only after that.
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>(QStringLiteral("umenu"));
        loadWorkshop(*db);
        board = std::make_unique<TfrmPincipal>();
    }

    // Runs before every test and every data row of buttonRule, so orders, problems and items left
    // by an earlier test or row cannot appear in the item list or the bay stamp.
    void init()
    {
        clearOrders(*db);
        logIn();
    }

    void layoutShowsTheBoardsOrderAndProblem()
    {
        addOrder(*db, 5001);
        addProblem(*db, 51, 5001);
        addItem(*db, 1, 5001, 51, 1);
        // The board must find this order and problem; runJob then opens the job window for what
        // the board points at.
        QVERIFY(pointBoardAt(5001, 51));
        // Messages are captured from here on, so the seeding above does not count; the last check
        // expects none.
        ScriptedMessages messages;

        QString caption;
        QSize size;
        QRect sair, iniciar, solicitacao, finalizar, memo;
        QString sairHint;
        QMap<QString, QString> values;
        QString description;
        QStringList titles;
        QList<int> widths;
        // Everything is copied out while the window is open; the comparisons below work on these
        // copies.
        runJob([&](TfrmMenu *w) {
            caption = w->windowTitle();
            size = w->size();
            sair = w->btnSair->geometry();
            sairHint = w->btnSair->toolTip();
            iniciar = w->btnIniciar->geometry();
            solicitacao = w->btnSolicitacao->geometry();
            finalizar = w->btnFinalizar->geometry();
            memo = w->RzDBMemo1->geometry();
            description = w->RzDBMemo1->toPlainText();
            // Labels are keyed by object name, so a label missing from the window reads as an
            // empty QString from QMap::value below and fails its comparison.
            const QList<DBLabel *> labels = w->findChildren<DBLabel *>();
            for (DBLabel *label : labels)
                values.insert(label->objectName(), label->text());
            // Titles and widths are read column by column from the grid's query model, so the
            // expected lists also fix the column count at four.
            for (int column = 0; column < w->DBGrid1->queryModel().columnCount(); ++column) {
                titles << w->DBGrid1->queryModel().headerData(column, Qt::Horizontal).toString();
                widths << w->DBGrid1->columnWidth(column);
            }
        });

        QCOMPARE(caption, QStringLiteral("Menu"));
        QCOMPARE(size, QSize(740, 548));
        QCOMPARE(sair, QRect(626, 3, 109, 35));
        QCOMPARE(sairHint, QStringLiteral("SAIR [ESC]"));
        QCOMPARE(iniciar, QRect(1, 222, 177, 41));
        QCOMPARE(solicitacao, QRect(276, 222, 177, 41));
        QCOMPARE(finalizar, QRect(556, 222, 177, 41));
        QCOMPARE(memo, QRect(0, 131, 733, 89));
        QCOMPARE(description, QStringLiteral("Barulho na suspensão dianteira."));
        QCOMPARE(values.value(QStringLiteral("lblPlaca")), QStringLiteral("ABC-1234"));
        QCOMPARE(values.value(QStringLiteral("lblModelo")), QStringLiteral("GOL 1.0 G5"));
        QCOMPARE(values.value(QStringLiteral("lblMarca")), QStringLiteral("VW"));
        QCOMPARE(values.value(QStringLiteral("lblAno")), QStringLiteral("2012"));
        QCOMPARE(values.value(QStringLiteral("lblCor")), QStringLiteral("PRATA"));
        QCOMPARE(values.value(QStringLiteral("lblNumeroOS")), QStringLiteral("5001"));
        QCOMPARE(values.value(QStringLiteral("lblChassi")), QStringLiteral("5001"));
        QCOMPARE(values.value(QStringLiteral("lblCliente")), QStringLiteral("MARIA APARECIDA DOS SANTOS"));
        // Entry and forecast dates are expected one day back and two days ahead of today in short
        // date form, so the expected text shifts with the current date.
        QCOMPARE(values.value(QStringLiteral("lblDtEntrada")), shortDateText(QDate::currentDate().addDays(-1)));
        QCOMPARE(values.value(QStringLiteral("lblDtPrevisao")), shortDateText(QDate::currentDate().addDays(2)));
        QCOMPARE(titles,
            (QStringList { QStringLiteral("CÓDIGO"), QStringLiteral("REFERENCIA"), QStringLiteral("DESCRIÇÃO"),
                QStringLiteral("QTDE") }));
        QCOMPARE(widths, (QList<int> { 61, 94, 310, 70 }));
        QVERIFY(messages.messages().isEmpty());
    }

    // Each row gives an SQL change applied after the board's refresh, then the expected enabled
    // state of start, finish and request. Worked cases: only dtinicio set disables start alone;
    // both dates set disables all three; a deleted item row behaves like not started.
    void buttonRule_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("iniciar");
        QTest::addColumn<bool>("finalizar");
        QTest::addColumn<bool>("solicitacao");
        QTest::newRow("not started") << QString() << true << true << true;
        QTest::newRow("started") << QStringLiteral("update problemaitens set dtinicio=curdate()") << false << true
                                 << true;
        QTest::newRow("started and finished")
            << QStringLiteral("update problemaitens set dtinicio=curdate(), dtfim=curdate()") << false << false
            << false;
        QTest::newRow("finished, never started")
            << QStringLiteral("update problemaitens set dtfim=curdate()") << true << false << true;
        QTest::newRow("removed meanwhile") << QStringLiteral("delete from problemaitens") << true << true << true;
    }

    // The problem's dates as another terminal left them after the board's
    // last refresh decide the buttons; Esc closes the window in every state.
    void buttonRule()
    {
        QFETCH(QString, change);
        addOrder(*db, 5002);
        addProblem(*db, 52, 5002);
        addItem(*db, 2, 5002, 52, 1);
        QVERIFY(pointBoardAt(5002, 52));
        // The "not started" row has an empty change and keeps the data as seeded.
        if (!change.isEmpty())
            db->exec(change);
        ScriptedMessages messages;

        Buttons seen;
        bool closedByEsc = false;
        QVERIFY(runJob([&](TfrmMenu *w) {
            // Read before Esc, since Esc is expected to close the window.
            seen = { w->btnIniciar->isEnabled(), w->btnFinalizar->isEnabled(), w->btnSolicitacao->isEnabled() };
            QVERIFY(w->btnSair->isEnabled());
            // Visibility is checked right after the key press, so the close has to happen during
            // the key event itself.
            QTest::keyClick(w, Qt::Key_Escape);
            closedByEsc = !w->isVisible();
        }));

        QTEST(seen.iniciar, "iniciar");
        QTEST(seen.finalizar, "finalizar");
        QTEST(seen.solicitacao, "solicitacao");
        QVERIFY(closedByEsc);
        QVERIFY(messages.messages().isEmpty());
    }

    // Opened by the board's double click and left without any action: the bay
    // is written on the problem's items only; the exit rereads the board's
    // order list and restarts its timer, and the board frees the window.
    void bayStampAndExit()
    {
        addOrder(*db, 5003);
        addProblem(*db, 53, 5003);
        addProblem(*db, 54, 5003);
        addItem(*db, 3, 5003, 53, 1);
        addItem(*db, 4, 5003, 53, 20, QStringLiteral("0"));
        addItem(*db, 5, 5003, 54, 2);
        // Every item starts in bay 2 so the stamp's change to 1 shows; item 5 belongs to problem
        // 54 and must keep its 2.
        db->exec(QStringLiteral("update pedidoitens set codbox=2"));
        QVERIFY(pointBoardAt(5003, 53));
        ScriptedMessages messages;

        int reopened = 0;
        // The lambda holds a reference to a local, so the connection is dropped right after the
        // double click, before the local goes out of scope.
        const auto counter = connect(&board->qryOS, &Query::opened, this, [&reopened] { ++reopened; });
        bool heldWhileOpen = false;
        bool timerOffWhileOpen = false;
        // QPointer turns null once the window is deleted, which later proves the board freed it.
        QPointer<QWidget> window;
        // The double click runs the window modally and blocks, so these checks run from the hook
        // while it is open; if Esc leaves it visible, close() still ends the modal loop so the
        // test can report the failure instead of hanging.
        whenModal([&](QWidget *modal) {
            window = modal;
            heldWhileOpen = frmMenu && frmMenu == modal;
            timerOffWhileOpen = !board->tmBuscaServicos.isActive();
            QTest::keyClick(modal, Qt::Key_Escape);
            if (modal->isVisible())
                modal->close();
        });
        // Returns only once the modal job window has closed.
        board->DBCtrlGrid2DblClick();
        disconnect(counter);

        QVERIFY(heldWhileOpen);
        QVERIFY(timerOffWhileOpen);
        QCOMPARE(db->rows(QStringLiteral("select coditem, codbox from pedidoitens order by coditem")),
            (QList<QStringList> { { "3", "1" }, { "4", "1" }, { "5", "2" } }));
        // Exactly one reopen of the board's order list, done by the exit.
        QCOMPARE(reopened, 1);
        QVERIFY(board->qryOS.active());
        QVERIFY(board->tmBuscaServicos.isActive());
        QVERIFY(window.isNull());
        QVERIFY(!frmMenu);
        QVERIFY(messages.messages().isEmpty());
    }

    // Items with and without employee are listed, an unknown employee's and
    // another problem's are not; services are drawn on yellow, the selected
    // row bold 9 pt black on yellow or white.
    void itemList()
    {
        addOrder(*db, 5004);
        addProblem(*db, 55, 5004);
        addProblem(*db, 56, 5004);
        // The last argument is the item's employee: 1 has a name, 0 and null have none, and 99
        // matches no employee. Item 15 belongs to problem 56. Expected listing: 11, 12 and 13
        // only, with no employee shown as code 0 and a one-space name.
        addItem(*db, 11, 5004, 55, 1, QStringLiteral("1"));
        addItem(*db, 12, 5004, 55, 20, QStringLiteral("0"));
        addItem(*db, 13, 5004, 55, 2, QStringLiteral("null"));
        addItem(*db, 14, 5004, 55, 2, QStringLiteral("99"));
        addItem(*db, 15, 5004, 56, 1, QStringLiteral("1"));
        QVERIFY(pointBoardAt(5004, 55));
        ScriptedMessages messages;

        QMap<QString, QStringList> rows; // coditem → codfunc, nome, perdesc
        CellStyle serviceCell, serviceSelected, productSelected, productCell, referenceCell;
        runJob([&](TfrmMenu *w) {
            Query &items = w->qryItensPedido;
            int serviceRow = -1;
            int productRow = -1;
            // Walks the dataset by moving its cursor, recording each row and remembering the last
            // row with revenda N as the service row and the first other row as the product row.
            for (int row = 0; row < items.recordCount(); ++row) {
                items.moveTo(row);
                rows.insert(items.fieldByName(QStringLiteral("coditem")),
                    { items.fieldByName(QStringLiteral("codfunc")), items.fieldByName(QStringLiteral("nome")),
                        items.fieldByName(QStringLiteral("perdesc")) });
                if (items.fieldByName(QStringLiteral("revenda")) == QLatin1String("N"))
                    serviceRow = row;
                else if (productRow < 0)
                    productRow = row;
            }
            QVERIFY(serviceRow >= 0 && productRow >= 0);
            // Styles depend on the dataset's current row. With the cursor on the product row, that
            // row is drawn selected and the service row unselected; moving to the service row
            // gives the reverse pair.
            items.moveTo(productRow);
            serviceCell = w->DBGrid1->cellStyle(serviceRow, 2);
            productSelected = w->DBGrid1->cellStyle(productRow, 2);
            items.moveTo(serviceRow);
            serviceSelected = w->DBGrid1->cellStyle(serviceRow, 2);
            // Columns 0 and 1 of the product row are read while the service row is current, so
            // they show unselected styles; only column 1 is expected at 8 pt.
            productCell = w->DBGrid1->cellStyle(productRow, 0);
            referenceCell = w->DBGrid1->cellStyle(productRow, 1);
        });

        // QMap sorts its keys as strings, so this order is textual, not the dataset's row order.
        QCOMPARE(rows.keys(), (QStringList { "11", "12", "13" }));
        QCOMPARE(rows.value("11"), (QStringList { "1", "JOSÉ CARLOS DA SILVA", fieldText(10.0) }));
        QCOMPARE(rows.value("12"), (QStringList { "0", " ", fieldText(10.0) }));
        QCOMPARE(rows.value("13"), (QStringList { "0", " ", fieldText(10.0) }));

        QCOMPARE(serviceCell.background, QColor(255, 255, 0));
        QCOMPARE(serviceCell.text, QColor(Qt::black));
        QVERIFY(!serviceCell.font.bold());
        QCOMPARE(serviceSelected.background, QColor(255, 255, 0));
        QCOMPARE(serviceSelected.text, QColor(Qt::black));
        QVERIFY(serviceSelected.font.bold());
        QCOMPARE(serviceSelected.font.pointSize(), 9);
        QCOMPARE(productSelected.background, QColor(255, 255, 255));
        QCOMPARE(productSelected.text, QColor(Qt::black));
        QVERIFY(productSelected.font.bold());
        QCOMPARE(productSelected.font.pointSize(), 9);
        QVERIFY(productCell.background != QColor(255, 255, 0));
        QVERIFY(!productCell.font.bold());
        QCOMPARE(productCell.font.pointSize(), 9);
        QCOMPARE(referenceCell.font.pointSize(), 8);
        QVERIFY(messages.messages().isEmpty());
    }

    // The problem memo is the window's only focus-coloured control: its first
    // entry turns it yellow, and it stays so when the focus moves on.
    void memoStaysYellow()
    {
        addOrder(*db, 5005);
        addProblem(*db, 57, 5005);
        addItem(*db, 21, 5005, 57, 1);
        QVERIFY(pointBoardAt(5005, 57));
        ScriptedMessages messages;

        QColor initial;
        {
            // A window that is built but never shown gives the memo's colour before any focus; the
            // unique_ptr deletes it at the closing brace, before runJob opens the real one.
            const std::unique_ptr<TfrmMenu> unshown(frmPincipal->newJobWindow());
            initial = unshown->RzDBMemo1->shownColor();
        }
        QColor entered, after;
        runJob([&](TfrmMenu *w) {
            // The grid takes focus first, so the memo's setFocus is a real entry rather than a
            // no-op.
            w->DBGrid1->setFocus();
            w->RzDBMemo1->setFocus();
            entered = w->RzDBMemo1->shownColor();
            w->DBGrid1->setFocus();
            after = w->RzDBMemo1->shownColor();
        });

        // Before the first entry the memo shows the palette's tooltip base colour.
        QCOMPARE(initial, QApplication::palette().color(QPalette::ToolTipBase));
        QCOMPARE(entered, QColor(255, 255, 0));
        QCOMPARE(after, QColor(255, 255, 0));
        QVERIFY(messages.messages().isEmpty());
    }

    // The request window opens modally over the job window, held in
    // frmSolicitacao while it is open; Esc closes it and the job stays open.
    void requestButton()
    {
        addOrder(*db, 5006);
        addProblem(*db, 58, 5006);
        addItem(*db, 22, 5006, 58, 1);
        QVERIFY(pointBoardAt(5006, 58));
        ScriptedMessages messages;

        bool heldWhileOpen = false;
        bool jobOpenAfter = false;
        runJob([&](TfrmMenu *w) {
            // Armed before the click, because the click blocks while the request window runs
            // modally; forcing close() keeps a failed Esc from hanging the test.
            whenModal(
                [&](QWidget *request) {
                    heldWhileOpen = frmSolicitacao == request;
                    QTest::keyClick(request, Qt::Key_Escape);
                    if (request->isVisible())
                        request->close();
                },
                5000, w);
            click(w->btnSolicitacao);
            // Read once the click returns, that is, after the request window has closed.
            jobOpenAfter = w->isVisible();
        });

        QVERIFY(heldWhileOpen);
        QVERIFY(jobOpenAfter);
        QVERIFY(!frmSolicitacao);
        QVERIFY(messages.messages().isEmpty());
    }

    // An error in creation is shown and the window still opens, with the
    // steps after the failing one skipped: the buttons keep their layout state.
    void creationErrorStillOpens()
    {
        addOrder(*db, 5007);
        addProblem(*db, 59, 5007);
        addItem(*db, 23, 5007, 59, 1);
        QVERIFY(pointBoardAt(5007, 59));
        // Finished meanwhile: the button rule, had it run, would disable all three.
        db->exec(QStringLiteral("update problemaitens set dtinicio=curdate(), dtfim=curdate()"));
        // Renaming the employee table makes one creation step fail; it is renamed back before any
        // assertion, so a failing check cannot leave later tests without the table.
        db->exec(QStringLiteral("alter table cadfunc rename to cadfunc_fora"));
        ScriptedMessages messages;

        Buttons seen;
        const bool opened = runJob([&](TfrmMenu *w) {
            seen = { w->btnIniciar->isEnabled(), w->btnFinalizar->isEnabled(), w->btnSolicitacao->isEnabled() };
        });
        db->exec(QStringLiteral("alter table cadfunc_fora rename to cadfunc"));

        QVERIFY(opened);
        // Exactly one error and no further message, so the failing step was not followed by others
        // that hit the same table.
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.messages().first().kind, Messages::Kind::Error);
        QVERIFY(messages.texts().first().contains(QLatin1String("cadfunc")));
        // All three buttons are still enabled even though both dates are set, so the button rule
        // did not run.
        QVERIFY(seen.iniciar && seen.finalizar && seen.solicitacao);
        QCOMPARE(db->scalar(QStringLiteral("select codbox from pedidoitens where coditem=23")).toInt(), 1);
    }
    // The bay stamp is refused (here by a trigger, as for a user who may only
    // read): the error says so, the window opens, and a start still reads its
    // item list and is refused for what it is, never for an empty statement.
    void refusedBayStamp()
    {
        addOrder(*db, 5008);
        addProblem(*db, 60, 5008);
        addItem(*db, 24, 5008, 60, 1);
        QVERIFY(pointBoardAt(5008, 60));
        // The trigger rejects every update on pedidoitens with the text 'somente leitura', which
        // becomes the shown error.
        db->exec(QStringLiteral("create trigger somente_leitura before update on pedidoitens for each row"
                                " signal sqlstate '45000' set message_text='somente leitura'"));
        ScriptedMessages messages;

        int rowsWhenStarting = -1;
        const bool opened = runJob([&](TfrmMenu *w) {
            // Expected messages: refusal on opening, then the start question, then a second
            // refusal. The second refusal shows the start went past the question and reached an
            // update.
            click(w->btnIniciar);
            // Read after the start: the item list still holds its single row.
            rowsWhenStarting = w->qryItensPedido.recordCount();
        });
        // Dropped before the assertions, so a failing check cannot leave the trigger for later
        // tests.
        db->exec(QStringLiteral("drop trigger somente_leitura"));

        QVERIFY(opened);
        QCOMPARE(messages.texts(),
            (QStringList { QStringLiteral("somente leitura"), QStringLiteral("Deseja INICIAR o serviço agora?"),
                QStringLiteral("somente leitura") }));
        QCOMPARE(rowsWhenStarting, 1);
        // dtinicio is still null, so the refused start left the problem unstarted.
        QCOMPARE(
            db->scalar(QStringLiteral("select dtinicio is null from problemaitens where codproblema=60")).toInt(), 1);
    }
};

// The moc output is included at the end because the Q_OBJECT class is declared in this .cpp file.
MECAVANT_TEST_MAIN(UMenuTest)
#include "tst_UMenu.moc"
