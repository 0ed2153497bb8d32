#include "ScriptedMessages.h"
#include "TestContext.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "board/UPrincipal.h"
#include "job/UMenu.h"
#include "login/LoginState.h"
#include "requests/UProcProd.h"
#include "requests/USolicitacao.h"
#include "ui/DBGrid.h"
#include "ui/GlowButton.h"
#include "ui/MaskEdit.h"
#include "ui/WholeNumberEdit.h"

#include <QPointer>
#include <QSignalSpy>
#include <memory>

// The secondary windows built on a context alone, with no service board in
// the process: what they read of the current order and problem, what they
// write, and what they report to their opener.
class WindowContextTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TestContext> fixture;

    // A window closed by its own action asks for its deferred release: it is
    // freed here, once.
    static void release(QWidget *window)
    {
        QPointer<QWidget> watched(window);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete watched.data();
    }

private Q_SLOTS:
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>(QStringLiteral("windowcontext"));
        db->execScript(QStringLiteral(
            "insert into cadfunc (codfunc, nome) values (1, 'JOSÉ');\n"
            "insert into cadcliente (codcli, cliente) values (1, 'MARIA');\n"
            "insert into cadprod (codprod, descricao, punit, revenda, excluido) values"
            " (5, 'FILTRO DE ÓLEO', 32.5, 'S', 'N'), (6, 'PASTILHA DE FREIO', 80, 'S', 'N');\n"
            "insert into pedido (numped, codcli, status, tipopedido, tipoos, placa) values"
            " (7001, 1, 'A', 'N', 'S', 'ABC1D23'), (7002, 1, 'A', 'N', 'S', 'XYZ9A87');\n"
            "insert into problemaitens (codproblema, numped, descricao) values (71, 7001, 'FREIO'),"
            " (72, 7002, 'ÓLEO');\n"
            "insert into pedidoitens (coditem, numped, codprod, codproblema, codfunc, qt) values"
            " (1, 7001, 5, 71, 1, 1), (2, 7002, 6, 72, 1, 1);"));
        loginState = LoginState {};
        loginState.USUARIO = QStringLiteral("MECANICO");
        loginState.CODUSUARIO = QStringLiteral("7");
        loginState.CODBOX = QStringLiteral("3");

        fixture = std::make_unique<TestContext>();
        TestContext::open(fixture->order,
            QStringLiteral("select pedido.*, cadcliente.cliente from pedido, cadcliente"
                           " where cadcliente.codcli=pedido.codcli order by numped"));
        TestContext::open(fixture->problem, QStringLiteral("select * from problemaitens where codproblema=72"));
        QVERIFY(!frmPincipal);
    }

    // The second order and its problem are current.
    void init() { fixture->order.moveTo(1); }

    // Opening stamps the bay on the current problem's items and lists them;
    // leaving reads the order list again and reports it before the window
    // closes.
    void jobWindow()
    {
        ScriptedMessages messages;
        auto *job = new TfrmMenu(fixture->context(), nullptr);
        QSignalSpy leaving(job, &TfrmMenu::leaving);
        QSignalSpy reopened(&fixture->order, &Query::opened);
        bool visibleWhenLeaving = false;
        connect(job, &TfrmMenu::leaving, this, [&] { visibleWhenLeaving = job->isVisible(); });

        QCOMPARE(db->rows(QStringLiteral("select coditem, codbox from pedidoitens order by coditem")),
            (QList<QStringList> { { "1", "<null>" }, { "2", "3" } }));
        QCOMPARE(job->qryItensPedido.recordCount(), 1);
        QCOMPARE(job->qryItensPedido.fieldByName(QStringLiteral("descricao")), QStringLiteral("PASTILHA DE FREIO"));

        job->show();
        QTest::keyClick(job, Qt::Key_Escape);

        QCOMPARE(leaving.count(), 1);
        QVERIFY(visibleWhenLeaving);
        QCOMPARE(reopened.count(), 1);
        QCOMPARE(fixture->order.fieldByName(QStringLiteral("numped")), QStringLiteral("7001"));
        QVERIFY(!job->isVisible());
        QVERIFY(messages.texts().isEmpty());
        release(job);
    }

    // The list and the new request belong to the current order and problem.
    void requestWindow()
    {
        ScriptedMessages messages;
        TfrmSolicitacao request(fixture->context(), nullptr);
        request.edtCodProd->setText(QStringLiteral("6"));
        request.btnInserir->click();

        QVERIFY(messages.texts().isEmpty());
        QCOMPARE(db->rows(QStringLiteral("select numped, codproblema, codprod, codbox from solicitacaoitens")),
            (QList<QStringList> { { "7002", "72", "6", "3" } }));
        QCOMPARE(request.qryLista.recordCount(), 1);
    }

    // A pick is reported with the row's code, and the window closes.
    void searchReportsThePick()
    {
        ScriptedMessages messages;
        auto *search = new TfrmProcProd(fixture->context(), nullptr);
        QSignalSpy picked(search, &TfrmProcProd::picked);
        search->show();
        search->edtProduto->setText(QStringLiteral("PASTILHA"));
        QTest::keyClick(search->DBGrid1, Qt::Key_Return);

        QCOMPARE(picked.count(), 1);
        QCOMPARE(picked.first().first().toString(), QStringLiteral("6"));
        QVERIFY(!search->isVisible());
        QVERIFY(messages.texts().isEmpty());
        release(search);
    }
};

MECAVANT_TEST_MAIN(WindowContextTest)
#include "tst_WindowContext.moc"
