/*
 * ask records each message, runs the whileShown hook, then answers questions from the queue or the
 * default; notice keeps the notice on show under each name and counts how often one appears.
 */
#include "tests/support/ScriptedPrompter.h"

bool ScriptedPrompter::ask(const Message &message)
{
    messages_.append(message);
    if (whileShown_)
        whileShown_(message);
    if (message.kind != Kind::Question)
        return true;
    return answers_.isEmpty() ? defaultAnswer_ : answers_.takeFirst();
}

void ScriptedPrompter::notice(const Notice &notice)
{
    // An empty text withdraws the notice of that name, so a later one counts as a new appearance.
    if (notice.text.isEmpty()) {
        notices_.remove(notice.name);
        return;
    }
    // Replacing a notice already on show adds no appearance.
    if (!notices_.contains(notice.name))
        ++appearances_[notice.name];
    notices_.insert(notice.name, notice.text);
}

ScriptedPrompter &ScriptedPrompter::reset()
{
    messages_.clear();
    answers_.clear();
    defaultAnswer_ = true;
    whileShown_ = {};
    notices_.clear();
    appearances_.clear();
    return *this;
}

QStringList ScriptedPrompter::texts() const
{
    QStringList result;
    for (const Message &message : messages_)
        result << message.text;
    return result;
}

ScriptedPrompter &scriptedPrompter()
{
    static ScriptedPrompter prompter;
    return prompter;
}
