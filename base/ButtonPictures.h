#pragma once

#include <QIcon>

// The pictures of the secondary windows' buttons.
enum class ButtonPicture {
    Exit, // "Sair [ESC]"
    Insert, // "INSERIR"
};

// The button pictures of one size, as shown normally or under the mouse.
class ButtonPictures
{
public:
    ButtonPictures(int side, bool hover);

    QIcon picture(ButtonPicture picture) const;

private:
    int side_;
    bool hover_;
};
