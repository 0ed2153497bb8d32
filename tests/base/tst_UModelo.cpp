/*
 * Tests the base window through SampleWindow, a subclass that places controls and queries before
 * running the creation steps. The tests cover the frame and components, the mail and hint
 * settings, the static text helpers, focus colouring, Esc and Enter handling, and the closing
 * rule. The database and context are built once in initTestCase and shared by every test. The mail
 * password variable is set there before any window exists. init resets the login state so a user
 * name set by one test cannot reach the next.
 */
#include "ModalDriver.h"
#include "ScriptedMessages.h"
#include "TestContext.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "base/UModelo.h"
#include "login/LoginState.h"
#include "ui/Application.h"
#include "ui/GlowButton.h"
#include "ui/KeyPreview.h"
#include "ui/MaskEdit.h"
#include "ui/Memo.h"
#include "ui/ModalOpener.h"
#include "ui/NumericEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHelpEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QToolTip>
#include <memory>

// A query kind of a window's own, with a class name of its own.
class OwnQuery : public Query
{
    Q_OBJECT

public:
    using Query::Query;
};

// A class of its own derived from QLineEdit, used to show that kinds derived from a plain edit
// field are coloured like the plain one.
class DerivedEdit : public QLineEdit
{
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;
};

// A secondary window with one control of each kind the focus colouring tells
// apart, in this tab order, and a query of each kind the closing rule tells
// apart. Without hooked kinds it holds only the masked and numeric fields.
class SampleWindow : public TfrmModelo
{
    Q_OBJECT

public:
    // Every control is placed on Panel2 before FormCreate runs, so the creation steps see each
    // one. With hookedKinds false, the pointers for the edit, bound memo and combo fields stay
    // null, and tests using such a window must not touch them.
    SampleWindow(const WindowContext &context, bool hookedKinds)
        : TfrmModelo(context, nullptr)
        , qryLista(context.connection, QStringLiteral("qryLista"), this)
        , qryPropria(context.connection, QStringLiteral("qryPropria"), this)
    {
        if (hookedKinds) {
            edtPlain = place(new QLineEdit(Panel2), QStringLiteral("edtPlain"));
            edtDerived = place(new DerivedEdit(Panel2), QStringLiteral("edtDerived"));
        }
        edtMask = place(new MaskEdit(QStringLiteral("edtMask"), Panel2), QStringLiteral("edtMask"));
        edtNumeric = place(new NumericEdit(QStringLiteral("edtNumeric"), Panel2), QStringLiteral("edtNumeric"));
        memoPlain = place(new Memo(QStringLiteral("memoPlain"), Panel2), QStringLiteral("memoPlain"));
        if (hookedKinds) {
            memoBound = place(
                new DBMemo(context.problemSource, QStringLiteral("descricao"), QStringLiteral("memoBound"), Panel2),
                QStringLiteral("memoBound"));
            cmbTipo = place(new QComboBox(Panel2), QStringLiteral("cmbTipo"));
            cmbTipo->setEditable(true);
            edtLast = place(new QLineEdit(Panel2), QStringLiteral("edtLast"));
        }
        // FormCreate runs last, through Application::runHandled, once every control and both
        // queries exist.
        Application::runHandled([this] { FormCreate(); });
    }

    QLineEdit *edtPlain = nullptr;
    DerivedEdit *edtDerived = nullptr;
    MaskEdit *edtMask = nullptr;
    NumericEdit *edtNumeric = nullptr;
    Memo *memoPlain = nullptr;
    DBMemo *memoBound = nullptr;
    QComboBox *cmbTipo = nullptr;
    QLineEdit *edtLast = nullptr;
    Query qryLista;
    OwnQuery qryPropria;

private:
    // Stacks each control below the previous one, 30 px apart: the n-th placed control (next_ = n)
    // gets top 5 + 30n. For example, the third sits at y = 65 with height 25, leaving a 5 px gap.
    // It returns the same pointer so it can be assigned in one line.
    template <class Control> Control *place(Control *control, const QString &name)
    {
        control->setObjectName(name);
        control->setGeometry(5, 5 + 30 * next_++, 200, 25);
        return control;
    }

    // Count of controls placed so far; it sets the vertical slot of the next one.
    int next_ = 0;
};

namespace
{

// A Memo reports its colour through shownColor rather than its palette, so it is read that way.
// Every other control is read from its palette's Base role.
QColor base(QWidget *control)
{
    if (auto *memo = qobject_cast<Memo *>(control))
        return memo->shownColor();
    return control->palette().color(QPalette::Base);
}

// Compared exactly against the controls' colours, so any other shade of yellow or white fails.
const QColor yellow(255, 255, 0);
const QColor white(255, 255, 255);

} // namespace

