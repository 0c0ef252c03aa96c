#pragma once

#include "scene/SceneGeometry.h"
#include "scene/TaijiFigure.h"

#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRect>
#include <QRgb>
#include <QSize>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QPainter;
class TFrameDamage;

constexpr int RingCount = 5;
constexpr int SpokeCount = 81;
constexpr int ParticleCount = RingCount * SpokeCount;
constexpr int GlowPaletteSize = 9;
constexpr int GlowSpriteSize = 64;     // pixels, square
constexpr float ParticleWidth = 15.0f; // along the spoke
constexpr float ParticleHeight = 1.0f; // across the spoke
constexpr float ParticleGlowIntensity = 0.9f;
// At or below this a particle is too faint to be worth drawing.
constexpr float MinParticleOpacity = 0.02f;

// The last palette entry is fully transparent, so every ninth spoke leaves a
// gap in each ring. Any index >= 0 is taken modulo the palette size.
QRgb GlowPaletteColor(int PaletteIndex);

struct TSinglePoint
{
    float x = 0;
    float y = 0;
};

// One particle. The floats are single precision on purpose: the ring computes
// in double and stores in single, which pins down every rounding.
struct TEnergyRectangleAnimation
{
    float Width = 0;
    float Height = 0;
    QRgb FillColor = 0;
    TSinglePoint StartPoint;
    TSinglePoint EndPoint;
    TSinglePoint CurrentPosition;
    float Progress = 0; // 0 <= Progress < 1
    bool EnergyIsAnimating = false;
    QRgb GlowColor = 0;
    float GlowIntensity = 0;
    double Angle = 0; // of the spoke, radians, clockwise on screen
    float Phase = 0;  // of the particle's ring along the path
    float BaseRadius = 0;
    float MoveDistance = 0;
};

// Where a frame placed a particle: its spoke's streak with its centre on
// pixel X, Y. Spoke is -1 when the frame drew nothing of it.
struct TParticlePlacement
{
    int Spoke = -1;
    int X = 0;
    int Y = 0;
};

// The five rings of glowing streaks that stream between the rim of the figure
// and a circle beyond the screen edge: inward while the figure turns
// clockwise, outward while it turns counter-clockwise. Particle i belongs to
// ring i / SpokeCount and spoke i % SpokeCount.
class TParticleRing
{
public:
    // Lays the ring out for the scene's geometry and builds everything drawn.
    // scale: the geometry's pixels per logical pixel, which the particles'
    // sizes grow by, as their paths do with the geometry.
    void InitParticles(const TSceneGeometry& geometry, TRotateDir direction, double scale = 1.0);
    void BuildGlowSprites();

    // New paths for the direction; progress is kept, so at a reversal each
    // particle continues from the mirror point of its path.
    void ResetParticles(TRotateDir direction);

    // One frame: every particle moves by particleStep and is drawn into
    // buffer (Format_ARGB32_Premultiplied), ring 0 first. Each spoke's
    // particle is drawn once ahead of time and only placed here, to the
    // nearest pixel, with the frame's opacity. With placed, which then holds
    // ParticleCount entries, each particle's entry tells where it was placed.
    void UpdateParticles(QImage& buffer, double particleStep, TParticlePlacement* placed = nullptr);

    // The pixels a particle placed at was in one frame and at is in the next
    // may have changed: the bounds of both as outlines, and as parts a few
    // lines at a time, the stretch of each line the streak covers.
    void AddChanges(const TParticlePlacement& was, const TParticlePlacement& is,
                    TFrameDamage& changed) const;
    // The most parts AddChanges adds for one particle.
    int MaxChangeParts() const;

    // Takes every particle the latest UpdateParticles placed off buffer
    // again, pixel by pixel, leaving those pixels transparent.
    void ClearPlaced(QImage& buffer);

    // Pixels that something opaque drawn after the ring covers in every
    // frame, so the ring neither draws nor clears them: for each line of the
    // buffer from top on, up to two stretches, left to right, the first and
    // last pixel of each; empty when first > last.
    void SetCovered(int top, std::vector<std::array<int, 4>> lines);

    // The same frame with every particle drawn through DrawParticle: the
    // drawing the placed particles stand for, and far slower.
    void UpdateParticlesStepByStep(QPainter& painter, double particleStep);

    // One particle: the glow sprite stretched along the spoke, nearest
    // neighbour, with the lens-shaped core on top, both at opacity.
    void DrawParticle(QPainter& painter, QPointF ParticlePos, float ScaleX, float ScaleY,
                      double SpokeAngle, float Opacity, int SpriteIndex, QRgb CoreColor) const;

    // Where along its path a particle is drawn, 0 <= t < 1.
    static float PathFraction(const TEnergyRectangleAnimation& particle);
    // How opaque a particle is at t: it fades in and out along its path.
    static float ParticleOpacity(float t, float glowIntensity);

    std::vector<TEnergyRectangleAnimation> FRectAnimations;
    int FTotalAnimations = 0;
    std::vector<float> FParticleCosA;
    std::vector<float> FParticleSinA;
    std::array<QImage, GlowPaletteSize> FGlowSprites;
    std::optional<QPainterPath> FParticleShape;

private:
    // A spoke's particle drawn at opacity 1, kept as the runs of pixels that
    // are not transparent, relative to the pixel the particle sits on.
    struct TStampRun
    {
        std::int16_t dx;
        std::int16_t dy;
        std::int32_t length;
        std::int32_t firstPixel; // into FStampPixels
    };
    struct TSpokeStamp
    {
        int firstRun = 0;
        int runCount = 0;
        int left = 0, top = 0, right = 0, bottom = 0; // bounds of the runs, inclusive
        int firstLine = 0; // into FStampLines, one for each line top..bottom
    };
    // The first and last pixel the runs of one line of a stamp cover,
    // relative to the particle's pixel; first > last when none.
    struct TStampLine
    {
        std::int16_t first;
        std::int16_t last;
    };

    // Each spoke's streak drawn once, in a square of twice stampHalfSize.
    void BuildSpokeStamps(int stampHalfSize);
    // Returns whether any of the stamp fell on the buffer.
    bool PlaceStamp(QRgb* pixels, qsizetype stride, QSize size, int spoke, TSinglePoint position,
                    float opacity) const;

    // The pixels the stamp covers where placement puts it; empty for none.
    QRect StampBounds(const TParticlePlacement& placement) const;
    // Widens first..last by what placement's stamp covers of line y; false
    // when it covers nothing there.
    bool WidenByLine(const TParticlePlacement& placement, int y, int& first, int& last) const;

    // Calls take(first, end) for the parts of pixels first..end - 1 of line y
    // that nothing covers.
    template <class Take> void EachUncovered(int y, int first, int end, Take take) const;

    TSceneGeometry FGeometry;
    int FCoveredTop = 0;
    std::vector<std::array<int, 4>> FCovered;
    std::vector<TParticlePlacement> FPlacements; // the latest UpdateParticles's
    std::vector<TStampRun> FStampRuns;
    std::vector<TStampLine> FStampLines;
    std::vector<QRgb> FStampPixels;
    std::vector<TSpokeStamp> FSpokeStamps;
};
