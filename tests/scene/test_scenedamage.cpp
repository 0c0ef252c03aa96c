/*
 * Tests the scene's change tracking and its frame composition against plain redraws. The damage
 * tests set bounds, clear, add rectangles, outlines and parts, then call Settle before reading
 * Rects, Exact, Region or Area, and check the rows, merging, clipping and order that result. The
 * compose tests write frames straight into images with ComposeFrameInto or ComposeFrameRects and
 * require the same pixels a QPainter gives through ComposeFrame with clipping. The long run drives
 * one partial and one full-redraw scene through the same settings. Each frame it compares their
 * buffers and their screens, which TShownPicture updates by the window's rule, and changesCovered
 * checks that every changed pixel lies in a part the damage names.
 */
#include "base/AppSettings.h"
#include "scene/BackgroundColors.h"
#include "scene/FrameCompose.h"
#include "scene/FrameDamage.h"
#include "scene/Scene.h"
#include "scene/SceneGeometry.h"

#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

#include <cstring>
#include <vector>

namespace {

using Rects = QList<QRect>;

// Whether two images of one format hold the same pixels; names the first
// that differs.
bool samePixels(const QImage& a, const QImage& b, QString* where = nullptr)
{
    // A size or format mismatch ends the comparison before any pixel is read, since scanline
    // lengths and pixel layouts would not match.
    if (a.size() != b.size() || a.format() != b.format()) {
        if (where)
            *where = QStringLiteral("size or format");
        return false;
    }
    // Only the pixel bytes of a line are compared, not any padding at its end: at 32 bits a width
    // of 203 gives 203 * 4 = 812 bytes, and RGB16 gives 2 bytes a pixel.
    const auto bytes = std::size_t(a.width()) * std::size_t(a.depth() / 8);
    for (int y = 0; y < a.height(); ++y) {
        // Equal lines are skipped whole; only a differing line is walked pixel by pixel, so the
        // first differing pixel can be named.
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), bytes) == 0)
            continue;
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                if (where)
                    *where = QStringLiteral("(%1, %2): %3 against %4")
                                 .arg(x)
                                 .arg(y)
                                 .arg(a.pixel(x, y), 8, 16)
                                 .arg(b.pixel(x, y), 8, 16);
                return false;
            }
        }
    }
    return true;
}

// Pixels of every kind a frame holds: transparent, opaque, translucent.
QImage randomFrame(QSize size, quint32 seed)
{
    // A fixed seed gives the same frame on every run, so a failure can be repeated.
    QRandomGenerator random(seed);
    QImage frame(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            QRgb pixel = 0;
            // Of the four outcomes, 0 leaves the pixel transparent, 1 makes it opaque and 2 or 3
            // make it translucent, so about half the pixels are translucent.
            switch (random.bounded(4)) {
            case 0:
                break;
            case 1:
                // Full alpha in the top byte over a random 24-bit colour.
                pixel = 0xFF000000 | random.bounded(0x1000000);
                break;
            default:
                // qPremultiply keeps each colour channel no larger than alpha, as the
                // premultiplied format needs.
                pixel = qPremultiply(qRgba(random.bounded(256), random.bounded(256),
                                           random.bounded(256), random.bounded(256)));
                break;
            }
            frame.setPixel(x, y, pixel);
        }
    }
    return frame;
}

QImage screenOf(QSize size, QImage::Format format)
{
    QImage screen(size, format);
    // Both screens of a comparison start black, so only what composing writes can differ.
    screen.fill(Qt::black);
    return screen;
}

// The window's rule for what it shows again: the whole picture when the
// scene changed all of it, or the background or the opacity changed since
// the picture was last shown; else only the parts the scene changed.
class TShownPicture
{
public:
    // RGB32 keeps no alpha, like a window surface the frames are composed onto.
    explicit TShownPicture(QSize size) : FScreen(screenOf(size, QImage::Format_RGB32)) {}

