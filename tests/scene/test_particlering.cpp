#include "base/AppSettings.h"
#include "scene/ParticleRing.h"
#include "scene/Scene.h"
#include "scene/SceneGeometry.h"

#include <QPainter>
#include <QSet>
#include <QTest>

#include <cmath>
#include <vector>

namespace {

constexpr double Pi = 3.141592653589793;
constexpr QRgb Transparent = 0x00000000;

// How far from a particle's position its streak may reach: 21 pixels along
// the spoke and 2 across, plus anti-aliasing and the rounding to a pixel.
constexpr double StreakReachAlong = 25;
constexpr double StreakReachAcross = 5;
constexpr double NearestNeighbourJitter = 1.5;

TParticleRing ringFor(int width, int height, TRotateDir direction)
{
    TParticleRing ring;
    ring.InitParticles(SceneGeometryFor(width, height), direction);
    return ring;
}

QImage transparentImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

double distanceFromCentre(TSinglePoint p, const TSceneGeometry& g)
{
    return std::hypot(double(p.x) - g.CenterX, double(p.y) - g.CenterY);
}

// Whether pixel (x, y) lies in the band around a particle's streak, measured
// along and across its spoke.
bool nearStreak(const TEnergyRectangleAnimation& p, int x, int y)
{
    const double dx = x + 0.5 - p.CurrentPosition.x;
    const double dy = y + 0.5 - p.CurrentPosition.y;
    const double c = std::cos(p.Angle);
    const double s = std::sin(p.Angle);
    return std::abs(dx * c + dy * s) <= StreakReachAlong &&
           std::abs(-dx * s + dy * c) <= StreakReachAcross;
}

float opacityOf(const TEnergyRectangleAnimation& p)
{
    return TParticleRing::ParticleOpacity(TParticleRing::PathFraction(p), p.GlowIntensity);
}

bool isDrawn(const TEnergyRectangleAnimation& p, int index)
{
    return p.EnergyIsAnimating && opacityOf(p) > MinParticleOpacity &&
           qAlpha(GlowPaletteColor(index)) != 0;
}

bool wellInside(const TEnergyRectangleAnimation& p, const QImage& image)
{
    const double margin = StreakReachAlong + 2;
    return p.CurrentPosition.x >= margin && p.CurrentPosition.y >= margin &&
           p.CurrentPosition.x <= image.width() - margin &&
           p.CurrentPosition.y <= image.height() - margin;
}

// What one particle put on an image: its pixels weighted by their alpha.
struct TStreak
{
    double alpha = 0; // sum, 0..255 per pixel
    double x = 0, y = 0;
    double red = 0, green = 0, blue = 0; // premultiplied sums

    double centreX() const { return x / alpha; }
    double centreY() const { return y / alpha; }
    // The colour before premultiplication, 0..255.
    double meanRed() const { return 255 * red / alpha; }
    double meanGreen() const { return 255 * green / alpha; }
    double meanBlue() const { return 255 * blue / alpha; }
};

TStreak streakOf(const QImage& image, const TEnergyRectangleAnimation& p)
{
    TStreak s;
    const int reach = int(StreakReachAlong) + 1;
    const int cx = int(p.CurrentPosition.x);
    const int cy = int(p.CurrentPosition.y);
    for (int y = std::max(0, cy - reach); y <= std::min(image.height() - 1, cy + reach); ++y) {
        for (int x = std::max(0, cx - reach); x <= std::min(image.width() - 1, cx + reach); ++x) {
            if (!nearStreak(p, x, y))
                continue;
            const QRgb px = image.pixel(x, y);
            const double a = qAlpha(px);
            s.alpha += a;
            s.x += a * (x + 0.5);
            s.y += a * (y + 0.5);
            s.red += qRed(px);
            s.green += qGreen(px);
            s.blue += qBlue(px);
        }
    }
    return s;
}

// Pixels that are not transparent although no drawn particle is near them.
int strayPixels(const QImage& image, const TParticleRing& ring)
{
    QImage covered(image.size(), QImage::Format_Grayscale8);
    covered.fill(0);
    const int reach = int(StreakReachAlong) + 1;
    for (int i = 0; i < ring.FTotalAnimations; ++i) {
        const TEnergyRectangleAnimation& p = ring.FRectAnimations[std::size_t(i)];
        if (!isDrawn(p, i))
            continue;
        const int cx = int(p.CurrentPosition.x);
        const int cy = int(p.CurrentPosition.y);
        for (int y = std::max(0, cy - reach); y <= std::min(image.height() - 1, cy + reach); ++y)
            for (int x = std::max(0, cx - reach); x <= std::min(image.width() - 1, cx + reach); ++x)
                if (nearStreak(p, x, y))
                    covered.scanLine(y)[x] = 1;
    }
    int stray = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0 && covered.constScanLine(y)[x] == 0)
                ++stray;
    return stray;
}

