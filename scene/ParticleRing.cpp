/*
 * Animates particles that slide along spokes radiating from a centre, in RingCount rings of
 * SpokeCount spokes, with each ring staggered by phase. InitParticles sets the geometry, sizes and
 * colours, then builds one glow sprite per palette colour and, from those, a pre-drawn stamp per
 * spoke, stored as runs of non-transparent pixels. UpdateParticles moves each particle and blends
 * its spoke's stamp straight into a premultiplied buffer, recording where it went. ClearPlaced
 * zeroes those same runs, and AddChanges turns an old and a new placement into damage. Pixels on
 * stretches given to SetCovered are neither stamped nor cleared.
 */
#include "scene/ParticleRing.h"

#include "scene/FrameDamage.h"
#include "scene/PixelMath.h"

#include <QPainter>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double Pi = FullTurn / 2;

constexpr std::array<QRgb, GlowPaletteSize> GlowPalette = {
    0xFFFF0000, // red
    0xFFFFA500, // orange
    0xFFFFFF00, // yellow
    0xFF008000, // green
    0xFF00FFFF, // cyan
    0xFF0000FF, // blue
    0xFF800080, // purple
    0xFFFFFFFF, // white
    0x00000000, // none: a gap in the ring
};

// The sprite covers this much of the particle's local space on either side of
// its centre, so with the particle's scales the glow is 42 x 4 pixels.
constexpr double SpriteHalfLength = 1.4;
constexpr double SpriteHalfThickness = 2.0;

// A spoke's pre-drawn particle sits on the centre of a square this many
// pixels from the middle to each edge; it has to hold the rotated glow and
// its anti-aliased rim.
constexpr int StampHalfSize = 24;
// At scale 1, the glow's half-diagonal must fit inside the stamp less a two-pixel margin, so that
// a particle rotated to any angle stays within its square.
static_assert((StampHalfSize - 2) * (StampHalfSize - 2) >
                  (SpriteHalfLength * ParticleWidth) * (SpriteHalfLength * ParticleWidth) +
                      (SpriteHalfThickness * ParticleHeight) *
                          (SpriteHalfThickness * ParticleHeight),
              "the stamp must hold the whole particle at any angle");

// Moves a particle one frame and returns how opaque it is drawn there.
float advance(TEnergyRectangleAnimation& p, double particleStep)
{
    // A step below one keeps Progress within [0, 1) by subtracting one on overflow: 0.98 + 0.05
    // becomes 0.03.
    p.Progress = float(double(p.Progress) + particleStep);
    if (p.Progress >= 1.0f)
        p.Progress = float(double(p.Progress) - 1.0);
    // The position is interpolated linearly from start to end by the phase-shifted fraction, not
    // by Progress itself.
    const double t = TParticleRing::PathFraction(p);
    p.CurrentPosition.x =
        float(double(p.StartPoint.x) + (double(p.EndPoint.x) - double(p.StartPoint.x)) * t);
    p.CurrentPosition.y =
        float(double(p.StartPoint.y) + (double(p.EndPoint.y) - double(p.StartPoint.y)) * t);
    return TParticleRing::ParticleOpacity(float(t), p.GlowIntensity);
}

} // namespace

QRgb GlowPaletteColor(int PaletteIndex)
{
    // The double modulo also maps negative indices into range, so -1 gives the palette's last
    // entry.
    return GlowPalette[std::size_t(((PaletteIndex % GlowPaletteSize) + GlowPaletteSize) %
                                   GlowPaletteSize)];
}

