/*
 * Records each message through a Messages responder; questions take the next queued answer, else
 * the default, and other kinds return true.
 */
#include "tests/support/ScriptedMessages.h"

#include <QStringList>

ScriptedMessages::ScriptedMessages()
{
    Messages::setResponder([this](const Messages::Message &message) {
        messages_.append(message);
        if (message.kind != Messages::Kind::Question)
            return true;
        return answers_.isEmpty() ? defaultAnswer_ : answers_.takeFirst();
    });
}

ScriptedMessages::~ScriptedMessages()
{
    // Clears the responder, whose lambda captures this.
    Messages::setResponder({});
}

QStringList ScriptedMessages::texts() const
{
    QStringList result;
    for (const Messages::Message &message : messages_)
        result << message.text;
    return result;
}