bool anyVisible(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
    return false;
}

// Every particle but those for which keep says yes stops moving and drawing.
template <class Keep> void keepOnly(TParticleRing& ring, Keep keep)
{
    for (int i = 0; i < ring.FTotalAnimations; ++i)
        ring.FRectAnimations[std::size_t(i)].EnergyIsAnimating = keep(i);
}

} // namespace

class TestParticleRing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Layout
    void emptyBeforeInit();
    void particles_data();
    void particles();
    void palette_data();
    void palette();
    void glowSprites_data();
    void glowSprites();
    void lensShape();
    void paths_data();
    void paths();
    void reversalMirrorsProgress();

    // Motion
    void firstFrame_data();
    void firstFrame();
    void opacity_data();
    void opacity();
    void faintEndsAreSkipped_data();
    void faintEndsAreSkipped();
    void gapSpokesNeverVisible();
    void animationOffKeepsTheRing();
    void stillPictureHasNoRing();

    // Rendered frames
    void frameShowsStreaksAroundFigure();
    void placedMatchesStepByStep_data();
    void placedMatchesStepByStep();
    void placedIsParticleAtNearestPixel_data();
    void placedIsParticleAtNearestPixel();
};

// ---------------------------------------------------------------- Layout

void TestParticleRing::emptyBeforeInit()
{
    TParticleRing ring;
    QCOMPARE(ring.FTotalAnimations, 0);
    QVERIFY(ring.FRectAnimations.empty());
    QVERIFY(!ring.FParticleShape);
    for (const QImage& sprite : ring.FGlowSprites)
        QVERIFY(sprite.isNull());
    // Nothing to move or draw, and nothing breaks.
    QImage buffer = transparentImage(100, 100);
    ring.ResetParticles(rdCounterClockWise);
    ring.UpdateParticles(buffer, 0.02);
    QVERIFY(!anyVisible(buffer));
}

void TestParticleRing::particles_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("ring");
    QTest::addColumn<int>("spoke");
    QTest::addColumn<QRgb>("color");
    QTest::newRow("first") << 0 << 0 << 0 << QRgb(0xFFFF0000);
    QTest::newRow("ring 0, spoke 4") << 4 << 0 << 4 << QRgb(0xFF00FFFF);
    QTest::newRow("ring 0, last spoke") << 80 << 0 << 80 << Transparent;
    QTest::newRow("ring 1, spoke 0") << 81 << 1 << 0 << QRgb(0xFFFF0000);
    QTest::newRow("ring 2, spoke 12") << 174 << 2 << 12 << QRgb(0xFF008000);
    QTest::newRow("ring 3, spoke 43") << 286 << 3 << 43 << QRgb(0xFFFFFFFF);
    QTest::newRow("ring 4, spoke 60") << 384 << 4 << 60 << QRgb(0xFF800080);
    QTest::newRow("last") << 404 << 4 << 80 << Transparent;
}

void TestParticleRing::particles()
{
    QFETCH(int, index);
    QFETCH(int, ring);
    QFETCH(int, spoke);
    QFETCH(QRgb, color);
    const TParticleRing r = ringFor(1920, 1080, rdClockWise);
    QCOMPARE(r.FTotalAnimations, 405);
    QCOMPARE(int(r.FRectAnimations.size()), 405);
    QCOMPARE(int(r.FParticleCosA.size()), 405);
    QCOMPARE(int(r.FParticleSinA.size()), 405);

    const TEnergyRectangleAnimation& p = r.FRectAnimations[std::size_t(index)];
    const double theta = 2 * spoke * Pi / 81;
    QVERIFY(std::abs(p.Angle - theta) < 1e-12);
    QCOMPARE(r.FParticleCosA[std::size_t(index)], float(std::cos(theta)));
    QCOMPARE(r.FParticleSinA[std::size_t(index)], float(std::sin(theta)));
    QCOMPARE(p.Phase, float(ring / 5.0));
    QCOMPARE(p.FillColor, color);
    QCOMPARE(p.GlowColor, color);
    QCOMPARE(p.Width, 15.0f);
    QCOMPARE(p.Height, 1.0f);
    QCOMPARE(p.GlowIntensity, 0.9f);
    QCOMPARE(p.Progress, 0.0f);
    QVERIFY(p.EnergyIsAnimating);
}

