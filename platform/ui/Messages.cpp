/*
 * Sends every warning, question, information and error through a process-wide responder when one
 * is set, and otherwise through a modal QMessageBox over the active window. The responder is a
 * function-local static, made at first use; setResponder replaces it, and setting an empty one
 * brings the real boxes back. Only questions give a meaningful result; the other kinds discard it.
 */
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace Messages
{
namespace
{

Responder &responder()
{
    static Responder instance;
    return instance;
}

bool showBox(const Message &message)
{
    // Every Kind has an entry; a missing one would make value() give the default, NoIcon.
    static const QMap<Kind, QMessageBox::Icon> icons { { Kind::Warning, QMessageBox::Warning },
        { Kind::Question, QMessageBox::Question }, { Kind::Information, QMessageBox::Information },
        { Kind::Error, QMessageBox::Critical } };
    QMessageBox box(icons.value(message.kind), message.caption,
        QString(message.text).replace(QLatin1Char('\r'), QLatin1Char('\n')), QMessageBox::NoButton,
        QApplication::activeWindow());
    box.setObjectName(QStringLiteral("MessageBox"));
    if (message.kind == Kind::Question) {
        QPushButton *yes = box.addButton(QStringLiteral("Sim"), QMessageBox::YesRole);
        QPushButton *no = box.addButton(QStringLiteral("Não"), QMessageBox::NoRole);
        yes->setObjectName(QStringLiteral("Yes"));
        no->setObjectName(QStringLiteral("No"));
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        box.exec();
        // Yes is the default button and No the escape button, so Enter answers Yes and Escape No.
        return box.clickedButton() == yes;
    }
    QPushButton *ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OK"));
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
    // A box that is not a question has only OK, and always answers true.
    return true;
}

bool deliver(Kind kind, const QString &text, const QString &caption)
{
    const Message message { kind, text, caption };
    // An empty std::function tests false, so without a responder the real box is shown.
    if (responder())
        return responder()(message);
    return showBox(message);
}

} // namespace

QString defaultCaption()
{
    return QStringLiteral("Atenção");
}

void warning(const QString &text, const QString &caption)
{
    deliver(Kind::Warning, text, caption);
}

bool question(const QString &text, const QString &caption)
{
    return deliver(Kind::Question, text, caption);
}

void information(const QString &text, const QString &caption)
{
    deliver(Kind::Information, text, caption);
}

void error(const QString &text, const QString &caption)
{
    deliver(Kind::Error, text, caption);
}

void setResponder(Responder responder_)
{
    responder() = std::move(responder_);
}

} // namespace Messages
