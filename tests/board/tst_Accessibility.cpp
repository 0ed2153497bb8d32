#include "board/ServiceBoard.h"
#include "job/JobWindow.h"
#include "platform/data/DatabaseSession.h"
#include "requests/ProductSearchWindow.h"
#include "requests/RequestWindow.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestContext.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"
#include "tests/support/TestSession.h"

#include <QAccessible>
#include <memory>

namespace
{

// The name of the object that labels `labelled`, as its label relation gives it.
QString labelOf(QAccessibleInterface *labelled)
{
    const auto labels = labelled->relations(QAccessible::Label);
    return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
}

// The first object under `root`, depth first, with the role given and the
// name given (its own, or, where the platform names it by its text as a
// drop-down list on Linux, its label's), as assistive technology finds it:
// through the accessibility tree alone. The cells of a table are no place to
// look for it.
QAccessibleInterface *find(QAccessibleInterface *root, QAccessible::Role role, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->role() == role && (root->text(QAccessible::Name) == name || labelOf(root) == name))
        return root;
    if (root->role() == QAccessible::Table)
        return nullptr;
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface *found = find(root->child(i), role, name))
            return found;
    }
    return nullptr;
}

QString wholeText(QAccessibleInterface *text)
{
    QAccessibleTextInterface *reading = text ? text->textInterface() : nullptr;
    return reading ? reading->text(0, reading->characterCount()) : QStringLiteral("<no text interface>");
}

QStringList columnTitles(QAccessibleTableInterface *table)
{
    QStringList titles;
    for (int column = 0; column < table->columnCount(); ++column)
        titles << table->columnDescription(column);
    return titles;
}

QString cellText(QAccessibleTableInterface *table, int row, int column)
{
    QAccessibleInterface *cell = table->cellAt(row, column);
    return cell ? cell->text(QAccessible::Name) : QStringLiteral("<no cell>");
}

} // namespace

// The windows as a screen reader or a UI-automation tool reads them: the
// board is the program's frame, every grid a table of rows, columns, titles
// and cells with its current row selected and a name that says what it
// lists, every memo a text, every input field named by its caption.
// Everything is read through the accessibility interfaces, starting from
// each window's own.
class AccessibilityTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<DatabaseSession> database;
    std::unique_ptr<ServiceBoard> board;

    // The job on the first problem of the board's first order, as a double
    // click chooses it.
    JobRef firstJob()
    {
        const std::optional<JobRef> job = board->model().jobFor(0);
        if (!job)
            qFatal("the board offers no job");
        return *job;
    }