    void Show(const TScene& scene, QRgb background, qreal opacity)
    {
        const TFrameDamage& changed = scene.Changed();
        // Any change of background or opacity alters every pixel shown, so the changed parts alone
        // would leave stale pixels.
        if (changed.All() || background != FBackground || opacity != FOpacity) {
            QPainter painter(&FScreen);
            // Through the painter the whole screen is filled with the background and the frame is
            // drawn over it.
            ComposeFrame(painter, FScreen.rect(), background, scene.Buffer(), opacity);
        } else {
            // Only the exact parts are written; a refused format fails the test here.
            QVERIFY(ComposeFrameInto(FScreen, QPoint(), background, scene.Buffer(), opacity,
                                     changed.Exact().data(), changed.Exact().size()));
        }
        // Kept so the next Show can tell whether the background or opacity changed.
        FBackground = background;
        FOpacity = opacity;
    }

    const QImage& Screen() const { return FScreen; }

private:
    QImage FScreen;
    QRgb FBackground = 0;
    // No call passes -1, so the first Show always paints the whole screen.
    qreal FOpacity = -1;
};

// Every pixel that differs between the two frames lies in the parts the
// damage names, and these lie in its rectangles.
bool changesCovered(const QImage& before, const QImage& after, const TFrameDamage& damage,
                    QString* where)
{
    // Everything is shown again, so any changed pixel is covered.
    if (damage.All())
        return true;
    // A mask with 1 for each pixel inside the damage's rectangles, 0 elsewhere.
    QImage shown(after.size(), QImage::Format_Grayscale8);
    shown.fill(0);
    for (const QRect& r : damage.Rects()) {
        // bottom() is inclusive, so each line of the rectangle is marked; this relies on the
        // rectangles lying within the image, as the bounds test checks.
        for (int y = r.top(); y <= r.bottom(); ++y)
            std::memset(shown.scanLine(y) + r.left(), 1, std::size_t(r.width()));
    }
    QImage covered(after.size(), QImage::Format_Grayscale8);
    covered.fill(0);
    // Each exact part must lie wholly within shown rectangles; a 0 found by memchr on one of its
    // lines is a pixel painted but not shown.
    for (const QRect& r : damage.Exact()) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            if (std::memchr(shown.constScanLine(y) + r.left(), 0, std::size_t(r.width()))) {
                *where = QStringLiteral("line %1 of the part at (%2, %3), %4 x %5, is not shown")
                             .arg(y)
                             .arg(r.x())
                             .arg(r.y())
                             .arg(r.width())
                             .arg(r.height());
                return false;
            }
            // Pixels of a part that passed are marked as allowed to change.
            std::memset(covered.scanLine(y) + r.left(), 1, std::size_t(r.width()));
        }
    }
    const int width = after.width();
    // Both buffers are read as 32-bit pixels, a whole line at a time.
    const auto bytes = std::size_t(width) * sizeof(QRgb);
    for (int y = 0; y < after.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(after.constScanLine(y));
        if (std::memcmp(a, b, bytes) == 0)
            continue;
        const uchar* c = covered.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            // A pixel that changed outside every exact part is reported by position.
            if (a[x] != b[x] && c[x] == 0) {
                *where = QStringLiteral("(%1, %2)").arg(x).arg(y);
                return false;
            }
        }
    }
    return true;
}

} // namespace

class TestSceneDamage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void damageHoldsWhatWasAdded_data();
    void damageHoldsWhatWasAdded();
    void damageEverythingOrNothing();
    void outlinesAreShownPartsPainted();
    void composeMatchesPainter_data();
    void composeMatchesPainter();
    void composeLeavesOtherPixels();
    void composeRefusesOtherFormats();
    void composeThroughPainter_data();
    void composeThroughPainter();
    void partialFramesMatchFullRedraw_data();
    void partialFramesMatchFullRedraw();
    void stillPictureAndClearChangeEverything();
};

