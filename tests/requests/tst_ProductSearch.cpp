/*
 * Covers the product search split into three parts. ProductSearchStore runs statements on the
 * fixture's connection. ProductSearchModel searches through the store as its text, stock flag and
 * type change. ProductSearchWindow's controls feed its own model. Results come in only after a
 * search ends, so each test waits with QTRY until searching() is false before reading result().
 * init rebuilds store, model and window for every test run. The pick tests open a RequestWindow on
 * the seeded job and act in the modal search it opens. Messages go to scriptedPrompter, which
 * tests reset before checking its texts.
 */
#include "platform/data/Statement.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/WholeNumberEdit.h"
#include "requests/ProductSearchModel.h"
#include "requests/ProductSearchStore.h"
#include "requests/ProductSearchWindow.h"
#include "requests/RequestWindow.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestContext.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <memory>

// Registers ProductType with the meta-type system so it can be a data column in searchFilters_data
// and be read back with QFETCH.
Q_DECLARE_METATYPE(ProductType)

namespace
{

// Reads codprod from each row of a result in result order, so comparisons check the sort as well
// as the set.
QStringList listedCodes(const ResultModel &result)
{
    QStringList codes;
    for (int row = 0; row < result.rowCount(); ++row)
        codes << result.fieldText(row, QStringLiteral("codprod"));
    return codes;
}

// User 1, login MECANICO, bay 1: the session that both the search and the request windows are
// built with.
Session mechanic()
{
    Session session;
    session.user = 1;
    session.login = QStringLiteral("MECANICO");
    session.bay = 1;
    return session;
}

} // namespace

// The product search: the search and its filters through the model; the
// window's keys and fields; the pick into the request window that opened it.
class ProductSearchTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    // Built once, after the seed. Its connection feeds each store and the sql_mode statements, and
    // its database feeds each window.
    std::unique_ptr<TestContext> fixture;
    // Rebuilt by init for each test run. The model is built on *store, and cleanup resets the
    // model before this store.
    std::unique_ptr<ProductSearchStore> store;
    std::unique_ptr<ProductSearchModel> model;
    // The window carries its own model, read through window->model(), separate from the model
    // member.
    std::unique_ptr<ProductSearchWindow> window;
    std::unique_ptr<RequestWindow> request;

    // Looks a control up by object name; a name with no matching child gives null.
    template <class Control> static Control *control(QWidget *window, const char *name)
    {
        return window->findChild<Control *>(QLatin1String(name));
    }

    // Opens the request window on code 999, which matches no product, and
    // presses Enter there: the search window opens, `inSearch` acts in it, and
    // whatever it leaves open is closed. True when `inSearch` closed it.
    bool searchFromTheRequestWindow(const std::function<void(ProductSearchWindow *)> &inSearch)
    {
        // Order 6001 and problem 81 are the seeded pedido and problemaitens rows.
        JobRef job;
        job.order = 6001;
        job.problem = 81;
        // Messages go to the shared scriptedPrompter. The window has no parent and is owned by
        // request, so cleanup or the next call destroys it.
        request = std::make_unique<RequestWindow>(fixture->database, scriptedPrompter(), job, mechanic(), nullptr);
        request->show();
        // This uses a warning because QVERIFY cannot be used in a function that returns bool.
        if (!QTest::qWaitForWindowActive(request.get()))
            qWarning("the request window did not become active");
        // 999 matches no product, so the request finds nothing before a pick.
        requestCode()->setText(QStringLiteral("999"));

        bool closedByAction = false;
        // Set before the Enter below opens the search as a modal. Only a ProductSearchWindow is
        // handed to inSearch. A window still visible afterwards was not closed by the action, so
        // it is rejected to hand control back to the request window.
        whenModal([&](QWidget *modal) {
            if (auto *search = qobject_cast<ProductSearchWindow *>(modal))
                inSearch(search);
            closedByAction = !modal->isVisible();
            if (!closedByAction)
                static_cast<QDialog *>(modal)->reject();
        });
        QTest::keyClick(requestCode(), Qt::Key_Return);
        return closedByAction;
    }

    WholeNumberEdit *requestCode() const { return control<WholeNumberEdit>(request.get(), "code"); }

