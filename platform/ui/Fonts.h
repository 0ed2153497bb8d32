#pragma once

#include <QFont>

// The windows' face, Tahoma, in points or in pixels.
QFont tahoma(int points, bool bold = false);
QFont tahomaPixels(int pixels, bool bold = false);
