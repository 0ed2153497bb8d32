#pragma once

#include "platform/data/Prompter.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <functional>

// Answers in place of a person: records every message and answers questions
// from a queue (Yes when the queue is empty unless told otherwise), and keeps
// the notices on show. A test hands it to the application object and to every
// model and window it makes.
class ScriptedPrompter : public Prompter
{
public:
    bool ask(const Message &message) override;
    void notice(const Notice &notice) override;

    // Forgets the messages, the notices and the scripted answers; for a test
    // that starts counting.
    ScriptedPrompter &reset();

    void answer(bool yes) { answers_.append(yes); }
    void setDefaultAnswer(bool yes) { defaultAnswer_ = yes; }
    // Runs `look` while each message is on show, before it is answered.
    void whileShown(std::function<void(const Message &)> look) { whileShown_ = std::move(look); }

    const QList<Message> &messages() const { return messages_; }
    QStringList texts() const;
    void clear() { messages_.clear(); }

    // The notice on show under `name`, empty when none is.
    QString noticeShown(const QString &name) const { return notices_.value(name); }
    // How many times a notice of that name came up where none was.
    int noticeAppearances(const QString &name) const { return appearances_.value(name); }

private:
    QList<Message> messages_;
    QList<bool> answers_;
    bool defaultAnswer_ = true;
    std::function<void(const Message &)> whileShown_;
    QHash<QString, QString> notices_;
    QHash<QString, int> appearances_;
};

// The test process's prompter, the one its application object shows errors
// through (tests/support/TestMain.h).
ScriptedPrompter &scriptedPrompter();
