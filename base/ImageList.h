#pragma once

#include <QIcon>

// A list of button pictures of one size, found by index. Buttons name their
// picture by the same index in the normal list and in the hover list. Index 30
// is the exit picture ("Sair [ESC]"), 34 the insert picture ("INSERIR"); no
// other index is used, and those give no picture.
class ImageList
{
public:
    enum Index { Exit = 30, Insert = 34 };

    ImageList(int side, bool hover);

    QIcon picture(int index) const;

private:
    int side_;
    bool hover_;
};
