#pragma once

#include <QString>
#include <functional>

// The one door to the program's message boxes. Texts may carry a single
// carriage return as line break. Tests install a responder that records each
// message and answers it; without one, real modal boxes are shown.
namespace Messages
{

enum class Kind { Warning, Question, Information, Error };

struct Message {
    Kind kind;
    QString text;
    QString caption;
};

QString defaultCaption(); // "Atenção"

void warning(const QString &text, const QString &caption = defaultCaption());
// True when the answer is Yes.
bool question(const QString &text, const QString &caption = defaultCaption());
void information(const QString &text, const QString &caption = defaultCaption());
void error(const QString &text, const QString &caption);

// Answers every message while set (the result matters for questions only).
using Responder = std::function<bool(const Message &)>;
void setResponder(Responder responder);

} // namespace Messages
