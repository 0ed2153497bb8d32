/*
 * Qt Test cases for the secondary windows' frame, driven through a sample window that stacks one
 * control of each kind in a fixed vertical order. Each case builds its own window and activates it
 * when focus or keys matter. It then acts through focus changes or key clicks and checks colours,
 * focus, clicks or destruction; most cases also check that the scripted prompter recorded no
 * message. The mail password is set in the environment once, in initTestCase, before any window
 * reads it. The last case lets the modal opener close and free the window, then flushes deferred
 * deletes before checking.
 */
#include "base/SecondaryWindow.h"
#include "platform/ui/GlowButton.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/Memo.h"
#include "platform/ui/ModalOpener.h"
#include "platform/ui/NumericEdit.h"
#include "platform/ui/WindowKeys.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestMain.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHelpEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QToolTip>
#include <memory>

// A subclass with its own meta-object, so the colouring is checked on a kind derived from
// QLineEdit and not only on the exact class.
class DerivedEdit : public QLineEdit
{
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;
};

// A secondary window with one control of each kind the focus colouring tells
// apart, in this tab order. Without hooked kinds it holds only the masked and
// numeric fields.
class SampleWindow : public SecondaryWindow
{
    Q_OBJECT

public:
    // Every control is created and placed before prepare(login), the last step of construction.
    SampleWindow(const QString &login, bool hookedKinds)
        : SecondaryWindow(nullptr)
    {
        if (hookedKinds) {
            edtPlain = place(new QLineEdit(bodyPanel()), QStringLiteral("edtPlain"));
            edtDerived = place(new DerivedEdit(bodyPanel()), QStringLiteral("edtDerived"));
        }
        // With hookedKinds false only these two fields exist, and every other control pointer
        // stays null.
        edtMask = place(new MaskEdit(QStringLiteral("edtMask"), bodyPanel()), QStringLiteral("edtMask"));
        edtNumeric = place(new NumericEdit(QStringLiteral("edtNumeric"), bodyPanel()), QStringLiteral("edtNumeric"));
        if (hookedKinds) {
            memo = place(new Memo(QStringLiteral("memo"), bodyPanel()), QStringLiteral("memo"));
            cmbTipo = place(new QComboBox(bodyPanel()), QStringLiteral("cmbTipo"));
            // Editable, so the combo box has a line edit whose colour the test can compare.
            cmbTipo->setEditable(true);
            edtLast = place(new QLineEdit(bodyPanel()), QStringLiteral("edtLast"));
        }
        // The exit button closes the dialog; the Esc case removes this connection so that it can
        // count clicks without closing.
        connect(exitButton(), &GlowButton::clicked, this, &QDialog::close);
        prepare(login);
    }

    QLineEdit *edtPlain = nullptr;
    DerivedEdit *edtDerived = nullptr;
    MaskEdit *edtMask = nullptr;
    NumericEdit *edtNumeric = nullptr;
    Memo *memo = nullptr;
    QComboBox *cmbTipo = nullptr;
    QLineEdit *edtLast = nullptr;

private:
    // Names the control and stacks it 30 pixels below the previous one, 200 by 25: the third
    // control placed goes at y = 5 + 30 * 2 = 65.
    template <class Control> Control *place(Control *control, const QString &name)
    {
        control->setObjectName(name);
        control->setGeometry(5, 5 + 30 * next_++, 200, 25);
        return control;
    }

    // Count of controls placed so far, used only to stack them.
    int next_ = 0;
};

namespace
{

// A memo reports the colour it shows through shownColor; any other control is read from its
// palette's Base role.
QColor base(QWidget *control)
{
    if (auto *memo = qobject_cast<Memo *>(control))
        return memo->shownColor();
    return control->palette().color(QPalette::Base);
}

// The colour of the hooked control with the focus, and that of the other hooked controls.
const QColor yellow(255, 255, 0);
const QColor white(255, 255, 255);

} // namespace

// The secondary windows' frame: its panels and exit button, the creation
// steps (mail and hint settings, focus colouring), Esc and Enter, the order
// header, and how its opener frees it.
class SecondaryWindowTest : public QObject
{
    Q_OBJECT

