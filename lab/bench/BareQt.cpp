// The yardstick of the start-up and memory figures: the least a Qt Widgets
// program does to show a window that a person can read (a window and one line
// of text, which is what brings up the font system), started the same way as
// the program and linked to Qt Widgets and the client library alone, without
// the program's own libraries.
//   mecavant_bare startup: prints "shown" once a dialog of the login dialog's
//     size is shown, then ends.
//   mecavant_bare memory: prints the resident memory in KiB once a maximised
//     window is shown and painted while one client-library session is open to
//     the program's server (sys.txt beside the executable and the
//     MECAVANT_DB_* variables, as the program reads them): the client library
//     and a session are what every database program holds.
#include "lab/bench/ProbeSupport.h"
#include "lab/bench/ProcessFigures.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <cstdio>
#include <mysql.h>

namespace
{

MYSQL *openConnection()
{
    QString host = QStringLiteral("localhost");
    QFile sysTxt(QCoreApplication::applicationDirPath() + QStringLiteral("/sys.txt"));
    if (sysTxt.open(QIODevice::ReadOnly | QIODevice::Text))
        host = QString::fromUtf8(sysTxt.readLine()).trimmed();
    const QByteArray hostName = host.toUtf8();
    const QByteArray database = qEnvironmentVariable("MECAVANT_DB_NAME", QStringLiteral("beleza")).toUtf8();
    const QByteArray user = qEnvironmentVariable("MECAVANT_DB_USER", QStringLiteral("root")).toUtf8();
    const QByteArray password = qEnvironmentVariable("MECAVANT_DB_PASSWORD").toUtf8();
    const unsigned port = qEnvironmentVariableIsSet("MECAVANT_DB_PORT")
        ? unsigned(qEnvironmentVariableIntValue("MECAVANT_DB_PORT"))
        : 3306u;
    MYSQL *mysql = mysql_init(nullptr);
    mysql_optionsv(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(mysql, hostName.constData(), user.constData(), password.constData(), database.constData(),
            port, nullptr, 0))
        qFatal("the bare program cannot connect: %s", mysql_error(mysql));
    return mysql;
}

} // namespace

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
        MYSQL *session = openConnection();
        QWidget window;
        auto *caption = new QLabel(QStringLiteral("Mecavant"), &window);
        caption->move(6, 2);
        window.showMaximized();
        settle();
        std::printf("%ld\n", processMemory(QCoreApplication::applicationPid()).residentKiB);
        mysql_close(session);
        return 0;
    }
    return 2;
}
