#include "platform/data/Connection.h"
#include "platform/data/DatabaseError.h"
#include "platform/data/ResultModel.h"
#include "platform/data/Statement.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DrawnPicture.h"
#include "platform/ui/FocusChain.h"
#include "platform/ui/Handler.h"
#include "platform/ui/HintPauseStyle.h"
#include "platform/ui/Memo.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/ModalOpener.h"
#include "platform/ui/PanelGrid.h"
#include "platform/ui/WindowKeys.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QClipboard>
#include <QDialog>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace
{

ConnectionSettings loopbackSettings()
{
    ConnectionSettings settings = ConnectionSettings::fromEnvironment();
    settings.host = QStringLiteral("127.0.0.1");
    return settings;
}

// A statement on a test database of its own, with the tables the given
// statements make, and the model over its result with the given columns.
struct GridResult {
    GridResult(std::initializer_list<const char *> setUp, const QString &text, QList<GridColumn> columns)
        : statement(connection, QStringLiteral("qry"), text)
        , model(statement, std::move(columns))
    {
        for (const char *each : setUp)
            db.exec(QString::fromUtf8(each));
    }

    // Tables of the test's own: the program as an administrator.
    TestDatabase db { QStringLiteral("ui"), TestDatabase::Account::Administrator };
    Connection connection { loopbackSettings() };
    Statement statement;
    ResultModel model;
};

} // namespace