private Q_SLOTS:
    // A bay, a customer, the catalogue; order 5001 (first on the board) with
    // problem 51 and two items; order 5002 with problem 52, whose plate and
    // description differ.
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>(QStringLiteral("accessibility"));
        db->execScript(QStringLiteral(R"sql(
insert into cadespecialidade (codespecialidade, especialidade) values (1, 'MECÂNICA');
insert into cadbox (codbox, descricao, codespecialidade) values (1, 'BOX 01 - MECÂNICA', 1);
insert into cadfunc (codfunc, nome, funcao, CodBox) values (1, 'JOSÉ CARLOS DA SILVA', 'MECÂNICO', 1);
insert into cadcliente (codcli, cliente) values (1, 'MARIA APARECIDA DOS SANTOS');
insert into cadprod (codprod, descricao, referencia, und, revenda) values
  (1, 'ÓLEO MOTOR 5W30 1L', 'OL5W30', 'LT', 'S'), (2, 'FILTRO DE ÓLEO PSL55', 'PSL55', 'UN', 'S'),
  (20, 'MÃO DE OBRA - TROCA DE ÓLEO', 'MO-OLEO', 'SV', 'N');
insert into pedido (numped, codcli, dtpedido, dtprevisao, status, tipopedido, tipoos, marca, modelo, placa, cor, ano,
  Sequencia) values
  (5001, 1, curdate() - interval 1 day, curdate() + interval 2 day, 'A', 'N', 'S', 'VW', 'GOL 1.0 G5', 'ABC-1234',
   'PRATA', 2012, 1),
  (5002, 1, curdate() - interval 1 day, curdate() + interval 2 day, 'A', 'N', 'S', 'VW', 'GOL 1.0 G5', 'XYZ-9876',
   'PRATA', 2012, 2);
insert into problemaitens (codproblema, numped, descricao, codespecialidade, CodBox) values
  (51, 5001, 'Barulho na suspensão dianteira.', 1, 0), (52, 5002, 'Farol queimado.', 1, 0);
insert into pedidoitens (coditem, numped, codprod, codproblema, codfunc, impresso, qt, ptabela, punit) values
  (1, 5001, 1, 51, 1, 'N', 1, 100, 90), (2, 5001, 20, 51, 1, 'N', 1, 100, 90);
insert into solicitacaoitens (codsolicitacao, dtsolicitacao, codusur, usuario, codprod, qt, status, numped,
  codproblema) values (1, curdate(), 7, 'MECANICO', 2, 3, 'P', 5001, 51);
)sql"));
        database = programSession();
        board = std::make_unique<ServiceBoard>(*database, scriptedPrompter());
        board->model().setSession(mechanic());
    }

    void init() { board->refresh(); }

    void boardIsAFrameWithATableOfOrders()
    {
        board->show();
        QVERIFY(QTest::qWaitForWindowActive(board.get()));
        QAccessibleInterface *frame = QAccessible::queryAccessibleInterface(board.get());
        QVERIFY(frame);
        QCOMPARE(frame->role(), QAccessible::Window);
        QCOMPARE(frame->text(QAccessible::Name), QStringLiteral("Mecavant"));
        QVERIFY(frame->state().active);

        QAccessibleInterface *grid = find(frame, QAccessible::Table, QStringLiteral("ORDENS DE SERVIÇO EM ABERTO"));
        QVERIFY(grid);
        QAccessibleTableInterface *orders = grid->tableInterface();
        QVERIFY(orders);
        QCOMPARE(orders->rowCount(), 2);
        QCOMPARE(orders->columnCount(), 14);
        QCOMPARE(columnTitles(orders).mid(0, 5),
            (QStringList { QStringLiteral("DATA"), QStringLiteral("\"OS\""), QStringLiteral("PLACA"),
                QStringLiteral("MARCA"), QStringLiteral("MODELO") }));
        QCOMPARE(cellText(orders, 0, 1), QStringLiteral("5001"));
        QCOMPARE(cellText(orders, 1, 2), QStringLiteral("XYZ-9876"));

        // The current order is the selected row, marked in its row header.
        QCOMPARE(orders->selectedRows(), QList<int> { 0 });
        QCOMPARE(orders->rowDescription(0), QStringLiteral("\u25B6"));
        QVERIFY(orders->cellAt(0, 2)->state().selected);
        QAccessibleInterface *problem
            = find(frame, QAccessible::EditableText, QStringLiteral("DESCRIÇÃO DOS PROBLEMAS 1"));
        QVERIFY(problem);
        QVERIFY(problem->state().readOnly && problem->state().multiLine);
        QCOMPARE(wholeText(problem), QStringLiteral("Barulho na suspensão dianteira."));

        // Selecting another row makes it the current order: the problem list follows.
        QVERIFY(orders->selectRow(1));
        QCOMPARE(orders->selectedRows(), QList<int> { 1 });
        QCOMPARE(orders->rowDescription(1), QStringLiteral("\u25B6"));
        QVERIFY(orders->rowDescription(0).isEmpty());
        QCOMPARE(wholeText(find(frame, QAccessible::EditableText, QStringLiteral("DESCRIÇÃO DOS PROBLEMAS 1"))),
            QStringLiteral("Farol queimado."));
        board->hide();
    }

    void jobWindowShowsItsItemsAndTheProblem()
    {
        ScriptedPrompter &messages = scriptedPrompter().reset();
        JobWindow window(board->database(), scriptedPrompter(), firstJob(), board->session(), board.get());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QAccessibleInterface *frame = QAccessible::queryAccessibleInterface(&window);
        QAccessibleInterface *grid
            = find(frame, QAccessible::Table, QStringLiteral("PRODUTOS INFORMADOS PARA O CONSERTO"));
        QVERIFY(grid && grid->tableInterface());
        QAccessibleTableInterface *items = grid->tableInterface();
        QCOMPARE(columnTitles(items),
            (QStringList { QStringLiteral("CÓDIGO"), QStringLiteral("REFERENCIA"), QStringLiteral("DESCRIÇÃO"),
                QStringLiteral("QTDE") }));
        QStringList descriptions;
        for (int row = 0; row < items->rowCount(); ++row)
            descriptions << cellText(items, row, 2);
        descriptions.sort();
        QCOMPARE(descriptions,
            (QStringList { QStringLiteral("MÃO DE OBRA - TROCA DE ÓLEO"), QStringLiteral("ÓLEO MOTOR 5W30 1L") }));
        QCOMPARE(items->selectedRows(), QList<int> { 0 });
        QCOMPARE(wholeText(find(frame, QAccessible::EditableText, QStringLiteral("DESCRIÇÃO DO PROBLEMA"))),
            QStringLiteral("Barulho na suspensão dianteira."));
        QAccessibleInterface *plate = find(frame, QAccessible::StaticText, QStringLiteral("ABC-1234"));
        QVERIFY(plate);
        QCOMPARE(labelOf(plate), QStringLiteral("PLACA"));
        QVERIFY(messages.messages().isEmpty());
    }

    // The request window's fields and list, and the search window's fields.
    void inputFieldsAreNamedByTheirCaptions()
    {
        ScriptedPrompter &messages = scriptedPrompter().reset();
        RequestWindow request(board->database(), scriptedPrompter(), firstJob(), board->session(), board.get());
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&request);
        QAccessibleInterface *code = find(window, QAccessible::EditableText, QStringLiteral("CÓDIGO PRODUTO/SERVIÇO:"));
        QVERIFY(code);
        QCOMPARE(code->text(QAccessible::Name), QStringLiteral("CÓDIGO PRODUTO/SERVIÇO:"));
        QCOMPARE(code->text(QAccessible::Value), QStringLiteral("0"));
        QAccessibleInterface *quantity = find(window, QAccessible::EditableText, QStringLiteral("QTDE:"));
        QVERIFY(quantity);
        QCOMPARE(quantity->text(QAccessible::Name), QStringLiteral("QTDE:"));
        QCOMPARE(quantity->text(QAccessible::Value), QStringLiteral("1"));

        QAccessibleInterface *grid
            = find(window, QAccessible::Table, QStringLiteral("SOLICITAÇÕES DE PEÇAS E SERVIÇOS"));
        QVERIFY(grid && grid->tableInterface());
        QAccessibleTableInterface *list = grid->tableInterface();
        QCOMPARE(list->rowCount(), 1);
        QCOMPARE(columnTitles(list).mid(3, 5),
            (QStringList { QStringLiteral("CÓDIGO"), QStringLiteral("DESCRIÇÃO"), QStringLiteral("UND"),
                QStringLiteral("QTDE."), QStringLiteral("STATUS") }));
        QCOMPARE(cellText(list, 0, 4), QStringLiteral("FILTRO DE ÓLEO PSL55"));
        QCOMPARE(cellText(list, 0, 7), QStringLiteral("P"));
        QCOMPARE(list->selectedRows(), QList<int> { 0 });

        ProductSearchWindow search(board->database(), board->session(), &request);
        QAccessibleInterface *searchWindow = QAccessible::queryAccessibleInterface(&search);
        QAccessibleInterface *words
            = find(searchWindow, QAccessible::EditableText, QStringLiteral("DIGITE A DESCRIÇÃO DO PRODUTO"));
        QVERIFY(words);
        QCOMPARE(words->text(QAccessible::Name), QStringLiteral("DIGITE A DESCRIÇÃO DO PRODUTO"));
        QAccessibleInterface *type = find(searchWindow, QAccessible::ComboBox, QStringLiteral("TIPO DE PRODUTO"));
        QVERIFY(type);
        QCOMPARE(labelOf(type), QStringLiteral("TIPO DE PRODUTO"));
        QAccessibleInterface *products = find(searchWindow, QAccessible::Table, QStringLiteral("PRODUTOS ENCONTRADOS"));
        QVERIFY(products && products->tableInterface());
        QVERIFY(messages.messages().isEmpty());
    }
};

MECAVANT_TEST_MAIN(AccessibilityTest)
#include "tst_Accessibility.moc"
