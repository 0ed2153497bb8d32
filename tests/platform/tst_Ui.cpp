#include "ModalDriver.h"
#include "ScriptedMessages.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "data/Connection.h"
#include "data/DataSource.h"
#include "data/DatabaseError.h"
#include "data/Query.h"
#include "ui/DBGrid.h"
#include "ui/FocusChain.h"
#include "ui/KeyPreview.h"
#include "ui/ModalOpener.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

// The window-toolkit stand-ins: the application's error dialog and end
// request, the modal opener, key preview, the focus chain, the data grid.
class UiTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void errorEscapingAHandlerReachesTheDefaultDialog()
    {
        ScriptedMessages messages;
        QPushButton button(QStringLiteral("Gravar"));
        int clicks = 0;
        connect(&button, &QPushButton::clicked, this, [&] {
            ++clicks;
            throw DatabaseError(QStringLiteral("Table 'x' doesn't exist"));
        });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 2); // the event loop goes on after an error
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
        TestDatabase db(QStringLiteral("ui"));
        db.exec(QStringLiteral("create table cores (id int, nome varchar(10))"));
        db.exec(QStringLiteral("insert into cores values (1,'AZUL'),(2,'VERDE'),(3,'PRETO')"));
        ConnectionSettings settings = ConnectionSettings::fromEnvironment();
        settings.host = QStringLiteral("127.0.0.1");
        Connection connection(settings);
        Query query(connection, QStringLiteral("qry"));
        DataSource source(query, QStringLiteral("dsc"));
        DBGrid grid(source, { { QStringLiteral("nome"), QStringLiteral("NOME"), 80 } }, QStringLiteral("DBGrid1"));
        grid.setDrawColumnCell([](CellStyle &style, int, const GridColumn &) {
            if (style.selected)
                style.font.setBold(true);
        });
        grid.show();
        query.add(QStringLiteral("select * from cores order by id"));
        query.open();
        QCOMPARE(grid.currentIndex().row(), 0);
        QVERIFY(grid.cellStyle(0, 0).font.bold());
        QVERIFY(!grid.cellStyle(1, 0).font.bold());

        query.next();
        QCOMPARE(grid.currentIndex().row(), 1);

        QSignalSpy changes(&source, &DataSource::dataChange);
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(query.recNo(), 3);
        QCOMPARE(query.fieldByName(QStringLiteral("nome")), QStringLiteral("PRETO"));
        QCOMPARE(changes.count(), 1);
        QVERIFY(grid.cellStyle(2, 0).font.bold());
        QCOMPARE(grid.columnWidth(0), 80);
    }
};

MECAVANT_TEST_MAIN(UiTest)
#include "tst_Ui.moc"