void TestParticleRing::palette_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QRgb>("color");
    QTest::newRow("red") << 0 << QRgb(0xFFFF0000);
    QTest::newRow("orange") << 1 << QRgb(0xFFFFA500);
    QTest::newRow("yellow") << 2 << QRgb(0xFFFFFF00);
    QTest::newRow("green") << 3 << QRgb(0xFF008000);
    QTest::newRow("cyan") << 4 << QRgb(0xFF00FFFF);
    QTest::newRow("blue") << 5 << QRgb(0xFF0000FF);
    QTest::newRow("purple") << 6 << QRgb(0xFF800080);
    QTest::newRow("white") << 7 << QRgb(0xFFFFFFFF);
    QTest::newRow("none") << 8 << Transparent;
    QTest::newRow("wraps to red") << 9 << QRgb(0xFFFF0000);
    QTest::newRow("spoke 17 is a gap") << 17 << Transparent;
    QTest::newRow("spoke 79 is white") << 79 << QRgb(0xFFFFFFFF);
}

void TestParticleRing::palette()
{
    QFETCH(int, index);
    QFETCH(QRgb, color);
    QCOMPARE(GlowPaletteColor(index), color);
}

void TestParticleRing::glowSprites_data()
{
    QTest::addColumn<int>("sprite");
    for (int k = 0; k < 9; ++k)
        QTest::addRow("sprite %d", k) << k;
}

// Transparent at the centre, the palette colour towards the rim, nothing
// outside the disc; the ninth sprite is invisible throughout.
void TestParticleRing::glowSprites()
{
    QFETCH(int, sprite);
    const TParticleRing ring = ringFor(640, 480, rdClockWise);
    const QImage& image = ring.FGlowSprites[std::size_t(sprite)];
    QCOMPARE(image.size(), QSize(64, 64));
    const QRgb color = GlowPaletteColor(sprite);

    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(63, 63)), 0);
    QCOMPARE(qAlpha(image.pixel(5, 58)), 0);
    QVERIFY(qAlpha(image.pixel(32, 32)) <= 12);

    // Alpha grows with the distance from the centre.
    const int half = qAlpha(image.pixel(32 + 15, 32));
    const int nearRim = qAlpha(image.pixel(32 + 29, 32));
    if (qAlpha(color) == 0) {
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                QCOMPARE(image.pixel(x, y), Transparent);
        return;
    }
    QVERIFY2(std::abs(half - 128) <= 12, qPrintable(QString::number(half)));
    QVERIFY2(nearRim >= 220, qPrintable(QString::number(nearRim)));
    QCOMPARE(qAlpha(image.pixel(32, 2)), nearRim); // round, not along one axis only

    // The hue is the palette colour's everywhere.
    const QRgb straight = qUnpremultiply(image.pixel(32 + 22, 32 + 10));
    QVERIFY(std::abs(qRed(straight) - qRed(color)) <= 3);
    QVERIFY(std::abs(qGreen(straight) - qGreen(color)) <= 3);
    QVERIFY(std::abs(qBlue(straight) - qBlue(color)) <= 3);
}

void TestParticleRing::lensShape()
{
    const TParticleRing ring = ringFor(640, 480, rdClockWise);
    QVERIFY(ring.FParticleShape.has_value());
    const QPainterPath& lens = *ring.FParticleShape;
    const QRectF bounds = lens.boundingRect();
    QVERIFY(std::abs(bounds.left() + 0.5) < 1e-9);
    QVERIFY(std::abs(bounds.right() - 0.5) < 1e-9);
    QVERIFY(std::abs(bounds.top() + 0.375) < 1e-6);
    QVERIFY(std::abs(bounds.bottom() - 0.375) < 1e-6);
    QVERIFY(lens.contains(QPointF(0, 0.3)));
    QVERIFY(lens.contains(QPointF(0.4, 0)));
    QVERIFY(!lens.contains(QPointF(0.4, 0.2))); // pointed at both ends
    QVERIFY(!lens.contains(QPointF(-0.4, -0.2)));
}