void TestSceneDamage::damageHoldsWhatWasAdded_data()
{
    QTest::addColumn<Rects>("added");
    QTest::addColumn<int>("rectCount");

    const int row = TFrameDamage::RowHeight;
    const int gap = TFrameDamage::MergeGap;
    QTest::newRow("nothing") << Rects{} << 0;
    QTest::newRow("one rectangle in one row") << Rects{{10, 2, 30, 20}} << 1;
    // The rectangle runs from y = row - 5 to y = 2 * row + 4, so it touches rows 0, 1 and 2 and
    // settles into one rectangle each.
    QTest::newRow("one rectangle over three rows") << Rects{{10, row - 5, 30, row + 10}} << 3;
    // The first rectangle ends at x = 39; the second starts at 39 + gap, leaving gap - 1 free
    // pixels, which merge, while 40 + gap + 1 leaves gap + 1 free pixels, which do not.
    QTest::newRow("neighbours within the gap merge")
        << Rects{{10, 2, 30, 20}, {40 + gap - 1, 4, 10, 10}} << 1;
    QTest::newRow("neighbours beyond the gap stay apart")
        << Rects{{10, 2, 30, 20}, {40 + gap + 1, 4, 10, 10}} << 2;
    QTest::newRow("overlapping rectangles merge") << Rects{{10, 2, 100, 20}, {50, 5, 100, 10}} << 1;
    // Clipped to the bounds, only (0, 0, 30, 30) is left, still within the first row's height.
    QTest::newRow("partly outside the bounds") << Rects{{-20, -20, 50, 50}} << 1;
    QTest::newRow("wholly outside the bounds") << Rects{{1000, 1000, 50, 50}} << 0;
    QTest::newRow("added in any order")
        << Rects{{400, 90, 20, 20}, {10, 2, 30, 20}, {200, 40, 30, 30}, {12, 70, 5, 5}} << 6;
}

// The settled rectangles hold every added pixel within the bounds, lie
// within the bounds, never overlap, and come sorted as a region keeps them.
void TestSceneDamage::damageHoldsWhatWasAdded()
{
    QFETCH(Rects, added);
    QFETCH(int, rectCount);
    const QRect bounds(0, 0, 640, 360);
    TFrameDamage damage;
    damage.SetBounds(bounds);
    // Clear follows SetBounds and comes before any Add.
    damage.Clear();
    for (const QRect& r : added)
        damage.Add(r);
    // Settle turns what was added into the rectangles read below.
    damage.Settle();

    const std::vector<QRect>& rects = damage.Rects();
    QCOMPARE(int(rects.size()), rectCount);
    QCOMPARE(damage.Empty(), rectCount == 0);
    QRegion addedRegion;
    for (const QRect& r : added)
        addedRegion += r & bounds;
    QRegion kept;
    qint64 area = 0;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        QVERIFY(bounds.contains(rects[i]));
        // Each rectangle is checked against the union of those before it, so none overlap.
        QVERIFY(!kept.intersects(rects[i]));
        kept += rects[i];
        area += qint64(rects[i].width()) * rects[i].height();
        if (i > 0) {
            const QRect& p = rects[i - 1];
            // Sorted by top, then left; on the same top at least one free pixel must separate
            // neighbours, since touching ones would have merged.
            QVERIFY(p.top() < rects[i].top() ||
                    (p.top() == rects[i].top() && p.right() + 1 < rects[i].left()));
        }
    }
    // Every added pixel within the bounds is kept, though the kept rectangles may be larger.
    QVERIFY((addedRegion - kept).isEmpty());
    QVERIFY(damage.Region().xored(kept).isEmpty());
    // With no overlaps, Area is the plain sum of widths times heights.
    QCOMPARE(damage.Area(), area);
}