void TParticleRing::InitParticles(const TSceneGeometry& geometry, TRotateDir direction,
                                  double scale)
{
    FGeometry = geometry;
    // Scale is clamped to at least one, so particles and stamps are never smaller than their base
    // size.
    scale = std::max(scale, 1.0);
    FTotalAnimations = ParticleCount;
    FRectAnimations.resize(ParticleCount);
    FParticleCosA.resize(ParticleCount);
    FParticleSinA.resize(ParticleCount);
    for (int ring = 0; ring < RingCount; ++ring) {
        for (int spoke = 0; spoke < SpokeCount; ++spoke) {
            // Particles are laid out ring by ring: index i is spoke i % SpokeCount of ring i /
            // SpokeCount, which UpdateParticles relies on when picking a stamp.
            const int i = ring * SpokeCount + spoke;
            const double theta = (2 * spoke * Pi) / SpokeCount;
            FParticleCosA[i] = float(std::cos(theta));
            FParticleSinA[i] = float(std::sin(theta));
            TEnergyRectangleAnimation& p = FRectAnimations[i];
            p.Angle = theta;
            p.Width = float(ParticleWidth * scale);
            p.Height = float(ParticleHeight * scale);
            p.FillColor = GlowPaletteColor(spoke);
            p.GlowColor = p.FillColor;
            p.GlowIntensity = ParticleGlowIntensity;
            // Each ring starts an equal share further along the path: ring r begins r / RingCount
            // of the way along its spoke.
            p.Phase = float(ring / double(RingCount));
            p.Progress = 0;
            p.EnergyIsAnimating = true;
        }
    }
    // The lens path is built on the first call and kept for later ones.
    if (!FParticleShape) {
        // A lens one unit long and 0.75 unit thick at its middle.
        QPainterPath lens(QPointF(-0.5, 0));
        lens.cubicTo(QPointF(0, -0.5), QPointF(0, -0.5), QPointF(0.5, 0));
        lens.cubicTo(QPointF(0, 0.5), QPointF(0, 0.5), QPointF(-0.5, 0));
        lens.closeSubpath();
        FParticleShape = lens;
    }
    // The order matters. ResetParticles needs the geometry and the cosines stored above, and the
    // stamps are drawn with the glow sprites and sizes already set. The stamp half size grows with
    // scale: 24 at scale 1.5 gives 36.
    BuildGlowSprites();
    ResetParticles(direction);
    BuildSpokeStamps(int(std::ceil(StampHalfSize * scale)));
    FPlacements.clear();
    FPlacements.reserve(ParticleCount);
}

void TParticleRing::BuildGlowSprites()
{
    constexpr double Middle = GlowSpriteSize / 2.0;
    for (int k = 0; k < GlowPaletteSize; ++k) {
        QImage sprite(GlowSpriteSize, GlowSpriteSize, QImage::Format_ARGB32_Premultiplied);
        sprite.fill(Qt::transparent);
        {
            QPainter painter(&sprite);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            // The gradient runs from transparent at the centre to the palette colour at the rim.
            // The palette's fully transparent entry therefore yields a sprite with nothing
            // visible.
            QRadialGradient glow(QPointF(Middle, Middle), Middle);
            glow.setColorAt(0, QColor::fromRgba(0x00000000));
            glow.setColorAt(1, QColor::fromRgba(GlowPaletteColor(k)));
            painter.setBrush(glow);
            painter.setOpacity(1.0);
            painter.drawEllipse(QRectF(0, 0, GlowSpriteSize, GlowSpriteSize));
        }
        FGlowSprites[std::size_t(k)] = sprite;
    }
}

void TParticleRing::ResetParticles(TRotateDir direction)
{
    const int n = std::min(FTotalAnimations, int(FRectAnimations.size()));
    for (int i = 0; i < n; ++i) {
        TEnergyRectangleAnimation& p = FRectAnimations[i];
        p.BaseRadius = float(FGeometry.FigureRadius);
        // The outer end of the travel lies ClientW from the centre; when the figure radius is
        // larger, the distance clamps to zero and the particle stays put.
        p.MoveDistance = float(std::max(0.0, double(FGeometry.ClientW) - double(p.BaseRadius)));
        const float inner = p.BaseRadius;
        const float outer = float(double(p.BaseRadius) + double(p.MoveDistance));
        // Counter-clockwise particles move outward from the figure, and all others move inward.
        const float start = direction == rdCounterClockWise ? inner : outer;
        const float end = direction == rdCounterClockWise ? outer : inner;
        const double c = FParticleCosA[i];
        const double s = FParticleSinA[i];
        p.StartPoint = {float(FGeometry.CenterX + start * c), float(FGeometry.CenterY + start * s)};
        p.EndPoint = {float(FGeometry.CenterX + end * c), float(FGeometry.CenterY + end * s)};
    }
}

float TParticleRing::PathFraction(const TEnergyRectangleAnimation& particle)
{
    // Progress and Phase each lie in [0, 1), so a single wrap suffices: 0.7 + 0.5 gives 0.2.
    float t = particle.Progress + particle.Phase;
    if (t >= 1.0f)
        t -= 1.0f;
    return t;
}

float TParticleRing::ParticleOpacity(float t, float glowIntensity)
{
    // Opacity is a half sine over the path, zero at both ends, with a peak of 0.35 + 0.65 ×
    // intensity at t 0.5. An intensity of 1 peaks at 1.0, and an intensity of 0 peaks at 0.35.
    return float(std::sin(double(t) * Pi) * (double(glowIntensity) * 0.65 + 0.35));
}

