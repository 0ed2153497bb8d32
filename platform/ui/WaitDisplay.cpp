#include "platform/ui/WaitDisplay.h"

#include "platform/data/ServerWait.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace
{

QPointer<QMessageBox> noticeBox;

void showNotice(const QString &text)
{
    if (text.isEmpty()) {
        delete noticeBox.data();
        return;
    }
    if (!noticeBox) {
        // No button: it goes away by itself once the program knows.
        noticeBox = new QMessageBox(QMessageBox::Information, QGuiApplication::applicationDisplayName(), text,
            QMessageBox::NoButton, QApplication::activeWindow());
        noticeBox->setObjectName(QStringLiteral("waitNotice"));
    }
    noticeBox->setText(text);
    noticeBox->show();
    noticeBox->raise();
}

} // namespace

void installWaitDisplay()
{
    ServerWait::setDisplay({ [](bool busy) {
                                if (busy)
                                    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
                                else
                                    QGuiApplication::restoreOverrideCursor();
                            },
        showNotice, [](const QString &text) { return Messages::question(text); } });
}
