#include "shell/Startup.h"

#include "board/UPrincipal.h"
#include "login/frmLogin.h"
#include "requests/UProcProd.h"
#include "ui/Application.h"
#include "ui/ModalOpener.h"

#include <memory>

int runMecavant(Application &app)
{
    // The board first: it owns the connection every later window's queries
    // use. Its creation step refreshes with nobody logged in, which sends
    // nothing to the database.
    const auto board = std::make_unique<TfrmPincipal>();
    Login = board->newLoginDialog();
    // Created once and never shown (the request window uses its own).
    frmProcProd = new TfrmProcProd(board->windowContext(), board.get());

    openModal(Login, Login);

    if (!Application::terminated())
        board->showMaximized();
    const int exitCode = app.run();

    delete frmProcProd;
    frmProcProd = nullptr;
    return exitCode;
}
