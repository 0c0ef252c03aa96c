#pragma once

#include <QIcon>
#include <QImage>
#include <QRgb>

// The program's picture: a white Taiji symbol inside a white ring on a pink
// rounded square, transparent outside the square. It is drawn anew for each
// size, so every size is sharp.

// The pink of the square, which the figure's dark half shows as well.
constexpr QRgb ProgramIconPink = 0xFFE8608A;
constexpr QRgb ProgramIconWhite = 0xFFFFFFFF;

// The picture at size × size pixels (premultiplied ARGB); a size below 1
// gives a null image.
QImage ProgramIcon(int size);

// Where the figure lies in a picture of that size: its centre is the
// picture's centre, and this is its radius in pixels.
double ProgramIconFigureRadius(int size);

// The window icon: the picture at the sizes window systems ask for, from
// 16 to 512 pixels.
QIcon ProgramWindowIcon();
