// Renders the windows of the real program to PNG files: the login with a name
// and a masked password typed in, the board after that login, then for order
// 1001 (or the first listed) the job window of its first open problem, the
// request window and the product search with a word typed in. It talks to the database that sys.txt beside it and the
// MECAVANT_DB_* settings name (scripts/screenshots starts the demo one).
//
// usage: mecavant_screens OUTPUT_FOLDER [NAME PASSWORD]

#include "board/UPrincipal.h"
#include "job/UMenu.h"
#include "requests/UProcProd.h"
#include "requests/USolicitacao.h"
#include "ui/MaskEdit.h"
#include "login/LoginState.h"
#include "login/frmLogin.h"
#include "ui/Application.h"
#include "ui/Messages.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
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

} // namespace

int main(int argc, char *argv[])
{
    Application app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2 && arguments.size() != 4) {
        QTextStream(stderr) << "usage: mecavant_screens OUTPUT_FOLDER [NAME PASSWORD]\n";
        return 2;
    }
    const QDir folder(arguments.at(1));
    const QString name = arguments.size() == 4 ? arguments.at(2) : QStringLiteral("MECANICO");
    const QString password = arguments.size() == 4 ? arguments.at(3) : QStringLiteral("123");

    // Nobody answers a message box here: any message means the run failed.
    bool messageShown = false;
    Messages::setResponder([&messageShown](const Messages::Message &message) {
        QTextStream(stderr) << message.caption << ": "
                            << QString(message.text).replace(QLatin1Char('\r'), QLatin1Char(' ')) << '\n';
        messageShown = true;
        return false;
    });

    const auto board = std::make_unique<TfrmPincipal>();
    board->resize(1280, 720);
    std::unique_ptr<TLogin> login(board->newLoginDialog());
    Login = login.get();
    login->show();
    login->ValorNome->setText(name);
    login->ValorSenha->setText(password);
    if (!save(login.get(), folder.filePath(QStringLiteral("login.png"))))
        return 1;

    login->BitBtn1->click();
    Login = nullptr;
    if (messageShown || loginState.CODUSUARIO.isEmpty() || login->isVisible()) {
        QTextStream(stderr) << "the login as " << name << " did not go through\n";
        return 1;
    }
    login.reset();

    board->show();
    board->Timer2Timer();
    if (!save(board.get(), folder.filePath(QStringLiteral("board.png"))))
        return 1;

    for (board->qryOS.first(); !board->qryOS.eof(); board->qryOS.next()) {
        if (board->qryOS.fieldByName(QStringLiteral("numped")) == QLatin1String("1001"))
            break;
    }
    if (board->qryOS.eof())
        board->qryOS.first();
    board->tmBuscaServicos.stop();
    auto *job = board->newJobWindow();
    frmMenu = job;
    job->show();
    if (!save(job, folder.filePath(QStringLiteral("job.png"))))
        return 1;
    auto *request = new TfrmSolicitacao(job->context, job);
    frmSolicitacao = request;
    request->show();
    if (!save(request, folder.filePath(QStringLiteral("request.png"))))
        return 1;
    auto *search = new TfrmProcProd(request->context, request);
    frmProcProd = search;
    search->show();
    search->edtProduto->setText(QStringLiteral("FILTRO"));
    const bool saved = save(search, folder.filePath(QStringLiteral("search.png")));
    frmProcProd = nullptr;
    frmSolicitacao = nullptr;
    frmMenu = nullptr;
    delete job;
    return saved && !messageShown ? 0 : 1;
}