void TestSceneDamage::damageEverythingOrNothing()
{
    TFrameDamage damage;
    damage.SetBounds(QRect(0, 0, 100, 50));
    // After MarkAll an Add changes nothing: Rects stays empty, while Region and Area give the
    // whole bounds, 100 * 50 = 5000.
    damage.MarkAll();
    damage.Add(QRect(1, 1, 5, 5));
    damage.Settle();
    QVERIFY(damage.All());
    QVERIFY(!damage.Empty());
    QVERIFY(damage.Rects().empty());
    QCOMPARE(damage.Region(), QRegion(0, 0, 100, 50));
    QCOMPARE(damage.Area(), qint64(5000));

    // Clear drops the mark as well as any rectangles.
    damage.Clear();
    QVERIFY(!damage.All());
    QVERIFY(damage.Empty());
    damage.Add(QRect(1, 1, 5, 5));
    damage.Settle();
    // A second Settle leaves the result as it was.
    damage.Settle();
    // Whole rows of the rectangle's width.
    QVERIFY(damage.Region().xored(QRegion(1, 0, 5, TFrameDamage::RowHeight)).isEmpty());
}

// An outline is shown again but not painted; its parts are painted, cut to
// the bounds; once everything changed, neither counts.
void TestSceneDamage::outlinesAreShownPartsPainted()
{
    TFrameDamage damage;
    damage.SetBounds(QRect(0, 0, 200, 100));
    damage.Clear();
    // The outline counts only in Region; Exact lists the two parts, the second cut from (-5, 90,
    // 20, 20) to (0, 90, 15, 10).
    damage.AddOutline(QRect(10, 5, 50, 40));
    damage.AddPart(QRect(20, 8, 6, 4));
    damage.AddPart(QRect(-5, 90, 20, 20));
    damage.AddOutline(QRect(-5, 90, 20, 20));
    damage.AddPart(QRect(300, 10, 5, 5)); // outside: nothing
    damage.Settle();
    QCOMPARE(Rects(damage.Exact().begin(), damage.Exact().end()),
             (Rects{QRect(20, 8, 6, 4), QRect(0, 90, 15, 10)}));
    const int row = TFrameDamage::RowHeight;
    // Region is whole rows: the outline's width over the first two rows, and the cut part's width
    // from 2 * row to the bounds' bottom; the first part lies inside the outline and adds nothing.
    QVERIFY(damage.Region()
                .xored(QRegion(10, 0, 50, 2 * row) + QRegion(0, 2 * row, 15, 100 - 2 * row))
                .isEmpty());

    // Once all is marked, later outlines and parts leave Exact empty.
    damage.MarkAll();
    damage.AddOutline(QRect(1, 1, 5, 5));
    damage.AddPart(QRect(1, 1, 5, 5));
    damage.Settle();
    QVERIFY(damage.All());
    QVERIFY(damage.Exact().empty());
}

void TestSceneDamage::composeMatchesPainter_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<double>("opacity");
    QTest::addColumn<QRgb>("background");

    // The three screen formats ComposeFrameInto writes; others are refused.
    const QList<std::pair<const char*, QImage::Format>> formats = {
        {"RGB32", QImage::Format_RGB32},
        {"ARGB32 premultiplied", QImage::Format_ARGB32_Premultiplied},
        {"RGB16", QImage::Format_RGB16},
    };
    for (const auto& [name, format] : formats) {
        for (const double opacity : {1.0, 0.8, 0.5, 0.3, 0.999, 0.01, 0.0}) {
            // Opaque, half-transparent and fully transparent backgrounds.
            for (const QRgb background : {0xFF000080u, 0xFF2F4F4Fu, 0x80FF8040u, 0x00000000u}) {
                QTest::addRow("%s, opacity %g, background %08x", name, opacity, background)
                    << int(format) << opacity << background;
            }
        }
    }
}

// Writing the pixels directly gives exactly what the painter gives with a
// background fill and the frame drawn over it, in every format it takes.
void TestSceneDamage::composeMatchesPainter()
{
    QFETCH(int, format);
    QFETCH(double, opacity);
    QFETCH(QRgb, background);
    // Widths that leave every remainder of the four pixels done at a time.
    const QImage frame = randomFrame(QSize(203, 61), 7);
    const auto f = QImage::Format(format);
    QImage painted = screenOf(frame.size(), f);
    {
        QPainter painter(&painted);
        ComposeFrame(painter, painted.rect(), background, frame, opacity);
    }
    QImage direct = screenOf(frame.size(), f);
    const QRect whole = frame.rect();
    // One rectangle, the whole frame, so every pixel is written directly.
    QVERIFY(ComposeFrameInto(direct, QPoint(), background, frame, opacity, &whole, 1));
    QString where;
    QVERIFY2(samePixels(direct, painted, &where), qPrintable(where));
}

