#include "platform/ui/Application.h"

#include "platform/data/DatabaseError.h"
#include "platform/data/Prompter.h"
#include "platform/data/StandardError.h"
#include "platform/data/SupportLog.h"
#include "platform/data/WriteTransaction.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/HintPauseStyle.h"
#include "platform/ui/WaitDisplay.h"

#include <QDialog>
#include <QFont>

namespace
{
bool endRequested = false;
}

Application::Application(int &argc, char **argv, Prompter &prompter)
    : QApplication(argc, argv)
    , prompter_(prompter)
{
    setApplicationName(QStringLiteral("Mecavant"));
    setApplicationDisplayName(QStringLiteral("Mecavant"));
    // The windows are laid out in pixels for Tahoma; where it is missing, a
    // face of about its width keeps captions clear of their values.
    QFont::insertSubstitutions(
        QStringLiteral("Tahoma"), { QStringLiteral("Liberation Sans"), QStringLiteral("Arial") });
    // The windows' own face is the application's as well: a control that
    // takes the default (message boxes; a line edit while it is being built
    // lays out its text in the default font) then needs no second family
    // loaded, which costs start-up time and memory.
    setFont(tahomaPixels(11));
    // Installed before any window exists: the first creation of a secondary
    // window sets the hint pause, and a style installed then would restyle
    // every open window.
    setStyle(new HintPauseStyle);
    installWaitDisplay(prompter);
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const DatabaseError &error) {
        showError(error.message());
    } catch (const std::exception &error) {
        showError(QString::fromLocal8Bit(error.what()));
    }
    return false;
}

void Application::showError(const QString &message)
{
    // Also for whoever started the program from a terminal, or reads the
    // desktop session's log, when the dialog is long gone.
    StandardError::write(SupportLog::masked(message));
    if (auto *application = qobject_cast<Application *>(QCoreApplication::instance()))
        application->prompter_.error(message, QGuiApplication::applicationDisplayName());
}

void Application::runHandled(const std::function<void()> &step)
{
    try {
        step();
    } catch (const ProgramClosing &) {
        terminate();
    } catch (const DatabaseError &error) {
        showError(error.message());
    } catch (const std::exception &error) {
        showError(QString::fromLocal8Bit(error.what()));
    }
}

bool Application::runHandledAnswer(const std::function<bool()> &step)
{
    bool answer = false;
    runHandled([&] { answer = step(); });
    return answer;
}

void Application::terminate()
{
    endRequested = true;
    // Each modal window's own loop ends when it is hidden; a bounded walk
    // guards against a window that refuses to close.
    for (int guard = 0; guard < 32; ++guard) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            break;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
        if (QApplication::activeModalWidget() == modal)
            break;
    }
    QCoreApplication::quit();
}

void Application::serverFileMissing()
{
    if (auto *application = qobject_cast<Application *>(QCoreApplication::instance()))
        application->prompter_.warning(QStringLiteral("Arquivo SYS.TXT não encontrado"), QStringLiteral("Atenção"));
    terminate();
}

bool Application::terminated()
{
    return endRequested;
}

void Application::resetTerminated()
{
    endRequested = false;
}

int Application::run()
{
    return endRequested ? 0 : exec();
}
