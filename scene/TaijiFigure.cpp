/*
 * Advances the figure's turn, picks its four colours by style, and draws the Taiji symbol with a
 * QPainter. TTurnState::Advance counts whole turns and reverses the direction after
 * FTJSXTotalCircles of them. DrawTaiji fills two half discs as polygons whose segment count grows
 * with the radius. It then paints two half-radius discs and two eyes over them. The rim-point
 * buffer and a small ring of kept brushes are reused across calls instead of being built anew.
 */
#include "scene/TaijiFigure.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double Pi = 3.141592653589793;
constexpr double QuarterTurn = 1.5707963267948966;

} // namespace

void TTurnState::Advance(double step, bool fixedStyle)
{
    FTJSXRadians += step;
    // Crossing FullTurn wraps the angle back and counts one circle. After FTJSXTotalCircles
    // circles the count restarts and the direction flips.
    if (FTJSXRadians >= FullTurn) {
        FTJSXRadians -= FullTurn;
        ++FTJSXCircleCount;
        if (FTJSXCircleCount >= FTJSXTotalCircles) {
            FTJSXCircleCount = 0;
            if (FMoveDirection == rdClockWise) {
                FMoveDirection = rdCounterClockWise;
            } else {
                FMoveDirection = rdClockWise;
                // The automatic style steps only when counter-clockwise turns back to clockwise,
                // so once per back-and-forth cycle, wrapping modulo StyleCount.
                if (!fixedStyle)
                    FAutoStyleIndex = (FAutoStyleIndex + 1) % StyleCount;
            }
        }
    }
    // A fixed style pins the automatic index at 0 on every call.
    if (fixedStyle)
        FAutoStyleIndex = 0;
}

TStyleColors StyleColors(int styleIndex)
{
    constexpr QRgb Black = 0xFF000000, White = 0xFFFFFFFF, Red = 0xFFFF0000, Blue = 0xFF0000FF;
    // Any index but 1 or 2, negatives included, gives black and white.
    switch (styleIndex) {
    case 1:
        return {Black, Red, Black, Red};
    case 2:
        return {Blue, Red, Blue, Red};
    default:
        return {Black, White, Black, White};
    }
}

TStyleColors GetStyleColors(bool fixedStyle, int taijiStyle, int autoStyleIndex)
{
    return StyleColors(fixedStyle ? taijiStyle : autoStyleIndex);
}

// Room for the centre, the first rim point and up to MaxArcSegments more, so FillHalfDisc never
// resizes it.
TTaijiFigure::TTaijiFigure() : FRimPoints(std::size_t(MaxArcSegments) + 2) {}

const QBrush& TTaijiFigure::SolidBrush(QRgb color)
{
    // A default QBrush has no pattern, so the style check skips slots not yet filled. A colour not
    // found overwrites the slots in turn, oldest first.
    for (const TKeptBrush& k : FBrushes)
        if (k.Brush.style() == Qt::SolidPattern && k.Color == color)
            return k.Brush;
    TKeptBrush& k = FBrushes[FNextBrush];
    FNextBrush = (FNextBrush + 1) % KeptBrushes;
    k.Color = color;
    k.Brush = QBrush(QColor::fromRgba(color));
    return k.Brush;
}

void TTaijiFigure::FillDisc(QPainter& painter, QPointF centre, int radius, QRgb color)
{
    painter.setBrush(SolidBrush(color));
    painter.drawEllipse(
        QRectF(centre.x() - radius, centre.y() - radius, 2.0 * radius, 2.0 * radius));
}

// A half disc from startRadians sweeping 180 degrees clockwise on screen: the
// centre, then points along the rim close enough together that the chords
// stay within ArcTolerance of the circle.
void TTaijiFigure::FillHalfDisc(QPainter& painter, QPointF centre, int radius, double startRadians,
                                QPointF rimPoint, QRgb color)
{
    if (radius <= 0)
        return;
    // A chord of angle a lies radius * a^2 / 8 inside the circle at its middle.
    const double maxAngle = std::sqrt(8 * ArcTolerance / radius);
    const int segments = std::clamp(int(std::ceil(Pi / maxAngle)), MinArcSegments, MaxArcSegments);
    const double step = Pi / segments;
    const double cosStep = std::cos(step);
    const double sinStep = std::sin(step);
    double dx = std::cos(startRadians) * radius;
    double dy = std::sin(startRadians) * radius;
    // The first rim point is the caller's. The rest come from rotating the start vector by a fixed
    // step, which avoids a cos and sin per point, and the last lands at startRadians + Pi.
    FRimPoints[0] = centre;
    FRimPoints[1] = rimPoint;
    for (int k = 1; k <= segments; ++k) {
        const double x = dx * cosStep - dy * sinStep;
        dy = dx * sinStep + dy * cosStep;
        dx = x;
        FRimPoints[std::size_t(k) + 1] = QPointF(centre.x() + dx, centre.y() + dy);
    }
    painter.setBrush(SolidBrush(color));
    // The polygon has segments + 2 points: the centre, the start, and one per segment.
    painter.drawPolygon(FRimPoints.data(), segments + 2);
}

void TTaijiFigure::DrawTaiji(QPainter& painter, int centerX, int centerY, int figureRadius,
                             double turnAngle, QRgb colorA, QRgb colorB, QRgb eyeA, QRgb eyeB)
{
    const int R = figureRadius;
    // Integer halves: R 166 gives H 83 and E 20.
    const int H = R / 2;
    const int E = R / 8;
    const double c = std::cos(turnAngle);
    const double s = std::sin(turnAngle);
    const QPointF centre(centerX, centerY);
    const QPointF head(float(centerX + H * c), float(centerY + H * s));
    const QPointF tail(float(centerX - H * c), float(centerY - H * s));

    // The painter is left without a pen, at full opacity, with the last
    // brush: save() and restore() would allocate in every frame.
    painter.setPen(Qt::NoPen);
    painter.setOpacity(1.0);
    // Colour A's half starts at turnAngle and B's is opposite. The half-radius discs painted after
    // them bend the dividing line into the S, and the eyes must come last to sit on top.
    FillHalfDisc(painter, centre, R, turnAngle, QPointF(centerX + R * c, centerY + R * s), colorA);
    FillHalfDisc(painter, centre, R, turnAngle + FullTurn / 2,
                 QPointF(centerX - R * c, centerY - R * s), colorB);
    FillDisc(painter, head, H, colorB);
    FillDisc(painter, tail, H, colorA);
    FillDisc(painter, head, E, eyeA);
    FillDisc(painter, tail, E, eyeB);
}

void TTaijiFigure::DrawTaijiUpDown(QPainter& painter, int centerX, int centerY, int figureRadius,
                                   double turnAngle, QRgb colorA, QRgb colorB, QRgb eyeA, QRgb eyeB)
{
    // The quarter turn puts the head below the centre at angle 0. Colour A's half then spans the
    // left side, from down through left to up on screen.
    DrawTaiji(painter, centerX, centerY, figureRadius, turnAngle + QuarterTurn, colorA, colorB,
              eyeA, eyeB);
}