void TParticleRing::UpdateParticles(QImage& buffer, double particleStep, TParticlePlacement* placed)
{
    // The previous frame's placements are dropped here, so ClearPlaced must run before this call
    // to erase what they stamped.
    FPlacements.clear();
    // The pixels are written directly, so only the frame buffer's own format
    // is drawn into; anything else still moves the particles.
    const bool drawable =
        !buffer.isNull() && buffer.format() == QImage::Format_ARGB32_Premultiplied;
    // With no pixels to write, particles still advance, but nothing is stamped or recorded.
    QRgb* pixels = drawable ? reinterpret_cast<QRgb*>(buffer.bits()) : nullptr;
    // The stride is in pixels, since pixel rows are indexed as QRgb.
    const qsizetype stride = buffer.bytesPerLine() / qsizetype(sizeof(QRgb));
    if (placed)
        std::fill(placed, placed + ParticleCount, TParticlePlacement());
    const int n = std::min(FTotalAnimations, int(FRectAnimations.size()));
    for (int i = 0; i < n; ++i) {
        TEnergyRectangleAnimation& p = FRectAnimations[i];
        bool drawn = false;
        if (p.EnergyIsAnimating) {
            const float opacity = advance(p, particleStep);
            if (pixels && opacity > MinParticleOpacity)
                drawn = PlaceStamp(pixels, stride, buffer.size(), i % SpokeCount, p.CurrentPosition,
                                   opacity);
        }
        if (drawn) {
            const int spoke = i % SpokeCount;
            // This rounds exactly as PlaceStamp does, so the recorded placement matches the pixels
            // that were stamped, which ClearPlaced and AddChanges depend on.
            const int px = int(std::floor(p.CurrentPosition.x + 0.5f));
            const int py = int(std::floor(p.CurrentPosition.y + 0.5f));
            FPlacements.push_back({spoke, px, py});
            if (placed && i < ParticleCount)
                placed[i] = FPlacements.back();
        }
    }
}

void TParticleRing::SetCovered(int top, std::vector<std::array<int, 4>> lines)
{
    FCoveredTop = top;
    FCovered = std::move(lines);
}

// Calls take with the half-open stretches of [first, end) on line y that lie outside that line's
// covered ranges. Each covered line holds two inclusive ranges, and a > b marks an unused one.
// Lines outside the covered list are taken whole. Covered {10, 20, 30, 40} over 0..50 yields
// 0..10, 21..30 and 41..50.
template <class Take> void TParticleRing::EachUncovered(int y, int first, int end, Take take) const
{
    if (first >= end)
        return;
    const int line = y - FCoveredTop;
    if (line < 0 || line >= int(FCovered.size())) {
        take(first, end);
        return;
    }
    const std::array<int, 4>& covered = FCovered[std::size_t(line)];
    int x = first;
    for (int i = 0; i < 4; i += 2) {
        const int a = covered[std::size_t(i)];
        const int b = covered[std::size_t(i) + 1];
        if (a > b || b < x || a >= end)
            continue;
        if (a > x)
            take(x, a);
        // x jumps past the covered range, and max keeps it from moving back when a range starts
        // left of x.
        x = std::max(x, b + 1);
    }
    if (x < end)
        take(x, end);
}

void TParticleRing::ClearPlaced(QImage& buffer)
{
    // Nothing could have been stamped into such a buffer, so only the record is dropped.
    if (buffer.isNull() || buffer.format() != QImage::Format_ARGB32_Premultiplied) {
        FPlacements.clear();
        return;
    }
    auto* pixels = reinterpret_cast<QRgb*>(buffer.bits());
    const qsizetype stride = buffer.bytesPerLine() / qsizetype(sizeof(QRgb));
    const int w = buffer.width();
    const int h = buffer.height();
    // Only the stamp runs recorded by the last UpdateParticles are zeroed, so the rest of the
    // buffer is left as it is.
    for (const TParticlePlacement& placement : FPlacements) {
        const TSpokeStamp& stamp = FSpokeStamps[std::size_t(placement.Spoke)];
        const TStampRun* run = FStampRuns.data() + stamp.firstRun;
        const TStampRun* const end = run + stamp.runCount;
        for (; run != end; ++run) {
            const int y = placement.Y + run->dy;
            if (y < 0 || y >= h)
                continue;
            const int x0 = placement.X + run->dx;
            const int from = std::max(0, x0);
            const int to = std::min(w, x0 + run->length);
            QRgb* line = pixels + y * stride;
            EachUncovered(y, from, to,
                          [line](int a, int b) { std::fill(line + a, line + b, QRgb(0)); });
        }
    }
    FPlacements.clear();
}

