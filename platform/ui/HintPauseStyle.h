#pragma once

#include <QProxyStyle>

// The application style with a settable pause before a hint (tool tip) shows:
// Qt keeps that pause in the style alone. Until it is set, the pause is the
// wrapped style's own. The application object installs it before any window
// exists, so that setting the pause later never restyles the open windows.
class HintPauseStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void setPause(int pauseMs) { pause_ = pauseMs; }

    int styleHint(
        StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay && pause_ >= 0)
            return pause_;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    int pause_ = -1;
};
