#pragma once

#include <QRect>

// The scene's size, taken once when the scene window is created. The window
// does not follow later size changes: it stretches its picture instead.
extern int ClientW;
extern int ClientH;
extern int HalfClientW;
extern int HalfClientH;

constexpr int GeometryBeforeCreation = 800;

struct TSceneGeometry
{
    int ClientW = GeometryBeforeCreation;
    int ClientH = GeometryBeforeCreation;
    int HalfClientW = GeometryBeforeCreation / 2;
    int HalfClientH = GeometryBeforeCreation / 2;
    int CenterX = GeometryBeforeCreation / 2;
    int CenterY = GeometryBeforeCreation / 2;
    int FigureRadius = 0;
    int TopHeight = 0;    // title banner
    int BottomHeight = 0; // bottom strip
    int SideWidth = 0;    // each couplet panel
};

// Radius of the figure, which is also the inner radius of the particle ring.
constexpr int FigureRadiusFor(int halfW, int halfH)
{
    return ((halfW < halfH ? halfW : halfH) * 5) / 12;
}

TSceneGeometry SceneGeometryFor(int clientW, int clientH);

// The same scene in device pixels, for drawing at a device pixel ratio above
// 1: every position and length of the logical geometry times the ratio,
// rounded to whole pixels, so that the figure drawn there is the logical
// figure drawn finer. At ratio 1 it is the logical geometry.
TSceneGeometry DevicePixelGeometry(const TSceneGeometry& logical, double ratio);

// The logical pixels that show these device pixels at ratio: the smallest
// rectangle of whole logical pixels that covers them.
QRect LogicalRectCovering(const QRect& devicePixels, double ratio);

// The device pixels that show these logical pixels at ratio, every pixel
// that they touch.
QRect DevicePixelsOf(const QRect& logical, double ratio);

// Stores the geometry in the process-wide values above.
void SetSceneGeometry(const TSceneGeometry& geometry);
