/*
 * Drives RequestWindow through QtTest against a test database that initTestCase seeds once with
 * order 5001, problem 71 and products 5 and 123. init resets the requests before every test to
 * four rows on that problem, with status 'A', 'R', 'P' and none. Most tests build a fresh window
 * with openWindow, which keeps it in a unique_ptr that cleanup resets, and find its widgets by
 * object name through control. The window's messages are read from scriptedPrompter after a reset.
 * ModalCatcher closes any dialog a key opens, so the test cannot hang, and keeps the titles it
 * closed.
 */
#include "platform/data/ServerWait.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GlowButton.h"
#include "platform/ui/ModalOpener.h"
#include "platform/ui/WholeNumberEdit.h"
#include "requests/RequestWindow.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestContext.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace
{

// The message expected whenever a withdrawal is refused: for an approved, refused or status-less
// request, and on an empty list.
const QString notPending = QStringLiteral("Este item não está mais pendente de aprovação");
// The message expected when INSERIR refuses the quantity text; no row is written in that case.
const QString invalidQuantity = QStringLiteral("Quantidade inválida. Informe a quantidade em números inteiros.");

// Closes every modal window that shows while it lives, with Esc as a person
// would (rejecting it if Esc did not), and remembers their titles, so that a
// window opened by mistake cannot block the test.
class ModalCatcher
{
public:
    // Polls every 20 ms. A tick does nothing while ServerWait::holdingInput() is true, while no
    // modal widget is active, or while the active one is hidden. Otherwise it records the modal's
    // title and presses Esc on it.
    ModalCatcher()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (ServerWait::holdingInput() || !modal || !modal->isVisible())
                return;
            titles << modal->windowTitle();
            QTest::keyClick(modal, Qt::Key_Escape);
            // A QDialog that Esc left open is rejected. A modal that is not a QDialog and ignores
            // Esc stays open, and the next tick records its title again.
            if (auto *dialog = qobject_cast<QDialog *>(modal); dialog && dialog->isVisible())
                dialog->reject();
        });
        // Timers fire only from an event loop, so the ticks run inside the nested loop of a
        // modal's exec or a QTest wait. That is how keyClick can return after the catcher closes
        // the dialog the key opened.
        timer.start(20);
    }

    // Public so a test can stop it right after the key that may open a modal, before the checks
    // that follow.
    QTimer timer;
    // Titles in the order they were seen, one for each tick that found a visible modal.
    QStringList titles;
};

} // namespace

// The request window's widgets: its header and fields, the keys that move
// between them, insert and open the search, the list's colours and
// withdrawing from it, and Esc.
class RequestWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    // Created once, after the seed data, and handed to every window as its database.
    std::unique_ptr<TestContext> fixture;
    // Owns the window under test. The window has no parent, so it is freed only by cleanup's reset
    // or by the next openWindow.
    std::unique_ptr<RequestWindow> window;

    // Order 5001 and problem 71 match the rows that initTestCase and init insert, so the window
    // lists all four seeded requests.
    static JobRef job()
    {
        JobRef job;
        job.order = 5001;
        job.problem = 71;
        job.header.number = QStringLiteral("5001");
        job.header.plate = QStringLiteral("ABC1D23");
        job.header.make = QStringLiteral("VW");
        job.header.model = QStringLiteral("GOL 1.0 G5");
        job.header.year = QStringLiteral("2015");
        job.header.colour = QStringLiteral("PRATA");
        job.header.customer = QStringLiteral("MARIA APARECIDA DOS SANTOS");
        job.description = QStringLiteral("BARULHO NA SUSPENSÃO");
        return job;
    }

    // User 7 and bay 3 go to every window with the job.
    static Session session()
    {
        Session session;
        session.user = 7;
        session.login = QStringLiteral("D'ÁVILA");
        session.bay = 3;
        return session;
    }

    // The window as the job window shows it: shown and active.
    RequestWindow *openWindow()
    {
        // Passes the shared scriptedPrompter, so a test that resets it before this call reads only
        // what this window says.
        window = std::make_unique<RequestWindow>(fixture->database, scriptedPrompter(), job(), session(), nullptr);
        window->show();
        // qWaitForWindowActive returns false on timeout. That only warns here, so a later focus
        // check fails with its own message.
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("the request window did not become active");
        return window.get();
    }

    // Looks a child up by object name and type. It returns null when none matches, and the
    // accessors below do not check for that.
    template <class Control = QWidget> Control *control(const char *name) const
    {
        return window->findChild<Control *>(QLatin1String(name));
    }
    WholeNumberEdit *code() const { return control<WholeNumberEdit>("code"); }
    WholeNumberEdit *quantity() const { return control<WholeNumberEdit>("quantity"); }
    GlowButton *insertButton() const { return control<GlowButton>("insertButton"); }
    DataGrid *list() const { return control<DataGrid>("requestList"); }
    // Dereferences the label without a check, so a wrong name crashes the test instead of failing
    // a comparison.
    QString labelText(const char *name) const { return control<QLabel>(name)->text(); }

    // Counts every row of the table; here every seeded row belongs to the job's problem.
    int requestCount() { return db->scalar(QStringLiteral("select count(*) from solicitacaoitens")).toInt(); }