void TParticleRing::UpdateParticlesStepByStep(QPainter& painter, double particleStep)
{
    // This path draws through the painter with sprites and the lens path; it neither uses stamps
    // nor records placements.
    const int n = std::min(FTotalAnimations, int(FRectAnimations.size()));
    for (int i = 0; i < n; ++i) {
        TEnergyRectangleAnimation& p = FRectAnimations[i];
        if (!p.EnergyIsAnimating)
            continue;
        const float opacity = advance(p, particleStep);
        DrawParticle(painter, QPointF(p.CurrentPosition.x, p.CurrentPosition.y), p.Width, p.Height,
                     p.Angle, opacity, i % GlowPaletteSize, p.FillColor);
    }
}

void TParticleRing::DrawParticle(QPainter& painter, QPointF ParticlePos, float ScaleX, float ScaleY,
                                 double SpokeAngle, float Opacity, int SpriteIndex,
                                 QRgb CoreColor) const
{
    if (SpriteIndex < 0 || SpriteIndex >= GlowPaletteSize ||
        FGlowSprites[std::size_t(SpriteIndex)].isNull() || Opacity <= MinParticleOpacity)
        return;
    // Local x runs along the spoke away from the centre, local y across it.
    const double angle = float(SpokeAngle);
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // Maps local units to pixels: local x, scaled by ScaleX, runs along the spoke direction (cos,
    // sin), and local y, scaled by ScaleY, runs across it, with the origin at the particle.
    const QTransform placed(ScaleX * c, ScaleX * s, -ScaleY * s, ScaleY * c, ParticlePos.x(),
                            ParticlePos.y());

    // Transform, opacity and smoothing are saved and restored, so the caller's painter is
    // unchanged after each particle.
    const QTransform previousTransform = painter.transform();
    const qreal previousOpacity = painter.opacity();
    const bool previousSmooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    painter.setTransform(placed);
    painter.setOpacity(Opacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // The sprite is squeezed into a local box 2 × SpriteHalfLength long and 2 ×
    // SpriteHalfThickness thick. The lens core is then filled on top under the same transform and
    // opacity.
    painter.drawImage(QRectF(-SpriteHalfLength, -SpriteHalfThickness, 2 * SpriteHalfLength,
                             2 * SpriteHalfThickness),
                      FGlowSprites[std::size_t(SpriteIndex)],
                      QRectF(0, 0, GlowSpriteSize, GlowSpriteSize));
    if (FParticleShape)
        painter.fillPath(*FParticleShape, QColor::fromRgba(CoreColor));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, previousSmooth);
    painter.setOpacity(previousOpacity);
    painter.setTransform(previousTransform);
}

