/*
 * Builds Tahoma fonts sized either in points or in pixels, optionally bold.
 */
#include "platform/ui/Fonts.h"

QFont tahoma(int points, bool bold)
{
    QFont font(QStringLiteral("Tahoma"), points);
    font.setBold(bold);
    return font;
}

QFont tahomaPixels(int pixels, bool bold)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}
