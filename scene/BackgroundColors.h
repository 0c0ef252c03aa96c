#pragma once

#include <QRgb>

#include <array>

// The named colours the background can take: the settings dialog's picker
// offers them and the colour cycling draws from them.
struct TNamedColor
{
    const char* Name;
    QRgb Color;
};

constexpr int BackgroundColorCount = 148;
constexpr int NavyColorIndex = 101;
constexpr int TransparentColorIndex = BackgroundColorCount - 1;

const std::array<TNamedColor, BackgroundColorCount>& BackgroundColorList();

// Index of the first entry with exactly this colour, or -1.
int BackgroundColorIndexOf(QRgb color);
