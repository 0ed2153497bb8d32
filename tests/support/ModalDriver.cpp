#include "tests/support/ModalDriver.h"

#include "platform/data/ServerWait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <memory>

void whenModal(std::function<void(QWidget *modal)> action, int timeoutMs, QWidget *except)
{
    auto *timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QPointer<QWidget> skip(except);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, action, timeoutMs, skip] {
        // A person's gestures wait while the program waits on the server.
        if (ServerWait::holdingInput())
            return;
        QWidget *modal = QApplication::activeModalWidget();
        // Shown is not enough: keys and focus changes reach a window only once
        // it is the active one, which the platform reports a moment later
        // (later still when the process runs slowly, as under a sanitizer).
        if (modal && modal != skip.data() && modal->isVisible() && modal->isActiveWindow()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        } else if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(20);
}
