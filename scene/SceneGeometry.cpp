#include "scene/SceneGeometry.h"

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
    g.FigureRadius = FigureRadiusFor(g.HalfClientW, g.HalfClientH);
    g.TopHeight = g.HalfClientW / 8;
    g.BottomHeight = g.HalfClientW / 8;
    g.SideWidth = g.HalfClientW / 4;
    return g;
}

void SetSceneGeometry(const TSceneGeometry& geometry)
{
    ClientW = geometry.ClientW;
    ClientH = geometry.ClientH;
    HalfClientW = geometry.HalfClientW;
    HalfClientH = geometry.HalfClientH;
}
