#pragma once

#include <QBrush>
#include <QPointF>
#include <QRgb>

#include <array>
#include <cstdint>
#include <vector>

class QPainter;

enum TRotateDir : std::uint8_t
{
    rdClockWise = 0,        // figure turns clockwise, particles stream inward
    rdCounterClockWise = 1, // figure turns counter-clockwise, particles stream outward
};

constexpr double FullTurn = 6.283185307179586;
constexpr int TurnsPerDirection = 9;
constexpr int StyleCount = 3;

// The figure's rotation: angle, turns made in the current direction,
// direction, and the colour style chosen by the automatic cycling.
struct TTurnState
{
    double FTJSXRadians = 0;
    int FTJSXCircleCount = 0;
    int FTJSXTotalCircles = TurnsPerDirection;
    TRotateDir FMoveDirection = rdClockWise;
    int FAutoStyleIndex = 0;

    // One frame: advance by step, wrap at a full turn, reverse after
    // FTJSXTotalCircles turns, and step the style when the figure starts
    // turning clockwise again (never while the style is fixed).
    void Advance(double step, bool fixedStyle);

    // The angle at which the animated figure is drawn.
    double DrawnAngle() const
    {
        return FMoveDirection == rdClockWise ? FTJSXRadians : -FTJSXRadians;
    }
};

struct TStyleColors
{
    QRgb C1, C2, C3, C4;
};

// The four colours of a style: 1 red and black, 2 red and blue, anything
// else black and white. Each fish's eye has the other fish's colour.
TStyleColors StyleColors(int styleIndex);

// The style the figure is drawn in: the user's when fixed, else the cycling's.
TStyleColors GetStyleColors(bool fixedStyle, int taijiStyle, int autoStyleIndex);

// Draws the figure. It is drawn every frame, so it allocates nothing per
// frame: brushes are kept per colour, and the half discs are polygons in a
// kept array, which Qt fills without building a path. Each scene has its own.
class TTaijiFigure
{
public:
    TTaijiFigure();

    // The figure of radius figureRadius centred at (centerX, centerY), turned
    // by turnAngle radians clockwise on screen. At angle 0 the fish lie side
    // by side: colorA below, colorB above, colorB's head on the right with an
    // eyeA eye. The painter is left without a pen, at full opacity.
    void DrawTaiji(QPainter& painter, int centerX, int centerY, int figureRadius, double turnAngle,
                   QRgb colorA, QRgb colorB, QRgb eyeA, QRgb eyeB);

    // The same figure a quarter turn further, so at angle 0 the fish lie one
    // above the other.
    void DrawTaijiUpDown(QPainter& painter, int centerX, int centerY, int figureRadius,
                         double turnAngle, QRgb colorA, QRgb colorB, QRgb eyeA, QRgb eyeB);

    // Chords of the half discs stay within this many pixels of the circle,
    // below what anti-aliasing can show.
    static constexpr double ArcTolerance = 1.0 / 32;
    static constexpr int MinArcSegments = 8;
    static constexpr int MaxArcSegments = 1024;

private:
    struct TKeptBrush
    {
        QRgb Color = 0;
        QBrush Brush; // no brush until first used
    };
    static constexpr int KeptBrushes = 8; // the figure uses at most four colours

    const QBrush& SolidBrush(QRgb color);
    void FillDisc(QPainter& painter, QPointF centre, int radius, QRgb color);
    void FillHalfDisc(QPainter& painter, QPointF centre, int radius, double startRadians,
                      QPointF rimPoint, QRgb color);

    std::array<TKeptBrush, KeptBrushes> FBrushes;
    std::size_t FNextBrush = 0;
    std::vector<QPointF> FRimPoints; // sized once for the most segments
};
