/*
 * Lets a window see every key press aimed at any of its widgets, through an application-wide event
 * filter. The filter delivers the key to the control itself and then runs a second handler.
 * onKeyDown adds a per-control filter that runs before that control. Every handler goes through
 * Application's guarded calls.
 */
#include "platform/ui/WindowKeys.h"

#include "platform/ui/Application.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QWidget>

WindowKeys::WindowKeys(QWidget *window, KeyDown keyDown, KeyPress keyPress)
    : QObject(window)
    , window_(window)
    , keyDown_(std::move(keyDown))
    , keyPress_(std::move(keyPress))
{
    // The filter is application-wide because key events go to the focused widget, not to the
    // window; the destructor removes it.
    qApp->installEventFilter(this);
}

WindowKeys::~WindowKeys()
{
    qApp->removeEventFilter(this);
}

bool WindowKeys::eventFilter(QObject *watched, QEvent *event)
{
    // delivering_ lets the key through while sendEvent below redelivers it; without it the filter
    // would catch its own delivery again.
    if (delivering_ || event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *target = static_cast<QWidget *>(watched);
    if (target->window() != window_)
        return false;

    auto *key = static_cast<QKeyEvent *>(event);
    if (keyDown_ && Application::runHandledAnswer([this, key] { return keyDown_(key); }))
        return true;

    // Deliver to the control (and, as Qt does, on to its parents) now, so that
    // the window's character handling comes after the control's own and the
    // window does not see the key a second time while it propagates.
    QPointer<QObject> guard(this);
    // The control may be destroyed by its own handling, and keyPress is then skipped.
    QPointer<QWidget> stillThere(target);
    delivering_ = true;
    {
        // The scope guard resets delivering_ even if delivery throws, but only while this filter
        // still exists, since handling the key may destroy the window and this with it.
        const auto done = qScopeGuard([this, guard] {
            if (guard)
                delivering_ = false;
        });
        QCoreApplication::sendEvent(target, event);
    }
    // Once this is gone, the key is reported consumed so Qt delivers nothing more.
    if (!guard)
        return true;
    if (keyPress_ && stillThere)
        Application::runHandled([this, key] { keyPress_(key); });
    event->accept();
    // Returning true stops Qt's own delivery, which has already happened above.
    return true;
}

namespace
{

class KeyDownFilter : public QObject
{
public:
    KeyDownFilter(QWidget *control, std::function<bool(QKeyEvent *)> handler)
        : QObject(control)
        , handler_(std::move(handler))
    {
        // The filter is the control's child, so it is deleted with the control; each call adds
        // another filter.
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Only key presses reach the handler; every other event passes.
        return event->type() == QEvent::KeyPress
            && Application::runHandledAnswer([this, event] { return handler_(static_cast<QKeyEvent *>(event)); });
    }

private:
    std::function<bool(QKeyEvent *)> handler_;
};

} // namespace

void onKeyDown(QWidget *control, std::function<bool(QKeyEvent *)> handler)
{
    new KeyDownFilter(control, std::move(handler));
}

bool isEnterKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}