void TestParticleRing::paths_data()
{
    QTest::addColumn<QSize>("client");
    QTest::addColumn<TRotateDir>("direction");
    QTest::addColumn<float>("radius");
    QTest::addColumn<float>("length");
    QTest::newRow("landscape, inward") << QSize(1920, 1080) << rdClockWise << 225.0f << 1695.0f;
    QTest::newRow("landscape, outward")
        << QSize(1920, 1080) << rdCounterClockWise << 225.0f << 1695.0f;
    QTest::newRow("portrait, inward") << QSize(1080, 1920) << rdClockWise << 225.0f << 855.0f;
    QTest::newRow("odd size, outward")
        << QSize(1367, 769) << rdCounterClockWise << 160.0f << 1207.0f;
}

// Paths run along each spoke between the figure's rim and a distance of the
// full client width from the centre: inward while clockwise, else outward.
void TestParticleRing::paths()
{
    QFETCH(QSize, client);
    QFETCH(TRotateDir, direction);
    QFETCH(float, radius);
    QFETCH(float, length);
    const TSceneGeometry g = SceneGeometryFor(client.width(), client.height());
    const TParticleRing ring = ringFor(client.width(), client.height(), direction);
    const double outer = radius + length;
    const double start = direction == rdClockWise ? outer : radius;
    const double end = direction == rdClockWise ? radius : outer;
    for (int i = 0; i < 405; ++i) {
        const TEnergyRectangleAnimation& p = ring.FRectAnimations[std::size_t(i)];
        QCOMPARE(p.BaseRadius, radius);
        QCOMPARE(p.MoveDistance, length);
        const double c = std::cos(p.Angle);
        const double s = std::sin(p.Angle);
        QVERIFY2(std::abs(p.StartPoint.x - (g.CenterX + start * c)) < 0.01,
                 qPrintable(QString::number(i)));
        QVERIFY(std::abs(p.StartPoint.y - (g.CenterY + start * s)) < 0.01);
        QVERIFY(std::abs(p.EndPoint.x - (g.CenterX + end * c)) < 0.01);
        QVERIFY(std::abs(p.EndPoint.y - (g.CenterY + end * s)) < 0.01);
    }
}

// A reversal swaps the ends of every path and keeps the progress, so each
// particle jumps to the mirror point of its path.
void TestParticleRing::reversalMirrorsProgress()
{
    TParticleRing ring = ringFor(1920, 1080, rdClockWise);
    QImage buffer = transparentImage(1920, 1080);
    for (int frame = 0; frame < 7; ++frame)
        ring.UpdateParticles(buffer, 0.02);
    const std::vector<TEnergyRectangleAnimation> before = ring.FRectAnimations;

    ring.ResetParticles(rdCounterClockWise);
    ring.UpdateParticles(buffer, 0.0);
    for (int i = 0; i < 405; ++i) {
        const TEnergyRectangleAnimation& old = before[std::size_t(i)];
        const TEnergyRectangleAnimation& now = ring.FRectAnimations[std::size_t(i)];
        QCOMPARE(now.Progress, old.Progress);
        QCOMPARE(now.StartPoint.x, old.EndPoint.x);
        QCOMPARE(now.StartPoint.y, old.EndPoint.y);
        QCOMPARE(now.EndPoint.x, old.StartPoint.x);
        QCOMPARE(now.EndPoint.y, old.StartPoint.y);
        const double t = TParticleRing::PathFraction(old);
        const double mirrorX = old.StartPoint.x + (old.EndPoint.x - old.StartPoint.x) * (1 - t);
        const double mirrorY = old.StartPoint.y + (old.EndPoint.y - old.StartPoint.y) * (1 - t);
        QVERIFY(std::abs(now.CurrentPosition.x - mirrorX) < 0.01);
        QVERIFY(std::abs(now.CurrentPosition.y - mirrorY) < 0.01);
    }
}

