/*
 * Drives a ServiceBoard widget over a database seeded in init() with two listed orders, and checks
 * what its child widgets show and do. Widgets are found by object name through part(), which ends
 * the whole run with qFatal when a name is missing. Each test gets a fresh board on
 * programSession(), with the scripted prompter, a mechanic session and one refresh already run.
 * Application's terminated flag is cleared before and after each test so that an exit does not
 * carry over. Message boxes are answered and recorded by ScriptedPrompter, reset where read, and
 * modal windows are handled in whenModal callbacks.
 */
#include "board/ServiceBoard.h"
#include "job/JobWindow.h"
#include "platform/data/DatabaseSession.h"
#include "platform/ui/AnalogClock.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GlowButton.h"
#include "platform/ui/Memo.h"
#include "platform/ui/PanelGrid.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestContext.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/support/TestSession.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <memory>

// The service board as a person sees and handles it: the order grid and the
// problem panels over the board's model, keys and exit, the job window opened
// on the problem chosen and the refresh once it closes, the clock and the
// blinking bay names, the layout.
class ServiceBoardTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    // Declared before `board`, so on destruction the board goes first and never outlives the
    // session it runs on.
    std::unique_ptr<DatabaseSession> database;
    std::unique_ptr<ServiceBoard> board;

    // findChild searches every descendant; a missing name aborts the run instead of one test, so a
    // renamed widget shows up at once.
    template <class Widget> Widget *part(const char *name) const
    {
        auto *found = board->findChild<Widget *>(QLatin1String(name));
        if (!found)
            qFatal("the board has no %s", name);
        return found;
    }

    DataGrid *orderGrid() const { return part<DataGrid>("orderGrid"); }
    PanelGrid *problemPanels() const { return part<PanelGrid>("problemPanels"); }
    QLabel *label(const char *name) const { return part<QLabel>(name); }

    // One plain text per panel in panel order; tests that do not rely on that order sort the
    // result.
    QStringList panelTexts() const
    {
        QStringList texts;
        for (int row = 0; row < problemPanels()->panelCount(); ++row)
            texts << problemPanels()->memo(row)->toPlainText();
        return texts;
    }

    // Waits for activation so that keys and clicks reach the focused widget.
    void showBoard()
    {
        board->show();
        QVERIFY(QTest::qWaitForWindowActive(board.get()));
    }

