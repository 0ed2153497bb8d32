#include "shell/Startup.h"

#include "base/HintSettings.h"
#include "base/MailSettings.h"
#include "board/ServiceBoard.h"
#include "data/ConnectionSetup.h"
#include "data/DatabaseSession.h"
#include "data/SettingsError.h"
#include "data/StandardError.h"
#include "data/SupportLog.h"
#include "login/LoginDialog.h"
#include "ui/Application.h"
#include "ui/ModalOpener.h"

int runMecavant(Application &app)
{
    // A setting the program cannot use ends it before anything else: a
    // silent default could connect it somewhere else, or in plain text.
    ProgramSettings settings;
    try {
        settings = readProgramSettings();
    } catch (const SettingsError &error) {
        Application::showError(error.message());
        return 1;
    }
    SupportLog::start(settings.log, QStringLiteral("mecavant " MECAVANT_VERSION));
    SupportLog::addSecret(MailAccount::passwordSetting());

    // The session first, then the board on it: nothing reaches the database
    // before the first login attempt.
    DatabaseSession database(settings.connection, &Application::serverFileMissing);
    ServiceBoard board(database);
    // The hints of every window: yellow, shown after a tenth of a second,
    // gone after seven.
    setApplicationHints(QColor(255, 255, 0), 100, 7000);

    openModal(board.newLoginDialog());

    if (!Application::terminated())
        board.showMaximized();
    return app.run();
}
