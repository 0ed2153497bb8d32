/*
 * Hooks ServerWait's three display callbacks to the application. The busy flag sets or restores
 * the override cursor, notices go to the prompter, and questions go to the prompter, whose answer
 * is returned.
 */
#include "platform/ui/WaitDisplay.h"

#include "platform/data/Prompter.h"
#include "platform/data/ServerWait.h"

#include <QCursor>
#include <QGuiApplication>

void installWaitDisplay(Prompter &prompter)
{
    ServerWait::setDisplay({ [](bool busy) {
                                // Each true pushes an override cursor and each false pops one, so
                                // the calls must come in pairs.
                                if (busy)
                                    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
                                else
                                    QGuiApplication::restoreOverrideCursor();
                            },
        // No button: it goes away by itself once the program knows.
        [&prompter](const QString &text) {
            // The prompter is captured by reference and must outlive these callbacks.
            prompter.notice({ QStringLiteral("waitNotice"), Prompter::Kind::Information, text, false });
        },
        [&prompter](const QString &text) { return prompter.question(text); } });
}
