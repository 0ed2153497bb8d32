#include "ModalDriver.h"
#include "ScriptedMessages.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "data/Connection.h"
#include "data/DataSource.h"
#include "data/DatabaseError.h"
#include "data/Query.h"
#include "ui/DBGrid.h"
#include "ui/DBLabel.h"
#include "ui/DrawnPicture.h"
#include "ui/FocusChain.h"
#include "ui/Handler.h"
#include "ui/HintPauseStyle.h"
#include "ui/KeyPreview.h"
#include "ui/Memo.h"
#include "ui/ModalOpener.h"
#include "ui/PanelGrid.h"

#include <QAccessible>
#include <QClipboard>
#include <QDialog>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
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

// A query and its data source on a test database of their own, with the
// tables the given statements make.
struct BoundQuery {
    explicit BoundQuery(std::initializer_list<const char *> setUp)
    {
        for (const char *statement : setUp)
            db.exec(QString::fromUtf8(statement));
    }

    TestDatabase db { QStringLiteral("ui") };
    Connection connection { loopbackSettings() };
    Query query { connection, QStringLiteral("qry") };
    DataSource source { query, QStringLiteral("dsc") };
};

} // namespace

// The window-toolkit stand-ins: the application's error dialog and end
// request, the modal opener, key preview, the focus chain, the data grid.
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
        ScriptedMessages messages;
        QPushButton button(QStringLiteral("Gravar"));
        connect(&button, &QPushButton::clicked, &window, handler(&window, &Window::gravarClick));
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(window.clicks, 2);
        QCOMPARE(messages.messages().size(), 2);
        const Messages::Message &shown = messages.messages().first();
        QCOMPARE(shown.kind, Messages::Kind::Error);
        QCOMPARE(shown.caption, QStringLiteral("Mecavant"));
        QCOMPARE(shown.text, QStringLiteral("Table 'x' doesn't exist"));
    }

    void errorInsideAModalLoopLeavesTheWindowOpen()
    {
        ScriptedMessages messages;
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

    void openerClearsTheVariableAndFreesTheWindow()
    {
        QDialog *slot = nullptr;
        QPointer<QDialog> window = new QDialog;
        const QDialog *opened = window.data();
        const QDialog *seenWhileOpen = nullptr;
        whenModal([&](QWidget *modal) {
            seenWhileOpen = slot;
            static_cast<QDialog *>(modal)->accept();
        });
        QCOMPARE(openModal(slot, window.data()), int(QDialog::Accepted));
        QVERIFY(seenWhileOpen == opened);
        QVERIFY(slot == nullptr);
        QVERIFY(window.isNull());

        // Also when the step before showing fails.
        QPointer<QDialog> failing = new QDialog;
        QVERIFY_THROWS_EXCEPTION(
            DatabaseError, openModal(slot, failing.data(), [] { throw DatabaseError(QStringLiteral("falhou")); }));
        QVERIFY(slot == nullptr);
        QVERIFY(failing.isNull());
    }

    void keyPreviewRunsAroundTheControlsOwnHandling()
    {
        QWidget window;
        auto *edit = new QLineEdit(&window);
        QStringList order;
        new KeyPreview(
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

    void gridRowIsTheQueryCursor()
    {
        BoundQuery bound({ "create table cores (id int, nome varchar(10))",
            "insert into cores values (1,'AZUL'),(2,'VERDE'),(3,'PRETO')" });
        Query &query = bound.query;
        DataSource &source = bound.source;
        DBGrid grid(source, { { QStringLiteral("nome"), QStringLiteral("NOME"), 80 } }, QStringLiteral("DBGrid1"));
        grid.setDrawColumnCell([](CellStyle &style, int, const GridColumn &) {
            if (style.selected)
                style.font.setBold(true);
        });
        grid.show();
        query.add(QStringLiteral("select * from cores order by id"));
        query.open();
        QCOMPARE(grid.currentRow(), 0);
        QVERIFY(grid.cellStyle(0, 0).font.bold());
        QVERIFY(!grid.cellStyle(1, 0).font.bold());

        query.next();
        QCOMPARE(grid.currentRow(), 1);

        QSignalSpy changes(&source, &DataSource::dataChange);
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(query.recNo(), 3);
        QCOMPARE(query.fieldByName(QStringLiteral("nome")), QStringLiteral("PRETO"));
        QCOMPARE(changes.count(), 1);
        QVERIFY(grid.cellStyle(2, 0).font.bold());
        QCOMPARE(grid.columnWidth(0), 80);
        QCOMPARE(grid.queryModel().headerData(2, Qt::Vertical).toString(), QStringLiteral("\u25B6"));
        QVERIFY(grid.queryModel().headerData(1, Qt::Vertical).toString().isEmpty());

        // A refreshed result starts at its first row again, in the designed columns.
        grid.setColumnWidth(0, 95);
        query.refresh();
        QCOMPARE(grid.currentRow(), 0);
        QCOMPARE(grid.queryModel().rowCount(), 3);
        QCOMPARE(grid.queryModel().headerData(0, Qt::Vertical).toString(), QStringLiteral("\u25B6"));
        QVERIFY(grid.queryModel().headerData(2, Qt::Vertical).toString().isEmpty());
        QCOMPARE(grid.columnWidth(0), 80);
    }

    // Long results scroll to keep the current row in sight; a title's right
    // edge drags to resize its column; Tab stays in the grid and stops at its
    // last cell; a click picks the row under the pointer.
    void gridScrollsResizesAndTakesClicks()
    {
        BoundQuery bound({ "create table linhas (id int, nome varchar(10))",
            "insert into linhas select seq, concat('L', seq) from seq_1_to_200" });
        Query &query = bound.query;
        DataSource &source = bound.source;
        QWidget window;
        auto *before = new QLineEdit(&window);
        DBGrid *grid = new DBGrid(source,
            { { QStringLiteral("id"), QStringLiteral("ID"), 60 },
                { QStringLiteral("nome"), QStringLiteral("NOME"), 80 } },
            QStringLiteral("DBGrid1"), &window);
        auto *after = new QLineEdit(&window);
        auto *layout = new QVBoxLayout(&window);
        for (QWidget *w :
            { static_cast<QWidget *>(before), static_cast<QWidget *>(grid), static_cast<QWidget *>(after) })
            layout->addWidget(w);
        window.resize(300, 260);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        query.add(QStringLiteral("select * from linhas order by id"));
        query.open();

        // Where a cell is drawn, in the viewport; empty when out of sight.
        const auto cellRect = [grid](int row, int column) {
            return grid->visualRect(grid->model()->index(row, column)).intersected(grid->viewport()->rect());
        };
        QVERIFY(!cellRect(0, 0).isEmpty());
        QVERIFY(cellRect(150, 0).isEmpty());
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(query.recNo(), 200);
        QTest::keyClick(grid, Qt::Key_Tab); // the last cell: Tab goes no further
        QCOMPARE(query.recNo(), 200);
        QVERIFY(!cellRect(199, 0).isEmpty());
        QVERIFY(cellRect(0, 0).isEmpty());
        QTest::keyClick(grid, Qt::Key_PageUp);
        QVERIFY(query.recNo() < 200);
        QVERIFY(!cellRect(query.currentRow(), 1).isEmpty());

        const QRect picked = cellRect(query.currentRow() + 2, 1);
        QVERIFY(!picked.isEmpty());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, picked.center());
        QCOMPARE(cellRect(query.currentRow(), 1), picked);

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
        QCOMPARE(heard->text(QAccessible::Name), QStringLiteral("DBGrid1"));
        QAccessibleTableInterface *table = heard->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->selectedRows(), QList<int> { query.currentRow() });
        QCOMPARE(
            table->cellAt(query.currentRow(), 1)->text(QAccessible::Name), QStringLiteral("L%1").arg(query.recNo()));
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
        QSignalSpy entered(&memo, &Memo::enter);
        QSignalSpy doubleClicks(&memo, &Memo::dblClick);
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

    // A data-bound text follows its field through the cursor's moves and
    // shows nothing while its data set is closed; it shows a value as it is,
    // markup included.
    void dbLabelFollowsItsField()
    {
        BoundQuery bound(
            { "create table cores (id int, nome varchar(10))", "insert into cores values (1,'AZUL'),(2,'<b>X</b>')" });
        Query &query = bound.query;
        QWidget panel;
        auto *value = new DBLabel(bound.source, QStringLiteral("nome"), QStringLiteral("lblCor"), &panel);
        QCOMPARE(panel.findChild<QLabel *>(QStringLiteral("lblCor")), value);
        QVERIFY(value->text().isEmpty());

        query.add(QStringLiteral("select * from cores order by id"));
        query.open();
        QCOMPARE(value->text(), QStringLiteral("AZUL"));
        query.next();
        QCOMPARE(value->text(), QStringLiteral("<b>X</b>"));
        QCOMPARE(value->textFormat(), Qt::PlainText);
        QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(value);
        QVERIFY(heard);
        QCOMPARE(heard->text(QAccessible::Name), QStringLiteral("<b>X</b>"));
        query.close();
        QVERIFY(value->text().isEmpty());
    }

    // One panel per record, whatever the length of the result before: the
    // panels of a longer result wait hidden, and each shows its own record.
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
        BoundQuery bound({ "create table notas (id int, texto varchar(20))",
            "insert into notas values (1,'FREIO'),(2,'OLEO'),(3,'PNEU')" });
        Query &query = bound.query;
        DataSource &source = bound.source;
        PanelGrid grid(source, QStringLiteral("texto"), QStringLiteral("grade"), QStringLiteral("memo"));
        grid.show();
        const QStringList all { QStringLiteral("FREIO"), QStringLiteral("OLEO"), QStringLiteral("PNEU") };
        QPointer<Memo> first;
        for (const int size : sizes) {
            query.close();
            query.clear();
            query.add(QStringLiteral("select * from notas where id <= %1 order by id").arg(size));
            query.open();
            QCOMPARE(grid.panelCount(), size);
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
        BoundQuery bound({ "create table pecas (id int, nome varchar(40))",
            qPrintable(QStringLiteral("insert into pecas values (1,'%1'),(2,'')").arg(text)) });
        DBGrid grid(bound.source,
            { { QStringLiteral("nome"), QStringLiteral("NOME"), width, {},
                  Qt::Alignment(alignment) | Qt::AlignVCenter },
                { QStringLiteral("falta"), QStringLiteral("FALTA"), 60 } },
            QStringLiteral("DBGrid1"));
        grid.resize(300, 120);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        bound.query.add(QStringLiteral("select nome, id from pecas order by id"));
        bound.query.open();
        bound.query.next(); // the first row is drawn black on white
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