void TParticleRing::BuildSpokeStamps(int stampHalfSize)
{
    FStampRuns.clear();
    FStampLines.clear();
    FStampPixels.clear();
    FSpokeStamps.assign(SpokeCount, TSpokeStamp());
    const int StampSize = 2 * stampHalfSize;
    QImage stamp(StampSize, StampSize, QImage::Format_ARGB32_Premultiplied);
    const int spokes = std::min(SpokeCount, int(FRectAnimations.size()));
    for (int spoke = 0; spoke < spokes; ++spoke) {
        // Every ring's particle on a spoke has the spoke's angle, scales,
        // sprite and colour: ring 0's stands for all of them.
        const TEnergyRectangleAnimation& p = FRectAnimations[spoke];
        stamp.fill(Qt::transparent);
        {
            QPainter painter(&stamp);
            painter.setRenderHint(QPainter::Antialiasing);
            DrawParticle(painter, QPointF(stampHalfSize, stampHalfSize), p.Width, p.Height, p.Angle,
                         1.0f, spoke % GlowPaletteSize, p.FillColor);
        }
        TSpokeStamp& out = FSpokeStamps[std::size_t(spoke)];
        out.firstRun = int(FStampRuns.size());
        // The bounds start inverted so that the first run sets them.
        out.left = out.top = StampSize;
        out.right = out.bottom = -StampSize;
        // Each stamp row is scanned for runs of non-zero pixels. A run keeps its offset from the
        // stamp centre, its length, and where its copied pixels start in FStampPixels. At half
        // size 24, columns 20..27 of row 30 give dx -4, dy 6 and length 8.
        for (int y = 0; y < StampSize; ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(stamp.constScanLine(y));
            int x = 0;
            while (x < StampSize) {
                if (row[x] == 0) {
                    ++x;
                    continue;
                }
                const int begin = x;
                while (x < StampSize && row[x] != 0)
                    ++x;
                FStampRuns.push_back({std::int16_t(begin - stampHalfSize),
                                      std::int16_t(y - stampHalfSize), std::int32_t(x - begin),
                                      std::int32_t(FStampPixels.size())});
                FStampPixels.insert(FStampPixels.end(), row + begin, row + x);
                out.left = std::min(out.left, begin - stampHalfSize);
                out.right = std::max(out.right, x - 1 - stampHalfSize);
                out.top = std::min(out.top, y - stampHalfSize);
                out.bottom = std::max(out.bottom, y - stampHalfSize);
            }
        }
        out.runCount = int(FStampRuns.size()) - out.firstRun;
        out.firstLine = int(FStampLines.size());
        // A fully transparent stamp gets no runs or lines, and PlaceStamp and StampBounds then
        // treat it as absent.
        if (out.runCount == 0)
            continue;
        // There is one line entry per stamp row from top to bottom, initialised with first > last
        // to mark a row that has no runs.
        FStampLines.resize(FStampLines.size() + std::size_t(out.bottom - out.top + 1),
                           TStampLine{1, 0});
        for (int r = out.firstRun; r < out.firstRun + out.runCount; ++r) {
            const TStampRun& run = FStampRuns[std::size_t(r)];
            TStampLine& line = FStampLines[std::size_t(out.firstLine + run.dy - out.top)];
            const auto last = std::int16_t(run.dx + run.length - 1);
            // The runs on one row are merged into their overall extent, from the leftmost start to
            // the rightmost end.
            if (line.first > line.last) {
                line = {run.dx, last};
            } else {
                line.first = std::min(line.first, run.dx);
                line.last = std::max(line.last, last);
            }
        }
    }
}

QRect TParticleRing::StampBounds(const TParticlePlacement& placement) const
{
    if (placement.Spoke < 0 || placement.Spoke >= int(FSpokeStamps.size()))
        return {};
    const TSpokeStamp& stamp = FSpokeStamps[std::size_t(placement.Spoke)];
    if (stamp.runCount == 0)
        return {};
    // The stamp's bounds are offsets from its centre, so adding the placement gives buffer
    // coordinates.
    return {QPoint(placement.X + stamp.left, placement.Y + stamp.top),
            QPoint(placement.X + stamp.right, placement.Y + stamp.bottom)};
}

bool TParticleRing::WidenByLine(const TParticlePlacement& placement, int y, int& first,
                                int& last) const
{
    if (placement.Spoke < 0 || placement.Spoke >= int(FSpokeStamps.size()))
        return false;
    const TSpokeStamp& stamp = FSpokeStamps[std::size_t(placement.Spoke)];
    const int dy = y - placement.Y;
    // A line outside the stamp's rows, or a row with no runs, leaves first and last untouched and
    // returns false.
    if (stamp.runCount == 0 || dy < stamp.top || dy > stamp.bottom)
        return false;
    const TStampLine& line = FStampLines[std::size_t(stamp.firstLine + dy - stamp.top)];
    if (line.first > line.last)
        return false;
    first = std::min(first, placement.X + line.first);
    last = std::max(last, placement.X + line.last);
    return true;
}

// Lines gathered into one part: fewer parts to paint, each a little wider
// than the streak's lines within it.
constexpr int PartLines = 4;

// Gives an upper count of the parts one AddChanges call adds. A stamp of L lines can touch ceil(L
// / PartLines) + 1 bands, because bands start at the combined top rather than its own, and there
// are two placements.
int TParticleRing::MaxChangeParts() const
{
    int lines = 0;
    for (const TSpokeStamp& stamp : FSpokeStamps)
        lines = std::max(lines, stamp.bottom - stamp.top + 1);
    // Apart, the two placements take their own parts; together fewer.
    return 2 * ((lines + PartLines - 1) / PartLines + 1);
}

