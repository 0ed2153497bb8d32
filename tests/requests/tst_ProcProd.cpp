/*
 * Drives the product search window, TfrmProcProd, against a test database seeded once in
 * initTestCase, with the board TfrmPincipal built once and logged in as user 1. init builds a
 * fresh search window for each test run, and cleanup destroys it along with any request window
 * left in the global frmSolicitacao. Some tests set the window's controls and then read the grid's
 * query model through listedCodes. Others open the request window, press Enter on its code field
 * and act inside the modal search window through whenModal, then check what the pick left in the
 * request window. ScriptedMessages collects any message text shown while it is in scope, so a test
 * can require none.
 */
#include "ModalDriver.h"
#include "ScriptedMessages.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "board/UPrincipal.h"
#include "login/LoginState.h"
#include "requests/UProcProd.h"
#include "requests/USolicitacao.h"
#include "shell/TextHelpers.h"
#include "ui/DBGrid.h"
#include "ui/DBLabel.h"
#include "ui/GlowButton.h"
#include "ui/MaskEdit.h"
#include "ui/WholeNumberEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <memory>

// The product search window: the search and its filters, the keys, and the
// pick into the request window that opened it.
class ProcProdTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    // Built once in initTestCase and kept for the whole run. Its windowContext() is handed to
    // every search and request window, and its UniConnection1 carries the sql_mode statements.
    std::unique_ptr<TfrmPincipal> board;
    // Rebuilt by init before each test function and data row, and destroyed by cleanup, so text,
    // filters and query state start fresh in every test.
    std::unique_ptr<TfrmProcProd> search;

    // Reads codprod from every row of the grid's query model in grid order, so a comparison checks
    // the sort as well as the set. A window whose query never ran gives an empty list, because its
    // model has no rows.
    static QStringList listedCodes(const TfrmProcProd *window)
    {
        QStringList codes;
        const QueryModel &result = window->DBGrid1->queryModel();
        for (int row = 0; row < result.rowCount(); ++row)
            codes << result.fieldText(row, QStringLiteral("codprod"));
        return codes;
    }

    // Opens the request window on code 999, which matches no product, and
    // presses Enter there: the search window opens, `inSearch` acts in it, and
    // whatever it leaves open is closed. True when `inSearch` closed it.
    bool searchFromTheRequestWindow(const std::function<void(TfrmProcProd *)> &inSearch)
    {
        // The request window goes into the global frmSolicitacao, which descriptionShown and the
        // tests read afterwards and cleanup deletes; the board is its parent.
        frmSolicitacao = new TfrmSolicitacao(board->windowContext(), board.get());
        frmSolicitacao->show();
        // This uses a warning instead of QVERIFY, because the QtTest check macros return void and
        // cannot be used in a function that returns bool.
        if (!QTest::qWaitForWindowActive(frmSolicitacao))
            qWarning("the request window did not become active");
        // 999 matches no product, so the request window starts with nothing found and its insert
        // button off.
        frmSolicitacao->edtCodProd->setText(QStringLiteral("999"));

        bool closedByAction = false;
        // Registered before the Enter that opens the search window, so the handler is in place
        // when that window appears as a modal.
        whenModal([&](QWidget *modal) {
            // Another kind of modal skips inSearch and goes straight to the visibility check.
            auto *window = qobject_cast<TfrmProcProd *>(modal);
            if (window)
                inSearch(window);
            // If the window is still visible, inSearch neither picked nor escaped. Rejecting it
            // hands control back to the request window so the Enter key press can finish.
            closedByAction = !modal->isVisible();
            if (!closedByAction)
                static_cast<QDialog *>(modal)->reject();
        });
        QTest::keyClick(frmSolicitacao->edtCodProd, Qt::Key_Return);
        return closedByAction;
    }

    // Finds the request window's description label by object name. It only works while
    // frmSolicitacao points at an open request window.
    static QString descriptionShown()
    {
        return frmSolicitacao->findChild<DBLabel *>(QStringLiteral("lblDescricao"))->text();
    }