// The base window: its frame and components, the creation steps (mail and
// hint settings, focus colouring), Enter, and the closing rule.
class UModeloTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TestContext> fixture;

    // Shows a window as the only active one; the caller deletes it.
    static bool activate(QWidget *window)
    {
        // The focus tests need an active window, since focusWidget only follows setFocus in the
        // active window. The result tells whether activation was reached in time.
        window->show();
        QApplication::setActiveWindow(window);
        return QTest::qWaitForWindowActive(window);
    }

private Q_SLOTS:
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>(QStringLiteral("umodelo"));
        // Set before the first window is built, because creation reads this variable into the mail
        // password that creation() checks.
        qputenv("MECAVANT_MAIL_PASSWORD", "senha-da-conta");
        fixture = std::make_unique<TestContext>();
    }

    // A fresh LoginState per test, so the user name set in creation or mailFromNameWithCompany
    // does not carry over.
    void init() { loginState = LoginState {}; }

    void creation()
    {
        loginState.USUARIO = QStringLiteral("MECANICO");
        ScriptedMessages messages;
        const std::unique_ptr<SampleWindow> window(new SampleWindow(fixture->context(), true));
        // Forces the layout to run now so the panel geometries below are final rather than
        // unsized.
        window->layout()->activate();

        QCOMPARE(window->Panel1->geometry(), QRect(0, 0, 613, 41));
        // Panel2 starts where Panel1 ends (y = 41) and fills the rest of a 407 px tall client
        // area: 407 - 41 = 366.
        QCOMPARE(window->Panel2->geometry(), QRect(0, 41, 613, 407 - 41));
        QCOMPARE(window->Panel1->frameShadow(), QFrame::Sunken);
        const Qt::WindowFlags flags = window->windowFlags();
        QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        QCOMPARE(window->font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(window->font().pointSize(), 8);
        QCOMPARE(&window->qryEu.connection(), &fixture->connection);
        QCOMPARE(&window->qryRotina.connection(), &fixture->connection);
        QCOMPARE(window->Imagens.picture(ImageList::Exit).availableSizes(), QList<QSize> { QSize(32, 32) });
        QCOMPARE(window->ImagensHot.picture(ImageList::Insert).availableSizes(), QList<QSize> { QSize(16, 16) });
        QVERIFY(window->Imagens.picture(5).isNull());

        // The exit button, which each window places at its own right edge.
        QCOMPARE(window->btnSair->objectName(), QStringLiteral("btnSair"));
        QCOMPARE(window->btnSair->text(), QStringLiteral("Sair [ESC]"));
        QCOMPARE(window->btnSair->toolTip(), QStringLiteral("SAIR [ESC]"));
        QCOMPARE(window->btnSair->parentWidget(), window->Panel1);
        QCOMPARE(window->btnSair->geometry(), QRect(0, 3, 109, 35));

        // Mail settings: prepared, never sent; the company set is closed.
        const MailSettings &mail = window->EnviarMail;
        // With the company data set closed, the from-name is the user name plus " - " and nothing
        // after it.
        QCOMPARE(mail.FromName, QStringLiteral("MECANICO - "));
        QCOMPARE(mail.From, QStringLiteral("oficina@mecavant.com.br"));
        QCOMPARE(mail.Username, mail.From);
        QCOMPARE(mail.Host, QStringLiteral("smtp.mecavant.com.br"));
        QCOMPARE(mail.Password, QStringLiteral("senha-da-conta"));
        QCOMPARE(mail.Port, QStringLiteral("587"));
        QVERIFY(mail.SetTLS);
        QVERIFY(!mail.SetSSL);
        QCOMPARE(mail.Priority, MailPriority::High);
        QVERIFY(mail.ReadingConfirmation);
        QVERIFY(!mail.IsHTML);
        QCOMPARE(mail.replyTo.size(), 1);
        QCOMPARE(mail.replyTo.first().address, QStringLiteral("suporte@mecavant.com.br"));
        QVERIFY(mail.replyTo.first().name.isEmpty());
        QVERIFY(mail.recipients.isEmpty() && mail.attachments.isEmpty());
        QVERIFY(mail.subject.isEmpty() && mail.body.isEmpty());
        QCOMPARE(mail.Attempts, 3);
        QCOMPARE(mail.DefaultCharset, QStringLiteral("UTF_8"));

        // Application-wide hints: yellow, shown after 100 ms, kept for 7 s.
        QCOMPARE(QToolTip::palette().color(QPalette::Active, QPalette::ToolTipBase), yellow);
        QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 100);
        GlowButton *hinted = window->btnSair;
        // The duration is read only after a ToolTip event reaches the button, the same event a
        // hover sends.
        QHelpEvent ask(QEvent::ToolTip, QPoint(2, 2), hinted->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(hinted, &ask);
        QCOMPARE(hinted->toolTipDuration(), 7000);
        QVERIFY(messages.messages().isEmpty());

        // SoNumeros keeps only digits: "OS 12-3" becomes "123". RetiraAcentuacao drops accents and
        // turns the apostrophe into a space.
        QCOMPARE(TfrmModelo::SoNumeros(QStringLiteral("OS 12-3")), QStringLiteral("123"));
        QCOMPARE(TfrmModelo::TrocaVirgula(QStringLiteral("1,5")), QStringLiteral("1.5"));
        QCOMPARE(TfrmModelo::RetiraAcentuacao(QStringLiteral("ELÉTRICA D'ÁGUA")), QStringLiteral("ELETRICA D AGUA"));
    }

    // The from-name carries the company's name when its data set is open.
    void mailFromNameWithCompany()
    {
        loginState.USUARIO = QStringLiteral("ELETRICISTA");
        // The company row and data set exist only while the window is built, then are closed and
        // deleted. The from-name must therefore be taken during construction, and later tests see
        // the set closed again.
        db->exec(QStringLiteral("insert into cadempresa (codempresa, fantasia) values (1, 'AUTO CENTER SÃO JORGE')"));
        TestContext::open(fixture->company, QStringLiteral("select * from cadempresa"));
        const std::unique_ptr<SampleWindow> window(new SampleWindow(fixture->context(), false));
        fixture->company.close();
        db->exec(QStringLiteral("delete from cadempresa"));

        QCOMPARE(window->EnviarMail.FromName, QStringLiteral("ELETRICISTA - AUTO CENTER SÃO JORGE"));
    }

    // Plain edit fields (and kinds derived from them) and data-bound memos
    // turn yellow on entry and the others of those kinds white; masked and
    // numeric fields, plain memos and a list's text part keep their colours.
    void focusColouring()
    {
        ScriptedMessages messages;
        auto *window = new SampleWindow(fixture->context(), true);
        // Colours of the unhooked kinds are taken before activation, so the checks at the end
        // prove focus never changed them.
        const QColor maskBefore = base(window->edtMask);
        const QColor numericBefore = base(window->edtNumeric);
        const QColor memoPlainBefore = base(window->memoPlain);
        const QColor comboBefore = base(window->cmbTipo->lineEdit());
        QVERIFY(activate(window));

        // Entering one hooked control turns it yellow and makes every other control of a hooked
        // kind white, including those that were never focused.
        window->edtDerived->setFocus();
        QCOMPARE(base(window->edtDerived), yellow);
        QCOMPARE(base(window->edtPlain), white);
        QCOMPARE(base(window->memoBound), white);
        QCOMPARE(base(window->edtLast), white);

        window->memoBound->setFocus();
        QCOMPARE(base(window->memoBound), yellow);
        QCOMPARE(base(window->edtDerived), white);

        // Leaving for a control that is not hooked changes nothing.
        window->edtMask->setFocus();
        window->edtNumeric->setFocus();
        window->cmbTipo->setFocus();
        QCOMPARE(base(window->memoBound), yellow);

        window->memoBound->setFocus();
        QCOMPARE(base(window->memoBound), yellow);

        QCOMPARE(base(window->edtMask), maskBefore);
        QCOMPARE(base(window->edtNumeric), numericBefore);
        QCOMPARE(base(window->memoPlain), memoPlainBefore);
        QCOMPARE(base(window->cmbTipo->lineEdit()), comboBefore);
        delete window;

        // This window has only the unhooked kinds. Its numeric field and plain memo must still
        // match the colours recorded on the first window.
        auto *plainWindow = new SampleWindow(fixture->context(), false);
        QVERIFY(activate(plainWindow));
        const QColor maskStart = base(plainWindow->edtMask);
        plainWindow->edtNumeric->setFocus();
        plainWindow->memoPlain->setFocus();
        plainWindow->edtMask->setFocus();
        QCOMPARE(base(plainWindow->edtMask), maskStart);
        QCOMPARE(base(plainWindow->edtNumeric), numericBefore);
        QCOMPARE(base(plainWindow->memoPlain), memoPlainBefore);
        delete plainWindow;
        QVERIFY(messages.messages().isEmpty());
    }

    void escapeClicksTheExitButton_data()
    {
        QTest::addColumn<bool>("enabled");
        // Each row's name states the expected outcome: with the button enabled, Esc is consumed by
        // the click; with it disabled, Esc reaches the focused field.
        QTest::newRow("enabled: clicked, the key taken") << true;
        QTest::newRow("disabled: the key goes on to the field") << false;
    }

    // Esc, wherever the focus is, clicks the exit button while it is enabled.
    void escapeClicksTheExitButton()
    {
        QFETCH(bool, enabled);
        const std::unique_ptr<SampleWindow> window(new SampleWindow(fixture->context(), true));
        QVERIFY(activate(window.get()));
        window->btnSair->setEnabled(enabled);
        int clicks = 0;
        connect(window->btnSair, &GlowButton::clicked, this, [&clicks] { ++clicks; });
        bool fieldSawEscape = false;
        // The handler returns false so the key is not consumed. It only records whether Esc
        // reached the field.
        onKeyDown(window->edtDerived, [&fieldSawEscape](QKeyEvent *key) {
            fieldSawEscape = fieldSawEscape || key->key() == Qt::Key_Escape;
            return false;
        });

        window->edtDerived->setFocus();
        QTest::keyClick(window->edtDerived, Qt::Key_Escape);

        QCOMPARE(clicks, enabled ? 1 : 0);
        QCOMPARE(fieldSawEscape, !enabled);
        QVERIFY(window->isVisible());
    }

    // Enter moves on after the field's own key handling, and from the last
    // control of the tab order to the first.
    void enterMovesToTheNextControl()
    {
        auto *window = new SampleWindow(fixture->context(), true);
        QVERIFY(activate(window));
        QWidget *focusSeenByField = nullptr;
        // Records the focus widget at the moment the field handles Enter. Finding edtPlain there
        // proves focus moves on only after the field's own handling.
        onKeyDown(window->edtPlain, [&focusSeenByField](QKeyEvent *key) {
            if (isEnterKey(key))
                focusSeenByField = QApplication::focusWidget();
            return false;
        });

        window->edtPlain->setFocus();
        QTest::keyClick(window->edtPlain, Qt::Key_Return);
        QCOMPARE(focusSeenByField, window->edtPlain);
        QCOMPARE(QApplication::focusWidget(), window->edtDerived);

        window->edtLast->setFocus();
        // Keypad Enter from edtLast, the last placed control, wraps to edtPlain, the first.
        QTest::keyClick(window->edtLast, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(QApplication::focusWidget(), window->edtPlain);
        delete window;
    }

    // Closing closes the open queries of exactly the query class, leaves a
    // derived kind open, and the window is freed once, by its opener.
    void closingRule()
    {
        ScriptedMessages messages;
        auto *window = new SampleWindow(fixture->context(), false);
        // One query of each kind: qryEu from the base window, qryLista a plain Query, and
        // qryPropria of the derived OwnQuery class. The cast gives the initializer list one
        // element type.
        for (Query *query : { &window->qryEu, &window->qryLista, static_cast<Query *>(&window->qryPropria) }) {
            query->add(QStringLiteral("select 1"));
            query->open();
        }
        QStringList closed;
        // Watches every Query child, so any query the closing rule closes shows up in closed, in
        // the order it was closed.
        for (Query *query : window->findChildren<Query *>()) {
            connect(query, &Query::closed, this, [&closed, query] { closed << query->objectName(); });
        }
        bool derivedOpenAtTheEnd = false;
        // Reads qryPropria's state when the dialog finishes, before the window is deleted, since
        // its members are gone after that.
        connect(window, &QDialog::finished, this,
            [&derivedOpenAtTheEnd, window] { derivedOpenAtTheEnd = window->qryPropria.active(); });
        int destroyed = 0;
        connect(window, &QObject::destroyed, this, [&destroyed] { ++destroyed; });
        QPointer<SampleWindow> watched(window);

        SampleWindow *slot = nullptr;
        // The callback closes the modal window as soon as openModal shows it. sendPostedEvents
        // then runs the deferred deletion, so the window can be counted destroyed once and the
        // slot checked for null.
        whenModal([](QWidget *modal) { modal->close(); });
        openModal(slot, window);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();

        // Only the exact Query class is closed, qryEu before qryLista; OwnQuery stays open.
        QCOMPARE(closed, (QStringList { QStringLiteral("qryEu"), QStringLiteral("qryLista") }));
        QVERIFY(derivedOpenAtTheEnd);
        QVERIFY(watched.isNull());
        QCOMPARE(destroyed, 1);
        QVERIFY(!slot);
        QVERIFY(messages.messages().isEmpty());
    }

    // A window whose data sets are all closed closes without error.
    void closingWithNothingOpen()
    {
        ScriptedMessages messages;
        // No query is opened here, so the closing rule has nothing to close and must still free
        // the window once with no message.
        auto *window = new SampleWindow(fixture->context(), false);
        int destroyed = 0;
        connect(window, &QObject::destroyed, this, [&destroyed] { ++destroyed; });

        SampleWindow *slot = nullptr;
        whenModal([](QWidget *modal) { modal->close(); });
        openModal(slot, window);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(destroyed, 1);
        QVERIFY(messages.messages().isEmpty());
    }
};

MECAVANT_TEST_MAIN(UModeloTest)
#include "tst_UModelo.moc"
