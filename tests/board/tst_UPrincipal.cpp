/*
 * Tests of the service board window (TfrmPincipal), each run against a test database named "board"
 * that init reseeds with orders 100 and 200 and their problems. Before every test a fresh board is
 * built, a user code is set and Edit1Change is called, so the order list and the problem list are
 * filled. cleanup destroys that board and clears the application's terminated flag, so one test's
 * exit cannot leak into the next. Tests that send keys, clicks or focus first call showBoard. Some
 * handlers, such as DBCtrlGrid2DblClick, Timer2Timer and Timer3Timer, are called directly without
 * showing the window.
 */
#include "ModalDriver.h"
#include "ScriptedMessages.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "board/UPrincipal.h"
#include "data/FieldText.h"
#include "job/UMenu.h"
#include "login/LoginState.h"
#include "ui/AnalogClock.h"
#include "ui/DBGrid.h"
#include "ui/GlowButton.h"
#include "ui/Memo.h"
#include "ui/PanelGrid.h"

#include <QAccessible>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <memory>

// The service board window: its grids, the problem list that follows the
// current order, opening a job, keys and exit, the clock and the blinking
// bay names.
class BoardTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    // Rebuilt in every init and destroyed in cleanup; doubleClickWithoutProblemsWarns replaces it
    // with one built while nobody is logged in.
    std::unique_ptr<TfrmPincipal> board;

    // Reads the text of each problem panel in panel order, stopping at panelCount rather than
    // rowCount. For order 100 it yields the two open descriptions; the finished third problem is
    // never listed.
    QStringList panelTexts() const
    {
        QStringList texts;
        for (int row = 0; row < board->DBCtrlGrid2->panelCount(); ++row)
            texts << board->DBCtrlGrid2->memo(row)->toPlainText();
        return texts;
    }

    // Waits until the window is active, because key clicks and focus checks depend on an active
    // window receiving the events.
    void showBoard()
    {
        board->show();
        QVERIFY(QTest::qWaitForWindowActive(board.get()));
    }