// ---------------------------------------------------------------- Motion

void TestParticleRing::firstFrame_data()
{
    QTest::addColumn<double>("step");
    QTest::newRow("slow") << 0.01;
    QTest::newRow("normal") << 0.02;
    QTest::newRow("fast") << 0.03;
}

// After creation the first frame moves inward: ring 0 sits one step along its
// path, rings 1 to 4 another 0.2 each further on.
void TestParticleRing::firstFrame()
{
    QFETCH(double, step);
    const TSceneGeometry g = SceneGeometryFor(1920, 1080);
    TParticleRing ring = ringFor(1920, 1080, rdClockWise);
    QImage buffer = transparentImage(1920, 1080);
    ring.UpdateParticles(buffer, step);
    for (int i = 0; i < 405; ++i) {
        const TEnergyRectangleAnimation& p = ring.FRectAnimations[std::size_t(i)];
        QCOMPARE(p.Progress, float(step));
        const int ringIndex = i / 81; // whole rings: the phase steps by a fifth
        const double t = step + ringIndex * 0.2;
        const double radius = 1920 - 1695 * t;
        QVERIFY(std::abs(distanceFromCentre(p.CurrentPosition, g) - radius) < 0.01);
        const double c = std::cos(p.Angle);
        const double s = std::sin(p.Angle);
        QVERIFY(std::abs(p.CurrentPosition.x - (g.CenterX + radius * c)) < 0.01);
        QVERIFY(std::abs(p.CurrentPosition.y - (g.CenterY + radius * s)) < 0.01);
    }
}

void TestParticleRing::opacity_data()
{
    QTest::addColumn<float>("t");
    QTest::addColumn<float>("glow");
    QTest::addColumn<double>("factor");
    QTest::newRow("middle") << 0.5f << 0.9f << 0.935;
    QTest::newRow("quarter") << 0.25f << 0.9f << 0.935;
    QTest::newRow("late") << 0.9f << 0.9f << 0.935;
    QTest::newRow("start") << 0.0f << 0.9f << 0.935;
    QTest::newRow("full glow") << 0.5f << 1.0f << 1.0;
    QTest::newRow("no glow") << 0.3f << 0.0f << 0.35;
}

// Fades in over the first half of the path and out over the second.
void TestParticleRing::opacity()
{
    QFETCH(float, t);
    QFETCH(float, glow);
    QFETCH(double, factor);
    const double expected = std::sin(t * Pi) * factor;
    QVERIFY(std::abs(TParticleRing::ParticleOpacity(t, glow) - expected) < 1e-6);
}

void TestParticleRing::faintEndsAreSkipped_data()
{
    QTest::addColumn<TRotateDir>("direction");
    QTest::addColumn<float>("progress");
    QTest::addColumn<double>("step");
    QTest::addColumn<bool>("drawn");
    // Outward paths start at the rim and inward paths end there, on screen.
    QTest::newRow("start of the path") << rdCounterClockWise << 0.75f << 0.25 << false;
    QTest::newRow("0.006 along") << rdCounterClockWise << 0.0f << 0.006 << false;
    QTest::newRow("0.008 along") << rdCounterClockWise << 0.0f << 0.008 << true;
    QTest::newRow("0.006 before the end") << rdClockWise << 0.974f << 0.02 << false;
    QTest::newRow("0.008 before the end") << rdClockWise << 0.972f << 0.02 << true;
}

// A particle at opacity 0.02 or less, within about 0.007 of either end of
// its path, is not drawn.
void TestParticleRing::faintEndsAreSkipped()
{
    QFETCH(TRotateDir, direction);
    QFETCH(float, progress);
    QFETCH(double, step);
    QFETCH(bool, drawn);
    TParticleRing ring = ringFor(1920, 1080, direction);
    keepOnly(ring, [](int i) { return i == 0; });
    ring.FRectAnimations[0].Progress = progress;
    QImage buffer = transparentImage(1920, 1080);
    ring.UpdateParticles(buffer, step);

    const TEnergyRectangleAnimation& p = ring.FRectAnimations[0];
    QVERIFY(p.CurrentPosition.x > 1100 && p.CurrentPosition.x < 1300); // on screen, right of centre
    QCOMPARE(anyVisible(buffer), drawn);
    QCOMPARE(strayPixels(buffer, ring), 0);
}