private Q_SLOTS:
    void initTestCase() { db = std::make_unique<TestDatabase>(QStringLiteral("serviceboard")); }

    // Two listed orders: 100 (first by Sequencia) with two open problems and
    // a finished one, 200 with one open problem.
    void init()
    {
        // Order 100 has Sequencia 1 and so is row 0. Its third problem is finished, leaving two
        // panels. codproblema is set so that the job's problem id can be checked as 1 or 2.
        db->execScript(QStringLiteral(R"sql(
delete from pedido; delete from problemaitens; delete from cadcliente;
insert into cadcliente (codcli, cliente) values (1, 'MARIA'), (2, 'JOAO');
insert into pedido (numped, codcli, status, tipoos, tipopedido, placa, Sequencia) values
  (100, 1, 'A', 'S', 'N', 'ABC-1234', 1), (200, 2, 'A', 'S', 'N', 'XYZ-9876', 2);
insert into problemaitens (codproblema, numped, descricao, dtinicio, dtfim) values
  (1, 100, 'Freio chiando', null, null), (2, 100, 'Troca de óleo', null, null),
  (3, 100, 'Pneu furado', curdate(), curdate()), (4, 200, 'Farol queimado', null, null);
)sql"));
        Application::resetTerminated();
        database = programSession();
        board = std::make_unique<ServiceBoard>(*database, scriptedPrompter());
        board->model().setSession(mechanic());
        // Every test starts with the list loaded, so the count reads QUANTIDADE 02.
        board->refresh();
    }

    void cleanup()
    {
        board.reset();
        Application::resetTerminated();
    }

    void orderGridAsDesigned()
    {
        DataGrid *grid = orderGrid();
        const QList<GridColumn> &columns = grid->resultModel().columns();
        // The quotes around OS belong to the title.
        const QStringList titles { "DATA", "\"OS\"", "PLACA", "MARCA", "MODELO", "ANO", "COR", "STATUS", "ENTREGA",
            "CÓDIGO", "CLIENTE", "Fechamento", "Reabertura", "Colocado em Retirada por:" };
        // A width of 0 means the column's width is not checked (ANO and the last column).
        const QList<int> widths { 78, 78, 84, 111, 132, 0, 93, 48, 82, 55, 286, 336, 341, 0 };
        QCOMPARE(columns.size(), titles.size());
        for (int i = 0; i < columns.size(); ++i) {
            QCOMPARE(columns.at(i).title, titles.at(i));
            if (widths.at(i) > 0)
                QCOMPARE(grid->columnWidth(i), widths.at(i));
        }
        // Column 7 is STATUS.
        QCOMPARE(columns.at(7).alignment, Qt::Alignment(Qt::AlignCenter));

        // The plate column is pale green; the current order's row is bold.
        QCOMPARE(grid->cellStyle(1, 2).background, QColor(232, 255, 232));
        // Row 0 is current after refresh, so it is bold; setting row 1 current moves the bold with
        // it.
        QVERIFY(grid->cellStyle(0, 2).font.bold());
        QVERIFY(!grid->cellStyle(1, 2).font.bold());
        grid->setCurrentRow(1);
        QVERIFY(grid->cellStyle(1, 4).font.bold());
        QVERIFY(!grid->cellStyle(0, 4).font.bold());
    }

    void problemPanelsFollowTheCurrentOrder()
    {
        showBoard();
        // Sorted because only the set of open problems of order 100 is fixed, not the order of the
        // panels.
        QStringList first = panelTexts();
        first.sort();
        QCOMPARE(first, (QStringList { "Freio chiando", "Troca de óleo" }));

        orderGrid()->setFocus();
        // Down moves to order 200, and the panels switch to its single problem.
        QTest::keyClick(orderGrid(), Qt::Key_Down);
        QCOMPARE(board->model().currentOrder(), 1);
        QCOMPARE(panelTexts(), QStringList { "Farol queimado" });

        QTest::keyClick(orderGrid(), Qt::Key_Up);
        QCOMPARE(panelTexts().size(), 2);
    }

    void problemPanelsAsDesigned()
    {
        showBoard();
        PanelGrid *grid = problemPanels();
        // Five panel rows, though order 100 has only two problems.
        QCOMPARE(grid->rowCount(), 5);
        Memo *second = grid->memo(1);
        QCOMPARE(second->font().pixelSize(), 12);

        // A click gives focus, but typing and Backspace leave the description as it was.
        QTest::mouseClick(second, Qt::LeftButton);
        QVERIFY(second->hasFocus());
        // Read-only: typing changes nothing.
        const QString description = second->toPlainText();
        QTest::keyClicks(second, QStringLiteral("xy"));
        QTest::keyClick(second, Qt::Key_Backspace);
        QCOMPARE(second->toPlainText(), description);
        QCOMPARE(grid->currentRow(), 1);
        // The current panel turns yellow; the others use the board palette's ToolTipBase.
        QCOMPARE(second->shownColor(), QColor(Qt::yellow));
        QCOMPARE(grid->memo(0)->shownColor(), board->palette().color(QPalette::ToolTipBase));

        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(second);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Value), second->toPlainText());
        // The accessible name adds the 1-based panel number, so panel index 1 gives 2.
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("DESCRIÇÃO DOS PROBLEMAS 2"));
    }

    void doubleClickOnAProblemFinishedMeanwhile()
    {
        showBoard();
        ScriptedPrompter &messages = scriptedPrompter().reset();
        // Finishes all of order 100's problems after the panels were filled, so the panel clicked
        // is stale.
        db->exec(QStringLiteral("update problemaitens set dtfim = curdate() where numped = 100"));
        QTest::mouseDClick(problemPanels()->memo(0), Qt::LeftButton);
        // The message comes first and a refresh follows it: order 100 is gone, the count is 01 and
        // the panels show order 200.
        QCOMPARE(messages.texts(), QStringList { QStringLiteral("Este serviço já está sendo executado") });
        // The list was refreshed: order 100 has gone.
        QCOMPARE(label("orderCount")->text(), QStringLiteral("QUANTIDADE 01"));
        QCOMPARE(panelTexts(), QStringList { "Farol queimado" });
        QVERIFY(board->model().refreshTimer().isActive());
    }

    // The job window gets the problem double-clicked and the session; the
    // board's refresh rests while it is open and runs once it has closed.
    void doubleClickOpensTheJob()
    {
        showBoard();
        ScriptedPrompter &messages = scriptedPrompter().reset();
        const QString chosen = panelTexts().at(1);
        bool jobWindow = false;
        // Starts as true so that the check fails if the callback never runs.
        bool timerWhileOpen = true;
        JobRef job;
        // Runs when the modal opens: records what it sees, finishes order 200 as another terminal
        // would, then closes the modal with Escape.
        whenModal([&](QWidget *modal) {
            // qobject_cast gives null for any other modal, and jobWindow then stays false.
            QPointer<JobWindow> window = qobject_cast<JobWindow *>(modal);
            jobWindow = window;
            timerWhileOpen = board->model().refreshTimer().isActive();
            if (window)
                job = window->model().job();
            // Meanwhile another terminal finishes order 200.
            db->exec(QStringLiteral("update problemaitens set dtfim = curdate() where numped = 200"));
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        QTest::mouseDClick(problemPanels()->memo(1), Qt::LeftButton);
        QVERIFY(messages.texts().isEmpty());
        QVERIFY(jobWindow);
        QVERIFY(!timerWhileOpen);
        QCOMPARE(job.order, 100);
        QCOMPARE(job.description, chosen);
        // Panel 1 holds problem 1 or 2 depending on panel order, so the expected id is taken from
        // the text chosen.
        QCOMPARE(job.problem, chosen == QLatin1String("Freio chiando") ? 1 : 2);
        QCOMPARE(job.header.plate, QStringLiteral("ABC-1234"));
        // Closed, freed, and the list read again.
        QVERIFY(!board->findChild<JobWindow *>());
        QVERIFY(board->model().refreshTimer().isActive());
        // The refresh after closing saw order 200 finished, leaving 01.
        QCOMPARE(label("orderCount")->text(), QStringLiteral("QUANTIDADE 01"));
        QCOMPARE(board->model().currentOrder(), 0);
    }

    void timerTickRefreshes()
    {
        db->exec(QStringLiteral("update problemaitens set dtfim = curdate() where numped = 200"));
        // QTRY_COMPARE waits while the event loop runs, so the check passes once the tick's
        // refresh has written the count.
        board->model().tick();
        QTRY_COMPARE(label("orderCount")->text(), QStringLiteral("QUANTIDADE 01"));
    }

    // An unattended board whose refreshes fail says so once, in a message that
    // waits for nobody, and takes it away once a refresh goes through.
    void unattendedFailuresShowOneMessage()
    {
        // With pedido renamed, every refresh fails; the guard renames it back if the test leaves
        // early.
        db->exec(QStringLiteral("rename table pedido to pedido_fora"));
        auto restore = qScopeGuard([this] { db->exec(QStringLiteral("rename table pedido_fora to pedido")); });
        ScriptedPrompter &prompter = scriptedPrompter().reset();
        const QString outage = QStringLiteral("outageMessage");
        board->model().tick();
        QTRY_VERIFY(!prompter.noticeShown(outage).isEmpty());
        // A second failing tick must not show the notice again: the count of appearances stays 1,
        // and the notice names the missing table.
        board->model().tick();
        QTRY_VERIFY(board->model().refreshTimer().isActive());
        QCOMPARE(prompter.noticeAppearances(outage), 1);
        QVERIFY(prompter.noticeShown(outage).contains(QStringLiteral("pedido")));
        // The notice waits for nobody, so no blocking message is recorded.
        QVERIFY(prompter.messages().isEmpty());

        restore.dismiss();
        // Restored by hand with the guard dismissed, so the next tick succeeds while the test
        // still runs and takes the notice away.
        db->exec(QStringLiteral("rename table pedido_fora to pedido"));
        board->model().tick();
        QTRY_VERIFY(prompter.noticeShown(outage).isEmpty());
        QCOMPARE(label("orderCount")->text(), QStringLiteral("QUANTIDADE 02"));
    }

    void refreshButtonRefreshes()
    {
        db->exec(QStringLiteral("update problemaitens set dtfim = curdate() where numped = 200"));
        // The click refreshes at once, so the label is checked without waiting.
        part<GlowButton>("refreshButton")->click();
        QCOMPARE(label("orderCount")->text(), QStringLiteral("QUANTIDADE 01"));
    }

    void anyKeyRestartsTheRefreshTimer()
    {
        showBoard();
        // The timer is off here; any key, here A, must start it again.
        board->model().jobWindowOpening(); // the timer is off
        QTest::keyClick(orderGrid(), Qt::Key_A);
        QVERIFY(board->model().refreshTimer().isActive());
    }

    void escapeAsksBeforeClosing_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Sim ends the program") << true;
        QTest::newRow("Não keeps the board") << false;
    }

    void escapeAsksBeforeClosing()
    {
        QFETCH(bool, yes);
        showBoard();
        ScriptedPrompter &messages = scriptedPrompter().reset();
        // Scripts the reply to the close question that Escape raises.
        messages.answer(yes);
        QTest::keyClick(orderGrid(), Qt::Key_Escape);
        QCOMPARE(messages.texts(), QStringList { QStringLiteral("Deseja fechar o aplicativo?") });
        QCOMPARE(Application::terminated(), yes);
        // The board is hidden only when the program ends.
        QCOMPARE(board->isVisible(), !yes);
    }

    void titleBarCloseEndsWithoutAQuestion()
    {
        showBoard();
        ScriptedPrompter &messages = scriptedPrompter().reset();
        // Closing the window ends the program without asking first.
        board->close();
        QVERIFY(messages.texts().isEmpty());
        QVERIFY(Application::terminated());
    }

    void clockShrinksOnHoverAndDrags()
    {
        showBoard();
        auto *clock = part<AnalogClock>("clock");
        // The clock is 100 pixels square at x 275; entering shrinks it to 95 with its top-left
        // kept, and leaving restores it.
        QCOMPARE(clock->geometry(), QRect(275, 0, 100, 100));
        QEnterEvent enter(QPointF(50, 50), QPointF(50, 50), clock->mapToGlobal(QPointF(50, 50)));
        QCoreApplication::sendEvent(clock, &enter);
        QCOMPARE(clock->geometry(), QRect(275, 0, 95, 95));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(clock, &leave);
        QCOMPARE(clock->geometry(), QRect(275, 0, 100, 100));

        // Pressing at the centre and moving by (-40, +2) drags it to (275 - 40, 0 + 2) = (235, 2).
        QTest::mousePress(clock, Qt::LeftButton, {}, QPoint(50, 50));
        QVERIFY(clock->dragging());
        QTest::mouseMove(clock, QPoint(50 - 40, 50 + 2));
        QCOMPARE(clock->pos(), QPoint(235, 2));
        // Never past the edges of the header.
        QTest::mouseMove(clock, QPoint(50 - 400, 50 + 400));
        QCOMPARE(clock->pos(), QPoint(0, part<QWidget>("header")->height() - clock->height()));
        QTest::mouseRelease(clock, Qt::LeftButton, {}, clock->mapFromParent(QPoint(50, 53)));
        QVERIFY(!clock->dragging());
    }

    void clockTellsItsTime()
    {
        auto *clock = part<AnalogClock>("clock");
        // Waits until the clock holds a valid time, then allows two seconds of drift from now.
        QTRY_VERIFY(clock->time().isValid());
        QVERIFY(qAbs(clock->time().secsTo(QDateTime::currentDateTime())) <= 2);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(clock);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Clock);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Relógio"));
        QCOMPARE(accessible->text(QAccessible::Value), clock->timeText());
    }

    // The names blink together; their captions stay.
    void bayAndSpecialtyBlinkTogether()
    {
        showBoard();
        QLabel *bay = label("bay");
        QLabel *specialty = label("specialty");
        // Waits for the bay name to hide, then finds the specialty hidden at the same moment; both
        // then show together.
        QTRY_VERIFY(bay->isHidden());
        QVERIFY(specialty->isHidden());
        QTRY_VERIFY(!bay->isHidden());
        QVERIFY(!specialty->isHidden());
        QVERIFY(!label("bayCaption")->isHidden());
        QVERIFY(!label("specialtyCaption")->isHidden());
    }

    // The bold captions take their size when the board is first shown and
    // end before the names they label.
    void boldCaptionsFitBeforeTheirNames()
    {
        showBoard();
        for (QLabel *caption : { label("bayCaption"), label("specialtyCaption") }) {
            QVERIFY(caption->font().bold());
            // Each caption keeps its size hint, and its right edge stays left of the bay name's x.
            QCOMPARE(caption->size(), caption->sizeHint());
            QVERIFY(caption->geometry().right() < label("bay")->x());
        }
        QCOMPARE(label("searchCaption")->size(), label("searchCaption")->sizeHint());
    }

    void captionsAsDesigned()
    {
        QCOMPARE(board->windowTitle(), QStringLiteral("Mecavant"));
        QCOMPARE(label("bayCaption")->text(), QStringLiteral("BOX ATUAL:"));
        QCOMPARE(label("specialtyCaption")->text(), QStringLiteral("ESPECIALIDADE:"));
        QCOMPARE(label("problemTitle")->text(), QStringLiteral("DESCRIÇÃO DOS PROBLEMAS"));
        // Placeholders until the login writes them.
        QCOMPARE(label("bay")->text(), QStringLiteral("Label16"));
        QCOMPARE(label("specialty")->text(), QStringLiteral("Label16"));
        QVERIFY(label("searchCaption")->isHidden());
        QVERIFY(part<QLineEdit>("search")->isHidden());
        const QStringList captions { "ATUALIZAR", "LOGOFF", "SAIR[ESC]" };
        const QList<GlowButton *> buttons { part<GlowButton>("refreshButton"), part<GlowButton>("logoffButton"),
            part<GlowButton>("exitButton") };
        for (int i = 0; i < buttons.size(); ++i) {
            QCOMPARE(buttons.at(i)->text(), captions.at(i));
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(buttons.at(i));
            QVERIFY(accessible);
            QCOMPARE(accessible->text(QAccessible::Name), captions.at(i));
        }
    }

    // A refresh that has not run leaves the designed placeholders; the
    // first one writes both status texts.
    void statusTextsFollowTheRefresh()
    {
        // Replaces the board from init() with one that has not refreshed, so its labels still show
        // the placeholders.
        board = std::make_unique<ServiceBoard>(*database, scriptedPrompter());
        QCOMPARE(label("orderCount")->text(), QStringLiteral("Label16"));
        QCOMPARE(label("lastSearch")->text(), QStringLiteral("Label16"));
        board->model().setSession(mechanic());
        board->refresh();
        QCOMPARE(label("orderCount")->text(), QStringLiteral("QUANTIDADE 02"));
        QCOMPARE(label("lastSearch")->text(), board->model().lastSearchText());
        QVERIFY(label("lastSearch")->text().startsWith(QStringLiteral("ÚLTIMA PESQUISA EM ")));
    }

    void buttonsKeepToTheRightEdge()
    {
        board->resize(1400, 700);
        board->show();
        QVERIFY(QTest::qWaitForWindowExposed(board.get()));
        // Widening to 1400 moves both buttons right by the same 1400 - 921 = 479 pixels: exit to x
        // 1290 and refresh to x 1089, with their heights unchanged.
        QCOMPARE(part<GlowButton>("exitButton")->geometry(), QRect(811 + 1400 - 921, 3, 106, 96));
        QCOMPARE(part<GlowButton>("refreshButton")->geometry(), QRect(610 + 1400 - 921, 3, 100, 96));
        QCOMPARE(part<QWidget>("header")->height(), 103);
        QCOMPARE(part<QWidget>("problemPanel")->height(), 222);
    }
};

MECAVANT_TEST_MAIN(ServiceBoardTest)
#include "tst_ServiceBoard.moc"
