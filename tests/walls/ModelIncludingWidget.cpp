// Compiled as a presentation model is (tests/CMakeLists.txt, buildWalls):
// it must not build, for a model library has no widget header to include.
#include <QWidget>

int modelIncludingWidget()
{
    QWidget window;
    return window.width();
}
