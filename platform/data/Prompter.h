#pragma once

#include <QString>
#include <functional>

// What a model or a window asks a person through: a message box that waits
// for him, and a notice that waits for nobody. Each model is handed the one
// it asks through; the program's shows real boxes (ui/MessageBoxes.h), tests
// and the lab answer from a script. Texts may carry a single carriage return
// as line break.
class Prompter
{
public:
    enum class Kind { Warning, Question, Information, Error };

    struct Message {
        Kind kind;
        QString text;
        QString caption;
    };

    // A message the program goes on behind: shown or changed under its name,
    // taken away by an empty text. One with an OK button may also be closed
    // by the person.
    struct Notice {
        QString name;
        Kind kind;
        QString text;
        bool closable;
    };

    static QString defaultCaption(); // "Atenção"

    virtual ~Prompter() = default;

    void warning(const QString &text, const QString &caption = defaultCaption());
    // True when the answer is Yes.
    bool question(const QString &text, const QString &caption = defaultCaption());
    void information(const QString &text, const QString &caption = defaultCaption());
    void error(const QString &text, const QString &caption);

    // Shows the message until the person answers; true for a question
    // answered Yes (any other message answers true).
    virtual bool ask(const Message &message) = 0;
    virtual void notice(const Notice &notice) = 0;
};

// A prompter whose answers come from a function, for a program that drives
// the windows without a person (the screenshots, the lab's bays); its
// notices go nowhere.
class AnsweringPrompter : public Prompter
{
public:
    explicit AnsweringPrompter(std::function<bool(const Message &)> answer);

    bool ask(const Message &message) override;
    void notice(const Notice &) override { }

private:
    std::function<bool(const Message &)> answer_;
};
