/*
 * Carries out the prompter's calls with QMessageBox: ask runs a modal box on the stack over the
 * active window, while notice keeps one modeless box per notice name in a hash of guarded
 * pointers. A notice with empty text deletes its box; otherwise the box is made once, then
 * retexted, shown and raised at each call. The destructor deletes the boxes still open, but only
 * while the application object exists.
 */
#include "platform/ui/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace
{

QMessageBox::Icon icon(Prompter::Kind kind)
{
    switch (kind) {
    case Prompter::Kind::Warning:
        return QMessageBox::Warning;
    case Prompter::Kind::Question:
        return QMessageBox::Question;
    case Prompter::Kind::Information:
        return QMessageBox::Information;
    case Prompter::Kind::Error:
        // Error, like any value not listed, falls through to the critical icon.
        break;
    }
    return QMessageBox::Critical;
}

QString lines(const QString &text)
{
    // Each carriage return becomes a newline, so "\r\n" turns into two line breaks.
    return QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

// A notice still up goes with its prompter (after the application object,
// the boxes are gone already).
MessageBoxes::~MessageBoxes()
{
    if (!QCoreApplication::instance())
        return;
    for (const QPointer<QMessageBox> &box : std::as_const(notices_))
        delete box.data();
}

bool MessageBoxes::ask(const Message &message)
{
    QMessageBox box(
        icon(message.kind), message.caption, lines(message.text), QMessageBox::NoButton, QApplication::activeWindow());
    box.setObjectName(QStringLiteral("MessageBox"));
    if (message.kind == Kind::Question) {
        QPushButton *yes = box.addButton(QStringLiteral("Sim"), QMessageBox::YesRole);
        QPushButton *no = box.addButton(QStringLiteral("Não"), QMessageBox::NoRole);
        yes->setObjectName(QStringLiteral("Yes"));
        no->setObjectName(QStringLiteral("No"));
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        box.exec();
        // No is the escape button, so Escape answers No and only a click on Yes gives true.
        return box.clickedButton() == yes;
    }
    QPushButton *ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OK"));
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
    return true;
}

void MessageBoxes::notice(const Notice &notice)
{
    // operator[] inserts a null guarded pointer for a new name, and the pointer turns null again
    // once its box is deleted.
    QPointer<QMessageBox> &box = notices_[notice.name];
    if (notice.text.isEmpty()) {
        // For a name with no open box the pointer is null and the delete does nothing.
        delete box.data();
        return;
    }
    if (!box) {
        box = new QMessageBox(icon(notice.kind), QGuiApplication::applicationDisplayName(), QString(),
            notice.closable ? QMessageBox::Ok : QMessageBox::NoButton, QApplication::activeWindow());
        box->setObjectName(notice.name);
        // Closing the box deletes it, which nulls the guarded pointer, so the next notice of that
        // name builds a new box.
        box->setAttribute(Qt::WA_DeleteOnClose);
    }
    box->setText(lines(notice.text));
    box->show();
    box->raise();
}
