#pragma once

#include "base/AppSettings.h"
#include "scene/ParticleRing.h"
#include "scene/SceneGeometry.h"
#include "scene/TaijiFigure.h"

#include <QImage>
#include <QPainter>

// Everything the scene window shows below its panels, drawn into one
// off-screen buffer that is created once and reused for every frame. A new
// scene starts as the window's creation leaves it: the figure at angle 0
// turning clockwise, the particle ring laid out for that direction.
class TScene
{
public:
    explicit TScene(const TSceneGeometry& geometry);
    ~TScene();
    TScene(const TScene&) = delete;
    TScene& operator=(const TScene&) = delete;

    const TSceneGeometry& Geometry() const { return FGeometry; }

    // First step of a frame: the figure's turn, direction and style.
    void AdvanceTurn(const TAppSettings& settings);

    // The rest of a frame: clear to transparent, particles, figure.
    void DrawAnimatedFrame(const TAppSettings& settings);

    // Every pixel of the buffer fully transparent, as each animated frame starts.
    void ClearBuffer();

    // Advances the particle ring by one frame and draws it into the buffer.
    void DrawRing(double particleStep);

    // The still picture: the stored background colour and the figure at
    // FRadians, in either orientation; no state changes.
    void DrawStaticFrame(const TAppSettings& settings);

    // The frame as drawn so far. Only the scene writes to it: a painter stays
    // open on it, which an assignment would leave pointing at freed pixels.
    const QImage& Buffer() const { return FBuffer; }

    const TTurnState& Turn() const { return FTurn; }
    // The direction the particle ring was last laid out for.
    TRotateDir AnimationDirection() const { return FAnimationDirection; }
    const TParticleRing& Ring() const { return FRing; }

private:
    TSceneGeometry FGeometry;
    TTurnState FTurn;
    TRotateDir FAnimationDirection = rdClockWise;
    double FRadians = 0; // the still picture's angle
    TParticleRing FRing;
    TTaijiFigure FFigure;
    QImage FBuffer;
    // Open on FBuffer for the scene's whole life: beginning a painter every
    // 10 ms would allocate its state every frame. Copies of FBuffer made
    // meanwhile are deep, so the painter never draws into someone else's
    // pixels. Declared after FBuffer so that it ends first.
    QPainter FPainter;
};

// Shows a frame the way the window does: over the background colour (an
// opaque surface, so a translucent colour is taken over black), at opacity.
void ComposeFrame(QPainter& painter, const QRect& target, QRgb background, const QImage& frame,
                  qreal opacity);

// The colour a translucent background shows as on an opaque surface.
QRgb OpaqueBackground(QRgb background);
