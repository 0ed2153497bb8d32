#pragma once

#include <QIcon>

// The pictures of the board's three large buttons, drawn in code so that the
// program carries no image files; the hover picture is the lit variant.
enum class BoardPicture { Refresh, Logoff, Exit };

QIcon boardPicture(BoardPicture picture, bool lit);