    // Shows a window as the only active one; the caller deletes it.
    static bool activate(QWidget *window)
    {
        // Showing the window may not make it active, so it is also set active and then waited for;
        // false means the wait timed out.
        window->show();
        QApplication::setActiveWindow(window);
        return QTest::qWaitForWindowActive(window);
    }

private Q_SLOTS:
    // Set before any window is built, so the mail settings find the password in the environment.
    void initTestCase() { qputenv("MECAVANT_MAIL_PASSWORD", "senha-da-conta"); }

    void frame()
    {
        ScriptedPrompter &messages = scriptedPrompter().reset();
        const std::unique_ptr<SampleWindow> window(new SampleWindow(QStringLiteral("MECANICO"), true));
        // Forces the layout to place the panels now, since this window is never shown.
        window->layout()->activate();

        // A header 41 high across the 613-wide window, and the body below it with the rest of the
        // 407 height, 366.
        QCOMPARE(window->headerPanel()->geometry(), QRect(0, 0, 613, 41));
        QCOMPARE(window->bodyPanel()->geometry(), QRect(0, 41, 613, 407 - 41));
        QCOMPARE(window->headerPanel()->frameShadow(), QFrame::Sunken);
        const Qt::WindowFlags flags = window->windowFlags();
        // The title bar stays, with no close button, system menu or help button.
        QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QCOMPARE(window->font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(window->font().pointSize(), 8);
        // Each picture set gives exactly one size: 32 pixels for the large set, 16 for the small.
        QCOMPARE(
            ButtonPictures(32, false).picture(ButtonPicture::Exit).availableSizes(), QList<QSize> { QSize(32, 32) });
        QCOMPARE(
            ButtonPictures(16, true).picture(ButtonPicture::Insert).availableSizes(), QList<QSize> { QSize(16, 16) });

        // The exit button, which each window places at its own right edge.
        GlowButton *exit = window->exitButton();
        QCOMPARE(exit->text(), QStringLiteral("Sair [ESC]"));
        QCOMPARE(exit->toolTip(), QStringLiteral("SAIR [ESC]"));
        QCOMPARE(exit->parentWidget(), window->headerPanel());
        QCOMPARE(exit->geometry(), QRect(0, 3, 109, 35));

        // Application-wide hints: yellow, shown after 100 ms, kept for 7 s.
        QCOMPARE(QToolTip::palette().color(QPalette::Active, QPalette::ToolTipBase), yellow);
        QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 100);
        // The hint's duration is read only after a tooltip request at a point inside the button
        // has been delivered to it.
        QHelpEvent ask(QEvent::ToolTip, QPoint(2, 2), exit->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(exit, &ask);
        QCOMPARE(exit->toolTipDuration(), 7000);
        // Building the window showed no message.
        QVERIFY(messages.messages().isEmpty());
    }

    void mailSettings_data()
    {
        // Each row pairs the login given to the window with the sender's name expected from it.
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("fromName");
        // The company's name would follow; the terminal never reads it.
        QTest::newRow("a mechanic") << "MECANICO"
                                    << "MECANICO - ";
        // An empty login still keeps the separator, so the name is " - ".
        QTest::newRow("before anybody logged in") << ""
                                                  << " - ";
    }

    // Prepared at every creation, never sent.
    void mailSettings()
    {
        QFETCH(QString, login);
        QFETCH(QString, fromName);
        // Without hooked kinds: only the mail settings matter here.
        const std::unique_ptr<SampleWindow> window(new SampleWindow(login, false));
        const MailSettings &mail = window->mailSettings();
        QCOMPARE(mail.fromName, fromName);
        QCOMPARE(mail.from, QStringLiteral("oficina@mecavant.com.br"));
        // The account's user name is the sender address itself.
        QCOMPARE(mail.userName, mail.from);
        QCOMPARE(mail.host, QStringLiteral("smtp.mecavant.com.br"));
        // Read from the environment variable set in initTestCase.
        QCOMPARE(mail.password, QStringLiteral("senha-da-conta"));
        // Port 587 with STARTTLS and without implicit TLS.
        QCOMPARE(mail.port, QStringLiteral("587"));
        QVERIFY(mail.startTls);
        QVERIFY(!mail.implicitTls);
        QCOMPARE(mail.priority, MailPriority::High);
        QVERIFY(mail.readReceipt);
        QVERIFY(!mail.html);
        QCOMPARE(mail.replyTo.size(), 1);
        QCOMPARE(mail.replyTo.first().address, QStringLiteral("suporte@mecavant.com.br"));
        QVERIFY(mail.replyTo.first().name.isEmpty());
        // Nothing to send yet: no recipient, attachment, subject or body.
        QVERIFY(mail.recipients.isEmpty() && mail.attachments.isEmpty());
        QVERIFY(mail.subject.isEmpty() && mail.body.isEmpty());
        QCOMPARE(mail.attempts, 3);
        QCOMPARE(mail.charset, QStringLiteral("UTF_8"));
    }

    // Plain edit fields (and kinds derived from them) and memos turn yellow
    // on entry and the others of those kinds white; masked and numeric
    // fields and a list's text part keep their colours.
    void focusColouring()
    {
        ScriptedPrompter &messages = scriptedPrompter().reset();
        // Kept as a raw pointer and deleted by hand, since activate leaves the deletion to its
        // caller.
        auto *window = new SampleWindow(QStringLiteral("MECANICO"), true);
        // The unhooked controls' colours before any focus, to show at the end that they never
        // changed.
        const QColor maskBefore = base(window->edtMask);
        const QColor numericBefore = base(window->edtNumeric);
        const QColor comboBefore = base(window->cmbTipo->lineEdit());
        QVERIFY(activate(window));

        // Focus on the derived edit: it alone turns yellow, and each other hooked control is
        // white.
        window->edtDerived->setFocus();
        QCOMPARE(base(window->edtDerived), yellow);
        QCOMPARE(base(window->edtPlain), white);
        QCOMPARE(base(window->memo), white);
        QCOMPARE(base(window->edtLast), white);

        // Moving the focus between hooked controls swaps their colours.
        window->memo->setFocus();
        QCOMPARE(base(window->memo), yellow);
        QCOMPARE(base(window->edtDerived), white);

        // Leaving for a control that is not hooked changes nothing.
        window->edtMask->setFocus();
        window->edtNumeric->setFocus();
        window->cmbTipo->setFocus();
        QCOMPARE(base(window->memo), yellow);

        // Focus comes back to the memo, and it is still yellow.
        window->memo->setFocus();
        QCOMPARE(base(window->memo), yellow);

        // The unhooked controls' colours never moved.
        QCOMPARE(base(window->edtMask), maskBefore);
        QCOMPARE(base(window->edtNumeric), numericBefore);
        QCOMPARE(base(window->cmbTipo->lineEdit()), comboBefore);
        delete window;

        // A window with only masked and numeric fields: moving the focus between them leaves both
        // as they were.
        auto *plainWindow = new SampleWindow(QStringLiteral("MECANICO"), false);
        QVERIFY(activate(plainWindow));
        const QColor maskStart = base(plainWindow->edtMask);
        plainWindow->edtNumeric->setFocus();
        plainWindow->edtMask->setFocus();
        QCOMPARE(base(plainWindow->edtMask), maskStart);
        // Compared with the first window's numeric field as it was before any focus.
        QCOMPARE(base(plainWindow->edtNumeric), numericBefore);
        delete plainWindow;
        QVERIFY(messages.messages().isEmpty());
    }

    void escapeClicksTheExitButton_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::newRow("enabled: clicked, the key taken") << true;
        QTest::newRow("disabled: the key goes on to the field") << false;
    }