// The windows' shared pieces: the application's error dialog and end
// request, the modal opener, the window's keys, the focus chain, the data grid.
class UiTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A handler connected through the guard shows its error in the default
    // dialog at its own boundary: nothing is thrown through Qt's event
    // delivery, and the event loop goes on.
    void errorInAGuardedHandlerReachesTheDefaultDialog()
    {
        struct Window : QObject {
            int clicks = 0;
            void gravarClick()
            {
                ++clicks;
                throw DatabaseError(QStringLiteral("Table 'x' doesn't exist"));
            }
        } window;
        ScriptedPrompter &messages = scriptedPrompter().reset();
        QPushButton button(QStringLiteral("Gravar"));
        connect(&button, &QPushButton::clicked, &window, handler(&window, &Window::gravarClick));
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(window.clicks, 2);
        QCOMPARE(messages.messages().size(), 2);
        const Prompter::Message &shown = messages.messages().first();
        QCOMPARE(shown.kind, Prompter::Kind::Error);
        QCOMPARE(shown.caption, QStringLiteral("Mecavant"));
        QCOMPARE(shown.text, QStringLiteral("Table 'x' doesn't exist"));
    }

    void errorInsideAModalLoopLeavesTheWindowOpen()
    {
        ScriptedPrompter &messages = scriptedPrompter().reset();
        QDialog dialog;
        QTimer failing;
        failing.setSingleShot(true);
        connect(&failing, &QTimer::timeout, this, [] { throw DatabaseError(QStringLiteral("Lost connection")); });
        whenModal([&](QWidget *) {
            failing.start(0);
            QTimer::singleShot(50, &dialog, &QDialog::accept);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(messages.texts(), QStringList { QStringLiteral("Lost connection") });
    }

    void endRequestClosesModalWindowsAndSkipsTheEventLoop()
    {
        QDialog outer;
        QDialog inner(&outer);
        QTimer::singleShot(0, &outer, [&] {
            whenModal([](QWidget *) { Application::terminate(); }, 5000, &outer);
            inner.exec();
        });
        QCOMPARE(outer.exec(), int(QDialog::Rejected));
        QVERIFY(!inner.isVisible());
        QVERIFY(Application::terminated());
        QCOMPARE(static_cast<Application *>(qApp)->run(), 0); // returns at once
        Application::resetTerminated();
    }

    // The program's prompter: a question's box answers with the button the
    // person presses, in the program's language; a notice is one box per
    // name, changed in place and taken away by an empty text.
    void messageBoxesAskAndShowNotices()
    {
        MessageBoxes boxes;
        for (const bool yes : { true, false }) {
            QStringList buttons;
            whenModal([&](QWidget *modal) {
                auto *box = qobject_cast<QMessageBox *>(modal);
                QVERIFY(box);
                QCOMPARE(box->text(), QStringLiteral("Deseja INICIAR\no serviço?"));
                for (QAbstractButton *button : box->buttons())
                    buttons << button->text();
                box->findChild<QPushButton *>(yes ? QStringLiteral("Yes") : QStringLiteral("No"))->click();
            });
            QCOMPARE(boxes.question(QStringLiteral("Deseja INICIAR\ro serviço?")), yes);
            buttons.sort();
            QCOMPARE(buttons, (QStringList { QStringLiteral("Não"), QStringLiteral("Sim") }));
        }

        const auto shown = [] {
            QList<QMessageBox *> found;
            for (QWidget *window : QApplication::topLevelWidgets())
                if (window->objectName() == QLatin1String("outage") && window->isVisible())
                    found << qobject_cast<QMessageBox *>(window);
            return found;
        };
        boxes.notice({ QStringLiteral("outage"), Prompter::Kind::Warning, QStringLiteral("fora do ar"), true });
        boxes.notice({ QStringLiteral("outage"), Prompter::Kind::Warning, QStringLiteral("ainda fora"), true });
        QCOMPARE(shown().size(), 1);
        QCOMPARE(shown().first()->text(), QStringLiteral("ainda fora"));
        QCOMPARE(shown().first()->icon(), QMessageBox::Warning);
        boxes.notice({ QStringLiteral("outage"), Prompter::Kind::Warning, QString(), true });
        QTRY_VERIFY(shown().isEmpty());
    }

    // The window is shown modally after the step before showing, and freed
    // when its modal run ends, also when that step fails.
    void openerShowsAndFreesTheWindow()
    {
        QPointer<QDialog> window = new QDialog;
        bool shownBeforeTheStep = true;
        whenModal([](QWidget *modal) { static_cast<QDialog *>(modal)->accept(); });
        QCOMPARE(openModal(window.data(), [&] { shownBeforeTheStep = window->isVisible(); }), int(QDialog::Accepted));
        QVERIFY(!shownBeforeTheStep);
        QVERIFY(window.isNull());

        QPointer<QDialog> failing = new QDialog;
        QVERIFY_THROWS_EXCEPTION(
            DatabaseError, openModal(failing.data(), [] { throw DatabaseError(QStringLiteral("falhou")); }));
        QVERIFY(failing.isNull());
    }

    void windowKeysRunAroundTheControlsOwnHandling()
    {
        QWidget window;
        auto *edit = new QLineEdit(&window);
        QStringList order;
        new WindowKeys(
            &window,
            [&](QKeyEvent *event) {
                order << QStringLiteral("window down ") + event->text();
                return event->key() == Qt::Key_X; // the window keeps X for itself
            },
            [&](QKeyEvent *event) { order << QStringLiteral("window press ") + event->text() + " " + edit->text(); });
        onKeyDown(edit, [&](QKeyEvent *event) {
            order << QStringLiteral("control down ") + event->text();
            return false;
        });
        window.show();
        QTest::keyClick(edit, Qt::Key_A, Qt::NoModifier);
        QTest::keyClick(edit, Qt::Key_X, Qt::NoModifier);
        QCOMPARE(order, (QStringList { "window down a", "control down a", "window press a a", "window down x" }));
        QCOMPARE(edit->text(), QStringLiteral("a"));
    }

    void focusMovesToTheNextControlAndWraps()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *first = new QLineEdit(&window);
        auto *disabled = new QLineEdit(&window);
        auto *last = new QLineEdit(&window);
        for (QWidget *w :
            { static_cast<QWidget *>(first), static_cast<QWidget *>(disabled), static_cast<QWidget *>(last) })
            layout->addWidget(w);
        disabled->setEnabled(false);
        window.show();
        QApplication::setActiveWindow(&window);
        first->setFocus();
        focusNextControl(&window);
        QCOMPARE(window.focusWidget(), last);
        focusNextControl(&window);
        QCOMPARE(window.focusWidget(), first);
    }

    // The grid's current row is its own: a new result puts it on the first
    // row, in the designed column widths; the keyboard and the program move
    // it; the row header marks it and the draw handler sees it selected.
    void gridCurrentRow()
    {
        GridResult result({ "create table cores (id int, nome varchar(10))",
                              "insert into cores values (1,'AZUL'),(2,'VERDE'),(3,'PRETO')" },
            QStringLiteral("select * from cores where id <= ? order by id"),
            { { QStringLiteral("nome"), QStringLiteral("NOME"), 80 } });
        QAbstractItemModelTester tester(&result.model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        DataGrid grid(result.model, QStringLiteral("Cores"));
        grid.setCellStyler([](CellStyle &style, int, const GridColumn &) {
            if (style.selected)
                style.font.setBold(true);
        });
        grid.show();
        QSignalSpy moves(&grid, &DataGrid::currentRowChanged);
        QCOMPARE(grid.currentRow(), -1);
        const auto marked = [&grid] {
            QList<int> rows;
            for (int row = 0; row < grid.resultModel().rowCount(); ++row) {
                if (!grid.resultModel().headerData(row, Qt::Vertical).toString().isEmpty())
                    rows << row;
            }
            return rows;
        };

        result.statement.bind(0, 3);
        result.statement.open();
        QCOMPARE(grid.currentRow(), 0);
        QCOMPARE(moves.takeLast(), QVariantList { 0 });
        QCOMPARE(marked(), QList<int> { 0 });
        QVERIFY(grid.cellStyle(0, 0).font.bold());
        QVERIFY(!grid.cellStyle(1, 0).font.bold());

        grid.setCurrentRow(1);
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(grid.currentRow(), 2);
        QCOMPARE(moves.takeLast(), QVariantList { 2 });
        QCOMPARE(result.model.fieldText(grid.currentRow(), QStringLiteral("nome")), QStringLiteral("PRETO"));
        QVERIFY(grid.cellStyle(2, 0).font.bold());
        QCOMPARE(marked(), QList<int> { 2 });
        QCOMPARE(grid.columnWidth(0), 80);

        // A new result starts at its first row again, in the designed
        // columns, without passing through no row on the way.
        grid.setColumnWidth(0, 95);
        moves.clear();
        result.statement.open();
        QCOMPARE(grid.currentRow(), 0);
        QCOMPARE(moves, QList<QVariantList> { QVariantList { 0 } });
        QCOMPARE(marked(), QList<int> { 0 });
        QCOMPARE(grid.columnWidth(0), 80);

        // No row: nothing current, marked or drawn selected.
        grid.setCurrentRow(-1);
        QCOMPARE(grid.currentRow(), -1);
        QCOMPARE(moves.takeLast(), QVariantList { -1 });
        QCOMPARE(marked(), QList<int> {});
        QVERIFY(!grid.cellStyle(0, 0).font.bold());
        grid.setCurrentRow(1);
        QCOMPARE(grid.currentRow(), 1);

        result.statement.bind(0, 0);
        result.statement.open();
        QCOMPARE(grid.currentRow(), -1);
        QCOMPARE(moves.takeLast(), QVariantList { -1 });
    }

    // Long results scroll to keep the current row in sight; a title's right
    // edge drags to resize its column; Tab stays in the grid and stops at its
    // last cell; a click picks the row under the pointer.
    void gridScrollsResizesAndTakesClicks()
    {
        GridResult result({ "create table linhas (id int, nome varchar(10))",
                              "insert into linhas select seq, concat('L', seq) from seq_1_to_200" },
            QStringLiteral("select * from linhas order by id"),
            { { QStringLiteral("id"), QStringLiteral("ID"), 60 },
                { QStringLiteral("nome"), QStringLiteral("NOME"), 80 } });
        QWidget window;
        auto *before = new QLineEdit(&window);
        auto *grid = new DataGrid(result.model, QStringLiteral("Linhas"), &window);
        auto *after = new QLineEdit(&window);
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w :
            { static_cast<QWidget *>(before), static_cast<QWidget *>(grid), static_cast<QWidget *>(after) })
            layout->addWidget(w);
        window.resize(300, 260);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        result.statement.open();

        // Where a cell is drawn, in the viewport; empty when out of sight.
        const auto cellRect = [grid](int row, int column) {
            return grid->visualRect(grid->model()->index(row, column)).intersected(grid->viewport()->rect());
        };
        QVERIFY(!cellRect(0, 0).isEmpty());
        QVERIFY(cellRect(150, 0).isEmpty());
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(grid->currentRow(), 199);
        QTest::keyClick(grid, Qt::Key_Tab); // the last cell: Tab goes no further
        QCOMPARE(grid->currentRow(), 199);
        QVERIFY(!cellRect(199, 0).isEmpty());
        QVERIFY(cellRect(0, 0).isEmpty());
        QTest::keyClick(grid, Qt::Key_PageUp);
        QVERIFY(grid->currentRow() < 199);
        QVERIFY(!cellRect(grid->currentRow(), 1).isEmpty());

        const QRect picked = cellRect(grid->currentRow() + 2, 1);
        QVERIFY(!picked.isEmpty());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, picked.center());
        QCOMPARE(cellRect(grid->currentRow(), 1), picked);

        // A touchpad's small steps, each a fifth of a wheel's notch, add up.
        const int top = grid->rowAt(0);
        for (int step = 0; step < 5; ++step) {
            QWheelEvent swipe(QPointF(picked.center()), grid->viewport()->mapToGlobal(QPointF(picked.center())),
                QPoint(0, 12), QPoint(0, 24), Qt::NoButton, Qt::NoModifier, Qt::ScrollUpdate, false);
            QApplication::sendEvent(grid->viewport(), &swipe);
        }
        QVERIFY(grid->rowAt(0) < top);

        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Tab);
        QTest::keyClick(grid, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), grid);

        QHeaderView *titles = grid->horizontalHeader();
        const QPoint edge(titles->sectionViewportPosition(0) + titles->sectionSize(0) - 1, titles->height() / 2);
        QTest::mousePress(titles->viewport(), Qt::LeftButton, {}, edge);
        QTest::mouseMove(titles->viewport(), edge + QPoint(25, 0));
        QTest::mouseRelease(titles->viewport(), Qt::LeftButton, {}, edge + QPoint(25, 0));
        QCOMPARE(grid->columnWidth(0), 85);
        QCOMPARE(grid->columnWidth(1), 80);

        // Screen readers hear the grid's name and find its current row.
        QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(grid);
        QVERIFY(heard);
        QCOMPARE(heard->role(), QAccessible::Table);
        QCOMPARE(heard->text(QAccessible::Name), QStringLiteral("Linhas"));
        QAccessibleTableInterface *table = heard->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->selectedRows(), QList<int> { grid->currentRow() });
        QCOMPARE(table->cellAt(grid->currentRow(), 1)->text(QAccessible::Name),
            QStringLiteral("L%1").arg(grid->currentRow() + 1));
    }

    // A long text wraps and scrolls; the mouse and Shift with the arrows
    // select, Ctrl+A selects all, Ctrl+C and the context menu copy; typing
    // changes nothing; focus and double clicks are told to the window.
    void memoWrapsScrollsSelectsAndCopies()
    {
        Memo memo(QStringLiteral("RzDBMemo1"));
        memo.resize(160, 60);
        memo.setFocusColor(Qt::yellow);
        QStringList words;
        for (int i = 0; i < 60; ++i)
            words << QStringLiteral("palavra%1").arg(i);
        memo.setPlainText(QStringLiteral("Freio chiando\r\n") + words.join(QLatin1Char(' ')));
        QSignalSpy entered(&memo, &Memo::focused);
        QSignalSpy doubleClicks(&memo, &Memo::activated);
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        memo.setFocus();
        QVERIFY(entered.count() > 0);
        QCOMPARE(memo.shownColor(), QColor(Qt::yellow));
        QCOMPARE(memo.palette().color(QPalette::Base), QColor(Qt::yellow));

        QScrollBar *bar = memo.verticalScrollBar();
        QVERIFY(bar->isVisible());
        QVERIFY(!memo.horizontalScrollBar()->isVisible());
        const QImage top = memo.grab().toImage();
        QTest::keyClick(&memo, Qt::Key_PageDown);
        QVERIFY(bar->value() > 0);
        QVERIFY(memo.grab().toImage() != top);
        QTest::keyClick(&memo, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(bar->value(), 0);

        // "Freio" is the first word of the first line.
        QTextCursor freio = memo.textCursor();
        freio.setPosition(0);
        const QPoint start = memo.cursorRect(freio).center();
        freio.setPosition(5);
        const QPoint end = memo.cursorRect(freio).center();
        QTest::mousePress(memo.viewport(), Qt::LeftButton, {}, start);
        QTest::mouseMove(memo.viewport(), end);
        QTest::mouseRelease(memo.viewport(), Qt::LeftButton, {}, end);
        QCOMPARE(memo.textCursor().selectedText(), QStringLiteral("Freio"));
        QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Freio"));
        QTest::keyClick(&memo, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(&memo, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(&memo, Qt::Key_Right, Qt::ShiftModifier);
        const std::unique_ptr<QMenu> menu(memo.createStandardContextMenu());
        QAction *copy = menu->findChild<QAction *>(QStringLiteral("edit-copy"));
        QVERIFY(copy && copy->isEnabled());
        copy->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Freio ch"));
        QTest::keyClick(&memo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Freio chiando\n") + words.join(QLatin1Char(' ')));

        const QString text = memo.toPlainText();
        QTest::keyClicks(&memo, QStringLiteral("xy"));
        QTest::keyClick(&memo, Qt::Key_Backspace);
        QCOMPARE(memo.toPlainText(), text);

        QTest::mouseDClick(memo.viewport(), Qt::LeftButton, {}, start);
        QCOMPARE(doubleClicks.count(), 1);

        // A short text needs no scroll bar.
        memo.setPlainText(QStringLiteral("Farol queimado"));
        QTRY_VERIFY(!bar->isVisible());
        QCOMPARE(memo.toPlainText(), QStringLiteral("Farol queimado"));
    }

    // One panel per row, whatever the length of the result before: the
    // panels of a longer result wait hidden, and each shows its own row; a
    // new result puts the current row on its first.
    void panelsFollowTheResult_data()
    {
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("shrinks") << QList<int> { 3, 1 };
        QTest::newRow("grows") << QList<int> { 1, 3 };
        QTest::newRow("empties and comes back") << QList<int> { 2, 0, 2 };
    }
    void panelsFollowTheResult()
    {
        QFETCH(QList<int>, sizes);
        GridResult result({ "create table notas (id int, texto varchar(20))",
                              "insert into notas values (1,'FREIO'),(2,'OLEO'),(3,'PNEU')" },
            QStringLiteral("select * from notas where id <= ? order by id"),
            { { QStringLiteral("texto"), QStringLiteral("TEXTO") } });
        PanelGrid grid(result.model, 0, QStringLiteral("grade"), QStringLiteral("memo"));
        grid.show();
        const QStringList all { QStringLiteral("FREIO"), QStringLiteral("OLEO"), QStringLiteral("PNEU") };
        QPointer<Memo> first;
        for (const int size : sizes) {
            result.statement.bind(0, size);
            result.statement.open();
            QCOMPARE(grid.panelCount(), size);
            QCOMPARE(grid.currentRow(), size > 0 ? 0 : -1);
            QStringList shown;
            for (int row = 0; row < grid.panelCount(); ++row) {
                QVERIFY(grid.memo(row)->parentWidget()->isVisible());
                shown << grid.memo(row)->toPlainText();
            }
            QCOMPARE(shown, all.mid(0, size));
            QVERIFY(!grid.memo(size));
            if (size > 0 && !first)
                first = grid.memo(0);
            if (size > 0)
                QCOMPARE(grid.memo(0), first.data()); // the same panel, its text rewritten
        }
    }

    // Focusing or double-clicking a panel makes its row the current one. A
    // new result, longer or shorter, keeps the focus in the grid when the
    // grid has it, on the panel of the new current row: the panel marked is
    // the one a double-click opens.
    void panelCurrentRowFollowsThePerson()
    {
        GridResult result({ "create table notas (id int, texto varchar(20))",
                              "insert into notas values (1,'FREIO'),(2,'OLEO'),(3,'PNEU')" },
            QStringLiteral("select * from notas where id <= ? order by id"),
            { { QStringLiteral("texto"), QStringLiteral("TEXTO") } });
        QWidget window;
        auto *before = new QLineEdit(&window);
        auto *grid = new PanelGrid(result.model, 0, QStringLiteral("grade"), QStringLiteral("memo"), &window);
        grid->setRowCount(3);
        auto *after = new QLineEdit(&window);
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w :
            { static_cast<QWidget *>(before), static_cast<QWidget *>(grid), static_cast<QWidget *>(after) })
            layout->addWidget(w);
        window.resize(300, 400);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy moves(grid, &PanelGrid::currentRowChanged);
        QSignalSpy doubleClicks(grid, &PanelGrid::activated);
        result.statement.bind(0, 3);
        result.statement.open();
        QCOMPARE(grid->currentRow(), 0);

        grid->memo(2)->setFocus();
        QCOMPARE(grid->currentRow(), 2);
        QCOMPARE(moves.takeLast(), QVariantList { 2 });
        QTest::mouseDClick(grid->memo(1)->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(grid->currentRow(), 1);
        QCOMPARE(doubleClicks.count(), 1);

        result.statement.open();
        QCOMPARE(grid->currentRow(), 0);
        QCOMPARE(moves.takeLast(), QVariantList { 0 });
        QCOMPARE(QApplication::focusWidget(), grid->memo(0));

        grid->memo(2)->setFocus();
        result.statement.bind(0, 1);
        result.statement.open();
        QCOMPARE(grid->panelCount(), 1);
        QCOMPARE(grid->currentRow(), 0);
        QCOMPARE(QApplication::focusWidget(), grid->memo(0));

        // Without the focus in the grid, a new result leaves the focus where it is.
        before->setFocus();
        result.statement.bind(0, 3);
        result.statement.open();
        QCOMPARE(grid->currentRow(), 0);
        QCOMPARE(QApplication::focusWidget(), before);
    }

    // Over a model that changes its rows rather than resetting, the panels
    // follow each change, and the current row stays with its row, or inside
    // the rows when its row goes.
    void panelsFollowAModelThatChangesItsRows()
    {
        QStringListModel model({ QStringLiteral("FREIO"), QStringLiteral("OLEO") });
        PanelGrid grid(model, 0, QStringLiteral("grade"), QStringLiteral("memo"));
        grid.show();
        QApplication::setActiveWindow(&grid);
        QVERIFY(QTest::qWaitForWindowActive(&grid));
        const auto shown = [&grid] {
            QStringList texts;
            for (int row = 0; row < grid.panelCount(); ++row)
                texts << grid.memo(row)->toPlainText();
            return texts;
        };
        QCOMPARE(shown(), (QStringList { "FREIO", "OLEO" }));
        model.setData(model.index(1), QStringLiteral("ÓLEO"));
        QCOMPARE(shown(), (QStringList { "FREIO", QString::fromUtf8("ÓLEO") }));
        model.insertRows(2, 1);
        model.setData(model.index(2), QStringLiteral("PNEU"));
        QCOMPARE(shown(), (QStringList { "FREIO", QString::fromUtf8("ÓLEO"), "PNEU" }));
        grid.memo(2)->setFocus();
        QCOMPARE(grid.currentRow(), 2);
        model.insertRows(0, 1);
        QCOMPARE(grid.currentRow(), 3);
        QCOMPARE(QApplication::focusWidget(), grid.memo(3));
        model.removeRows(1, 3);
        QCOMPARE(shown(), QStringList { "" });
        QCOMPARE(grid.currentRow(), 0);
        QCOMPARE(QApplication::focusWidget(), grid.memo(0));
    }

    // A drawn picture is drawn when first used, once for every icon of its key
    // at each size in device pixels.
    void drawnPicturesAreDrawnOnceWhenUsed()
    {
        int drawings = 0;
        const auto square = [&drawings](QPainter &painter) {
            ++drawings;
            painter.fillRect(QRect(2, 2, 12, 12), Qt::red);
        };
        const QIcon first = drawnPicture(QStringLiteral("test/square"), 16, square);
        const QIcon second = drawnPicture(QStringLiteral("test/square"), 16, square);
        QCOMPARE(drawings, 0);
        QVERIFY(!first.isNull());
        QCOMPARE(first.availableSizes(), QList<QSize> { QSize(16, 16) });
        const QImage drawn = first.pixmap(16, 16).toImage();
        QCOMPARE(drawn.pixelColor(8, 8), QColor(Qt::red));
        QCOMPARE(drawn.pixelColor(0, 0).alpha(), 0);
        QCOMPARE(second.pixmap(16, 16).toImage(), drawn);
        QCOMPARE(drawings, 1);

        // On a screen of 200 % the picture is drawn at twice the pixels, its
        // edges as sharp as at 100 %.
        const QPixmap sharp = first.pixmap(QSize(16, 16), 2.0);
        QCOMPARE(sharp.devicePixelRatio(), 2.0);
        QCOMPARE(sharp.size(), QSize(32, 32));
        const QImage doubled = sharp.toImage();
        QCOMPARE(doubled.pixelColor(4, 4), QColor(Qt::red));
        QCOMPARE(doubled.pixelColor(27, 27), QColor(Qt::red));
        QCOMPARE(doubled.pixelColor(3, 3).alpha(), 0);
        QCOMPARE(doubled.pixelColor(28, 28).alpha(), 0);
        QCOMPARE(drawings, 2);
    }

    // A cell's text is drawn inside its cell, aligned as its column says
    // and cut with an ellipsis rather than spilling into the next one.
    void gridTextsStayInTheirCells_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("width");
        QTest::newRow("left") << "FREIO" << int(Qt::AlignLeft) << 120;
        QTest::newRow("right") << "FREIO" << int(Qt::AlignRight) << 120;
        QTest::newRow("cut") << "PASTILHA DE FREIO DIANTEIRA" << int(Qt::AlignLeft) << 40;
    }
    void gridTextsStayInTheirCells()
    {
        QFETCH(QString, text);
        QFETCH(int, alignment);
        QFETCH(int, width);
        GridResult result({ "create table pecas (id int, nome varchar(40))",
                              qPrintable(QStringLiteral("insert into pecas values (1,'%1'),(2,'')").arg(text)) },
            QStringLiteral("select nome, id from pecas order by id"),
            { { QStringLiteral("nome"), QStringLiteral("NOME"), width, {},
                  Qt::Alignment(alignment) | Qt::AlignVCenter },
                { QStringLiteral("falta"), QStringLiteral("FALTA"), 60 } });
        DataGrid grid(result.model, QStringLiteral("Pecas"));
        grid.resize(300, 120);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        result.statement.open();
        grid.setCurrentRow(1); // the first row is drawn black on white
        const QRect cell = grid.visualRect(grid.model()->index(0, 0));
        const QImage image = grid.viewport()->grab().toImage();
        int leftmost = image.width();
        int rightmost = -1;
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < 100) {
                    leftmost = qMin(leftmost, x);
                    rightmost = qMax(rightmost, x);
                }
            }
        }
        QVERIFY(rightmost >= 0);
        QVERIFY(leftmost >= cell.left() && rightmost < cell.right());
        if (alignment == Qt::AlignRight)
            QVERIFY(rightmost >= cell.right() - 8);
        else
            QVERIFY(leftmost <= cell.left() + 8);
    }

    // The application style answers the pause before a hint from the start,
    // so that setting it never restyles the open windows.
    void hintPauseIsTheApplicationStyles()
    {
        auto *style = dynamic_cast<HintPauseStyle *>(QApplication::style());
        QVERIFY(style);
        style->setPause(250);
        QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 250);
        style->setPause(-1);
    }
};

MECAVANT_TEST_MAIN(UiTest)
#include "tst_Ui.moc"