// Every ninth spoke carries the transparent palette entry, whatever the
// particle's place on its path.
void TestParticleRing::gapSpokesNeverVisible()
{
    for (const int shade : {8, 7}) {
        TParticleRing ring = ringFor(1920, 1080, rdClockWise);
        keepOnly(ring, [shade](int i) { return i % 9 == shade; });
        QImage buffer = transparentImage(1920, 1080);
        for (int frame = 0; frame < 50; ++frame)
            ring.UpdateParticles(buffer, 0.02);
        // The white neighbours show, so the gaps are not an empty picture.
        QCOMPARE(anyVisible(buffer), shade != 8);
    }
}

// With the ring off nothing of it is drawn or moved and a reversal waits;
// switching it on resumes from the kept progress.
void TestParticleRing::animationOffKeepsTheRing()
{
    TAppSettings settings;
    settings.Animation = true;
    const TSceneGeometry g = SceneGeometryFor(800, 600);
    TScene scene(g);
    for (int frame = 0; frame < 5; ++frame)
        scene.DrawAnimatedFrame(settings);
    const std::vector<TEnergyRectangleAnimation> kept = scene.Ring().FRectAnimations;

    // Nine whole turns reverse the figure while the ring is off.
    settings.Animation = false;
    settings.TaijiStep = FullTurn;
    for (int turn = 0; turn < 9; ++turn)
        scene.AdvanceTurn(settings);
    QCOMPARE(scene.Turn().FMoveDirection, rdCounterClockWise);
    for (int frame = 0; frame < 10; ++frame)
        scene.DrawAnimatedFrame(settings);
    QCOMPARE(scene.AnimationDirection(), rdClockWise);
    for (int i = 0; i < 405; ++i) {
        QCOMPARE(scene.Ring().FRectAnimations[std::size_t(i)].Progress,
                 kept[std::size_t(i)].Progress);
        QCOMPARE(scene.Ring().FRectAnimations[std::size_t(i)].StartPoint.x,
                 kept[std::size_t(i)].StartPoint.x);
    }
    // Only the figure: every pixel beyond its rim is transparent.
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (std::hypot(x + 0.5 - g.CenterX, y + 0.5 - g.CenterY) > g.FigureRadius + 1.5)
                QCOMPARE(qAlpha(scene.Buffer().pixel(x, y)), 0);

    settings.Animation = true;
    scene.DrawAnimatedFrame(settings);
    QCOMPARE(scene.AnimationDirection(), rdCounterClockWise);
    for (int i = 0; i < 405; ++i) {
        const TEnergyRectangleAnimation& p = scene.Ring().FRectAnimations[std::size_t(i)];
        QCOMPARE(p.Progress, float(double(kept[std::size_t(i)].Progress) + 0.02));
        // Outward now, from the mirror point.
        const double t = TParticleRing::PathFraction(p);
        QVERIFY(std::abs(distanceFromCentre(p.CurrentPosition, g) - (125 + 675 * t)) < 0.01);
    }
    QVERIFY(anyVisible(scene.Buffer().copy(0, 0, 800, 100)));
}

void TestParticleRing::stillPictureHasNoRing()
{
    TAppSettings settings;
    settings.Animation = true;
    settings.FillColor = 0xFF204060;
    const TSceneGeometry g = SceneGeometryFor(800, 600);
    TScene scene(g);
    for (int frame = 0; frame < 12; ++frame)
        scene.DrawAnimatedFrame(settings);
    const std::vector<TEnergyRectangleAnimation> kept = scene.Ring().FRectAnimations;

    scene.DrawStaticFrame(settings);
    for (int i = 0; i < 405; ++i)
        QCOMPARE(scene.Ring().FRectAnimations[std::size_t(i)].Progress,
                 kept[std::size_t(i)].Progress);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (std::hypot(x + 0.5 - g.CenterX, y + 0.5 - g.CenterY) > g.FigureRadius + 1.5)
                QCOMPARE(scene.Buffer().pixel(x, y), 0xFF204060u);
}

// ---------------------------------------------------------------- Rendered frames