private Q_SLOTS:
    // Runs once for the whole class. Product 123 has stock 2.5, which the window shows as "2,5";
    // product 5 is the one that inserts succeed with.
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>(QStringLiteral("requestwindow"));
        db->execScript(QStringLiteral(
            "INSERT INTO cadcliente (codcli, cliente) VALUES (1, 'MARIA APARECIDA DOS SANTOS');\n"
            "INSERT INTO pedido (numped, codcli, dtpedido, status, tipopedido, tipoos, placa) VALUES"
            " (5001, 1, current_date, 'A', 'N', 'S', 'ABC1D23');\n"
            "INSERT INTO problemaitens (codproblema, numped, descricao) VALUES (71, 5001, 'BARULHO NA SUSPENSÃO');\n"
            "INSERT INTO cadprod (codprod, descricao, und, qtestoque, punit) VALUES"
            " (5, 'FILTRO DE ÓLEO', 'UN', 12, 32.5), (123, 'PASTILHA DE FREIO', 'JG', 2.5, 1234.56);\n"));
        fixture = std::make_unique<TestContext>();
    }

    // Runs before every test function and data row. After the DELETE, codes 1 to 4 are taken, so
    // counts start at 4 and an inserted request gets a higher code.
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
            " (4, '2024-03-01', '08:15:00', 1, 'MECANICO', 5, 1, NULL, 5001, 71, 1, NULL, NULL, NULL, NULL);\n"));
    }

    // Frees the window after each test, so a window left from a failed test cannot catch input.
    void cleanup() { window.reset(); }

    // Checks the fixed geometry, the header labels filled from job(), the defaults "0" and "1",
    // focus on the code field and a one-item menu. Opening the window must not prompt.
    void opensOnTheJob()
    {
        ScriptedPrompter &messages = scriptedPrompter().reset();
        openWindow();
        QCOMPARE(window->windowTitle(), QStringLiteral("Solicitação de Peças"));
        QCOMPARE(window->size(), QSize(1209, 547));
        QCOMPARE(window->headerPanel()->height(), 71);
        QCOMPARE(window->exitButton()->geometry(), QRect(1098, 3, 109, 35));
        QCOMPARE(labelText("plate"), QStringLiteral("ABC1D23"));
        QCOMPARE(labelText("orderNumber"), QStringLiteral("5001"));
        QCOMPARE(labelText("customer"), QStringLiteral("MARIA APARECIDA DOS SANTOS"));
        QCOMPARE(labelText("model"), QStringLiteral("GOL 1.0 G5"));
        QCOMPARE(labelText("make"), QStringLiteral("VW"));
        QCOMPARE(labelText("year"), QStringLiteral("2015"));
        QCOMPARE(labelText("colour"), QStringLiteral("PRATA"));

        QCOMPARE(code()->text(), QStringLiteral("0"));
        QCOMPARE(code()->geometry(), QRect(3, 19, 183, 27));
        QCOMPARE(quantity()->text(), QStringLiteral("1"));
        QCOMPARE(quantity()->geometry(), QRect(193, 19, 99, 27));
        QCOMPARE(insertButton()->geometry(), QRect(299, 8, 103, 38));
        QCOMPARE(insertButton()->text(), QStringLiteral("INSERIR"));
        QCOMPARE(QApplication::focusWidget(), code());
        QVERIFY(!insertButton()->isEnabled());
        QCOMPARE(labelText("productDescription"), QString());

        QCOMPARE(list()->accessibleName(), QStringLiteral("SOLICITAÇÕES DE PEÇAS E SERVIÇOS"));
        // All four seeded requests are listed, whatever their status.
        QCOMPARE(list()->model()->rowCount(), 4);
        auto *menu = control<QMenu>("requestMenu");
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("EXCLUIR"));
        QVERIFY(messages.texts().isEmpty());
    }

    // Typing a code shows its product and makes INSERIR available; a code
    // that finds none empties both.
    void typingShowsTheProduct()
    {
        // The code field starts at "0", so its text is selected first; the typed "123" then
        // replaces it instead of being appended.
        openWindow();
        code()->selectAll();
        QTest::keyClicks(code(), QStringLiteral("123"));
        // The lookup can finish after the keystrokes, so QTRY polls until the description appears.
        QTRY_COMPARE(labelText("productDescription"), QStringLiteral("PASTILHA DE FREIO"));
        QCOMPARE(labelText("productStock"), QStringLiteral("2,5"));
        QVERIFY(insertButton()->isEnabled());

        // Appending gives "1234", which no product has.
        QTest::keyClicks(code(), QStringLiteral("4"));
        // Waits until lookingUp() is false, so the cleared labels are checked after the lookup of
        // "1234" has finished and not while it is still running.
        QTRY_VERIFY(!window->model().lookingUp());
        QCOMPARE(labelText("productDescription"), QString());
        QCOMPARE(labelText("productStock"), QString());
        QVERIFY(!insertButton()->isEnabled());
    }

    // "999" matches no product, so Enter opens the product search instead of moving to the
    // quantity.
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
        openWindow();
        this->code()->selectAll();
        QTest::keyClicks(this->code(), code);

        // Made just before Enter, so only a modal that Enter opens is closed and recorded.
        ModalCatcher catcher;
        QTest::keyClick(this->code(), Qt::Key_Return);
        catcher.timer.stop();

        if (searchOpens) {
            QCOMPARE(catcher.titles, QStringList { QStringLiteral("Procura Produto") });
        } else {
            QVERIFY(catcher.titles.isEmpty());
            QCOMPARE(QApplication::focusWidget(), quantity());
        }
        // Enter never changes the code text, whether or not the search opened.
        QCOMPARE(this->code()->text(), code);
    }

    // With an unknown code nothing is inserted and no message appears; the fields keep "999" and
    // "3".
    void enterInQuantityInserts_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("inserted");
        QTest::newRow("product found") << "5" << 1;
        QTest::newRow("no product") << "999" << 0;
    }

    // Ready for the next code afterwards.
    void enterInQuantityInserts()
    {
        QFETCH(QString, code);
        QFETCH(int, inserted);
        ScriptedPrompter &messages = scriptedPrompter().reset();
        openWindow();
        // The code is set as text; the quantity is typed, and Enter in the quantity field is what
        // inserts.
        this->code()->setText(code);
        quantity()->setFocus();
        quantity()->selectAll();
        QTest::keyClicks(quantity(), QStringLiteral("3"));

        QTest::keyClick(quantity(), Qt::Key_Return);

        // The four seeded requests plus the one inserted, if any.
        QCOMPARE(requestCount(), 4 + inserted);
        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(QApplication::focusWidget(), this->code());
        QCOMPARE(this->code()->text(), inserted ? QStringLiteral("0") : code);
        QCOMPARE(quantity()->text(), inserted ? QStringLiteral("1") : QStringLiteral("3"));
        // INSERIR is disabled afterwards in both cases: after an insert the code is back to "0",
        // and "999" finds no product.
        QVERIFY(!insertButton()->isEnabled());
        QCOMPARE(list()->model()->rowCount(), 4 + inserted);
        // The new request leads the list, in the pending colour.
        if (inserted)
            QCOMPARE(list()->cellStyle(0, 0).background, QColor(255, 0, 0));
    }

    void leavingQuantityReturnsToCode_data()
    {
        QTest::addColumn<bool>("byMouse");
        QTest::newRow("Tab") << false;
        QTest::newRow("click on the list") << true;
    }

    // Both Tab and a click on the list's first cell send focus from the quantity back to the code
    // field.
    void leavingQuantityReturnsToCode()
    {
        QFETCH(bool, byMouse);
        openWindow();
        quantity()->setFocus();
        if (byMouse)
            QTest::mouseClick(
                list()->viewport(), Qt::LeftButton, {}, list()->visualRect(list()->model()->index(0, 0)).center());
        else
            QTest::keyClick(quantity(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), code());
    }

    // written is the qt stored for the new row. "1.234" is the display form of 1234, so it is
    // stored as 1234; every other row is refused.
    void quantityGoesInAsAPlainNumber_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("written"); // empty: refused
        QTest::newRow("typed") << "3"
                               << "3";
        QTest::newRow("grouped for display") << "1.234"
                                             << "1234";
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

    // The field's value, whatever it shows, and never a text that is no
    // whole number.
    void quantityGoesInAsAPlainNumber()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, written);
        ScriptedPrompter &messages = scriptedPrompter().reset();
        openWindow();
        code()->setText(QStringLiteral("5"));
        // The quantity is set as text, not typed, so each row's exact text reaches INSERIR.
        this->quantity()->setText(quantity);
        // Waits for the lookup of code 5 to enable INSERIR; a click on a disabled button would do
        // nothing.
        QTRY_VERIFY(insertButton()->isEnabled());

        insertButton()->click();

        if (written.isEmpty()) {
            // A refusal shows exactly one message, writes nothing and leaves both fields as they
            // were.
            QCOMPARE(messages.texts(), QStringList { invalidQuantity });
            QCOMPARE(requestCount(), 4);
            QCOMPARE(code()->text(), QStringLiteral("5"));
            QCOMPARE(this->quantity()->text(), quantity);
        } else {
            QVERIFY(messages.texts().isEmpty());
            // init leaves codes 1 to 4, so a code above 4 selects only the new row.
            QCOMPARE(db->scalar(QStringLiteral("select qt from solicitacaoitens where codsolicitacao > 4")).toString(),
                written);
        }
    }

    // Each row is typed into the field and then shown once focus leaves it: -5 is shown as "(5)",
    // and from "2a,5" only the digits 2 and 5 are kept.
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

    void quantityShowsItsDisplayFormat()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        openWindow();
        quantity()->setFocus();
        quantity()->selectAll();
        QTest::keyClicks(quantity(), typed);
        // Tab moves focus out of the field before its text is checked.
        QTest::keyClick(quantity(), Qt::Key_Tab);
        QCOMPARE(quantity()->text(), shown);
    }

    // Rows follow the list's order as these cases expect it: row 0 is request 4 (no status), row 1
    // is 3 ('P'), row 2 is 2 ('R'), row 3 is 1 ('A'). current is the row made current before the
    // check.
    void listColoursByStatus_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("current");
        // An invalid colour stands for the palette's own colour, which the test resolves below.
        QTest::addColumn<QColor>("background"); // invalid: the grid's own
        QTest::addColumn<QColor>("text");
        QTest::addColumn<bool>("bold");
        const QColor own;
        QTest::newRow("no status") << 0 << 3 << own << own << false;
        QTest::newRow("pending") << 1 << 0 << QColor(255, 0, 0) << QColor(Qt::white) << false;
        QTest::newRow("refused") << 2 << 0 << QColor(Qt::black) << QColor(Qt::white) << false;
        QTest::newRow("approved") << 3 << 0 << QColor(0, 128, 0) << QColor(Qt::white) << false;
        QTest::newRow("approved, selected") << 3 << 3 << QColor(0, 128, 0) << QColor(Qt::white) << true;
        // A status-less current row keeps the palette's Highlight background but gets black bold
        // text.
        QTest::newRow("no status, selected") << 0 << 0 << own << QColor(Qt::black) << true;
    }

    void listColoursByStatus()
    {
        QFETCH(int, row);
        QFETCH(int, current);
        QFETCH(QColor, background);
        QFETCH(QColor, text);
        QFETCH(bool, bold);
        openWindow();
        list()->setCurrentRow(current);
        const QPalette &colours = list()->palette();
        const bool selected = row == current;
        // An invalid colour is replaced from the Active palette: Highlight for the current row and
        // Base for others, with Text for the text.
        if (!background.isValid())
            background = colours.color(QPalette::Active, selected ? QPalette::Highlight : QPalette::Base);
        if (!text.isValid())
            text = colours.color(QPalette::Active, QPalette::Text);

        // Every column of the row must have the same style, not just the first.
        for (int column = 0; column < list()->model()->columnCount(); ++column) {
            const CellStyle style = list()->cellStyle(row, column);
            QCOMPARE(style.background, background);
            QCOMPARE(style.text, text);
            QCOMPARE(style.font.bold(), bold);
        }
    }

    // request is the codsolicitacao to make current. Only request 3, the pending one, can be
    // withdrawn, and any modifiers held with Delete do not matter. All other cases must show
    // notPending.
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

    // The current row of the list is the one withdrawn; the list never
    // deletes a row by itself.
    void withdraw()
    {
        QFETCH(QString, request);
        QFETCH(QString, how);
        QFETCH(int, modifiers);
        QFETCH(bool, withdrawn);
        // Empties the table, so the list opens with no rows and none can be made current.
        if (request.isEmpty())
            db->exec(QStringLiteral("DELETE FROM solicitacaoitens"));
        const int before = requestCount();
        ScriptedPrompter &messages = scriptedPrompter().reset();
        openWindow();
        const ResultModel &rows = window->model().list();
        // Makes current the row whose code matches. With an empty request no row matches.
        for (int row = 0; row < rows.rowCount(); ++row) {
            if (rows.fieldText(row, QStringLiteral("codsolicitacao")) == request)
                list()->setCurrentRow(row);
        }
        // rows refers to the window's live model, so its count read after the action shows whether
        // the list was reloaded without the row.
        const int listed = rows.rowCount();

        if (how == QLatin1String("menu"))
            control<QMenu>("requestMenu")->actions().first()->trigger();
        else
            QTest::keyClick(list(), Qt::Key_Delete, Qt::KeyboardModifiers(modifiers));

        // A withdrawal asks nothing; a refusal shows exactly notPending once.
        QCOMPARE(messages.texts(), withdrawn ? QStringList() : QStringList { notPending });
        QCOMPARE(requestCount(), withdrawn ? before - 1 : before);
        QCOMPARE(rows.rowCount(), withdrawn ? listed - 1 : listed);
    }

    // The names of the code field, the quantity field and the list; Esc is pressed with each one
    // focused.
    void escClosesFromAnyControl_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("code") << "code";
        QTest::newRow("quantity") << "quantity";
        QTest::newRow("list") << "requestList";
    }

    // Opened as the job window opens it, and freed when it closes.
    void escClosesFromAnyControl()
    {
        // The callback focuses the named child of the modal, presses Esc and notes whether the
        // window hid. If it did not, the callback rejects the window so that openModal can return.
        QFETCH(QString, control);
        bool closedByEsc = false;
        whenModal([&](QWidget *modal) {
            auto *focused = modal->findChild<QWidget *>(control);
            focused->setFocus();
            QTest::keyClick(focused, Qt::Key_Escape);
            closedByEsc = !modal->isVisible();
            if (!closedByEsc)
                static_cast<QDialog *>(modal)->reject();
        });
        // A QPointer becomes null when its object is deleted; the window is handed to openModal
        // with no owner.
        QPointer<RequestWindow> opened
            = new RequestWindow(fixture->database, scriptedPrompter(), job(), session(), nullptr);
        openModal(opened.data());
        QVERIFY(closedByEsc);
        // The window was deleted after closing, not just hidden.
        QVERIFY(!opened);
    }
};

MECAVANT_TEST_MAIN(RequestWindowTest)
#include "tst_RequestWindow.moc"
