/*
 * Each test seeds an order with its problem and items and builds a JobWindow through newWindow. It
 * then checks the window's pixel layout, its enabled buttons against the model's actions, its cell
 * styles, the memo's focus colour, the accessibility tree, its modal dialogs and how it closes.
 * Modal steps are scripted with whenModal before the click or exec() that opens the dialog,
 * because that call blocks until the dialog closes. The database and context are built once, init
 * clears the orders before each test, and each test resets the shared prompter, most of them
 * ending with a check that no message was shown.
 */
#include "job/JobWindow.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GlowButton.h"
#include "platform/ui/Memo.h"
#include "requests/RequestWindow.h"
#include "tests/job/JobFixture.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestContext.h"
#include "tests/support/TestMain.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <memory>

using namespace JobFixture;

namespace
{

// The first object under `root`, depth first, with the role and name given,
// found as assistive technology finds it: through the accessibility tree.
QAccessibleInterface *find(QAccessibleInterface *root, QAccessible::Role role, const QString &name)
{
    // A null child ends that branch without failing the whole search.
    if (!root)
        return nullptr;
    // The match is tested before the Table cut-off, so a table can itself be found by its role and
    // name.
    if (root->role() == role && root->text(QAccessible::Name) == name)
        return root;
    // Tables are never descended into, so their cells are not walked. A search for something
    // inside a table returns null.
    if (root->role() == QAccessible::Table)
        return nullptr;
    // Children are tried in index order, and the first hit anywhere in a subtree is returned
    // before later siblings are visited.
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface *found = find(root->child(i), role, name))
            return found;
    }
    return nullptr;
}

// Returns the name of the first object in a Label relation to the given interface, or an empty
// string when nothing labels it.
QString labelOf(QAccessibleInterface *labelled)
{
    const auto labels = labelled->relations(QAccessible::Label);
    // Only the first label is read, even when several objects are related as labels.
    return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
}

} // namespace

// The job window over its model: its layout, buttons that follow the model,
// the keyboard, what assistive technology reads, the request window it opens,
// and the outcome it reports whatever closes it.
class JobWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    // Supplies the database that each window is built on.
    std::unique_ptr<TestContext> context;

    // Builds a window for the given order and problem with the shared scripted prompter, the
    // fixture's mechanic and no parent. Tests call show() or exec() themselves when they need the
    // window on screen.
    std::unique_ptr<JobWindow> newWindow(int numped, int codproblema)
    {
        return std::make_unique<JobWindow>(
            context->database, scriptedPrompter(), job(numped, codproblema), mechanic(), nullptr);
    }

    // Returns the enabled flags in start, finish, request order, the order actions() uses, so the
    // two lists compare directly.
    static QList<bool> buttons(JobWindow &window)
    {
        QList<bool> enabled;
        for (const char *name : { "startButton", "finishButton", "requestButton" })
            enabled << window.findChild<GlowButton *>(QLatin1String(name))->isEnabled();
        return enabled;
    }

    static GlowButton *button(JobWindow &window, const char *name)
    {
        return window.findChild<GlowButton *>(QLatin1String(name));
    }

