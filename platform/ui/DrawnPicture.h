#pragma once

#include <QIcon>
#include <functional>

class QPainter;

// A square picture drawn in code, on a transparent ground with antialiasing,
// designed on a square of `side` pixels. Making the icon draws nothing: the
// picture is drawn the first time it is painted or measured, at the size in
// device pixels of that use (sharp at any scale of the screen), once per
// process for each size; later icons of the same key take it from the pixmap
// cache. Windows built again and again (the job window at every opening) and
// windows built before they show (the board, before the login dialog) pay
// nothing for their pictures up front.
QIcon drawnPicture(const QString &key, int side, std::function<void(QPainter &)> draw);
