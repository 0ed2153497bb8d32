#include "shell/Startup.h"

#include "base/HintSettings.h"
#include "base/MailSettings.h"
#include "board/ServiceBoard.h"
#include "login/LoginDialog.h"
#include "platform/data/ConnectionSetup.h"
#include "platform/data/DatabaseSession.h"
#include "platform/data/SettingsError.h"
#include "platform/data/StandardError.h"
#include "platform/data/SupportLog.h"
#include "platform/ui/Application.h"
#include "platform/ui/ModalOpener.h"

int runMecavant(Application &app, Prompter &prompter)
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
    ServiceBoard board(database, prompter);
    // The hints of every window: yellow, shown after a tenth of a second,
    // gone after seven.
    setApplicationHints(QColor(255, 255, 0), 100, 7000);

    openModal(board.newLoginDialog());

    if (!Application::terminated())
        board.showMaximized();
    return app.run();
}
