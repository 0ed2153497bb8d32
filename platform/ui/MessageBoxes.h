#pragma once

#include "platform/data/Prompter.h"

#include <QHash>
#include <QPointer>

class QMessageBox;

// The program's prompter: modal message boxes over the active window, with
// "Sim"/"Não" for a question and "OK" for the others, and one modeless box
// per notice.
class MessageBoxes : public Prompter
{
public:
    MessageBoxes() = default;
    ~MessageBoxes() override;
    MessageBoxes(const MessageBoxes &) = delete;
    MessageBoxes &operator=(const MessageBoxes &) = delete;

    bool ask(const Message &message) override;
    void notice(const Notice &notice) override;

private:
    QHash<QString, QPointer<QMessageBox>> notices_;
};
