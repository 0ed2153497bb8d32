#pragma once

#include "platform/ui/Messages.h"

#include <QList>

// Answers the program's message boxes while it lives: records every message
// and answers questions from a queue (Yes when the queue is empty unless told
// otherwise). Restores the real boxes when it goes.
class ScriptedMessages
{
public:
    ScriptedMessages();
    ~ScriptedMessages();
    ScriptedMessages(const ScriptedMessages &) = delete;
    ScriptedMessages &operator=(const ScriptedMessages &) = delete;

    void answer(bool yes) { answers_.append(yes); }
    void setDefaultAnswer(bool yes) { defaultAnswer_ = yes; }

    const QList<Messages::Message> &messages() const { return messages_; }
    QStringList texts() const;
    void clear() { messages_.clear(); }

private:
    QList<Messages::Message> messages_;
    QList<bool> answers_;
    bool defaultAnswer_ = true;
};