    // Esc, wherever the focus is, clicks the exit button while it is enabled;
    // the dialog itself never turns Esc into a close.
    void escapeClicksTheExitButton()
    {
        QFETCH(bool, enabled);
        const std::unique_ptr<SampleWindow> window(new SampleWindow(QStringLiteral("MECANICO"), true));
        // Removes the close connection, so the window stays open and only the counter sees the
        // click.
        disconnect(window->exitButton(), nullptr, window.get(), nullptr);
        QVERIFY(activate(window.get()));
        window->exitButton()->setEnabled(enabled);
        int clicks = 0;
        connect(window->exitButton(), &GlowButton::clicked, this, [&clicks] { ++clicks; });
        bool fieldSawEscape = false;
        // Records whether Esc reached the field's own key handling.
        onKeyDown(window->edtDerived, [&fieldSawEscape](QKeyEvent *key) {
            fieldSawEscape = fieldSawEscape || key->key() == Qt::Key_Escape;
            return false;
        });

        window->edtDerived->setFocus();
        QTest::keyClick(window->edtDerived, Qt::Key_Escape);

        // Enabled: one click, and the field never sees Esc; disabled: no click, and Esc reaches
        // the field.
        QCOMPARE(clicks, enabled ? 1 : 0);
        QCOMPARE(fieldSawEscape, !enabled);
        // The window stays open in both rows, so Esc closes nothing by itself.
        QVERIFY(window->isVisible());
    }

