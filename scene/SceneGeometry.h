#pragma once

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

// Stores the geometry in the process-wide values above.
void SetSceneGeometry(const TSceneGeometry& geometry);
