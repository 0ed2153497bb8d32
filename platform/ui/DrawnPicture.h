#pragma once

#include <QIcon>
#include <functional>

class QPainter;

// A square picture drawn in code, on a transparent ground with antialiasing.
// Making the icon draws nothing: the picture is drawn the first time it is
// painted or measured, once per process, and every later icon of the same key
// takes it from the pixmap cache. Windows built again and again (the job
// window at every opening) and windows built before they show (the board,
// before the login dialog) pay nothing for their pictures up front.
QIcon drawnPicture(const QString &key, int side, std::function<void(QPainter &)> draw);