private Q_SLOTS:
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>(QStringLiteral("job_window"));
        loadWorkshop(*db);
        context = std::make_unique<TestContext>();
    }

    void init() { clearOrders(*db); }

    // Pause asks the reason ("Outro motivo" only with words of one's own),
    // then the buttons, the time worked and the stretches follow; resume
    // brings them back. The work strip is read by assistive technology.
    void pauseAndResumeFromTheWindow()
    {
        addOrder(*db, 5002);
        addProblem(*db, 52, 5002);
        addItem(*db, 2, 5002, 52, 1);
        // The problem is put in progress an hour ago, both in problemaitens and in the time log.
        // The window therefore opens with pause enabled and the worked time reading 1 h 00 min.
        db->exec(QStringLiteral("update problemaitens set status='M', codusur=7, dtinicio=curdate(),"
                                " hrinicio=curtime() - interval 1 hour where codproblema=52"));
        db->exec(QStringLiteral("insert into mecavant_timelog (numped, codproblema, codusur, usuario, codbox, inicio)"
                                " values (5002, 52, 7, 'MECANICO', 1, now() - interval 1 hour)"));
        scriptedPrompter().reset();
        const auto window = newWindow(5002, 52);
        window->show();
        auto *strip = window->findChild<QWidget *>(QStringLiteral("workStrip"));
        QVERIFY(strip && strip->isVisible());
        QCOMPARE(window->findChild<QLabel *>(QStringLiteral("workedTime"))->text(), QStringLiteral("1 h 00 min"));
        QVERIFY(button(*window, "pauseButton")->isEnabled());
        QVERIFY(!button(*window, "resumeButton")->isEnabled());

        // Starts as true, so the check fails if the modal callback never runs.
        bool okWithoutWords = true;
        // Registered before the pause click because the reason dialog is modal and blocks. The
        // callback picks the other reason, records whether OK is enabled before any words are
        // typed, then types a note and confirms.
        whenModal([&okWithoutWords](QWidget *modal) {
            modal->findChild<QAbstractButton *>(QStringLiteral("OUTRO"))->click();
            auto *ok = modal->findChild<QAbstractButton *>(QStringLiteral("OK"));
            okWithoutWords = ok->isEnabled();
            modal->findChild<QLineEdit *>(QStringLiteral("pauseNote"))->setText(QStringLiteral("sem energia"));
            ok->click();
        });
        button(*window, "pauseButton")->click();

        QVERIFY(!okWithoutWords);
        // After the pause, start and finish are off and request stays on, while pause and resume
        // swap.
        QCOMPARE(buttons(*window), (QList<bool> { false, false, true }));
        QVERIFY(!button(*window, "pauseButton")->isEnabled());
        QVERIFY(button(*window, "resumeButton")->isEnabled());
        auto *stretches = window->findChild<DataGrid *>(QStringLiteral("stretchGrid"));
        // Column 3 of the first stretch holds the reason, with the typed note after a colon.
        QCOMPARE(stretches->model()->index(0, 3).data().toString(), QStringLiteral("Outro motivo: sem energia"));
        QAccessibleInterface *grid = find(QAccessible::queryAccessibleInterface(window.get()), QAccessible::Table,
            QStringLiteral("PERÍODOS DE TRABALHO"));
        QVERIFY(grid);
        // The accessible table's last child must read the same reason text as the model cell.
        QCOMPARE(
            grid->child(grid->childCount() - 1)->text(QAccessible::Name), QStringLiteral("Outro motivo: sem energia"));

        button(*window, "resumeButton")->click();
        QCOMPARE(buttons(*window), (QList<bool> { false, true, true }));
        QVERIFY(button(*window, "pauseButton")->isEnabled());
        // Resuming opens a second stretch, so the grid has two rows.
        QCOMPARE(stretches->model()->rowCount(), 2);
        QVERIFY(scriptedPrompter().messages().isEmpty());
    }

    void layoutShowsTheOrderAndTheProblem()
    {
        addOrder(*db, 5001);
        addProblem(*db, 51, 5001);
        addItem(*db, 1, 5001, 51, 1);
        ScriptedPrompter &messages = scriptedPrompter().reset();

        const auto window = newWindow(5001, 51);
        auto *memo = window->findChild<Memo *>(QStringLiteral("descriptionMemo"));
        auto *grid = window->findChild<DataGrid *>(QStringLiteral("itemGrid"));
        QVERIFY(memo && grid);
        QMap<QString, QString> values;
        const QList<QLabel *> labels = window->findChildren<QLabel *>();
        for (QLabel *label : labels) {
            // Only labels whose object name ends in Value are kept, which leaves the caption
            // labels out.
            if (label->objectName().endsWith(QLatin1String("Value")))
                values.insert(label->objectName(), label->text());
        }
        QStringList titles;
        QList<int> widths;
        for (int column = 0; column < grid->resultModel().columnCount(); ++column) {
            titles << grid->resultModel().headerData(column, Qt::Horizontal).toString();
            widths << grid->columnWidth(column);
        }

        QCOMPARE(window->windowTitle(), QStringLiteral("Menu"));
        // Sizes and geometries are checked to the pixel, so any layout change must update these
        // numbers.
        QCOMPARE(window->size(), QSize(740, 548));
        QCOMPARE(window->exitButton()->geometry(), QRect(626, 3, 109, 35));
        QCOMPARE(window->exitButton()->toolTip(), QStringLiteral("SAIR [ESC]"));
        QCOMPARE(button(*window, "startButton")->geometry(), QRect(1, 222, 177, 41));
        QCOMPARE(button(*window, "requestButton")->geometry(), QRect(276, 222, 177, 41));
        QCOMPARE(button(*window, "finishButton")->geometry(), QRect(556, 222, 177, 41));
        QCOMPARE(memo->geometry(), QRect(0, 131, 733, 89));
        QCOMPARE(memo->toPlainText(), QStringLiteral("Barulho na suspensão dianteira."));
        QCOMPARE(values,
            (QMap<QString, QString> { { "plateValue", "ABC-1234" }, { "chassisValue", "5001" },
                { "modelValue", "GOL 1.0 G5" }, { "makeValue", "VW" }, { "orderNumberValue", "5001" },
                { "customerValue", "MARIA APARECIDA DOS SANTOS" }, { "yearValue", "2012" }, { "colourValue", "PRATA" },
                { "enteredValue", shortDateText(QDate::currentDate().addDays(-1)) },
                { "dueValue", shortDateText(QDate::currentDate().addDays(2)) } }));
        QCOMPARE(titles,
            (QStringList { QStringLiteral("CÓDIGO"), QStringLiteral("REFERENCIA"), QStringLiteral("DESCRIÇÃO"),
                QStringLiteral("QTDE") }));
        QCOMPARE(widths, (QList<int> { 61, 94, 310, 70 }));
        QVERIFY(messages.messages().isEmpty());
    }

    // The buttons show what the model allows, as the window opens and after
    // an action.
    void buttonsFollowTheModel()
    {
        addOrder(*db, 5002);
        addProblem(*db, 52, 5002);
        addProblem(*db, 53, 5002);
        addItem(*db, 2, 5002, 52, 1);
        // Problem 53 is both started and finished, so its window must open with every button off.
        // Problem 52 is untouched and opens with every button on.
        db->exec(QStringLiteral("update problemaitens set dtinicio=curdate(), dtfim=curdate() where codproblema=53"));
        ScriptedPrompter &messages = scriptedPrompter().reset();

        const auto finished = newWindow(5002, 53);
        QCOMPARE(buttons(*finished), (QList<bool> { false, false, false }));

        const auto open = newWindow(5002, 52);
        QCOMPARE(buttons(*open), (QList<bool> { true, true, true }));
        // The start question is answered by the prompter's default. The start goes through, since
        // afterwards only the start button is off.
        button(*open, "startButton")->click();
        QCOMPARE(buttons(*open), (QList<bool> { false, true, true }));
        // After the click, the window's buttons must still match the model's actions exactly.
        QCOMPARE(buttons(*open), actions(open->model()));
        QCOMPARE(messages.texts(), QStringList { QStringLiteral("Deseja INICIAR o serviço agora?") });
    }

    // Services are drawn on yellow; the current row bold, 9 pt, black on
    // yellow or white; the reference column in 8 pt, the others in 9.
    void itemColours()
    {
        addOrder(*db, 5004);
        addProblem(*db, 55, 5004);
        addItem(*db, 11, 5004, 55, 1);
        addItem(*db, 12, 5004, 55, 20, QStringLiteral("0"));
        ScriptedPrompter &messages = scriptedPrompter().reset();

        const auto window = newWindow(5004, 55);
        auto *grid = window->findChild<DataGrid *>(QStringLiteral("itemGrid"));
        // The grid's row order is not fixed here, so the service row is found through the model
        // before any style is read.
        const int serviceRow = window->model().isService(0) ? 0 : 1;
        const int productRow = 1 - serviceRow;
        // Styles are sampled under two current rows, first with the product current and then with
        // the service current, so each row is seen both selected and not.
        grid->setCurrentRow(productRow);
        const CellStyle serviceCell = grid->cellStyle(serviceRow, 2);
        const CellStyle productSelected = grid->cellStyle(productRow, 2);
        grid->setCurrentRow(serviceRow);
        const CellStyle serviceSelected = grid->cellStyle(serviceRow, 2);
        // These two cells are read while the service row is current, so both are unselected
        // product cells. Column 1, the reference, is drawn at 8 pt.
        const CellStyle productCell = grid->cellStyle(productRow, 0);
        const CellStyle referenceCell = grid->cellStyle(productRow, 1);

        QCOMPARE(grid->resultModel().fieldText(serviceRow, QStringLiteral("codprod")), QStringLiteral("20"));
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

    void closing_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QString>("dates");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("closes");
        // Both dates make the problem finished, while an empty string leaves its dates untouched.
        const QString finished = QStringLiteral("dtinicio=curdate(), dtfim=curdate()");
        QTest::newRow("Esc, not started") << QStringLiteral("esc") << QString() << true << true;
        QTest::newRow("Esc, finished") << QStringLiteral("esc") << finished << true << true;
        QTest::newRow("exit button") << QStringLiteral("exit") << QString() << true << true;
        QTest::newRow("finish, vehicle ready") << QStringLiteral("finish") << QString() << true << true;
        // A No answer to the finish prompt keeps the window open, so the callback has to close it.
        QTest::newRow("finish answered No") << QStringLiteral("finish") << QString() << false << false;
    }

    // Esc leaves in every state; a finish closes the window; each close is
    // told once.
    void closing()
    {
        QFETCH(QString, gesture);
        QFETCH(QString, dates);
        QFETCH(bool, answer);
        QFETCH(bool, closes);
        addOrder(*db, 5005);
        addProblem(*db, 57, 5005);
        addItem(*db, 21, 5005, 57, 1);
        if (!dates.isEmpty())
            db->exec(QStringLiteral("update problemaitens set ") + dates);
        ScriptedPrompter &messages = scriptedPrompter().reset();
        // Every question in this run gets the row's answer.
        messages.setDefaultAnswer(answer);

        const auto window = newWindow(5005, 57);
        QSignalSpy closed(window.get(), &JobWindow::closedOnce);
        bool closedByGesture = false;
        // The callback receives the job window itself, since exec() below enters its modal loop,
        // and the gesture is made from inside that loop.
        whenModal([&](QWidget *modal) {
            if (gesture == QLatin1String("esc"))
                QTest::keyClick(modal, Qt::Key_Escape);
            else if (gesture == QLatin1String("exit"))
                QTest::mouseClick(window->exitButton(), Qt::LeftButton);
            else
                QTest::mouseClick(button(*window, "finishButton"), Qt::LeftButton);
            // Records whether the gesture alone closed the window. Otherwise the window is closed
            // here so that exec() returns.
            closedByGesture = !modal->isVisible();
            if (modal->isVisible())
                modal->close();
        });
        window->exec();

        QCOMPARE(closedByGesture, closes);
        // closedOnce must fire exactly once, whether the gesture or the fallback close ended the
        // window.
        QCOMPARE(closed.size(), 1);
    }

    // The problem memo is the window's only focus-coloured control: its first
    // entry turns it yellow, and it stays so when the focus moves on.
    void memoStaysYellow()
    {
        addOrder(*db, 5006);
        addProblem(*db, 58, 5006);
        addItem(*db, 22, 5006, 58, 1);
        ScriptedPrompter &messages = scriptedPrompter().reset();

        const auto window = newWindow(5006, 58);
        auto *memo = window->findChild<Memo *>(QStringLiteral("descriptionMemo"));
        auto *grid = window->findChild<DataGrid *>(QStringLiteral("itemGrid"));
        // Read before the window is shown or focused. It must equal the palette's tooltip base.
        const QColor initial = memo->shownColor();
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // The grid takes focus first, so moving focus to the memo is a real entry.
        grid->setFocus();
        memo->setFocus();
        const QColor entered = memo->shownColor();
        // Focus leaves again, and the memo must stay yellow rather than return to its first
        // colour.
        grid->setFocus();
        const QColor after = memo->shownColor();

        QCOMPARE(initial, QApplication::palette().color(QPalette::ToolTipBase));
        QCOMPARE(entered, QColor(255, 255, 0));
        QCOMPARE(after, QColor(255, 255, 0));
        QVERIFY(messages.messages().isEmpty());
    }

    // A screen reader finds the item list as a table named for what it lists,
    // the problem's description as a read-only text, and every header value
    // labelled by its caption.
    void readableOverAccessibility()
    {
        addOrder(*db, 5007);
        addProblem(*db, 59, 5007);
        addItem(*db, 23, 5007, 59, 1);
        addItem(*db, 24, 5007, 59, 20, QStringLiteral("0"));
        ScriptedPrompter &messages = scriptedPrompter().reset();

        const auto window = newWindow(5007, 59);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QAccessibleInterface *root = QAccessible::queryAccessibleInterface(window.get());
        // The item grid is looked up by its accessible name and table role, so its name must match
        // exactly.
        QAccessibleInterface *grid
            = find(root, QAccessible::Table, QStringLiteral("PRODUTOS INFORMADOS PARA O CONSERTO"));
        QVERIFY(grid && grid->tableInterface());
        QAccessibleTableInterface *items = grid->tableInterface();
        QStringList titles;
        for (int column = 0; column < items->columnCount(); ++column)
            titles << items->columnDescription(column);
        QStringList descriptions;
        // Column 2 holds the description, and the list is sorted so the check does not depend on
        // row order.
        for (int row = 0; row < items->rowCount(); ++row)
            descriptions << items->cellAt(row, 2)->text(QAccessible::Name);
        descriptions.sort();
        QAccessibleInterface *memo = find(root, QAccessible::EditableText, QStringLiteral("DESCRIÇÃO DO PROBLEMA"));
        QVERIFY(memo && memo->textInterface());
        QAccessibleInterface *plate = find(root, QAccessible::StaticText, QStringLiteral("ABC-1234"));
        QVERIFY(plate);

        QCOMPARE(titles,
            (QStringList { QStringLiteral("CÓDIGO"), QStringLiteral("REFERENCIA"), QStringLiteral("DESCRIÇÃO"),
                QStringLiteral("QTDE") }));
        QCOMPARE(descriptions,
            (QStringList { QStringLiteral("MÃO DE OBRA - TROCA DE ÓLEO"), QStringLiteral("ÓLEO MOTOR 5W30 1L") }));
        // Only row 0 is selected when the window opens.
        QCOMPARE(items->selectedRows(), QList<int> { 0 });
        QVERIFY(memo->state().readOnly && memo->state().multiLine);
        QCOMPARE(memo->textInterface()->text(0, memo->textInterface()->characterCount()),
            QStringLiteral("Barulho na suspensão dianteira."));
        // The plate value, found by its text, must be labelled by its PLACA caption through the
        // Label relation.
        QCOMPARE(labelOf(plate), QStringLiteral("PLACA"));
        QVERIFY(messages.messages().isEmpty());
    }

    // The request window opens modally over the job window, on the same job;
    // Esc closes it and the job window stays open.
    void requestButton()
    {
        addOrder(*db, 5008);
        addProblem(*db, 60, 5008);
        addItem(*db, 25, 5008, 60, 1);
        ScriptedPrompter &messages = scriptedPrompter().reset();

        const auto window = newWindow(5008, 60);
        QPointer<QWidget> request;
        bool jobOpenAfter = false;
        // The outer callback runs inside the job window's exec(). It registers the request
        // window's callback before clicking the request button, because that click blocks in the
        // request window's own modal loop.
        whenModal([&](QWidget *job) {
            whenModal(
                [&](QWidget *modal) {
                    request = modal;
                    QTest::keyClick(modal, Qt::Key_Escape);
                    if (modal->isVisible())
                        modal->close();
                },
                5000, job);
            QTest::mouseClick(button(*window, "requestButton"), Qt::LeftButton);
            // Read after the request window has gone, to show that Esc there did not also close
            // the job window.
            jobOpenAfter = job->isVisible();
            job->close();
        });
        window->exec();

        QVERIFY(jobOpenAfter);
        // A QPointer is null when no request window was caught and also once a caught one is
        // destroyed. Here it must be null.
        QVERIFY(request.isNull());
        QVERIFY(messages.messages().isEmpty());
    }

    // An error as the window opens is shown and the window still opens, with
    // the steps after the failing one skipped: every button stays enabled.
    void creationErrorStillOpens()
    {
        addOrder(*db, 5009);
        addProblem(*db, 61, 5009);
        addItem(*db, 26, 5009, 61, 1);
        // Both dates are set, so a window that reached its action step would show every button
        // off. All buttons on shows that the steps after the failure were skipped.
        db->exec(QStringLiteral("update problemaitens set dtinicio=curdate(), dtfim=curdate()"));
        // The rename makes the load fail during construction. The table is renamed back as soon as
        // the window exists.
        db->exec(QStringLiteral("alter table cadfunc rename to cadfunc_fora"));
        ScriptedPrompter &messages = scriptedPrompter().reset();

        const auto window = newWindow(5009, 61);
        db->exec(QStringLiteral("alter table cadfunc_fora rename to cadfunc"));

        // Exactly one error prompt, naming cadfunc, is shown while the window is built.
        QCOMPARE(messages.messages().size(), 1);
        QCOMPARE(messages.messages().first().kind, Prompter::Kind::Error);
        QVERIFY(messages.texts().first().contains(QLatin1String("cadfunc")));
        QCOMPARE(buttons(*window), (QList<bool> { true, true, true }));
        // codbox 1 shows that the bay stamp was written before the failing step.
        QCOMPARE(db->scalar(QStringLiteral("select codbox from pedidoitens where coditem=26")).toInt(), 1);
    }
};

MECAVANT_TEST_MAIN(JobWindowTest)
#include "tst_JobWindow.moc"
