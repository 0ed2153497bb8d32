/*
 * Each convenience call wraps its text in a Message of its kind and passes it to ask.
 * AnsweringPrompter hands every message to its function.
 */
#include "platform/data/Prompter.h"

QString Prompter::defaultCaption()
{
    return QStringLiteral("Atenção");
}

void Prompter::warning(const QString &text, const QString &caption)
{
    ask({ Kind::Warning, text, caption });
}

bool Prompter::question(const QString &text, const QString &caption)
{
    // Only question passes on ask's answer; the other calls drop it.
    return ask({ Kind::Question, text, caption });
}

void Prompter::information(const QString &text, const QString &caption)
{
    ask({ Kind::Information, text, caption });
}

void Prompter::error(const QString &text, const QString &caption)
{
    ask({ Kind::Error, text, caption });
}

AnsweringPrompter::AnsweringPrompter(std::function<bool(const Message &)> answer)
    : answer_(std::move(answer))
{
}

bool AnsweringPrompter::ask(const Message &message)
{
    return answer_(message);
}
