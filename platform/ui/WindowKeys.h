#pragma once

#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

// The window's keys: the window sees every key before its focused control. For one
// key press, `keyDown` runs first (return true to consume the key), then the
// control handles it, its own key-down handlers included, then `keyPress`
// runs with the key the control has seen. Each handler runs guarded: an error
// is shown in the default error dialog and the key goes on as not consumed.
class WindowKeys : public QObject
{
    Q_OBJECT

public:
    using KeyDown = std::function<bool(QKeyEvent *)>;
    using KeyPress = std::function<void(QKeyEvent *)>;

    WindowKeys(QWidget *window, KeyDown keyDown, KeyPress keyPress = {});
    ~WindowKeys() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *window_;
    KeyDown keyDown_;
    KeyPress keyPress_;
    bool delivering_ = false;
};

// A control's own key-down handler: runs (guarded) before the control handles
// the key; return true to consume it.
void onKeyDown(QWidget *control, std::function<bool(QKeyEvent *)> handler);

// True for the Enter key of either the main keyboard or the keypad.
bool isEnterKey(const QKeyEvent *event);
