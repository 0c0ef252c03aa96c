#pragma once

#include "base/AppSettings.h"
#include "scene/FrameCompose.h"
#include "scene/FrameDamage.h"
#include "scene/ParticleRing.h"
#include "scene/SceneGeometry.h"
#include "scene/TaijiFigure.h"
#include "scene/TaijiRaster.h"

#include <QImage>
#include <QPainter>

#include <cstddef>
#include <vector>

// Everything the scene window shows below its panels, drawn into one
// off-screen buffer that is created once and reused for every frame. A new
// scene starts as the window's creation leaves it: the figure at angle 0
// turning clockwise, the particle ring laid out for that direction.
//
// Two frames in a row differ in a few per cent of their pixels: the figure
// and the streaks. So a frame clears only what the one before drew, the
// streaks' pixels and the figure's rim, draws the figure over the rest of
// itself, and tells in Changed() which parts of the buffer it changed, so
// that only those need showing again. With SetFullRedraw every frame clears
// and changes the whole buffer, the plain way that the partial frames must
// match pixel for pixel.
//
// The animated figure is written into the pixels by TTaijiRaster, which
// draws what TTaijiFigure draws with the painter (the still picture's
// drawing) in a fraction of the time.
class TScene
{
public:
    // devicePixelRatio: the buffer's pixels per logical pixel of the
    // geometry; the picture is the same, drawn finer.
    explicit TScene(const TSceneGeometry& geometry, double devicePixelRatio = 1.0);
    ~TScene();
    TScene(const TScene&) = delete;
    TScene& operator=(const TScene&) = delete;

    const TSceneGeometry& Geometry() const { return FGeometry; }
    // The geometry in the buffer's pixels; the buffer's device pixel ratio
    // tells how many of them make one logical pixel.
    const TSceneGeometry& PixelGeometry() const { return FPixels; }

    // First step of a frame: the figure's turn, direction and style.
    void AdvanceTurn(const TAppSettings& settings);

    // The rest of a frame: clear to transparent, particles, figure.
    void DrawAnimatedFrame(const TAppSettings& settings);

    // Every pixel of the buffer fully transparent, as each animated frame starts.
    void ClearBuffer();

    // Advances the particle ring by one frame and draws it into the buffer,
    // over whatever it holds; the next frame then clears the whole buffer.
    void DrawRing(double particleStep);

    // Whether every frame is drawn and shown whole.
    void SetFullRedraw(bool fullRedraw) { FFullRedraw = fullRedraw; }
    bool FullRedraw() const { return FFullRedraw; }

    // The parts of the buffer the latest drawing changed: the latest call
    // of DrawAnimatedFrame, DrawStaticFrame, ClearBuffer or DrawRing.
    const TFrameDamage& Changed() const { return FChanged; }

    // The square the figure may touch, within the buffer.
    const QRect& FigureBounds() const { return FFigureBounds; }

    // The still picture: the stored background colour and the figure at
    // FRadians, in either orientation; no state changes.
    void DrawStaticFrame(const TAppSettings& settings);

    // The frame as drawn so far. Only the scene writes to it: a painter stays
    // open on it, which an assignment would leave pointing at freed pixels.
    const QImage& Buffer() const { return FBuffer; }

    const TTurnState& Turn() const { return FTurn; }
    // Takes over another scene's turn, as a scene laid out anew for another
    // size goes on turning where the old one was; the particle ring follows
    // its direction with the next frame.
    void SetTurn(const TTurnState& turn) { FTurn = turn; }
    // The direction the particle ring was last laid out for.
    TRotateDir AnimationDirection() const { return FAnimationDirection; }
    const TParticleRing& Ring() const { return FRing; }

private:
    // Clears what the previous frame drew, or the whole buffer when that is
    // not known; returns whether it cleared the whole buffer.
    bool ClearPreviousFrame();
    void NoteChanges(bool whole);
    void ForgetDrawn();

    TSceneGeometry FGeometry;
    TSceneGeometry FPixels;
    TTurnState FTurn;
    TRotateDir FAnimationDirection = rdClockWise;
    double FRadians = 0; // the still picture's angle
    TParticleRing FRing;
    TTaijiFigure FFigure;
    TTaijiRaster FRaster;
    QImage FBuffer;
    bool FFullRedraw = false;
    // Every pixel outside the figure's square and the streaks' rectangles of
    // the latest frame is transparent, unless this is set.
    bool FDrawnUnknown = true;
    QRect FFigureBounds;
    std::vector<TParticlePlacement> FPlaced;         // each particle in this frame
    std::vector<TParticlePlacement> FPreviousPlaced; // and in the frame before
    TFrameDamage FChanged;
    // Open on FBuffer for the scene's whole life: beginning a painter every
    // 10 ms would allocate its state every frame. Copies of FBuffer made
    // meanwhile are deep, so the painter never draws into someone else's
    // pixels. Declared after FBuffer so that it ends first.
    QPainter FPainter;
};
