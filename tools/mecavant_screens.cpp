// Renders the windows of the real program to PNG files: the login with a name
// and a masked password typed in, the board after that login, then for order
// 1001 (or the first listed) the job window of its first open problem, the
// request window and the product search with a word typed in; the reasons a
// pause offers, and the job window of a paused repair (order 1003's first open
// problem). It talks to the
// database that sys.txt beside it and the MECAVANT_DB_* settings name
// (scripts/screenshots starts the demo one). It finds the controls it works by
// what they show, as a person does.
//
// usage: mecavant_screens OUTPUT_FOLDER [NAME PASSWORD]

#include "board/ServiceBoard.h"
#include "job/JobWindow.h"
#include "job/PauseDialog.h"
#include "login/LoginDialog.h"
#include "platform/data/DatabaseSession.h"
#include "platform/data/Prompter.h"
#include "platform/ui/AnalogClock.h"
#include "platform/ui/Application.h"
#include "requests/ProductSearchWindow.h"
#include "requests/RequestWindow.h"
#include "tools/WindowControls.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTextStream>
#include <memory>

namespace
{

void settle()
{
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
}

bool save(QWidget *window, const QString &path)
{
    settle();
    if (!window->grab().save(path)) {
        QTextStream(stderr) << "cannot write " << path << '\n';
        return false;
    }
    QTextStream(stdout) << path << '\n';
    return true;
}

// The job of the first open problem of the order with that number (or of the
// first listed order), as the board opens it.
std::optional<JobRef> firstProblemOf(BoardModel &list, const QString &order)
{
    for (int row = 0; row < list.orders().rowCount(); ++row) {
        if (list.orders().fieldText(row, QStringLiteral("numped")) == order) {
            list.selectOrder(row);
            break;
        }
    }
    return list.jobFor(0);
}

} // namespace

int main(int argc, char *argv[])
{
    // Nobody answers a message box here: any message means the run failed.
    bool messageShown = false;
    AnsweringPrompter noPerson([&messageShown](const Prompter::Message &message) {
        QTextStream(stderr) << message.caption << ": "
                            << QString(message.text).replace(QLatin1Char('\r'), QLatin1Char(' ')) << '\n';
        messageShown = true;
        return false;
    });
    Application app(argc, argv, noPerson);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2 && arguments.size() != 4) {
        QTextStream(stderr) << "usage: mecavant_screens OUTPUT_FOLDER [NAME PASSWORD]\n";
        return 2;
    }
    const QDir folder(arguments.at(1));
    const QString name = arguments.size() == 4 ? arguments.at(2) : QStringLiteral("MECANICO");
    const QString password = arguments.size() == 4 ? arguments.at(3) : QStringLiteral("123");

    DatabaseSession database(ConnectionSettings::fromEnvironment(), &Application::serverFileMissing);
    const auto board = std::make_unique<ServiceBoard>(database, noPerson);
    board->resize(1280, 720);
    std::unique_ptr<LoginDialog> login(board->newLoginDialog());
    bool loggedIn = false;
    QObject::connect(login.get(), &LoginDialog::loggedIn, login.get(), [&loggedIn] { loggedIn = true; });
    login->show();
    QLineEdit *nameField = fieldCaptioned(login.get(), QStringLiteral("Usuário:"));
    QLineEdit *passwordField = fieldCaptioned(login.get(), QStringLiteral("Senha:"));
    QAbstractButton *ok = buttonCaptioned(login.get(), QStringLiteral("OK"));
    if (!nameField || !passwordField || !ok) {
        QTextStream(stderr) << "the login dialog shows no name, password or OK\n";
        return 1;
    }
    nameField->setText(name);
    passwordField->setText(password);
    if (!save(login.get(), folder.filePath(QStringLiteral("login.png"))))
        return 1;

    ok->click();
    if (messageShown || !loggedIn || login->isVisible()) {
        QTextStream(stderr) << "the login as " << name << " did not go through\n";
        return 1;
    }
    login.reset();

    board->show();
    // The clock shows the time of the screenshot, as its first tick sets it.
    if (auto *clock = board->findChild<AnalogClock *>())
        clock->setTime(QDateTime::currentDateTime());
    if (!save(board.get(), folder.filePath(QStringLiteral("board.png"))))
        return 1;

    BoardModel &list = board->model();
    const std::optional<JobRef> job = firstProblemOf(list, QStringLiteral("1001"));
    if (!job)
        return 1;
    auto *jobWindow = new JobWindow(database, noPerson, *job, board->session(), board.get());
    jobWindow->show();
    if (!save(jobWindow, folder.filePath(QStringLiteral("job.png"))))
        return 1;
    auto *request = new RequestWindow(database, noPerson, *job, board->session(), jobWindow);
    request->show();
    if (!save(request, folder.filePath(QStringLiteral("request.png"))))
        return 1;
    auto *search = new ProductSearchWindow(database, board->session(), request);
    search->show();
    if (QLineEdit *searchText = fieldCaptioned(search, QStringLiteral("DIGITE A DESCRIÇÃO DO PRODUTO")))
        searchText->setText(QStringLiteral("FILTRO"));
    // The search answers without holding the window: its rows are waited for.
    if (const auto *found = search->findChild<QAbstractItemView *>(QStringLiteral("productList"))) {
        QElapsedTimer waited;
        waited.start();
        while (found->model()->rowCount() == 0 && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    if (!save(search, folder.filePath(QStringLiteral("search.png"))))
        return 1;
    delete search;
    delete request;

    auto *pause = new PauseDialog(jobWindow);
    pause->show();
    if (!save(pause, folder.filePath(QStringLiteral("pause.png"))))
        return 1;
    delete jobWindow;

    const std::optional<JobRef> paused = firstProblemOf(list, QStringLiteral("1003"));
    if (!paused)
        return 1;
    auto *pausedWindow = new JobWindow(database, noPerson, *paused, board->session(), board.get());
    pausedWindow->show();
    const bool saved = save(pausedWindow, folder.filePath(QStringLiteral("paused.png")));
    delete pausedWindow;
    return saved && !messageShown ? 0 : 1;
}
