/*
 * Measures the product search against a person typing. First the store searches the word directly
 * several times, giving the number of rows and a median time for one search. Then a real search
 * window is opened, and the word is typed into its description field once per run, one key each
 * interval. Each run records how long the slowest key took to show in the field, and how long it
 * took from the last key until the grid held the same number of rows. The figures are the worst
 * key over all runs and the median time to the grid.
 */
#include "lab/bench/TypingMeasure.h"

#include "lab/bench/Measure.h"
#include "tools/WindowControls.h"

#include "platform/data/DatabaseSession.h"
#include "requests/ProductSearchStore.h"
#include "requests/ProductSearchWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>

namespace
{

// 125 ms between keys is eight keys a second.
constexpr int keyIntervalMs = 125;

struct Run {
    double longestKeyMs = 0;
    double lastKeyToGridMs = 0;
};

// One word typed: each key posted as the keyboard posts it, at its instant.
Run typeOnce(ProductSearchWindow &window, QLineEdit &field, QAbstractItemView &grid, const QString &word, int rows)
{
    {
        // Signals are blocked so that emptying the field emits no textChanged for the window to
        // react to.
        const QSignalBlocker quiet(&field);
        field.clear();
    }
    QElapsedTimer clock;
    clock.start();
    Run run;
    qint64 pressedAt = 0;
    int typed = 0;
    const QMetaObject::Connection shown = QObject::connect(&field, &QLineEdit::textChanged,
        [&] { run.longestKeyMs = std::max(run.longestKeyMs, double(clock.nsecsElapsed() - pressedAt) / 1e6); });
    QTimer keys;
    keys.setInterval(keyIntervalMs);
    QObject::connect(&keys, &QTimer::timeout, [&] {
        // The timer stops once every character has been posted; the wait below goes on until the
        // grid has caught up.
        if (typed == word.size()) {
            keys.stop();
            return;
        }
        const QString key = word.mid(typed++, 1);
        pressedAt = clock.nsecsElapsed();
        // Each key is posted as a press and a release carrying only its text, and is queued behind
        // whatever the event loop still has to do.
        QCoreApplication::postEvent(&field, new QKeyEvent(QEvent::KeyPress, 0, Qt::NoModifier, key));
        QCoreApplication::postEvent(&field, new QKeyEvent(QEvent::KeyRelease, 0, Qt::NoModifier, key));
    });
    keys.start();
    // The run ends only when every key has been typed, the field holds the whole word, the search
    // has finished and the grid shows as many rows as the direct search found.
    waitWhile([&] {
        return typed < word.size() || field.text() != word || window.model().searching()
            || grid.model()->rowCount() != rows;
    });
    // Taken from the press of the last key, so it includes the wait for that key and for the
    // search it started.
    run.lastKeyToGridMs = double(clock.nsecsElapsed() - pressedAt) / 1e6;
    // The connection captures this function's locals by reference, so it has to go before they do.
    QObject::disconnect(shown);
    return run;
}

} // namespace

TypingFigures measureTyping(DatabaseSession &database, const Session &session, const QString &word, int runs)
{
    TypingFigures figures;
    figures.word = word;
    ProductSearchStore &store = database.store<ProductSearchStore>();
    QList<double> searches;
    // One search more than the runs: the first search is timed but dropped. For example, runs = 5
    // gives six searches and a median of the last five.
    for (int i = 0; i <= runs; ++i) {
        const double took = timeMs([&] { store.search(word, ProductType::Everything, false); });
        if (i > 0)
            searches << took;
    }
    // The last search's row count becomes the grid's target in each typed run.
    figures.rows = store.result().rowCount();
    store.result().close();
    figures.oneSearchMs = medianMs(searches);

    ProductSearchWindow window(database, session, nullptr);
    window.show();
    QLineEdit *field = required(fieldCaptioned(&window, QStringLiteral("DIGITE A DESCRIÇÃO DO PRODUTO")),
        "field for the product's description");
    QAbstractItemView *grid
        = required(gridNamed(&window, QStringLiteral("PRODUTOS ENCONTRADOS")), "grid of the products found");
    field->setFocus();
    QList<double> keys;
    QList<double> grids;
    for (int i = 0; i < runs; ++i) {
        const Run run = typeOnce(window, *field, *grid, word, figures.rows);
        keys << run.longestKeyMs;
        grids << run.lastKeyToGridMs;
    }
    // The slowest key over all runs, not a median, so a single stalled key shows up.
    figures.longestKeyMs = *std::max_element(keys.cbegin(), keys.cend());
    figures.lastKeyToGridMs = medianMs(grids);
    return figures;
}
