#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QSize>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class TFrameDamage;
class TStretches;
struct TFigureShapes;

// The animated figure written straight into the pixels of a frame buffer
// (Format_ARGB32_Premultiplied): the shapes of TTaijiFigure::DrawTaiji in
// the same order and colours, each pixel of an edge taken by the share of it
// that the shape covers and blended as the painter blends. The painter
// rasterises long slanted edges slowly; this costs little more than the
// pixels it writes, and it tells which pixels it changed.
//
// Most of the figure hides what lies under it. Only its rim, and the few
// pixels at its centre where the two heads meet, let what lies beneath show
// through, so a frame that draws the figure over the last frame's picture
// first keeps them as shown (SaveRim), clears them (ClearRim), places the
// particles, and then draws the figure, which blends them over the particles
// alone and compares them with what it kept.
class TTaijiRaster
{
public:
    // Pixels this far inside the figure's edge still count as its rim; the
    // edge's anti-aliasing reaches less than two. A figure not much larger
    // is all rim.
    static constexpr double RimDepth = 3.0;
    static constexpr int AllRimBelow = 16; // radius
    // The pixels within this distance of the centre count with the rim.
    static constexpr int CentreReach = 2;

    // Lays the figure of radius figureRadius at (centerX, centerY) out for a
    // buffer of bufferSize.
    void SetFigure(int centerX, int centerY, int figureRadius, QSize bufferSize);

    // The square the figure may touch, within the buffer.
    const QRect& Bounds() const { return FBounds; }

    void SaveRim(const QImage& buffer);
    void ClearRim(QImage& buffer) const;
    bool OnRim(int x, int y) const;

    // The pixels inside the rim, which the figure always covers wholly: for
    // each line of the buffer from the first of Bounds(), up to two
    // stretches, first and last of each, inclusive; empty when first > last.
    std::vector<std::array<int, 4>> Inside() const;

    // Draws the figure turned by turnAngle over what buffer holds. With
    // changed, adds to it every pixel whose colour the drawing changed:
    // compared on the rim with the rim SaveRim kept, elsewhere with the
    // pixel the buffer held. Such a drawing over the last one it made, in
    // the same colours, touches only the rim and where the edges moved:
    // inside the rim nothing else may have drawn since, or it must Forget.
    void Draw(QImage& buffer, double turnAngle, QRgb colorA, QRgb colorB, QRgb eyeA, QRgb eyeB,
              TFrameDamage* changed);

    // The buffer no longer shows the last drawing.
    void Forget() { FLastValid = false; }

    // How much of the pixel square around a point a half-plane covers, 0 to 1:
    // the half-plane's edge lies distance from the point (positive when the
    // point is inside), its normal is (nx, ny), of length 1.
    static double SquareCoverage(double distance, double nx, double ny);

private:
    // The rim on one line: at most three stretches (left, centre, right),
    // left to right inclusive, empty when first > last; Saved is where the
    // line's pixels start in FSavedRim.
    struct TRimLine
    {
        static constexpr int Stretches = 3;
        int First[Stretches] = {1, 1, 1};
        int Last[Stretches] = {0, 0, 0};
        std::size_t Saved = 0;

        // Where pixel x of the line was kept, or -1 when it is not on the rim.
        std::ptrdiff_t SavedIndex(int x) const;
    };

    void DrawLine(QRgb* line, int y, const TFigureShapes& shapes, const TFigureShapes* last,
                  const TRimLine* rim, const QRgb* saved, TFrameDamage* changed) const;
    TFigureShapes ShapesAt(double turnAngle, const std::array<QRgb, 4>& colors) const;
    void LayOutDisc();
    static void MarkLine(const QRgb* line, int y, const TRimLine& rim, const QRgb* saved,
                         const TStretches& marks, TFrameDamage& changed);

    // The disc on one line, worked out once as it never moves: which pixels
    // it touches, which it covers wholly, and where the coverage of the
    // others starts in FDiscCoverage, left and right.
    struct TDiscEdge
    {
        int AnyFirst = 1;
        int AnyLast = 0;
        int FullFirst = 1;
        int FullLast = 0;
        std::size_t Left = 0;
        std::size_t Right = 0;
    };

    int FCenterX = 0;
    int FCenterY = 0;
    int FRadius = 0;
    std::vector<TDiscEdge> FDisc; // one per line of FBounds
    std::vector<float> FDiscCoverage;
    QRect FBounds;
    std::vector<TRimLine> FRim; // one per line of FBounds
    std::vector<QRgb> FSavedRim;

    // What the last drawing drew, when the buffer still shows it.
    bool FLastValid = false;
    double FLastAngle = 0;
    std::array<QRgb, 4> FLastColors{};
};