void TParticleRing::AddChanges(const TParticlePlacement& was, const TParticlePlacement& is,
                               TFrameDamage& changed) const
{
    const QRect before = StampBounds(was);
    const QRect now = StampBounds(is);
    if (before.isEmpty() && now.isEmpty())
        return;
    // A streak moves along its spoke: where it was and where it is mostly
    // overlap, and then their bounds hold less than the two.
    if (before.intersects(now)) {
        changed.AddOutline(before.united(now));
    } else {
        changed.AddOutline(before);
        changed.AddOutline(now);
    }
    // The vertical extent spans both placements while ignoring an empty one, whose rectangle
    // carries no meaningful top or bottom.
    const int top = before.isEmpty() ? now.top()
                    : now.isEmpty()  ? before.top()
                                     : std::min(before.top(), now.top());
    const int bottom = std::max(before.isEmpty() ? now.bottom() : before.bottom(),
                                now.isEmpty() ? before.bottom() : now.bottom());
    // Walks the combined lines in bands of PartLines starting at top: top 100 and bottom 109 give
    // bands 100..103, 104..107 and 108..109. Each band adds one part spanning the widest extent of
    // either stamp on its lines, narrowed vertically to the lines where either has pixels.
    for (int partTop = top; partTop <= bottom; partTop += PartLines) {
        const int partBottom = std::min(bottom, partTop + PartLines - 1);
        int first = std::numeric_limits<int>::max();
        int last = std::numeric_limits<int>::min();
        int firstLine = partBottom + 1;
        int lastLine = partTop - 1;
        for (int y = partTop; y <= partBottom; ++y) {
            const bool wasHere = WidenByLine(was, y, first, last);
            const bool isHere = WidenByLine(is, y, first, last);
            if (wasHere || isHere) {
                firstLine = std::min(firstLine, y);
                lastLine = y;
            }
        }
        if (first <= last)
            changed.AddPart(QRect(QPoint(first, firstLine), QPoint(last, lastLine)));
    }
}

bool TParticleRing::PlaceStamp(QRgb* pixels, qsizetype stride, QSize size, int spoke,
                               TSinglePoint position, float opacity) const
{
    if (spoke < 0 || spoke >= int(FSpokeStamps.size()))
        return false;
    const TSpokeStamp& stamp = FSpokeStamps[std::size_t(spoke)];
    if (stamp.runCount == 0)
        return false;
    // The nearest pixel: the picture is the particle drawn there.
    const int px = int(std::floor(position.x + 0.5f));
    const int py = int(std::floor(position.y + 0.5f));
    const int w = size.width();
    const int h = size.height();
    // A placement whose stamp bounds miss the buffer entirely is rejected, and the particle then
    // goes unrecorded.
    if (px + stamp.right < 0 || px + stamp.left >= w || py + stamp.bottom < 0 ||
        py + stamp.top >= h)
        return false;
    // Opacity is mapped to 0..255: 0.5 gives lround(127.5) = 128.
    const quint32 alpha = quint32(std::lround(double(opacity) * 255.0));
    const TStampRun* run = FStampRuns.data() + stamp.firstRun;
    const TStampRun* const end = run + stamp.runCount;
    for (; run != end; ++run) {
        const int y = py + run->dy;
        if (y < 0 || y >= h)
            continue;
        const int x0 = px + run->dx;
        const int from = std::max(0, x0);
        const int to = std::min(w, x0 + run->length);
        const QRgb* runPixels = FStampPixels.data() + run->firstPixel;
        QRgb* target = pixels + y * stride;
        EachUncovered(y, from, to, [&](int first, int stop) {
            // A left clip or a skipped covered stretch moves into the run by first - x0, keeping
            // source and destination aligned.
            const QRgb* src = runPixels + (first - x0);
            QRgb* dst = target + first;
            int x = first;
#if defined(__SSE2__)
            // Four pixels at a time get the same blend as the scalar loop below, which finishes
            // any remainder or handles every pixel without SSE2.
            const __m128i factor = _mm_set1_epi16(short(alpha));
            for (; x + 4 <= stop; x += 4, src += 4, dst += 4) {
                const __m128i s =
                    ByteMul4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src)), factor);
                const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                                 _mm_add_epi8(s, ByteMul4(d, InverseAlpha4(s))));
            }
#endif
            for (; x < stop; ++x, ++src, ++dst) {
                // Premultiplied source-over: the stamp pixel scaled by alpha, plus the destination
                // scaled by 255 minus that scaled pixel's alpha.
                const QRgb s = ByteMul(*src, alpha);
                *dst = s + ByteMul(*dst, 255 - qAlpha(s));
            }
        });
    }
    return true;
}
