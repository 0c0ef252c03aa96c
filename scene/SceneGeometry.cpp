/*
 * Lays out the scene from its client size, scales that layout to device pixels, converts
 * rectangles between logical and device pixels, and keeps the process-wide size values.
 * SceneGeometryFor derives every field from the width and height with integer division.
 * DevicePixelGeometry rounds each field times the ratio. Both rectangle conversions round outward,
 * so the result covers its source.
 */
#include "scene/SceneGeometry.h"

#include <cmath>

// Until SetSceneGeometry stores a geometry, all four hold GeometryBeforeCreation.
int ClientW = GeometryBeforeCreation;
int ClientH = GeometryBeforeCreation;
int HalfClientW = GeometryBeforeCreation;
int HalfClientH = GeometryBeforeCreation;

TSceneGeometry SceneGeometryFor(int clientW, int clientH)
{
    TSceneGeometry g;
    g.ClientW = clientW;
    g.ClientH = clientH;
    g.HalfClientW = clientW / 2;
    g.HalfClientH = clientH / 2;
    g.CenterX = clientW / 2;
    g.CenterY = clientH / 2;
    // Example: 1000 × 800 gives halves 500 and 400, so the radius is 400 * 5 / 12 = 166.
    g.FigureRadius = FigureRadiusFor(g.HalfClientW, g.HalfClientH);
    // Banner, strip and panels follow the half width only: 500 gives 62, 62 and 125.
    g.TopHeight = g.HalfClientW / 8;
    g.BottomHeight = g.HalfClientW / 8;
    g.SideWidth = g.HalfClientW / 4;
    return g;
}

TSceneGeometry DevicePixelGeometry(const TSceneGeometry& logical, double ratio)
{
    // lround rounds halves away from zero: 401 at ratio 1.5 is 601.5, which becomes 602.
    const auto scaled = [ratio](int length) { return int(std::lround(length * ratio)); };
    TSceneGeometry g;
    g.ClientW = scaled(logical.ClientW);
    g.ClientH = scaled(logical.ClientH);
    g.HalfClientW = scaled(logical.HalfClientW);
    g.HalfClientH = scaled(logical.HalfClientH);
    g.CenterX = scaled(logical.CenterX);
    g.CenterY = scaled(logical.CenterY);
    g.FigureRadius = scaled(logical.FigureRadius);
    g.TopHeight = scaled(logical.TopHeight);
    g.BottomHeight = scaled(logical.BottomHeight);
    g.SideWidth = scaled(logical.SideWidth);
    return g;
}

QRect LogicalRectCovering(const QRect& devicePixels, double ratio)
{
    if (devicePixels.isEmpty() || ratio <= 0)
        return {};
    const int left = int(std::floor(devicePixels.left() / ratio));
    const int top = int(std::floor(devicePixels.top() / ratio));
    // right() + 1 is the exclusive edge. Example: device pixels 3..4 at ratio 2 give left
    // floor(1.5) = 1 and right ceil(2.5) = 3, so logical pixels 1..2.
    const int right = int(std::ceil((devicePixels.right() + 1) / ratio));
    const int bottom = int(std::ceil((devicePixels.bottom() + 1) / ratio));
    return QRect(left, top, right - left, bottom - top);
}

QRect DevicePixelsOf(const QRect& logical, double ratio)
{
    if (logical.isEmpty() || ratio <= 0)
        return {};
    const int left = int(std::floor(logical.left() * ratio));
    const int top = int(std::floor(logical.top() * ratio));
    // Example: logical pixels 1..2 at ratio 1.5 give left floor(1.5) = 1 and right ceil(4.5) = 5,
    // so device pixels 1..4.
    const int right = int(std::ceil((logical.right() + 1) * ratio));
    const int bottom = int(std::ceil((logical.bottom() + 1) * ratio));
    return QRect(left, top, right - left, bottom - top);
}

void SetSceneGeometry(const TSceneGeometry& geometry)
{
    // Only the four sizes are stored; centre, radius and panel sizes stay in the struct.
    ClientW = geometry.ClientW;
    ClientH = geometry.ClientH;
    HalfClientW = geometry.HalfClientW;
    HalfClientH = geometry.HalfClientH;
}
