#include "shell/Startup.h"

#include "base/MailSettings.h"
#include "board/ConnectionSetup.h"
#include "board/UPrincipal.h"
#include "data/SettingsError.h"
#include "data/SupportLog.h"
#include "login/frmLogin.h"
#include "requests/UProcProd.h"
#include "ui/Application.h"
#include "ui/ModalOpener.h"

#include <memory>

int runMecavant(Application &app)
{
    // A setting the program cannot use ends it before anything else: a
    // silent default could connect it somewhere else, or in plain text.
    ProgramSettings settings;
    try {
        settings = readProgramSettings();
        SupportLog::start(settings.log);
    } catch (const SettingsError &error) {
        Application::showError(error.message());
        return 1;
    }
    SupportLog::addSecret(MailAccount::passwordSetting());

    // The board first: it owns the connection every later window's queries
    // use. Its creation step refreshes with nobody logged in, which sends
    // nothing to the database.
    const auto board = std::make_unique<TfrmPincipal>(settings.connection);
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