// A full frame: streaks in the palette colours lie on rings around the
// figure, and the figure covers whatever lies beneath it.
void TestParticleRing::frameShowsStreaksAroundFigure()
{
    TAppSettings settings;
    settings.Animation = true;
    const TSceneGeometry g = SceneGeometryFor(1920, 1080);
    TScene scene(g);
    for (int frame = 0; frame < 5; ++frame) {
        scene.AdvanceTurn(settings);
        scene.DrawAnimatedFrame(settings);
    }
    const QImage frame = scene.Buffer().copy();

    // The same frame without the ring: the figure alone.
    settings.Animation = false;
    scene.DrawAnimatedFrame(settings);
    const QImage figure = scene.Buffer().copy();
    for (int y = g.CenterY - g.FigureRadius; y <= g.CenterY + g.FigureRadius; ++y)
        for (int x = g.CenterX - g.FigureRadius; x <= g.CenterX + g.FigureRadius; ++x)
            if (std::hypot(x + 0.5 - g.CenterX, y + 0.5 - g.CenterY) < g.FigureRadius - 1.5)
                QCOMPARE(frame.pixel(x, y), figure.pixel(x, y));

    QSet<QRgb> colorsSeen;
    QSet<int> ringsSeen;
    int checked = 0;
    for (int i = 0; i < 405; ++i) {
        const TEnergyRectangleAnimation& p = scene.Ring().FRectAnimations[std::size_t(i)];
        const double r = distanceFromCentre(p.CurrentPosition, g);
        if (!isDrawn(p, i) || !wellInside(p, frame) || r < g.FigureRadius + StreakReachAlong)
            continue;
        const TStreak s = streakOf(frame, p);
        QVERIFY2(s.alpha > 255 * 20 * opacityOf(p), qPrintable(QString::number(i)));
        QVERIFY(std::hypot(s.centreX() - p.CurrentPosition.x, s.centreY() - p.CurrentPosition.y) <
                NearestNeighbourJitter);
        const QRgb color = GlowPaletteColor(i);
        if (opacityOf(p) >= 0.25f) {
            QVERIFY2(std::abs(s.meanRed() - qRed(color)) < 4 &&
                         std::abs(s.meanGreen() - qGreen(color)) < 4 &&
                         std::abs(s.meanBlue() - qBlue(color)) < 4,
                     qPrintable(QStringLiteral("particle %1").arg(i)));
        }
        colorsSeen.insert(color);
        ringsSeen.insert(i / 81);
        ++checked;
    }
    QCOMPARE(colorsSeen.size(), 8);
    QVERIFY(ringsSeen.size() >= 2);
    QVERIFY(checked > 81);
    // Outside the figure, nothing but the streaks.
    QImage outside = frame;
    for (int y = 0; y < outside.height(); ++y)
        for (int x = 0; x < outside.width(); ++x)
            if (std::hypot(x + 0.5 - g.CenterX, y + 0.5 - g.CenterY) < g.FigureRadius + 1.5)
                outside.setPixel(x, y, Transparent);
    QCOMPARE(strayPixels(outside, scene.Ring()), 0);
}

void TestParticleRing::placedMatchesStepByStep_data()
{
    QTest::addColumn<TRotateDir>("direction");
    QTest::addColumn<int>("frames");
    QTest::addColumn<double>("step");
    QTest::newRow("inward, first frame") << rdClockWise << 1 << 0.02;
    QTest::newRow("inward, 17 frames") << rdClockWise << 17 << 0.02;
    QTest::newRow("inward, 33 fast frames") << rdClockWise << 33 << 0.03;
    QTest::newRow("outward, 9 frames") << rdCounterClockWise << 9 << 0.02;
    QTest::newRow("outward, 71 slow frames") << rdCounterClockWise << 71 << 0.01;
}

