// The yardstick of the start-up and memory figures: the least a Qt Widgets
// program does to show a window that a person can read (a window and one line
// of text, which is what brings up the font system), started the same way as
// the program and linked to Qt Widgets alone, without the program's database
// libraries.
//   mecavant_bare startup: prints "shown" once a dialog of the login dialog's
//     size is shown, then ends.
//   mecavant_bare memory: prints the resident memory in KiB once a maximised
//     window is shown and painted.
#include "ProbeSupport.h"
#include "ProcessFigures.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc < 2)
        return 2;
    const QByteArray what(argv[1]);
    QApplication app(argc, argv);
    if (what == "startup") {
        QDialog dialog;
        dialog.setFixedSize(394, 171);
        auto *caption = new QLabel(QStringLiteral("Login do Sistema"), &dialog);
        caption->move(191, 6);
        ShownReporter reporter("QDialog", [&dialog] { dialog.reject(); });
        app.installEventFilter(&reporter);
        return dialog.exec() == QDialog::Rejected ? 0 : 1;
    }
    if (what == "memory") {
        QWidget window;
        auto *caption = new QLabel(QStringLiteral("Mecavant"), &window);
        caption->move(6, 2);
        window.showMaximized();
        settle();
        std::printf("%ld\n", processMemory(QCoreApplication::applicationPid()).residentKiB);
        return 0;
    }
    return 2;
}