private Q_SLOTS:
    // One database serves the whole run; init wipes and re-inserts the rows, so tests do not
    // depend on each other's writes.
    void initTestCase() { db = std::make_unique<TestDatabase>(QStringLiteral("board")); }

    // Two listed orders: 100 (first by Sequencia) with two open problems and
    // a finished one, 200 with one open problem.
    void init()
    {
        // The delete statements come first so every test sees exactly these rows. Problem 3 has
        // both dates set, so the board's list leaves it out because it filters on dtfim is null.
        db->execScript(QStringLiteral(R"sql(
delete from pedido; delete from problemaitens; delete from cadcliente;
insert into cadcliente (codcli, cliente) values (1, 'MARIA'), (2, 'JOAO');
insert into pedido (numped, codcli, status, tipoos, tipopedido, placa, Sequencia) values
  (100, 1, 'A', 'S', 'N', 'ABC-1234', 1), (200, 2, 'A', 'S', 'N', 'XYZ-9876', 2);
insert into problemaitens (codproblema, numped, descricao, dtinicio, dtfim) values
  (1, 100, 'Freio chiando', null, null), (2, 100, 'Troca de óleo', null, null),
  (3, 100, 'Pneu furado', curdate(), curdate()), (4, 200, 'Farol queimado', null, null);
)sql"));
        // The board is built from a blank login state. The user code is set only afterwards and
        // Edit1Change is called by hand, which is what fills the lists.
        // doubleClickWithoutProblemsWarns relies on a board built with no user showing nothing.
        loginState = LoginState {};
        // Cleared before the board exists so that the escape and close tests start from a false
        // terminated flag.
        Application::resetTerminated();
        board = std::make_unique<TfrmPincipal>();
        loginState.CODUSUARIO = QStringLiteral("1");
        board->Edit1Change();
    }

    void cleanup()
    {
        // The board is destroyed before the flag is reset, in case its destruction sets the flag
        // again.
        board.reset();
        Application::resetTerminated();
    }

    void orderGridAsDesigned()
    {
        const QList<GridColumn> &columns = board->DBGrid1->queryModel().columns();
        const QStringList titles { "DATA", "\"OS\"", "PLACA", "MARCA", "MODELO", "ANO", "COR", "STATUS", "ENTREGA",
            "CÓDIGO", "CLIENTE", "Fechamento", "Reabertura", "Colocado em Retirada por:" };
        // A width of 0 skips the width check. That applies to ANO at index 5 and to the last
        // column at index 13, so only their titles are compared.
        const QList<int> widths { 78, 78, 84, 111, 132, 0, 93, 48, 82, 55, 286, 336, 341, 0 };
        QCOMPARE(columns.size(), titles.size());
        for (int i = 0; i < columns.size(); ++i) {
            QCOMPARE(columns.at(i).title, titles.at(i));
            if (widths.at(i) > 0)
                QCOMPARE(board->DBGrid1->columnWidth(i), widths.at(i));
        }
        // Index 7 is the STATUS column.
        QCOMPARE(columns.at(7).alignment, Qt::Alignment(Qt::AlignCenter));

        // The plate column is pale green; the current order's row is bold.
        QCOMPARE(board->DBGrid1->cellStyle(1, 2).background, QColor(232, 255, 232));
        QVERIFY(board->DBGrid1->cellStyle(0, 2).font.bold());
        QVERIFY(!board->DBGrid1->cellStyle(1, 2).font.bold());
        // Moving the query's current row to 1 moves the bold font to row 1 and removes it from row
        // 0. The bold style follows the current record, whatever the column.
        board->qryOS.moveTo(1);
        QVERIFY(board->DBGrid1->cellStyle(1, 4).font.bold());
        QVERIFY(!board->DBGrid1->cellStyle(0, 4).font.bold());
    }

    // The problem query is rebuilt from the current order, so moving through the order grid swaps
    // the panels' contents.
    void problemListFollowsTheCurrentOrder()
    {
        showBoard();
        QStringList first = panelTexts();
        // Sorted because the test does not fix the order in which the two problems are shown.
        first.sort();
        QCOMPARE(first, (QStringList { "Freio chiando", "Troca de óleo" }));
        // The generated SQL is compared character for character, line breaks included. Any change
        // to its spacing fails this check.
        QCOMPARE(board->qryDefeito.text(),
            QStringLiteral("select * from problemaitens \n where numped=100\n and problemaitens.dtfim is null"));

        board->DBGrid1->setFocus();
        // Key_Down moves qryOS to order 200, whose only open problem is "Farol queimado".
        QTest::keyClick(board->DBGrid1, Qt::Key_Down);
        QCOMPARE(board->qryOS.currentRow(), 1);
        QCOMPARE(panelTexts(), QStringList { "Farol queimado" });

        // Back on order 100 the list holds its two open problems again.
        QTest::keyClick(board->DBGrid1, Qt::Key_Up);
        QCOMPARE(panelTexts().size(), 2);
    }

    void problemPanels()
    {
        showBoard();
        PanelGrid *grid = board->DBCtrlGrid2;
        // rowCount is the number of panels laid out, 5, not the number of problems, which is read
        // with panelCount.
        QCOMPARE(grid->rowCount(), 5);
        Memo *second = grid->memo(1);
        QCOMPARE(second->objectName(), QStringLiteral("RzDBMemo1"));
        QCOMPARE(second->font().pixelSize(), 12);

        // Clicking a memo focuses it and makes its problem the current record of qryDefeito, here
        // row 1. The focused memo is drawn yellow while the others keep the palette's ToolTipBase
        // colour.
        QTest::mouseClick(second, Qt::LeftButton);
        QVERIFY(second->hasFocus());
        // Read-only: typing changes nothing.
        const QString description = second->toPlainText();
        QTest::keyClicks(second, QStringLiteral("xy"));
        QTest::keyClick(second, Qt::Key_Backspace);
        QCOMPARE(second->toPlainText(), description);
        QCOMPARE(board->qryDefeito.currentRow(), 1);
        QCOMPARE(second->shownColor(), QColor(Qt::yellow));
        QCOMPARE(grid->memo(0)->shownColor(), board->palette().color(QPalette::ToolTipBase));

        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(second);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Value), second->toPlainText());
        // The accessible name is Panel3's caption followed by the 1-based panel number, so memo(1)
        // reads "... 2".
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("DESCRIÇÃO DOS PROBLEMAS 2"));
    }

    void doubleClickWithoutProblemsWarns()
    {
        // Created before the board so it captures the warning raised by the directly called
        // handler.
        ScriptedMessages messages;
        loginState.CODUSUARIO.clear();
        board = std::make_unique<TfrmPincipal>(); // nobody logged in: nothing listed
        board->DBCtrlGrid2DblClick();
        QCOMPARE(messages.texts(), QStringList { QStringLiteral("Não registros de defeitos") });
        QCOMPARE(messages.messages().first().caption, QStringLiteral("Atenção"));
        QCOMPARE(messages.messages().first().kind, Messages::Kind::Warning);
        // frmMenu, the job window's global pointer, stays null: no job window was opened.
        QVERIFY(!frmMenu);
    }

    void doubleClickOnAProblemFinishedMeanwhile()
    {
        showBoard();
        ScriptedMessages messages;
        // The problems of order 100 are finished behind the board's back, while panel 0 still
        // shows one of them.
        db->exec(QStringLiteral("update problemaitens set dtfim = curdate() where numped = 100"));
        QTest::mouseDClick(board->DBCtrlGrid2->memo(0), Qt::LeftButton);
        QCOMPARE(messages.texts(), QStringList { QStringLiteral("Este serviço já está sendo executado") });
        QCOMPARE(messages.messages().first().kind, Messages::Kind::Warning);
        // The list was refreshed: order 100 has gone.
        QCOMPARE(board->Label17->text(), QStringLiteral("QUANTIDADE 01"));
        QCOMPARE(board->qryOS.fieldByName(QStringLiteral("numped")), QStringLiteral("200"));
        QVERIFY(board->tmBuscaServicos.isActive());
    }

    void doubleClickOpensTheJob()
    {
        showBoard();
        ScriptedMessages messages;
        // Both flags start at the value that fails the later check, so a callback that never runs
        // cannot pass.
        bool storedWhileOpen = false;
        bool timerWhileOpen = true;
        QString problemWhileOpen;
        // The code of the second listed problem is read before the click, to compare with the
        // current record seen while the job window is open.
        const QString secondProblem
            = fieldText(board->qryDefeito.value(1, board->qryDefeito.fieldIndex(QStringLiteral("codproblema"))));
        // whenModal's callback runs while the job window is modal. It records whether frmMenu
        // holds that window and whether the refresh timer is stopped, then closes the window with
        // Escape so the double click can return.
        whenModal([&](QWidget *modal) {
            storedWhileOpen = frmMenu == modal;
            timerWhileOpen = board->tmBuscaServicos.isActive();
            problemWhileOpen = board->qryDefeito.fieldByName(QStringLiteral("codproblema"));
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        QTest::mouseDClick(board->DBCtrlGrid2->memo(1), Qt::LeftButton);
        QVERIFY(messages.texts().isEmpty());
        QVERIFY(storedWhileOpen);
        QVERIFY(!timerWhileOpen);
        QCOMPARE(problemWhileOpen, secondProblem);
        // The job window's exit read the order list afresh and switched the timer on.
        QVERIFY(!frmMenu);
        QVERIFY(board->tmBuscaServicos.isActive());
        QCOMPARE(board->qryOS.recordCount(), 2);
        QCOMPARE(board->qryOS.currentRow(), 0);
    }

    // Stops the timer so the key press has to be the thing that starts it again.
    void anyKeyRestartsTheRefreshTimer()
    {
        showBoard();
        board->tmBuscaServicos.stop();
        QTest::keyClick(board->DBGrid1, Qt::Key_A);
        QVERIFY(board->tmBuscaServicos.isActive());
        // A remaining time above 29000 ms means the timer was restarted with an interval of at
        // least 29 s, not merely left running.
        QCOMPARE(board->tmBuscaServicos.remainingTime() > 29000, true);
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
        ScriptedMessages messages;
        // Scripts the reply to the yes/no question Escape raises.
        messages.answer(yes);
        QTest::keyClick(board->DBGrid1, Qt::Key_Escape);
        QCOMPARE(messages.texts(), QStringList { QStringLiteral("Deseja fechar o aplicativo?") });
        QCOMPARE(messages.messages().first().kind, Messages::Kind::Question);
        QCOMPARE(messages.messages().first().caption, QStringLiteral("Atenção"));
        // Only "Sim" sets the terminated flag and hides the board. "Não" leaves both as they were.
        QCOMPARE(Application::terminated(), yes);
        QCOMPARE(board->isVisible(), !yes);
    }

    void titleBarCloseEndsWithoutAQuestion()
    {
        showBoard();
        ScriptedMessages messages;
        // A close from the title bar ends the program directly, without asking the question.
        board->close();
        QVERIFY(messages.texts().isEmpty());
        QVERIFY(Application::terminated());
    }

    void refreshButtonRefreshes()
    {
        // Finishing order 200's only problem leaves order 100 as the single listed order.
        db->exec(QStringLiteral("update problemaitens set dtfim = curdate() where numped = 200"));
        board->btnAtualizar->click();
        QCOMPARE(board->Label17->text(), QStringLiteral("QUANTIDADE 01"));
    }

    void clockShrinksOnHoverAndDrags()
    {
        showBoard();
        AnalogClock *clock = board->cxClock1;
        // The clock is laid out at x 275 in the header at 100 by 100. Hovering shrinks it to 95 by
        // 95 while keeping the same top-left corner, and leaving restores it.
        QCOMPARE(clock->geometry(), QRect(275, 0, 100, 100));
        QEnterEvent enter(QPointF(50, 50), QPointF(50, 50), clock->mapToGlobal(QPointF(50, 50)));
        QCoreApplication::sendEvent(clock, &enter);
        QCOMPARE(clock->geometry(), QRect(275, 0, 95, 95));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(clock, &leave);
        QCOMPARE(clock->geometry(), QRect(275, 0, 100, 100));

        QTest::mousePress(clock, Qt::LeftButton, {}, QPoint(50, 50));
        QVERIFY(clock->dragging());
        // Dragging 40 px left and 2 px down from the press point moves the clock from (275, 0) to
        // (235, 2).
        QTest::mouseMove(clock, QPoint(50 - 40, 50 + 2));
        QCOMPARE(clock->pos(), QPoint(235, 2));
        // Never past the edges of the header.
        QTest::mouseMove(clock, QPoint(50 - 400, 50 + 400));
        QCOMPARE(clock->pos(), QPoint(0, board->Panel1->height() - clock->height()));
        // The release point is mapped from Panel1's coordinates because the clock has moved since
        // the press.
        QTest::mouseRelease(clock, Qt::LeftButton, {}, clock->mapFromParent(QPoint(50, 53)));
        QVERIFY(!clock->dragging());
    }

    void clockTellsItsTime()
    {
        // Called directly. A 2-second tolerance allows for the time that passes between the tick
        // and the comparison.
        board->Timer2Timer();
        QVERIFY(qAbs(board->cxClock1->time().secsTo(QDateTime::currentDateTime())) <= 2);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(board->cxClock1);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Clock);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Relógio"));
        QCOMPARE(accessible->text(QAccessible::Value), board->cxClock1->timeText());
        QCOMPARE(board->Timer2.interval(), 1000);
        QVERIFY(board->Timer2.isActive());
    }

    void bayAndSpecialtyBlinkTogether()
    {
        QCOMPARE(board->Timer3.interval(), 500);
        // Each 500 ms tick toggles both names together, so two ticks return them to visible, a
        // one-second blink. Label1 and Label2 never blink.
        board->Timer3Timer();
        QVERIFY(board->lblBox->isHidden());
        QVERIFY(board->lblEspecialidade->isHidden());
        board->Timer3Timer();
        QVERIFY(!board->lblBox->isHidden());
        QVERIFY(!board->lblEspecialidade->isHidden());
        QVERIFY(!board->Label1->isHidden());
        QVERIFY(!board->Label2->isHidden());
    }

    // The bold captions take their size when the board is first shown and
    // end before the names they label.
    void boldCaptionsFitBeforeTheirNames()
    {
        showBoard();
        // Sizes are checked after showBoard because the captions take their size when first shown.
        for (QLabel *caption : { board->Label1, board->Label2 }) {
            QVERIFY(caption->font().bold());
            QCOMPARE(caption->size(), caption->sizeHint());
            QVERIFY(caption->geometry().right() < board->lblBox->x());
        }
        QCOMPARE(board->Label14->size(), board->Label14->sizeHint());
    }

    void controlsCarryTheirNamesAndCaptions()
    {
        const QStringList names { "Panel1", "Panel2", "Panel3", "Panel4", "Label1", "Label2", "Label14", "Label16",
            "Label17", "lblBox", "lblEspecialidade", "Edit1", "RzClockStatus1", "cxClock1", "btnAtualizar", "btnLogoff",
            "btnSair", "DBGrid1", "DBCtrlGrid2" };
        // findChild searches the whole tree, so these names need only exist somewhere below the
        // board.
        for (const QString &name : names)
            QVERIFY2(board->findChild<QWidget *>(name), qPrintable(name));
        for (GlowButton *button : { board->btnAtualizar, board->btnLogoff, board->btnSair }) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
            QVERIFY(accessible);
            QCOMPARE(accessible->text(QAccessible::Name), button->text());
        }
        QCOMPARE(board->btnSair->text(), QStringLiteral("SAIR[ESC]"));
        QCOMPARE(board->Panel3->text(), QStringLiteral("DESCRIÇÃO DOS PROBLEMAS"));
        // Edit1 and Label14 exist but stay hidden.
        QVERIFY(board->Edit1->isHidden());
        QVERIFY(board->Label14->isHidden());
        QCOMPARE(board->windowTitle(), QStringLiteral("Mecavant"));
    }

    // No showBoard here: exposure suffices, since no input is sent.
    void buttonsKeepToTheRightEdge()
    {
        board->resize(1400, 700);
        board->show();
        QVERIFY(QTest::qWaitForWindowExposed(board.get()));
        // 921 is the width the positions were laid out for. The buttons keep to the right edge, so
        // at 1400 px both shift by 479: btnSair to x 1290 and btnAtualizar to x 1089.
        QCOMPARE(board->btnSair->geometry(), QRect(811 + 1400 - 921, 3, 106, 96));
        QCOMPARE(board->btnAtualizar->geometry(), QRect(610 + 1400 - 921, 3, 100, 96));
        QCOMPARE(board->Panel1->height(), 103);
        QCOMPARE(board->Panel4->height(), 222);
    }
};

MECAVANT_TEST_MAIN(BoardTest)
#include "tst_UPrincipal.moc"