// The frame as drawn, each spoke's particle placed from its drawing ahead of
// time, against every particle drawn through its transform: the same
// particles in the same places and colours. Where each sits to the pixel is
// checked below; here the centre of a streak is taken from its pixels, and
// nearest-neighbour sampling alone moves that centre by up to about 1.2
// pixels when the particle moves by half a pixel, as the glow's brightest
// texels at its ends fall in or out of a pixel.
void TestParticleRing::placedMatchesStepByStep()
{
    QFETCH(TRotateDir, direction);
    QFETCH(int, frames);
    QFETCH(double, step);
    TParticleRing placed = ringFor(1920, 1080, direction);
    TParticleRing stepByStep = ringFor(1920, 1080, direction);
    QImage scratch = transparentImage(1920, 1080);
    for (int frame = 1; frame < frames; ++frame) {
        placed.UpdateParticles(scratch, step);
        stepByStep.UpdateParticles(scratch, step);
    }
    QImage fast = transparentImage(1920, 1080);
    placed.UpdateParticles(fast, step);
    QImage reference = transparentImage(1920, 1080);
    {
        QPainter painter(&reference);
        painter.setRenderHint(QPainter::Antialiasing);
        stepByStep.UpdateParticlesStepByStep(painter, step);
    }

    int compared = 0;
    for (int i = 0; i < 405; ++i) {
        const TEnergyRectangleAnimation& p = placed.FRectAnimations[std::size_t(i)];
        const TEnergyRectangleAnimation& q = stepByStep.FRectAnimations[std::size_t(i)];
        QCOMPARE(p.CurrentPosition.x, q.CurrentPosition.x);
        QCOMPARE(p.CurrentPosition.y, q.CurrentPosition.y);
        if (!isDrawn(p, i) || !wellInside(p, fast))
            continue;
        const TStreak a = streakOf(fast, p);
        const TStreak b = streakOf(reference, p);
        const QString where = QStringLiteral("particle %1").arg(i);
        QVERIFY2(a.alpha > 0 && b.alpha > 0, qPrintable(where));
        QVERIFY2(std::hypot(a.centreX() - b.centreX(), a.centreY() - b.centreY()) <
                     NearestNeighbourJitter,
                 qPrintable(where));
        // Faint particles have too few levels of alpha to carry their
        // brightness and hue exactly.
        if (opacityOf(p) >= 0.25f) {
            QVERIFY2(std::abs(a.alpha - b.alpha) <= 0.15 * b.alpha, qPrintable(where));
            QVERIFY2(std::abs(a.meanRed() - b.meanRed()) < 3 &&
                         std::abs(a.meanGreen() - b.meanGreen()) < 3 &&
                         std::abs(a.meanBlue() - b.meanBlue()) < 3,
                     qPrintable(where));
        }
        ++compared;
    }
    QVERIFY(compared > 81);
    QCOMPARE(strayPixels(fast, placed), 0);
    QCOMPARE(strayPixels(reference, stepByStep), 0);
}

void TestParticleRing::placedIsParticleAtNearestPixel_data()
{
    placedMatchesStepByStep_data();
}

// Pixel by pixel, a placed particle is the particle drawn step by step at the
// nearest whole pixel, so no more than 0.71 pixel from where it belongs. Only
// the opacity is applied once to glow and core together instead of to each,
// which moves a pixel by at most a(1 - a) x glow x core, a few levels.
void TestParticleRing::placedIsParticleAtNearestPixel()
{
    QFETCH(TRotateDir, direction);
    QFETCH(int, frames);
    QFETCH(double, step);
    TParticleRing ring = ringFor(1920, 1080, direction);
    QImage fast = transparentImage(1920, 1080);
    for (int frame = 0; frame < frames; ++frame) {
        fast.fill(Qt::transparent);
        ring.UpdateParticles(fast, step);
    }
    QImage reference = transparentImage(1920, 1080);
    {
        QPainter painter(&reference);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 405; ++i) {
            const TEnergyRectangleAnimation& p = ring.FRectAnimations[std::size_t(i)];
            const QPointF pixel(std::floor(p.CurrentPosition.x + 0.5),
                                std::floor(p.CurrentPosition.y + 0.5));
            ring.DrawParticle(painter, pixel, p.Width, p.Height, p.Angle, opacityOf(p), i % 9,
                              p.FillColor);
        }
    }
    int worst = 0;
    for (int y = 0; y < 1080; ++y) {
        for (int x = 0; x < 1920; ++x) {
            const QRgb a = fast.pixel(x, y);
            const QRgb b = reference.pixel(x, y);
            worst = std::max({worst, std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                              std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        }
    }
    QVERIFY2(worst <= 8, qPrintable(QString::number(worst)));
}

QTEST_MAIN(TestParticleRing)
#include "test_particlering.moc"
