/*
 * Runs as a child of the benchmark, with two arguments choosing one of four modes; each mode
 * starts either the program or a bare Qt application and prints one figure on standard output. The
 * start-up modes install an application-wide event filter that prints "shown" when the first
 * widget of the watched class is shown, then closes from the event loop. The memory modes show a
 * maximised window, let events run for about 300 ms in 50 ms slices, and print the VmRSS figure
 * read from /proc/self/status.
 */
#include "StartupProbe.h"

#include "board/UPrincipal.h"
#include "login/LoginState.h"
#include "shell/Startup.h"
#include "ui/Application.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <cstdio>

namespace
{

// Tells the parent once the first widget of the given class is shown.
class ShownReporter : public QObject
{
public:
    ShownReporter(const char *className, std::function<void()> then)
        : className_(className)
        , then_(std::move(then))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // done_ limits the report to the first match. Returning false lets the show event still
        // reach the widget.
        if (!done_ && event->type() == QEvent::Show && watched->inherits(className_)) {
            done_ = true;
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
            // A zero timer runs the closing step after the current event has been handled, not
            // inside the filter.
            QTimer::singleShot(0, qApp, then_);
        }
        return false;
    }

private:
    const char *className_;
    std::function<void()> then_;
    bool done_ = false;
};

long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

void settle()
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

int startupProgram(int argc, char *argv[])
{
    Application app(argc, argv);
    ShownReporter reporter("TLogin", [] { Application::terminate(); });
    app.installEventFilter(&reporter);
    return runMecavant(app);
}

int startupBare(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setFixedSize(394, 171);
    ShownReporter reporter("QDialog", [&dialog] { dialog.reject(); });
    app.installEventFilter(&reporter);
    return dialog.exec() == QDialog::Rejected ? 0 : 1;
}

int memoryProgram(int argc, char *argv[])
{
    Application app(argc, argv);
    auto *board = new TfrmPincipal;
    Sessao.CODUSUARIO = QStringLiteral("1");
    board->Edit1Change();
    board->showMaximized();
    settle();
    std::printf("%ld\n", residentKiB());
    board->tmBuscaServicos.stop();
    delete board;
    frmPincipal = nullptr;
    return 0;
}

int memoryBare(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.showMaximized();
    settle();
    std::printf("%ld\n", residentKiB());
    return 0;
}

} // namespace

int runProbe(int argc, char *argv[])
{
    const QByteArray what = QByteArray(argv[1]) + ' ' + argv[2];
    if (what == "startup program")
        return startupProgram(argc, argv);
    if (what == "startup bare")
        return startupBare(argc, argv);
    if (what == "memory program")
        return memoryProgram(argc, argv);
    if (what == "memory bare")
        return memoryBare(argc, argv);
    return 2;
}