private Q_SLOTS:
    // Same seed as the window test: rows 3 and 8 are services, 5 is excluded and 7 has no
    // description. The fixture is created once the tables hold them.
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>(QStringLiteral("productsearch"));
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
        fixture = std::make_unique<TestContext>();
    }

    void init()
    {
        store = std::make_unique<ProductSearchStore>(fixture->connection);
        model = std::make_unique<ProductSearchModel>(*store);
        window = std::make_unique<ProductSearchWindow>(fixture->database, mechanic(), nullptr);
    }

    // Windows go before the model and store. request is null when the test never opened one.
    void cleanup()
    {
        window.reset();
        request.reset();
        model.reset();
        store.reset();
    }

    void opensEmptyWithNoSearchRun()
    {
        QCOMPARE(window->windowTitle(), QStringLiteral("Procura Produto"));
        auto *text = control<MaskEdit>(window.get(), "searchText");
        auto *inStock = control<QCheckBox>(window.get(), "inStockOnly");
        auto *type = control<QComboBox>(window.get(), "productType");
        auto *grid = control<DataGrid>(window.get(), "productList");
        QCOMPARE(text->text(), QString());
        QVERIFY(!inStock->isChecked());
        QCOMPARE(inStock->text(), QStringLiteral("SOMENTE COM ESTOQUE"));
        QCOMPARE(type->count(), 3);
        QCOMPARE(type->itemText(0), QStringLiteral("PRODUTOS"));
        QCOMPARE(type->itemText(1), QStringLiteral("SERVIÇOS"));
        QCOMPARE(type->currentText(), QStringLiteral("TODOS"));
        // A new window's model has not searched yet, so the grid it shows has no rows.
        QVERIFY(!window->model().searched());
        QCOMPARE(grid->model()->rowCount(), 0);
        QCOMPARE(grid->accessibleName(), QStringLiteral("PRODUTOS ENCONTRADOS"));

        // Showing the window puts focus in the text field, and Down moves it into the list.
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QCOMPARE(QApplication::focusWidget(), text);
        QTest::keyClick(text, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), grid);
    }

    // NotChosen stands where the window test typed an unknown type: no type filter applies. Empty
    // text searches too: with stock ticked it lists 6, 4, 9 and 1; otherwise it lists every active
    // row, sorted by description.
    void searchFilters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<ProductType>("type");
        QTest::addColumn<bool>("inStock");
        QTest::addColumn<QStringList>("codes");
        const ProductType all = ProductType::Everything;
        QTest::newRow("all types") << "ÓLEO" << all << false << QStringList { "4", "1", "2", "3" };
        QTest::newRow("products") << "ÓLEO" << ProductType::Products << false << QStringList { "4", "1", "2" };
        QTest::newRow("products in stock") << "ÓLEO" << ProductType::Products << true << QStringList { "4", "1" };
        QTest::newRow("services") << "ÓLEO" << ProductType::Services << false << QStringList { "3" };
        QTest::newRow("no type chosen: no filter")
            << "ÓLEO" << ProductType::NotChosen << false << QStringList { "4", "1", "2", "3" };
        QTest::newRow("in stock, any type") << "" << all << true << QStringList { "6", "4", "9", "1" };
        QTest::newRow("bar code") << "000000028" << all << false << QStringList { "4" };
        QTest::newRow("reference") << "OL5W4" << all << false << QStringList { "2" };
        QTest::newRow("maker's code") << "12342" << all << false << QStringList { "9" };
        QTest::newRow("underscore wildcard") << "5W_0" << all << false << QStringList { "1", "2" };
        QTest::newRow("percent wildcard") << "ÓLEO%MINERAL" << all << false << QStringList { "2" };
        QTest::newRow("apostrophe") << "D'ÁGUA" << all << false << QStringList { "6" };
        QTest::newRow("nothing found") << "ZZZ" << all << false << QStringList {};
        // Active rows with something to compare with, by description.
        QTest::newRow("empty text") << "" << all << false << QStringList { "8", "6", "4", "9", "1", "2", "3" };
    }

    void searchFilters()
    {
        QFETCH(QString, text);
        QFETCH(ProductType, type);
        QFETCH(bool, inStock);
        QFETCH(QStringList, codes);
        // The tester watches the result model's signals and structure during the changes and fails
        // the test through QtTest on any inconsistency.
        QAbstractItemModelTester tester(&model->result(), QAbstractItemModelTester::FailureReportingMode::QtTest);

        model->setText(text);
        model->setInStockOnly(inStock);
        model->setType(type);

        // The setters may each start a search. QTRY polls until none is running, and searched()
        // then confirms that one completed.
        QTRY_VERIFY(!model->searching());
        QVERIFY(model->searched());
        QCOMPARE(listedCodes(model->result()), codes);
    }

    // Texts that break a search written carelessly. Each finds exactly the
    // rows that hold it ("%" and "_" as wildcards), with and without
    // backslash escapes in string literals, and never fails.
    void hostileTextIsSearchedFor_data()
    {
        QTest::addColumn<QString>("sqlMode"); // added to the session's
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("codes"); // in ascending order
        struct Case {
            const char *name;
            QString text;
            QStringList codes;
        };
        // Sorted as strings to match listed.sort(), so 110 comes before 6. The text goes straight
        // to the model, not through the search field. The long run of percent signs after FILTRO
        // still matches only row 4.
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
        // Fifteen cases for each mode, thirty rows in all.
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
        // Deletes the added rows on any exit, failed checks included, so the next data row can
        // insert them again.
        const auto removeRows
            = qScopeGuard([this] { db->exec(QStringLiteral("DELETE FROM cadprod WHERE codprod > 100")); });
        // Keeps the session's mode in a user variable on the fixture's connection, the same
        // connection the store was built on.
        Statement keep(
            fixture->connection, QStringLiteral("keepMode"), QStringLiteral("set @modo_antes = @@session.sql_mode"));
        keep.execute();
        // A fresh statement restores the kept mode at scope exit, even after a failed check, so
        // the next row starts in the mode it expects.
        const auto restoreMode = qScopeGuard([this] {
            Statement(fixture->connection, QStringLiteral("restoreMode"),
                QStringLiteral("set session sql_mode = @modo_antes"))
                .execute();
        });
        if (!sqlMode.isEmpty()) {
            // The mode name is bound as a parameter and appended after a comma, so the other flags
            // stay set.
            Statement add(fixture->connection, QStringLiteral("addMode"),
                QStringLiteral("set session sql_mode = concat(@@session.sql_mode, ',', ?)"));
            add.bind(0, sqlMode);
            add.execute();
        }
        Statement mode(
            fixture->connection, QStringLiteral("mode"), QStringLiteral("select @@session.sql_mode as modo"));
        // Confirms the mode is on or off as the row expects before the search runs.
        mode.open();
        QCOMPARE(
            mode.text(0, QStringLiteral("modo")).contains(QLatin1String("NO_BACKSLASH_ESCAPES")), !sqlMode.isEmpty());
        // reset clears texts from earlier tests and returns the prompter for the check below.
        ScriptedPrompter &messages = scriptedPrompter().reset();

        model->setText(text);
        QTRY_VERIFY(!model->searching());

        QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join(QLatin1Char('\n'))));
        // searched() holds even where no row matches.
        QVERIFY(model->searched());
        QStringList listed = listedCodes(model->result());
        listed.sort();
        QCOMPARE(listed, codes);
    }

    // A statement the database rejects is told, and leaves no result to
    // pick from until the next change.
    void failedSearchLeavesNoResult()
    {
        scriptedPrompter().reset();
        QSignalSpy failed(model.get(), &ProductSearchModel::failed);
        model->setText(QStringLiteral("ÓLEO"));
        QTRY_VERIFY(!model->searching());
        // A first search succeeds, so there are rows that the failure must clear.
        QVERIFY(model->result().rowCount() > 0);
        // Renaming the table makes the next search statement fail. The guard renames it back on
        // any exit, so later tests still find cadprod.
        db->exec(QStringLiteral("RENAME TABLE cadprod TO cadprod_fora"));
        const auto repair = qScopeGuard([this] { db->exec(QStringLiteral("RENAME TABLE cadprod_fora TO cadprod")); });

        model->setText(QStringLiteral("FILTRO"));
        QTRY_VERIFY(!model->searching());
        // Exactly one failure signal, whose message names the missing table.
        QCOMPARE(failed.count(), 1);
        QVERIFY(failed.first().first().toString().contains(QStringLiteral("cadprod")));

        // The earlier ÓLEO rows do not survive the failure, and searched() reports false.
        QVERIFY(!model->searched());
        QCOMPARE(model->result().rowCount(), 0);
    }

    void everyChangeSearches_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("codes");
        // Every row except 5, which is excluded, and 7, which has no description. Ticking stock
        // keeps 6 (3), 4 (12), 9 (20) and 1 (48). Typing X in the type list chooses no type, so
        // every active row returns.
        const QStringList allActive { "8", "6", "4", "9", "1", "2", "3" };
        QTest::newRow("text typed and erased") << "text" << allActive;
        QTest::newRow("stock box ticked") << "stock" << QStringList { "6", "4", "9", "1" };
        QTest::newRow("products chosen") << "PRODUTOS" << QStringList { "6", "4", "9", "1", "2" };
        QTest::newRow("services chosen") << "SERVIÇOS" << QStringList { "8", "3" };
        QTest::newRow("text typed into the type list") << "typed" << allActive;
    }

    // Through the window's controls, as a person changes them.
    void everyChangeSearches()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, codes);
        auto *text = control<MaskEdit>(window.get(), "searchText");
        auto *type = control<QComboBox>(window.get(), "productType");
        if (change == QLatin1String("text")) {
            QTest::keyClicks(text, QStringLiteral("X"));
            QTest::keyClick(text, Qt::Key_Backspace);
        } else if (change == QLatin1String("stock")) {
            QTest::mouseClick(control<QCheckBox>(window.get(), "inStockOnly"), Qt::LeftButton);
        } else if (change == QLatin1String("typed")) {
            type->lineEdit()->selectAll();
            QTest::keyClicks(type->lineEdit(), QStringLiteral("X"));
        } else {
            type->setCurrentIndex(type->findText(change));
        }
        // Waits on the window's own model, not on the model member.
        QTRY_VERIFY(!window->model().searching());
        QCOMPARE(listedCodes(window->model().result()), codes);
    }

    void typedTextTurnsUpperCase()
    {
        auto *text = control<MaskEdit>(window.get(), "searchText");
        QTest::keyClicks(text, QStringLiteral("oleo 5w"));
        // Typed letters come out upper case. OLEO without the accent still finds the ÓLEO rows,
        // and 5W narrows them to 1 and 2.
        QCOMPARE(text->text(), QStringLiteral("OLEO 5W"));
        QTRY_VERIFY(!window->model().searching());
        QCOMPARE(listedCodes(window->model().result()), (QStringList { "1", "2" }));
    }

    void gridShowsFourColumns()
    {
        // LÂMPADA matches only row 9, so row 0 of the result is that product.
        model->setText(QStringLiteral("LÂMPADA"));
        QTRY_VERIFY(!model->searching());
        const ResultModel &result = model->result();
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

    void pickFillsTheRequestCode()
    {
        QFETCH(bool, byEnter);
        ScriptedPrompter &messages = scriptedPrompter().reset();
        bool listHadFocus = false;
        QList<qint64> picked;
        // picked is connected inside the modal handler, where the window exists, and must fire
        // once with code 1. The test waits for the search after each filter change, so the pick
        // sees the final rows, 4 then 1.
        const bool closed = searchFromTheRequestWindow([&](ProductSearchWindow *search) {
            connect(search, &ProductSearchWindow::picked, this, [&picked](qint64 code) { picked << code; });
            auto *text = control<MaskEdit>(search, "searchText");
            auto *grid = control<DataGrid>(search, "productList");
            QTest::keyClicks(text, QStringLiteral("oleo"));
            QTRY_VERIFY(!search->model().searching());
            QTest::mouseClick(control<QCheckBox>(search, "inStockOnly"), Qt::LeftButton);
            control<QComboBox>(search, "productType")->setCurrentIndex(0); // PRODUTOS: rows 4, 1
            QTRY_VERIFY(!search->model().searching());
            QTest::keyClick(text, Qt::Key_Down);
            listHadFocus = QApplication::focusWidget() == grid;
            if (byEnter) {
                // Down from the first row reaches code 1 before Enter picks it.
                QTest::keyClick(grid, Qt::Key_Down);
                QTest::keyClick(grid, Qt::Key_Return);
            } else {
                // Row 1, column 2: the description cell of code 1.
                const QRect second = grid->visualRect(grid->model()->index(1, 2));
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, second.center());
            }
        });
        QVERIFY(closed);
        QVERIFY(listHadFocus);
        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(picked, QList<qint64> { 1 });
        QCOMPARE(requestCode()->text(), QStringLiteral("1"));
        // The description label fills only after the request window looks the code up, so the
        // comparison is retried.
        QTRY_COMPARE(
            control<QLabel>(request.get(), "productDescription")->text(), QStringLiteral("ÓLEO 5W30 SINTÉTICO"));
        QVERIFY(control<QWidget>(request.get(), "insertButton")->isEnabled());
    }

    void escClosesWithoutAPick()
    {
        const bool closed = searchFromTheRequestWindow([](ProductSearchWindow *search) {
            QTest::keyClicks(control<MaskEdit>(search, "searchText"), QStringLiteral("FILTRO"));
            QTRY_VERIFY(!search->model().searching());
            QTest::keyClick(control<MaskEdit>(search, "searchText"), Qt::Key_Down);
            QTest::keyClick(control<DataGrid>(search, "productList"), Qt::Key_Escape);
        });
        QVERIFY(closed);
        QCOMPARE(requestCode()->text(), QStringLiteral("999"));
        // The lookup of 999 must finish before the insert button is checked.
        QTRY_VERIFY(!request->model().lookingUp());
        QVERIFY(!control<QWidget>(request.get(), "insertButton")->isEnabled());
    }

    void pickWithoutRows_data()
    {
        QTest::addColumn<QString>("text"); // empty: no search runs
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("code");
        // Before any search nothing can be picked, so the window stays open for the harness to
        // reject and the code stays 999.
        QTest::newRow("before any search, Enter") << "" << true << false << "999";
        QTest::newRow("before any search, double click") << "" << false << false << "999";
        // No row picks no product: code 0, which no product has.
        QTest::newRow("empty result, Enter") << "ZZZ" << true << true << "0";
        QTest::newRow("empty result, double click") << "ZZZ" << false << true << "0";
    }

    void pickWithoutRows()
    {
        QFETCH(QString, text);
        QFETCH(bool, byEnter);
        QFETCH(bool, closes);
        QFETCH(QString, code);
        ScriptedPrompter &messages = scriptedPrompter().reset();
        const bool closed = searchFromTheRequestWindow([&](ProductSearchWindow *search) {
            QTest::keyClicks(control<MaskEdit>(search, "searchText"), text);
            // With empty text no key is typed, so the model has not searched when the grid gets
            // Enter or the double click.
            QTRY_VERIFY(!search->model().searching());
            auto *grid = control<DataGrid>(search, "productList");
            if (byEnter)
                QTest::keyClick(grid, Qt::Key_Return);
            else
                QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->viewport()->rect().center());
        });
        QCOMPARE(closed, closes);
        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(requestCode()->text(), code);
        // The request model's code matches the field: 999, or 0 after a pick from an empty result.
        QCOMPARE(request->model().codeText(), code);
        QTRY_VERIFY(!request->model().lookingUp());
        // No product has code 999 or 0, so the finished lookup finds nothing.
        QVERIFY(!request->model().productFound());
    }
};

MECAVANT_TEST_MAIN(ProductSearchTest)
#include "tst_ProductSearch.moc"
