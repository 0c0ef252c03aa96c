#include "scene/ParticleRing.h"

void TParticleRing::InitParticles(const TSceneGeometry&, TRotateDir) {}

void TParticleRing::ResetParticles(TRotateDir) {}

void TParticleRing::UpdateParticles(QPainter&, double) {}
