#pragma once

#include "scene/SceneGeometry.h"
#include "scene/TaijiFigure.h"

class QPainter;

// The five rings of glowing streaks between the figure and the screen edge.
class TParticleRing
{
public:
    void InitParticles(const TSceneGeometry& geometry, TRotateDir direction);
    void ResetParticles(TRotateDir direction);
    void UpdateParticles(QPainter& painter, double particleStep);
};