// Only the given rectangles are written, shifted by the origin; parts outside
// the frame or the screen are left out.
void TestSceneDamage::composeLeavesOtherPixels()
{
    const QImage frame = randomFrame(QSize(120, 80), 11);
    const QPoint origin(30, 20);
    // The third rectangle runs past the frame and the fourth starts left of it; cut to the frame
    // they become (100, 70, 20, 10) and (0, 60, 5, 5), shifted to (130, 90) and (30, 80).
    const Rects rects = {{0, 0, 17, 9}, {50, 30, 33, 21}, {100, 70, 40, 40}, {-10, 60, 15, 5}};
    QImage direct = screenOf(QSize(160, 110), QImage::Format_RGB32);
    // A fill other than black makes any stray write visible.
    direct.fill(0xFF123456);
    QVERIFY(ComposeFrameInto(direct, origin, 0xFF2F4F4F, frame, 0.8, rects.data(),
                             std::size_t(rects.size())));
    QImage painted = screenOf(direct.size(), QImage::Format_RGB32);
    painted.fill(0xFF123456);
    {
        QPainter painter(&painted);
        for (const QRect& r : rects) {
            // The reference cuts each rectangle to the frame, shifts it by the origin and composes
            // the whole frame under that clip.
            const QRect inFrame = r & frame.rect();
            painter.setClipRect(inFrame.translated(origin));
            ComposeFrame(painter, frame.rect().translated(origin), 0xFF2F4F4F, frame, 0.8);
        }
    }
    QString where;
    QVERIFY2(samePixels(direct, painted, &where), qPrintable(where));
}

void TestSceneDamage::composeRefusesOtherFormats()
{
    const QImage frame = randomFrame(QSize(8, 8), 3);
    const QRect whole = frame.rect();
    QImage screen(8, 8, QImage::Format_RGB888);
    screen.fill(Qt::black);
    const QImage before = screen.copy();
    // An RGB888 screen is refused and left untouched.
    QVERIFY(!ComposeFrameInto(screen, QPoint(), 0xFF000080, frame, 1.0, &whole, 1));
    QCOMPARE(screen, before);
    QImage straight = frame.convertToFormat(QImage::Format_ARGB32);
    QImage rgb = screenOf(QSize(8, 8), QImage::Format_RGB32);
    // A frame in straight, not premultiplied, ARGB32 is refused as well.
    QVERIFY(!ComposeFrameInto(rgb, QPoint(), 0xFF000080, straight, 1.0, &whole, 1));
}

void TestSceneDamage::composeThroughPainter_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QPointF>("shift");
    QTest::addColumn<double>("scale");
    // Whole-pixel shifts at scale 1 on RGB32 or RGB16 let the pixels be written directly; RGB888,
    // a half-pixel shift or a scale go through the painter.
    QTest::newRow("RGB32, whole pixels") << int(QImage::Format_RGB32) << QPointF(7, 3) << 1.0;
    QTest::newRow("RGB16, whole pixels") << int(QImage::Format_RGB16) << QPointF(0, 0) << 1.0;
    QTest::newRow("RGB888, drawn by the painter")
        << int(QImage::Format_RGB888) << QPointF(7, 3) << 1.0;
    QTest::newRow("half a pixel, drawn by the painter")
        << int(QImage::Format_RGB32) << QPointF(7.5, 3) << 1.0;
    QTest::newRow("scaled, drawn by the painter")
        << int(QImage::Format_RGB32) << QPointF(0, 0) << 2.0;
}