private Q_SLOTS:
    // Seeds the tables once for all tests. Rows with revenda 'N' (3 and 8) are services and the
    // rest are products. Row 5 is marked excluido and row 7 has no description, and the expected
    // lists leave both out. Rows 2, 3 and 8 have zero stock. A customer, an order and a problem
    // item are seeded alongside.
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>(QStringLiteral("procprod"));
        db->execScript(QStringLiteral(
            "INSERT INTO cadcliente (codcli, cliente) VALUES (1, 'ANA PAULA RODRIGUES');\n"
            "INSERT INTO pedido (numped, codcli, dtpedido, status, tipopedido, tipoos, placa) VALUES"
            " (6001, 1, current_date, 'A', 'N', 'S', 'XYZ9A87');\n"
            "INSERT INTO problemaitens (codproblema, numped, descricao) VALUES (81, 6001, 'TROCA DE ÓLEO');\n"
            "INSERT INTO cadprod (codprod, descricao, referencia, codfabricante, ean13, qtestoque, revenda, excluido)"
            " VALUES"
            " (1, 'ÓLEO 5W30 SINTÉTICO', 'OL5W30', 'SELENIA 5W30', '7890000000011', 48, 'S', 'N'),"
            " (2, 'ÓLEO 5W40 MINERAL', 'OL5W40', 'LUBRAX 5W40', '7890000000035', 0, 'S', 'N'),"
            " (3, 'TROCA DE ÓLEO', 'SRV-OLEO', NULL, NULL, 0, 'N', 'N'),"
            " (4, 'FILTRO DE ÓLEO', 'PSL55', 'TECFIL PSL55', '7890000000028', 12, 'S', 'N'),"
            " (5, 'ÓLEO 20W50 ANTIGO', 'OL20W50', 'IPIRANGA 20W50', '7890000000042', 5, 'S', 'S'),"
            " (6, 'ENGATE D''ÁGUA', 'DAGUA-1', 'DAGUA 01', NULL, 3, 'S', 'N'),"
            " (7, NULL, NULL, NULL, NULL, 1, 'S', 'N'),"
            " (8, 'ALINHAMENTO', 'SRV-ALIN', NULL, NULL, 0, 'N', 'N'),"
            " (9, 'LÂMPADA H4', 'H4', 'PHILIPS 12342', '7891234500066', 20, 'S', 'N');\n"));

        // The login globals are filled before the board is built, so the run has a logged-in user
        // on box 1.
        loginState.CODUSUARIO = QStringLiteral("1");
        loginState.USUARIO = QStringLiteral("MECANICO");
        loginState.CODBOX = QStringLiteral("1");
        // Collects any message raised while the board is built and Edit1Change runs; QVERIFY2
        // prints their texts if there are any.
        ScriptedMessages messages;
        board = std::make_unique<TfrmPincipal>();
        board->Edit1Change();
        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(QLatin1Char('\n'))));
        board->tmBuscaServicos.stop(); // as while the job window is open
    }

    // Each test gets a fresh search window on the board's context, parented to the board but not
    // yet shown.
    void init() { search = std::make_unique<TfrmProcProd>(board->windowContext(), board.get()); }

    // The search window goes first, then the request window opened by searchFromTheRequestWindow.
    // Setting the global back to null keeps the next test from seeing a deleted window, and
    // deleting null does nothing for tests that never opened one.
    void cleanup()
    {
        search.reset();
        delete frmSolicitacao;
        frmSolicitacao = nullptr;
    }

    void opensEmptyWithNoSearchRun()
    {
        QCOMPARE(search->windowTitle(), QStringLiteral("Procura Produto"));
        QCOMPARE(search->edtProduto->text(), QString());
        QVERIFY(!search->CheckBox1->isChecked());
        QCOMPARE(search->CheckBox1->text(), QStringLiteral("SOMENTE COM ESTOQUE"));
        QCOMPARE(search->ComboBox1->count(), 3);
        QCOMPARE(search->ComboBox1->itemText(0), QStringLiteral("PRODUTOS"));
        QCOMPARE(search->ComboBox1->itemText(1), QStringLiteral("SERVIÇOS"));
        QCOMPARE(search->ComboBox1->currentText(), QStringLiteral("TODOS"));
        // Building the window runs no search: the query stays inactive and the grid stays empty
        // until a filter changes.
        QVERIFY(!search->qryProd.active());
        QCOMPARE(search->DBGrid1->queryModel().rowCount(), 0);

        // Showing the window puts focus in the text field, and Down moves it into the grid, which
        // is how the pick tests reach the rows.
        search->show();
        QVERIFY(QTest::qWaitForWindowActive(search.get()));
        QCOMPARE(QApplication::focusWidget(), search->edtProduto);
        QTest::keyClick(search->edtProduto, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), search->DBGrid1);
    }

    // Codes are in the order the grid lists them, by description. For ÓLEO that is FILTRO DE ÓLEO
    // (4), then ÓLEO 5W30 (1), ÓLEO 5W40 (2) and TROCA DE ÓLEO (3). Row 5 also holds ÓLEO but is
    // excluded. Matches are by substring over description, reference, maker's code and bar code:
    // 000000028 sits inside row 4's ean13, OL5W4 in row 2's reference and 12342 in row 9's maker's
    // code. Typed PROD is not an item, so no type filter applies.
    void searchFilters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("type"); // an item, or text typed into the list
        QTest::addColumn<bool>("inStock");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("all types") << "ÓLEO"
                                   << "TODOS" << false << QStringList { "4", "1", "2", "3" };
        QTest::newRow("products") << "ÓLEO"
                                  << "PRODUTOS" << false << QStringList { "4", "1", "2" };
        QTest::newRow("products in stock") << "ÓLEO"
                                           << "PRODUTOS" << true << QStringList { "4", "1" };
        QTest::newRow("services") << "ÓLEO"
                                  << "SERVIÇOS" << false << QStringList { "3" };
        QTest::newRow("typed type: no filter") << "ÓLEO"
                                               << "PROD" << false << QStringList { "4", "1", "2", "3" };
        QTest::newRow("bar code") << "000000028"
                                  << "TODOS" << false << QStringList { "4" };
        QTest::newRow("reference") << "OL5W4"
                                   << "TODOS" << false << QStringList { "2" };
        QTest::newRow("maker's code") << "12342"
                                      << "TODOS" << false << QStringList { "9" };
        QTest::newRow("underscore wildcard") << "5W_0"
                                             << "TODOS" << false << QStringList { "1", "2" };
        QTest::newRow("percent wildcard") << "ÓLEO%MINERAL"
                                          << "TODOS" << false << QStringList { "2" };
        QTest::newRow("apostrophe") << "D'ÁGUA"
                                    << "TODOS" << false << QStringList { "6" };
        QTest::newRow("nothing found") << "ZZZ"
                                       << "TODOS" << false << QStringList {};
    }

    // No search is called here: the test relies on each setter or click starting one, and reads
    // the grid right away. The box starts unchecked, so one click ticks it. A type that is not an
    // item goes into the combo box's edit text instead of choosing an index.
    void searchFilters()
    {
        QFETCH(QString, text);
        QFETCH(QString, type);
        QFETCH(bool, inStock);
        QFETCH(QStringList, codes);
        ScriptedMessages messages;

        search->edtProduto->setText(text);
        if (inStock)
            search->CheckBox1->click();
        if (const int item = search->ComboBox1->findText(type); item >= 0)
            search->ComboBox1->setCurrentIndex(item);
        else
            search->ComboBox1->setEditText(type);

        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(listedCodes(search.get()), codes);
    }

    // Texts that break a search written carelessly. Each finds exactly the
    // rows that hold it ("%" and "_" as wildcards), with and without
    // backslash escapes in string literals, and never fails.
    void hostileTextIsSearchedFor_data()
    {
        QTest::addColumn<QString>("sqlMode"); // added to the session's
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes"); // in ascending order
        // One case, run once in each sql_mode below.
        struct Case {
            const char *name;
            QString text;
            QStringList codes;
        };
        // Expected codes are sorted as strings to match listed.sort(), so for the apostrophe 110
        // comes before 6. Row 6 is the seeded ENGATE D'ÁGUA, and rows 101 to 111 are inserted by
        // the test. The very long text is cut to the field's maxLength when pasted and finds
        // nothing. The long run of percent signs after FILTRO still leaves only row 4.
        const QList<Case> cases {
            { "backslash alone", QStringLiteral("\\"), { "101", "105" } },
            { "ends in a backslash", QStringLiteral("X\\"), { "101" } },
            { "backslash before a wildcard", QStringLiteral("A\\_B"), { "105" } },
            { "underscore", QStringLiteral("A_B"), { "103", "104" } },
            { "percent", QStringLiteral("BC%"), { "102" } },
            { "apostrophe", QStringLiteral("'"), { "106", "110", "6" } },
            { "double quote", QStringLiteral("\""), { "106" } },
            { "backslash and apostrophe", QStringLiteral("\\'; DROP TABLE CADPROD; --"), {} },
            { "SQL fragment", QStringLiteral("' OR 1=1 --"), { "110" } },
            { "NUL character", QStringLiteral("L") + QChar(0) + QStringLiteral("X"), { "107" } },
            { "control character", QStringLiteral("\t"), { "111" } },
            { "emoji", QStringLiteral("🔧"), { "108" } },
            { "right to left", QStringLiteral("שלום"), { "109" } },
            { "very long text", QString(100000, QLatin1Char('A')), {} },
            { "very long pattern", QStringLiteral("FILTRO") + QString(100000, QLatin1Char('%')), { "4" } },
        };
        // Fifteen cases in two modes make thirty rows, named like "default mode, emoji" or
        // "NO_BACKSLASH_ESCAPES, emoji".
        for (const char *mode : { "", "NO_BACKSLASH_ESCAPES" }) {
            for (const Case &entry : cases)
                QTest::addRow("%s, %s", *mode ? mode : "default mode", entry.name)
                    << QString::fromLatin1(mode) << entry.text << entry.codes;
        }
    }

    void hostileTextIsSearchedFor()
    {
        QFETCH(QString, sqlMode);
        QFETCH(QString, text);
        QFETCH(QStringList, codes);
        db->execScript(QStringLiteral(
            "INSERT INTO cadprod (codprod, descricao, excluido) VALUES"
            " (101, 'X\\\\', 'N'), (102, 'ABC%', 'N'), (103, 'A_B', 'N'), (104, 'AXB', 'N'), (105, 'A\\\\_B', 'N'),"
            " (106, '\"ASPAS\" E ''APÓSTROFO''', 'N'), (107, CONCAT('NUL', CHAR(0), 'X'), 'N'),"
            " (108, 'CHAVE 🔧', 'N'), (109, 'שלום מפתח', 'N'), (110, 'PEÇA '' OR 1=1 --', 'N'),"
            " (111, CONCAT('COM', CHAR(9), 'TAB'), 'N');\n"));
        // The guard deletes the rows on any exit from the test, failed checks included, so the
        // next data row can insert them again without duplicate keys.
        const auto removeRows
            = qScopeGuard([this] { db->exec(QStringLiteral("DELETE FROM cadprod WHERE codprod > 100")); });
        // sql_mode belongs to a session, so it is read and set on the board's own connection
        // rather than through db.
        Query session(board->UniConnection1, QStringLiteral("qrySessao"));
        // The current mode is kept in a user variable of the same session. restoreMode puts it
        // back when the test returns, so a NO_BACKSLASH_ESCAPES row leaves the next row in the
        // mode it started with.
        session.add(QStringLiteral("set @modo_antes = @@session.sql_mode"));
        session.execute();
        const auto restoreMode = qScopeGuard([&session] {
            session.clear();
            session.add(QStringLiteral("set session sql_mode = @modo_antes"));
            session.execute();
        });
        if (!sqlMode.isEmpty()) {
            session.clear();
            // The mode is appended to the current list rather than replacing it, so the other
            // flags stay set.
            session.add(QStringLiteral("set session sql_mode = concat(@@session.sql_mode, ',%1')").arg(sqlMode));
            session.execute();
        }
        session.clear();
        session.add(QStringLiteral("select @@session.sql_mode as modo"));
        session.open();
        // Confirms the mode is really on or off before searching, so a row cannot pass while
        // running in the other mode.
        QCOMPARE(session.fieldByName(QStringLiteral("modo")).contains(QLatin1String("NO_BACKSLASH_ESCAPES")),
            !sqlMode.isEmpty());
        ScriptedMessages messages;

        // Pasted, as a person brings in a text he cannot type.
        QApplication::clipboard()->setText(text);
        // Focus must be in the field for the Ctrl+V key press to paste there; the paste is the
        // change that runs the search.
        search->edtProduto->setFocus();
        QTest::keyClick(search->edtProduto, Qt::Key_V, Qt::ControlModifier);
        // The field keeps at most maxLength characters, so the 100000-character texts arrive cut
        // to that length.
        QCOMPARE(search->edtProduto->text(), text.left(search->edtProduto->maxLength()));

        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(QLatin1Char('\n'))));
        // An active query shows that a search ran, even where the expected list is empty.
        QVERIFY(search->qryProd.active());
        QStringList listed = listedCodes(search.get());
        listed.sort();
        QCOMPARE(listed, codes);
    }

    // Each row changes one control from a fresh window's defaults. allActive leaves out row 5,
    // which is excluded, and row 7, which has no description. Ticking stock keeps rows with stock
    // above zero: 6 (3), 4 (12), 9 (20) and 1 (48). Typing X over the type list chooses no item,
    // so no type filter applies and every active row comes back.
    void everyChangeSearches_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("codes");
        // Active rows with something to compare with, by description.
        const QStringList allActive { "8", "6", "4", "9", "1", "2", "3" };
        QTest::newRow("text typed and erased") << "text" << allActive;
        QTest::newRow("stock box ticked") << "stock" << QStringList { "6", "4", "9", "1" };
        QTest::newRow("products chosen") << "PRODUTOS" << QStringList { "6", "4", "9", "1", "2" };
        QTest::newRow("services chosen") << "SERVIÇOS" << QStringList { "8", "3" };
        QTest::newRow("text typed into the type list") << "typed" << allActive;
    }

    // Every change is made through key and mouse events or a current index, so the window's own
    // change handling runs the search. Typing X and then Backspace ends with empty text, yet it
    // still leaves a search over all active rows.
    void everyChangeSearches()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, codes);
        if (change == QLatin1String("text")) {
            QTest::keyClicks(search->edtProduto, QStringLiteral("X"));
            QTest::keyClick(search->edtProduto, Qt::Key_Backspace);
        } else if (change == QLatin1String("stock")) {
            QTest::mouseClick(search->CheckBox1, Qt::LeftButton);
        } else if (change == QLatin1String("typed")) {
            search->ComboBox1->lineEdit()->selectAll();
            QTest::keyClicks(search->ComboBox1->lineEdit(), QStringLiteral("X"));
        } else {
            search->ComboBox1->setCurrentIndex(search->ComboBox1->findText(change));
        }
        QCOMPARE(listedCodes(search.get()), codes);
    }

    // Typed letters come out upper case. OLEO without the accent still finds the ÓLEO rows, and 5W
    // narrows them to 1 and 2.
    void typedTextTurnsUpperCase()
    {
        QTest::keyClicks(search->edtProduto, QStringLiteral("oleo 5w"));
        QCOMPARE(search->edtProduto->text(), QStringLiteral("OLEO 5W"));
        QCOMPARE(listedCodes(search.get()), (QStringList { "1", "2" }));
    }

    // LÂMPADA matches only row 9, so row 0 of the result is that product; the columns run code,
    // maker's code, description, stock.
    void gridShowsFourColumns()
    {
        search->edtProduto->setText(QStringLiteral("LÂMPADA"));
        const QueryModel &result = search->DBGrid1->queryModel();
        QCOMPARE(result.columnCount(), 4);
        QStringList titles;
        QStringList cells;
        for (int column = 0; column < 4; ++column) {
            titles << result.headerData(column, Qt::Horizontal).toString();
            cells << result.cellText(0, column);
        }
        QCOMPARE(titles, (QStringList { "CÓDIGO", "COD.FABRICANTE", "DESCRIÇÃO", "ESTOQUE" }));
        QCOMPARE(cells, (QStringList { "9", "PHILIPS 12342", "LÂMPADA H4", "20" }));
    }

    void pickFillsTheRequestCode_data()
    {
        QTest::addColumn<bool>("byEnter");
        QTest::newRow("Enter") << true;
        QTest::newRow("double click") << false;
    }

    // Typing oleo, ticking the stock box and choosing PRODUTOS leaves rows 4 and 1, in that order.
    // Down moves focus from the text into the grid on its first row. With Enter, a second Down
    // reaches code 1 before Enter picks it; the double click goes straight to the second row's
    // description cell. Either way code 1 reaches the request window, which shows its description
    // and enables insert.
    void pickFillsTheRequestCode()
    {
        QFETCH(bool, byEnter);
        ScriptedMessages messages;
        bool listHadFocus = false;
        const bool closed = searchFromTheRequestWindow([&](TfrmProcProd *window) {
            QTest::keyClicks(window->edtProduto, QStringLiteral("oleo"));
            QTest::mouseClick(window->CheckBox1, Qt::LeftButton);
            window->ComboBox1->setCurrentIndex(0); // PRODUTOS: rows 4, 1
            QTest::keyClick(window->edtProduto, Qt::Key_Down);
            listHadFocus = QApplication::focusWidget() == window->DBGrid1;
            if (byEnter) {
                QTest::keyClick(window->DBGrid1, Qt::Key_Down);
                QTest::keyClick(window->DBGrid1, Qt::Key_Return);
            } else {
                const QRect second = window->DBGrid1->visualRect(window->DBGrid1->model()->index(1, 2));
                QTest::mouseDClick(window->DBGrid1->viewport(), Qt::LeftButton, {}, second.center());
            }
        });
        QVERIFY(closed);
        QVERIFY(listHadFocus);
        QVERIFY(messages.texts().isEmpty());
        // The search window opened from the request window sits in the global frmProcProd, which
        // is null again once that window closes.
        QCOMPARE(frmProcProd, nullptr);
        QCOMPARE(frmSolicitacao->edtCodProd->text(), QStringLiteral("1"));
        QCOMPARE(descriptionShown(), QStringLiteral("ÓLEO 5W30 SINTÉTICO"));
        QVERIFY(frmSolicitacao->btnInserir->isEnabled());
    }

    // Esc in the grid closes the window with no pick: the request code stays 999 and insert stays
    // off.
    void escClosesWithoutAPick()
    {
        const bool closed = searchFromTheRequestWindow([](TfrmProcProd *window) {
            QTest::keyClicks(window->edtProduto, QStringLiteral("FILTRO"));
            QTest::keyClick(window->edtProduto, Qt::Key_Down);
            QTest::keyClick(window->DBGrid1, Qt::Key_Escape);
        });
        QVERIFY(closed);
        QCOMPARE(frmSolicitacao->edtCodProd->text(), QStringLiteral("999"));
        QVERIFY(!frmSolicitacao->btnInserir->isEnabled());
    }

    // Before any search the grid has no rows, and Enter or a double click does nothing, so the
    // window stays open and the harness rejects it. After a search that found nothing, the same
    // action closes the window and clears the request code.
    void pickWithoutRows_data()
    {
        QTest::addColumn<QString>("text"); // empty: no search runs
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("code");
        QTest::newRow("before any search, Enter") << "" << true << false << "999";
        QTest::newRow("before any search, double click") << "" << false << false << "999";
        QTest::newRow("empty result, Enter") << "ZZZ" << true << true << "";
        QTest::newRow("empty result, double click") << "ZZZ" << false << true << "";
    }

    void pickWithoutRows()
    {
        QFETCH(QString, text);
        QFETCH(bool, byEnter);
        QFETCH(bool, closes);
        QFETCH(QString, code);
        ScriptedMessages messages;
        const bool closed = searchFromTheRequestWindow([&](TfrmProcProd *window) {
            // An empty text types no key, so in the first two rows no search runs. Enter is sent
            // to the grid directly, whichever widget has focus.
            QTest::keyClicks(window->edtProduto, text);
            if (byEnter)
                QTest::keyClick(window->DBGrid1, Qt::Key_Return);
            else
                QTest::mouseDClick(
                    window->DBGrid1->viewport(), Qt::LeftButton, {}, window->DBGrid1->viewport()->rect().center());
        });
        QCOMPARE(closed, closes);
        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(frmSolicitacao->edtCodProd->text(), code);
        // An empty code looks up code 0, which no product has.
        QVERIFY(frmSolicitacao->qryProcuraItens.text().endsWith(QStringLiteral("codprod=") + SoNumeros(code)));
        QVERIFY(!frmSolicitacao->btnInserir->isEnabled());
    }
};

MECAVANT_TEST_MAIN(ProcProdTest)
#include "tst_ProcProd.moc"