    // Enter moves on after the field's own key handling, and from the last
    // control of the tab order to the first.
    void enterMovesToTheNextControl()
    {
        auto *window = new SampleWindow(QStringLiteral("MECANICO"), true);
        QVERIFY(activate(window));
        QWidget *focusSeenByField = nullptr;
        // Records where the focus was while the field handled Enter; the check below shows it was
        // still on the field, so the move comes after.
        onKeyDown(window->edtPlain, [&focusSeenByField](QKeyEvent *key) {
            if (isEnterKey(key))
                focusSeenByField = QApplication::focusWidget();
            return false;
        });

        window->edtPlain->setFocus();
        QTest::keyClick(window->edtPlain, Qt::Key_Return);
        QCOMPARE(focusSeenByField, window->edtPlain);
        QCOMPARE(QApplication::focusWidget(), window->edtDerived);

        // From the last control of the tab order, the keypad's Enter wraps to the first, edtPlain.
        window->edtLast->setFocus();
        QTest::keyClick(window->edtLast, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(QApplication::focusWidget(), window->edtPlain);
        delete window;
    }

    // Each value beside its caption, which names it; a caption without a
    // field stands alone.
    void orderHeader()
    {
        // Parent of the header's labels, which are searched afterwards.
        QWidget parent;
        OrderHeader order;
        order.plate = QStringLiteral("ABC1D23");
        order.year = QStringLiteral("2015");
        // Each entry holds a caption and its position, then optionally the member to show, the
        // value label's name and its geometry; the KM entry has a caption only.
        SecondaryWindow::orderHeader(order,
            {
                { QStringLiteral("PLACA"), { 38, 6 }, &OrderHeader::plate, QStringLiteral("plate"), { 77, 6, 65, 0 } },
                { QStringLiteral("ANO"), { 340, 6 }, &OrderHeader::year, QStringLiteral("year"), { 366, 6, 65, 0 } },
                { QStringLiteral("KM"), { 450, 6 } },
            },
            &parent);

        // Finds the caption's label by its text and returns its buddy as a label, or null when no
        // label has that text or its buddy is not a label.
        const auto valueBeside = [&parent](const QString &caption) -> QLabel * {
            for (QLabel *label : parent.findChildren<QLabel *>()) {
                if (label->text() == caption)
                    return qobject_cast<QLabel *>(label->buddy());
            }
            return nullptr;
        };
        QLabel *plate = valueBeside(QStringLiteral("PLACA"));
        QVERIFY(plate);
        QCOMPARE(plate->objectName(), QStringLiteral("plate"));
        QCOMPARE(plate->text(), QStringLiteral("ABC1D23"));
        QCOMPARE(plate->geometry().topLeft(), QPoint(77, 6));
        QLabel *year = valueBeside(QStringLiteral("ANO"));
        QVERIFY(year);
        QCOMPARE(year->text(), QStringLiteral("2015"));
        // KM has no value label beside it.
        QVERIFY(!valueBeside(QStringLiteral("KM")));
    }

    // Closed by its own exit, the window is freed once, by its opener, without
    // a message.
    void openerFreesTheWindow()
    {
        ScriptedPrompter &messages = scriptedPrompter().reset();
        auto *window = new SampleWindow(QStringLiteral("MECANICO"), false);
        int destroyed = 0;
        // Counts destructions, to prove the window is freed exactly once.
        connect(window, &QObject::destroyed, this, [&destroyed] { ++destroyed; });
        QPointer<SampleWindow> watched(window);

        // Presses Esc once the window is shown modal.
        whenModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
        openModal(window);
        // Runs deferred deletes now, so a deleteLater by the opener takes effect before the
        // checks.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QVERIFY(watched.isNull());
        QCOMPARE(destroyed, 1);
        QVERIFY(messages.messages().isEmpty());
    }
};

// Expands to the test program's main for this class; the moc include below supplies the
// meta-objects of this file's Q_OBJECT classes.
MECAVANT_TEST_MAIN(SecondaryWindowTest)
#include "tst_SecondaryWindow.moc"