// Through a painter the rectangles land where the painter's transformation
// puts them, written directly where it can and drawn otherwise.
void TestSceneDamage::composeThroughPainter()
{
    QFETCH(int, format);
    QFETCH(QPointF, shift);
    QFETCH(double, scale);
    const QImage frame = randomFrame(QSize(60, 40), 5);
    const Rects rects = {{0, 0, 20, 10}, {30, 12, 30, 28}};
    const auto f = QImage::Format(format);
    QImage viaRects = screenOf(QSize(140, 100), f);
    QImage reference = viaRects.copy();
    {
        QPainter painter(&viaRects);
        painter.translate(shift);
        painter.scale(scale, scale);
        // The origin (2, 1) places the frame within the screen before the painter's
        // transformation.
        ComposeFrameRects(painter, QPoint(2, 1), 0xFF2F4F4F, frame, 0.8, rects.data(),
                          std::size_t(rects.size()));
    }
    {
        QPainter painter(&reference);
        painter.translate(shift);
        painter.scale(scale, scale);
        for (const QRect& r : rects) {
            // The clip is given in the painter's own coordinates, so the same transformation moves
            // it as moves the rectangles.
            painter.setClipRect(r.translated(2, 1));
            ComposeFrame(painter, frame.rect().translated(2, 1), 0xFF2F4F4F, frame, 0.8);
        }
    }
    QString where;
    QVERIFY2(samePixels(viaRects, reference, &where), qPrintable(where));
}

void TestSceneDamage::partialFramesMatchFullRedraw_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("frames");
    QTest::addColumn<double>("taijiStep");
    QTest::addColumn<double>("particleStep");
    QTest::addColumn<bool>("fixedStyle");

    // A large turning step reverses the figure every 190 frames, so a run
    // passes several reversals and every style of the automatic cycling.
    QTest::newRow("landscape, cycling styles") << QSize(640, 360) << 3000 << 0.3 << 0.02 << false;
    QTest::newRow("portrait, fast ring") << QSize(360, 640) << 2000 << 0.3 << 0.03 << false;
    QTest::newRow("fixed style, slow ring") << QSize(500, 500) << 1500 << 0.16 << 0.01 << true;
    QTest::newRow("full HD") << QSize(1920, 1080) << 300 << 0.3 << 0.02 << false;
}

