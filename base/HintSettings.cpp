#include "base/HintSettings.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>
#include <QToolTip>
#include <QWidget>

namespace
{

class HintPauseStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    int pause = 0;

    int styleHint(
        StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return pause;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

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
            if (widget->toolTipDuration() < 0)
                widget->setToolTipDuration(duration);
        }
        return false;
    }
};

QPointer<HintDuration> &hintDuration()
{
    static QPointer<HintDuration> filter;
    return filter;
}

} // namespace

void setApplicationHints(const QColor &color, int pauseMs, int hidePauseMs)
{
    QPalette colours = QToolTip::palette();
    colours.setColor(QPalette::All, QPalette::ToolTipBase, color);
    QToolTip::setPalette(colours);

    auto *style = dynamic_cast<HintPauseStyle *>(QApplication::style());
    if (!style) {
        style = new HintPauseStyle(QApplication::style()->name());
        QApplication::setStyle(style);
        // A new application style resets the tool-tip palette to the style's.
        QToolTip::setPalette(colours);
    }
    style->pause = pauseMs;

    if (!hintDuration()) {
        hintDuration() = new HintDuration(qApp);
        qApp->installEventFilter(hintDuration());
    }
    hintDuration()->duration = hidePauseMs;
}
