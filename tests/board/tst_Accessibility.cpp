#include "JobFixture.h"
#include "ScriptedMessages.h"
#include "TestMain.h"
#include "requests/UProcProd.h"
#include "requests/USolicitacao.h"

#include <QAccessible>
#include <memory>

using namespace JobFixture;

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
// and cells with its current row selected, every memo a text, every input
// field named by its caption. Everything is read through the accessibility
// interfaces, starting from each window's own.
class AccessibilityTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TfrmPincipal> board;

private Q_SLOTS:
    void initTestCase()
    {
        db = std::make_unique<TestDatabase>(QStringLiteral("accessibility"));
        loadWorkshop(*db);
        board = std::make_unique<TfrmPincipal>();
    }

    // Order 5001 (first on the board) with problem 51 and two items; order
    // 5002 with problem 52, whose description differs.
    void init()
    {
        clearOrders(*db);
        logIn();
        addOrder(*db, 5001);
        addProblem(*db, 51, 5001);
        addItem(*db, 1, 5001, 51, 1);
        addItem(*db, 2, 5001, 51, 20);
        addOrder(*db, 5002);
        addProblem(*db, 52, 5002);
        db->exec(QStringLiteral("update pedido set placa='XYZ-9876' where numped=5002"));
        db->exec(QStringLiteral("update problemaitens set descricao='Farol queimado.' where codproblema=52"));
        QVERIFY(pointBoardAt(5001, 51));
    }

    void boardIsAFrameWithATableOfOrders()
    {
        board->show();
        QVERIFY(QTest::qWaitForWindowActive(board.get()));
        QAccessibleInterface *frame = QAccessible::queryAccessibleInterface(board.get());
        QVERIFY(frame);
        QCOMPARE(frame->role(), QAccessible::Window);
        QCOMPARE(frame->text(QAccessible::Name), QStringLiteral("Mecavant"));
        QVERIFY(frame->state().active);

        QAccessibleInterface *grid = find(frame, QAccessible::Table, QStringLiteral("DBGrid1"));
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
        ScriptedMessages messages;
        QStringList titles;
        QStringList descriptions;
        QList<int> selected;
        QString problem;
        QString plateLabel;
        QString plate;
        QVERIFY(runJob([&](TfrmMenu *w) {
            QAccessibleInterface *window = QAccessible::queryAccessibleInterface(w);
            QAccessibleInterface *grid
                = find(window, QAccessible::Table, QStringLiteral("PRODUTOS INFORMADOS PARA O CONSERTO"));
            if (!grid || !grid->tableInterface())
                return;
            QAccessibleTableInterface *items = grid->tableInterface();
            titles = columnTitles(items);
            for (int row = 0; row < items->rowCount(); ++row)
                descriptions << cellText(items, row, 2);
            selected = items->selectedRows();
            problem = wholeText(find(window, QAccessible::EditableText, QStringLiteral("DESCRIÇÃO DO PROBLEMA")));
            if (QAccessibleInterface *value = find(window, QAccessible::StaticText, QStringLiteral("ABC-1234"))) {
                plate = value->text(QAccessible::Name);
                plateLabel = labelOf(value);
            }
        }));
        QCOMPARE(titles,
            (QStringList { QStringLiteral("CÓDIGO"), QStringLiteral("REFERENCIA"), QStringLiteral("DESCRIÇÃO"),
                QStringLiteral("QTDE") }));
        descriptions.sort();
        QCOMPARE(descriptions,
            (QStringList { QStringLiteral("MÃO DE OBRA - TROCA DE ÓLEO"), QStringLiteral("ÓLEO MOTOR 5W30 1L") }));
        QCOMPARE(selected, QList<int> { 0 });
        QCOMPARE(problem, QStringLiteral("Barulho na suspensão dianteira."));
        QCOMPARE(plate, QStringLiteral("ABC-1234"));
        QCOMPARE(plateLabel, QStringLiteral("PLACA"));
        QVERIFY(messages.messages().isEmpty());
    }

    // The request window's fields and list, and the search window's fields.
    void inputFieldsAreNamedByTheirCaptions()
    {
        db->exec(QStringLiteral("insert into solicitacaoitens (codsolicitacao, dtsolicitacao, codusur, usuario,"
                                " codprod, qt, status, numped, codproblema) values"
                                " (1, curdate(), 7, 'MECANICO', 2, 3, 'P', 5001, 51)"));
        ScriptedMessages messages;
        const std::unique_ptr<TfrmSolicitacao> request(new TfrmSolicitacao(board->windowContext(), board.get()));
        QAccessibleInterface *window = QAccessible::queryAccessibleInterface(request.get());
        QAccessibleInterface *code = find(window, QAccessible::EditableText, QStringLiteral("CÓDIGO PRODUTO/SERVIÇO:"));
        QVERIFY(code);
        QCOMPARE(code->text(QAccessible::Name), QStringLiteral("CÓDIGO PRODUTO/SERVIÇO:"));
        QCOMPARE(code->text(QAccessible::Value), QStringLiteral("0"));
        QAccessibleInterface *quantity = find(window, QAccessible::EditableText, QStringLiteral("QTDE:"));
        QVERIFY(quantity);
        QCOMPARE(quantity->text(QAccessible::Name), QStringLiteral("QTDE:"));
        QCOMPARE(quantity->text(QAccessible::Value), QStringLiteral("1"));

        QAccessibleInterface *grid = find(window, QAccessible::Table, QStringLiteral("DBGrid1"));
        QVERIFY(grid && grid->tableInterface());
        QAccessibleTableInterface *list = grid->tableInterface();
        QCOMPARE(list->rowCount(), 1);
        QCOMPARE(columnTitles(list).mid(3, 5),
            (QStringList { QStringLiteral("CÓDIGO"), QStringLiteral("DESCRIÇÃO"), QStringLiteral("UND"),
                QStringLiteral("QTDE."), QStringLiteral("STATUS") }));
        QCOMPARE(cellText(list, 0, 4), QStringLiteral("FILTRO DE ÓLEO PSL55"));
        QCOMPARE(cellText(list, 0, 7), QStringLiteral("P"));
        QCOMPARE(list->selectedRows(), QList<int> { 0 });

        const std::unique_ptr<TfrmProcProd> search(new TfrmProcProd(board->windowContext(), request.get()));
        QAccessibleInterface *searchWindow = QAccessible::queryAccessibleInterface(search.get());
        QAccessibleInterface *words
            = find(searchWindow, QAccessible::EditableText, QStringLiteral("DIGITE A DESCRIÇÃO DO PRODUTO"));
        QVERIFY(words);
        QCOMPARE(words->text(QAccessible::Name), QStringLiteral("DIGITE A DESCRIÇÃO DO PRODUTO"));
        QAccessibleInterface *type = find(searchWindow, QAccessible::ComboBox, QStringLiteral("TIPO DE PRODUTO"));
        QVERIFY(type);
        QCOMPARE(labelOf(type), QStringLiteral("TIPO DE PRODUTO"));
        QVERIFY(messages.messages().isEmpty());
    }
};

MECAVANT_TEST_MAIN(AccessibilityTest)
#include "tst_Accessibility.moc"