// Two scenes side by side, one drawing and showing only what changed, the
// other every frame whole, through pauses, still pictures, the ring switched
// off and on, background colours and opacity changes: frame buffers and
// shown pictures stay identical at every frame, and every pixel that changed
// lies in what the frame said it changed.
void TestSceneDamage::partialFramesMatchFullRedraw()
{
    QFETCH(QSize, size);
    QFETCH(int, frames);
    QFETCH(double, taijiStep);
    QFETCH(double, particleStep);
    QFETCH(bool, fixedStyle);

    const TSceneGeometry geometry = SceneGeometryFor(size.width(), size.height());
    SetSceneGeometry(geometry);
    TScene partial(geometry);
    TScene full(geometry);
    // This scene repaints everything each frame, so its Changed is always All, as checked below.
    full.SetFullRedraw(true);
    TShownPicture partialShown(size);
    TShownPicture fullShown(size);
    TAppSettings settings;
    settings.Animation = true;
    settings.TaijiStep = taijiStep;
    settings.ParticleStep = particleStep;
    settings.FixedStyle = fixedStyle;
    settings.TaijiStyle = 1;
    QRgb background = 0xFF000080;
    qreal opacity = 1.0;
    bool paused = false;
    // The previous frame's buffer, against which changesCovered finds what changed.
    QImage before = partial.Buffer().copy();
    int reversals = 0;
    int partialFrames = 0;
    TRotateDir direction = partial.Turn().FMoveDirection;

    for (int frame = 0; frame < frames; ++frame) {
        // Background changes at frames 150, 450, 750, and so on: frame 150 takes entry 0, frame
        // 450 entry 1.
        if (frame % 300 == 150)
            background = BackgroundColorList()[std::size_t(frame / 300) % 100].Color;
        // Opacity switches between 1.0 and 0.8 at frames 100, 270, 440, and so on.
        if (frame % 170 == 100)
            opacity = opacity == 1.0 ? 0.8 : 1.0;
        if (frame % 250 == 200)
            settings.Animation = !settings.Animation;
        if (fixedStyle && frame % 400 == 50)
            settings.TaijiStyle = (settings.TaijiStyle + 1) % 3;
        if (frame % 450 == 300) {
            // A pause with the still picture; the frames resume after it.
            paused = true;
            // Flipping UpDown makes each still picture differ from the last one.
            settings.UpDown = !settings.UpDown;
            partial.DrawStaticFrame(settings);
            full.DrawStaticFrame(settings);
        } else if (frame % 900 == 610) {
            partial.ClearBuffer();
            full.ClearBuffer();
        } else {
            paused = false;
            partial.AdvanceTurn(settings);
            full.AdvanceTurn(settings);
            partial.DrawAnimatedFrame(settings);
            full.DrawAnimatedFrame(settings);
        }
        // Counts animated frames the partial scene drew only in part.
        if (!paused && !partial.Changed().All())
            ++partialFrames;
        if (partial.Turn().FMoveDirection != direction) {
            direction = partial.Turn().FMoveDirection;
            ++reversals;
        }

        const QString at = QStringLiteral("frame %1: ").arg(frame);
        QString where;
        QVERIFY2(samePixels(partial.Buffer(), full.Buffer(), &where), qPrintable(at + where));
        QVERIFY2(changesCovered(before, partial.Buffer(), partial.Changed(), &where),
                 qPrintable(at + where));
        // The full scene must always report a whole change, so its screen is always repainted
        // whole.
        QVERIFY(full.Changed().All());
        partialShown.Show(partial, background, opacity);
        fullShown.Show(full, background, opacity);
        QVERIFY2(samePixels(partialShown.Screen(), fullShown.Screen(), &where),
                 qPrintable(at + QStringLiteral("shown ") + where));
        // Taken after the checks, so the next frame compares with this one.
        before = partial.Buffer().copy();
    }
    // The run went through what it is meant to.
    QVERIFY(reversals >= std::min(2, frames / 190));
    // More than half the frames must take the partial path, so the comparison exercises it.
    QVERIFY(partialFrames > frames / 2);
}

void TestSceneDamage::stillPictureAndClearChangeEverything()
{
    const TSceneGeometry geometry = SceneGeometryFor(320, 200);
    TScene scene(geometry);
    TAppSettings settings;
    settings.Animation = true;
    QVERIFY(scene.Changed().All()); // nothing shown yet
    scene.AdvanceTurn(settings);
    scene.DrawAnimatedFrame(settings);
    QVERIFY(scene.Changed().All()); // the first frame replaces whatever was there
    scene.AdvanceTurn(settings);
    scene.DrawAnimatedFrame(settings);
    // From the second animated frame on, only parts change.
    QVERIFY(!scene.Changed().All());
    QVERIFY(!scene.Changed().Empty());
    // The figure turns, so each frame changes some of its square.
    QVERIFY(scene.Changed().Region().intersects(scene.FigureBounds()));

    // A still picture marks the whole buffer changed.
    scene.DrawStaticFrame(settings);
    QVERIFY(scene.Changed().All());
    scene.AdvanceTurn(settings);
    scene.DrawAnimatedFrame(settings);
    QVERIFY(scene.Changed().All()); // the still picture's background goes
    scene.ClearBuffer();
    QVERIFY(scene.Changed().All());
    scene.DrawRing(settings.ParticleStep);
    QVERIFY(scene.Changed().All());
    scene.AdvanceTurn(settings);
    scene.DrawAnimatedFrame(settings);
    QVERIFY(scene.Changed().All()); // what the ring drew by itself is not known
}

QTEST_MAIN(TestSceneDamage)
#include "test_scenedamage.moc"
