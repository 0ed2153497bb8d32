/*
 * Applies the program-wide hint colour, show pause and stay time. The colour goes into the
 * tool-tip palette and the show pause into a HintPauseStyle application style. The stay time goes
 * into one event filter on the application, which hands it to widgets as their hints are asked
 * for.
 */
#include "base/HintSettings.h"

#include "platform/ui/HintPauseStyle.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QPointer>
#include <QToolTip>
#include <QWidget>

namespace
{

class HintDuration : public QObject
{
public:
    explicit HintDuration(QObject *parent)
        : QObject(parent)
    {
    }

    int duration = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            // Only a widget with no duration of its own (negative) takes this one. Once set it
            // stays, so a later hidePauseMs reaches only widgets not yet hinted.
            if (widget->toolTipDuration() < 0)
                widget->setToolTipDuration(duration);
        }
        // Returning false lets the tool-tip event go on to the widget, so the hint still shows.
        return false;
    }
};

QPointer<HintDuration> &hintDuration()
{
    // A guarded pointer reads as null once the filter is deleted along with the application
    // object, so a later call makes a new one.
    static QPointer<HintDuration> filter;
    return filter;
}

} // namespace

void setApplicationHints(const QColor &color, int pauseMs, int hidePauseMs)
{
    QPalette colours = QToolTip::palette();
    colours.setColor(QPalette::All, QPalette::ToolTipBase, color);
    QToolTip::setPalette(colours);

    // The application object installs the style at start; only an application
    // of another kind gets it here.
    auto *style = dynamic_cast<HintPauseStyle *>(QApplication::style());
    if (!style) {
        style = new HintPauseStyle(QApplication::style()->name());
        QApplication::setStyle(style);
        // A new application style resets the tool-tip palette to the style's.
        QToolTip::setPalette(colours);
    }
    style->setPause(pauseMs);

    if (!hintDuration()) {
        hintDuration() = new HintDuration(qApp);
        qApp->installEventFilter(hintDuration());
    }
    hintDuration()->duration = hidePauseMs;
}
