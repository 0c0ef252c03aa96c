#include "scene/BackgroundColors.h"
#include "scene/Scene.h"
#include "scene/TaijiFigure.h"
#include "scene/TaijiRaster.h"
#include "scene/Unit_Main.h"
#include "support/TestEnvironment.h"

#include <QPainter>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <cmath>

namespace {

constexpr QRgb Black = 0xFF000000;
constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Red = 0xFFFF0000;
constexpr QRgb Blue = 0xFF0000FF;

// The figure of radius r at the centre of a transparent size × size image.
QImage drawFigure(int size, int r, double angle, const TStyleColors& c, bool upDown = false)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    TTaijiFigure figure;
    if (upDown)
        figure.DrawTaijiUpDown(painter, size / 2, size / 2, r, angle, c.C2, c.C1, c.C4, c.C3);
    else
        figure.DrawTaiji(painter, size / 2, size / 2, r, angle, c.C1, c.C2, c.C3, c.C4);
    return image;
}

// The same figure written into the pixels, over a picture of the given colour.
QImage rasterFigure(int size, int r, double angle, const TStyleColors& c, QRgb under = 0)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor::fromRgba(under));
    TTaijiRaster raster;
    raster.SetFigure(size / 2, size / 2, r, image.size());
    raster.Draw(image, angle, c.C1, c.C2, c.C3, c.C4, nullptr);
    return image;
}

// How far the centre of pixel (x, y) lies from the nearest edge of the
// figure's shapes: the rim, the heads' and eyes' circles, the diameter.
double distanceToEdge(int size, int r, double angle, int x, int y)
{
    const int centre = size / 2;
    const double c = centre;
    const int h = r / 2;
    const int e = r / 8;
    const double px = x + 0.5 - c;
    const double py = y + 0.5 - c;
    const double hx = h * std::cos(angle);
    const double hy = h * std::sin(angle);
    const double fromCentre = std::hypot(px, py);
    const double fromHead = std::hypot(px - hx, py - hy);
    const double fromTail = std::hypot(px + hx, py + hy);
    return std::min({std::abs(fromCentre - r), std::abs(fromHead - h), std::abs(fromTail - h),
                     std::abs(fromHead - e), std::abs(fromTail - e),
                     std::abs(py * std::cos(angle) - px * std::sin(angle))});
}

int channelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                     std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// A point given relative to the centre, in units of the figure radius.
QRgb at(const QImage& image, int r, double dx, double dy)
{
    const int c = image.width() / 2;
    return image.pixel(int(std::floor(c + dx * r)), int(std::floor(c + dy * r)));
}

} // namespace

class TestTaijiFigure : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sideBySide_data();
    void sideBySide();
    void upDownStillPicture_data();
    void upDownStillPicture();
    void upDownIsAQuarterTurn();
    void smallRadii();
    void styleTable_data();
    void styleTable();
    void turnsWrapKeepingTheRemainder();
    void ninthWrapReverses();
    void styleAdvancesOnlyWhenClockwiseResumes();
    void fixedStyleForcesFirstStep();
    void animatedFrameUsesNewStyleAtOnce();
    void stillPictureStyleAndBackground();
    void colourCycling();
    void colourCyclingSelectsInPicker();
    void colourListEntries();
    void rasterMatchesPainter_data();
    void rasterMatchesPainter();
    void rasterShowsWhatLiesUnderOnlyOnItsRim_data();
    void rasterShowsWhatLiesUnderOnlyOnItsRim();
    void squareCoverage_data();
    void squareCoverage();
};

void TestTaijiFigure::sideBySide_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QRgb>("lower");
    QTest::addColumn<QRgb>("upper");
    QTest::newRow("black and white") << 0 << Black << White;
    QTest::newRow("red and blue") << 2 << Blue << Red;
}

// At angle 0: colour A below, colour B above; B's head on the right with an
// eye of A, A's head on the left with an eye of B.
void TestTaijiFigure::sideBySide()
{
    QFETCH(int, style);
    QFETCH(QRgb, lower);
    QFETCH(QRgb, upper);
    const int r = 150;
    const QImage image = drawFigure(400, r, 0, StyleColors(style));
    QCOMPARE(at(image, r, 0, 0.85), lower);
    QCOMPARE(at(image, r, 0, -0.85), upper);
    QCOMPARE(at(image, r, 0.75, 0.2), upper);   // right head reaches below the middle
    QCOMPARE(at(image, r, -0.75, -0.2), lower); // left head reaches above it
    QCOMPARE(at(image, r, 0.5, 0), lower);      // right eye
    QCOMPARE(at(image, r, -0.5, 0), upper);     // left eye
    QCOMPARE(at(image, r, 0.5, 0.1), lower);
    QCOMPARE(at(image, r, 0.5, 0.2), upper); // past the eye (radius r/8)
    QCOMPARE(qAlpha(at(image, r, 0.8, 0.8)), 0);
    QCOMPARE(qAlpha(at(image, r, 0, -1.05)), 0);
}

void TestTaijiFigure::upDownStillPicture_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QRgb>("left");
    QTest::addColumn<QRgb>("right");
    QTest::newRow("black and white") << 0 << White << Black;
    QTest::newRow("red and black") << 1 << Red << Black;
}

// The still picture passes the colours swapped in pairs: the left half takes
// the second colour, the lower head the first with an eye of the second.
void TestTaijiFigure::upDownStillPicture()
{
    QFETCH(int, style);
    QFETCH(QRgb, left);
    QFETCH(QRgb, right);
    const int r = 150;
    const QImage image = drawFigure(400, r, 0, StyleColors(style), true);
    QCOMPARE(at(image, r, -0.85, 0), left);
    QCOMPARE(at(image, r, 0.85, 0), right);
    QCOMPARE(at(image, r, -0.2, 0.75), right); // lower head
    QCOMPARE(at(image, r, 0.2, -0.75), left);  // upper head
    QCOMPARE(at(image, r, 0, 0.5), left);      // lower eye
    QCOMPARE(at(image, r, 0, -0.5), right);    // upper eye
}

void TestTaijiFigure::upDownIsAQuarterTurn()
{
    const TStyleColors c = StyleColors(0);
    TTaijiFigure figure;
    QImage turned(300, 300, QImage::Format_ARGB32_Premultiplied);
    turned.fill(Qt::transparent);
    {
        QPainter painter(&turned);
        painter.setRenderHint(QPainter::Antialiasing);
        figure.DrawTaiji(painter, 150, 150, 100, 0.3 + 1.5707963267948966, c.C1, c.C2, c.C3, c.C4);
    }
    QImage upDown(300, 300, QImage::Format_ARGB32_Premultiplied);
    upDown.fill(Qt::transparent);
    {
        QPainter painter(&upDown);
        painter.setRenderHint(QPainter::Antialiasing);
        figure.DrawTaijiUpDown(painter, 150, 150, 100, 0.3, c.C1, c.C2, c.C3, c.C4);
    }
    QCOMPARE(upDown, turned);
    QVERIFY(upDown != drawFigure(300, 100, 0.3, c));
}

// R 0 draws nothing; at R 7 the eyes (R/8) are gone while the heads (R/2)
// remain; at R 8 the eyes appear.
void TestTaijiFigure::smallRadii()
{
    const TStyleColors c = StyleColors(0);
    const QImage none = drawFigure(40, 0, 0, c);
    for (int y = 0; y < none.height(); ++y)
        for (int x = 0; x < none.width(); ++x)
            QCOMPARE(qAlpha(none.pixel(x, y)), 0);

    const QImage seven = drawFigure(40, 7, 0, c);
    QCOMPARE(seven.pixel(20 + 3, 20), White); // head centre, no eye
    QCOMPARE(seven.pixel(20 - 4, 19), Black);

    const QImage eight = drawFigure(40, 8, 0, c);
    QVERIFY(qRed(eight.pixel(20 + 4, 20)) < 128); // the black eye covers most of the pixel
}

void TestTaijiFigure::styleTable_data()
{
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<int>("taijiStyle");
    QTest::addColumn<int>("autoStyle");
    QTest::addColumn<QRgb>("c1");
    QTest::addColumn<QRgb>("c2");
    QTest::newRow("auto 0") << false << 1 << 0 << Black << White;
    QTest::newRow("auto 1") << false << 2 << 1 << Black << Red;
    QTest::newRow("auto 2") << false << 0 << 2 << Blue << Red;
    QTest::newRow("fixed 1") << true << 1 << 2 << Black << Red;
    QTest::newRow("fixed 2") << true << 2 << 0 << Blue << Red;
    QTest::newRow("fixed out of range") << true << 7 << 1 << Black << White;
    QTest::newRow("fixed negative") << true << -1 << 1 << Black << White;
}

void TestTaijiFigure::styleTable()
{
    QFETCH(bool, fixed);
    QFETCH(int, taijiStyle);
    QFETCH(int, autoStyle);
    QFETCH(QRgb, c1);
    QFETCH(QRgb, c2);
    const TStyleColors c = GetStyleColors(fixed, taijiStyle, autoStyle);
    QCOMPARE(c.C1, c1);
    QCOMPARE(c.C2, c2);
    QCOMPARE(c.C3, c1); // each eye has the other fish's colour
    QCOMPARE(c.C4, c2);
}

void TestTaijiFigure::turnsWrapKeepingTheRemainder()
{
    TTurnState turn;
    for (int frame = 1; frame <= 39; ++frame)
        turn.Advance(0.16, false);
    QCOMPARE(turn.FTJSXCircleCount, 0);
    QVERIFY(turn.FTJSXRadians > 6.2);
    turn.Advance(0.16, false);
    QCOMPARE(turn.FTJSXCircleCount, 1);
    QVERIFY(std::abs(turn.FTJSXRadians - (40 * 0.16 - FullTurn)) < 1e-9);
    QVERIFY(std::abs(turn.FTJSXRadians - 0.12) < 0.01);
    QCOMPARE(turn.FMoveDirection, rdClockWise);
}

void TestTaijiFigure::ninthWrapReverses()
{
    TTurnState turn;
    const double step = FullTurn + 0.01; // one wrap per frame
    for (int wrap = 1; wrap <= 8; ++wrap) {
        turn.Advance(step, false);
        QCOMPARE(turn.FTJSXCircleCount, wrap);
        QCOMPARE(turn.FMoveDirection, rdClockWise);
    }
    turn.Advance(step, false);
    QCOMPARE(turn.FTJSXCircleCount, 0);
    QCOMPARE(turn.FMoveDirection, rdCounterClockWise);
    QCOMPARE(turn.FAutoStyleIndex, 0); // turning away never changes the style
    QVERIFY(turn.DrawnAngle() < 0);
    QCOMPARE(turn.DrawnAngle(), -turn.FTJSXRadians);
}

void TestTaijiFigure::styleAdvancesOnlyWhenClockwiseResumes()
{
    TTurnState turn;
    const double step = FullTurn + 0.01;
    const auto wraps = [&](int n) {
        for (int i = 0; i < n; ++i)
            turn.Advance(step, false);
    };
    wraps(17);
    QCOMPARE(turn.FMoveDirection, rdCounterClockWise);
    QCOMPARE(turn.FAutoStyleIndex, 0);
    wraps(1);
    QCOMPARE(turn.FMoveDirection, rdClockWise);
    QCOMPARE(turn.FAutoStyleIndex, 1);
    wraps(18);
    QCOMPARE(turn.FAutoStyleIndex, 2);
    wraps(18);
    QCOMPARE(turn.FAutoStyleIndex, 0);
}

void TestTaijiFigure::fixedStyleForcesFirstStep()
{
    TTurnState turn;
    turn.FAutoStyleIndex = 2;
    turn.Advance(0.05, true);
    QCOMPARE(turn.FAutoStyleIndex, 0);
    // A full out-and-back cycle with the style fixed leaves it at 0.
    for (int i = 0; i < 18; ++i)
        turn.Advance(FullTurn + 0.01, true);
    QCOMPARE(turn.FMoveDirection, rdClockWise);
    QCOMPARE(turn.FAutoStyleIndex, 0);
}

void TestTaijiFigure::animatedFrameUsesNewStyleAtOnce()
{
    TAppSettings settings;
    settings.TaijiStep = 0.1;
    TScene scene(SceneGeometryFor(400, 400));
    // Nine turns each way less the last frame of the ninth turn back.
    settings.TaijiStep = FullTurn;
    for (int turn = 0; turn < 17; ++turn)
        scene.AdvanceTurn(settings);
    QCOMPARE(scene.Turn().FMoveDirection, rdCounterClockWise);
    QCOMPARE(scene.Turn().FAutoStyleIndex, 0);
    settings.TaijiStep = FullTurn + 0.05;
    scene.AdvanceTurn(settings);
    QCOMPARE(scene.Turn().FMoveDirection, rdClockWise);
    QCOMPARE(scene.Turn().FAutoStyleIndex, 1);
    scene.DrawAnimatedFrame(settings);
    // Red and black, turned slightly clockwise from side by side: red above.
    QCOMPARE(scene.Buffer().pixel(200, 200 - 70), Red);
    QCOMPARE(scene.Buffer().pixel(200, 200 + 70), Black);
    QCOMPARE(qAlpha(scene.Buffer().pixel(5, 5)), 0); // the window's fill shows through
}

void TestTaijiFigure::stillPictureStyleAndBackground()
{
    TAppSettings settings;
    settings.TaijiStyle = 1;
    settings.FillColor = 0xFF336699;
    settings.UpDown = false;
    TScene scene(SceneGeometryFor(400, 400));
    // Two out-and-back cycles reach the cycling's style 2; the still picture
    // ignores the rotation that follows.
    TAppSettings turning;
    turning.TaijiStep = FullTurn;
    for (int turn = 0; turn < 36; ++turn)
        scene.AdvanceTurn(turning);
    turning.TaijiStep = 2.0;
    scene.AdvanceTurn(turning);
    QCOMPARE(scene.Turn().FAutoStyleIndex, 2);

    scene.DrawStaticFrame(settings);
    QCOMPARE(scene.Buffer().pixel(5, 5), 0xFF336699u);
    QCOMPARE(scene.Buffer().pixel(200, 200 - 70), Red); // cycling's style 2: red above
    QCOMPARE(scene.Buffer().pixel(200, 200 + 70), Blue);

    settings.FixedStyle = true;
    scene.DrawStaticFrame(settings);
    QCOMPARE(scene.Buffer().pixel(200, 200 - 70), Red);
    QCOMPARE(scene.Buffer().pixel(200, 200 + 70), Black);

    settings.UpDown = true;
    scene.DrawStaticFrame(settings);
    QCOMPARE(scene.Buffer().pixel(200 - 70, 200), Red);
    QCOMPARE(scene.Buffer().pixel(200 + 70, 200), Black);
}

void TestTaijiFigure::colourCycling()
{
    TTestEnvironment env;
    TForm_Main form(nullptr, QSize(640, 480));
    QCOMPARE(form.fillColorTimer()->interval(), 3000);
    QVERIFY(form.fillColorTimer()->isActive());
    AppSettings.FillColor = 0xFF102030;

    AppSettings.AutoChangeFillColor = false;
    QSet<QRgb> seen;
    for (int i = 0; i < 3000; ++i) {
        form.Timer_AutoChangeFillColorTimer();
        const QRgb fill = form.backgroundFill();
        QVERIFY(BackgroundColorIndexOf(fill) >= 0);
        QVERIFY(BackgroundColorIndexOf(fill) != TransparentColorIndex);
        seen.insert(fill);
    }
    QVERIFY(seen.size() > 100);
    QCOMPARE(AppSettings.FillColor, 0xFF102030u);

    AppSettings.AutoChangeFillColor = true;
    form.Timer_AutoChangeFillColorTimer();
    QCOMPARE(form.backgroundFill(), 0xFF102030u);

    // The still picture brings the stored colour, whatever the window shows.
    AppSettings.AutoChangeFillColor = false;
    form.Timer_AutoChangeFillColorTimer();
    QKeyEvent nine(QEvent::KeyPress, Qt::Key_9, Qt::NoModifier, QStringLiteral("9"));
    QCoreApplication::sendEvent(&form, &nine);
    QCOMPARE(form.scene().Buffer().pixel(0, 0), 0xFF102030u);
}

// With the settings dialog's picker connected, the cycling draws from the
// picker's entries, selecting the one it draws, and never the last.
void TestTaijiFigure::colourCyclingSelectsInPicker()
{
    struct TRecordingPicker final : TColorPickerList
    {
        int ColorCount() const override { return int(Colors.size()); }
        QRgb SelectColor(int index) override
        {
            Selected << index;
            return Colors[std::size_t(index)];
        }
        std::vector<QRgb> Colors{0xFF010203, 0xFF040506, 0x00000000};
        QList<int> Selected;
    };
    TTestEnvironment env;
    TForm_Main form(nullptr, QSize(640, 480));
    TRecordingPicker picker;
    form.SetColorPicker(&picker);
    AppSettings.AutoChangeFillColor = false;
    QSet<int> drawn;
    for (int i = 0; i < 200; ++i) {
        form.Timer_AutoChangeFillColorTimer();
        QCOMPARE(picker.Selected.size(), i + 1);
        const int k = picker.Selected.back();
        drawn.insert(k);
        QCOMPARE(form.backgroundFill(), picker.Colors[std::size_t(k)]);
    }
    QCOMPARE(drawn, (QSet<int>{0, 1}));

    AppSettings.AutoChangeFillColor = true;
    form.Timer_AutoChangeFillColorTimer();
    QCOMPARE(picker.Selected.size(), 200); // a fixed colour selects nothing
}

void TestTaijiFigure::colourListEntries()
{
    const auto& list = BackgroundColorList();
    QCOMPARE(int(list.size()), 148);
    QCOMPARE(QString::fromLatin1(list[0].Name), QStringLiteral("Aliceblue"));
    QCOMPARE(QString::fromLatin1(list[146].Name), QStringLiteral("Yellowgreen"));
    QCOMPARE(list[NavyColorIndex].Color, 0xFF000080u);
    QCOMPARE(list[TransparentColorIndex].Color, 0x00000000u);
    for (int i = 0; i + 1 < TransparentColorIndex; ++i) {
        QVERIFY(QString::fromLatin1(list[i].Name) < QString::fromLatin1(list[i + 1].Name));
        QCOMPARE(QColor(QString::fromLatin1(list[i].Name).toLower()).rgba(), list[i].Color);
    }
}

void TestTaijiFigure::rasterMatchesPainter_data()
{
    QTest::addColumn<int>("radius");
    QTest::addColumn<double>("angle");
    QTest::addColumn<int>("style");
    for (const int radius : {7, 12, 16, 40, 101, 225, 450}) {
        for (const double angle : {0.0, 0.05, 0.3, 1.0, 1.5707963267948966, 2.5, -0.7, 3.9}) {
            for (const int style : {0, 2})
                QTest::addRow("radius %d, angle %g, style %d", radius, angle, style)
                    << radius << angle << style;
        }
    }
}

// The figure written into the pixels is the painter's figure: the same
// colours everywhere but on the shapes' edges, and on an edge no more than
// the painter's own approximations make it differ, its arcs cut into chords
// and curves a fraction of a pixel inside the true circle, its coverage in
// whole steps.
void TestTaijiFigure::rasterMatchesPainter()
{
    QFETCH(int, radius);
    QFETCH(double, angle);
    QFETCH(int, style);
    // Edge pixels differ by a fifth of full coverage at most.
    constexpr int MaxEdgeDifference = 51;
    constexpr double EdgeReach = 1.5; // pixels from an edge that anti-aliasing touches
    const int size = 2 * radius + 20;
    const TStyleColors colors = StyleColors(style);
    const QImage painted = drawFigure(size, radius, angle, colors);
    const QImage written = rasterFigure(size, radius, angle, colors);
    int edgePixels = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int difference = channelDifference(painted.pixel(x, y), written.pixel(x, y));
            if (difference == 0)
                continue;
            const double edge = distanceToEdge(size, radius, angle, x, y);
            QVERIFY2(
                edge <= EdgeReach,
                qPrintable(QStringLiteral("(%1, %2) is %3 from an edge").arg(x).arg(y).arg(edge)));
            QVERIFY2(
                difference <= MaxEdgeDifference,
                qPrintable(QStringLiteral("(%1, %2) differs by %3").arg(x).arg(y).arg(difference)));
            ++edgePixels;
        }
    }
    QVERIFY(edgePixels > 0); // the two ways are not one and the same
}

void TestTaijiFigure::rasterShowsWhatLiesUnderOnlyOnItsRim_data()
{
    QTest::addColumn<int>("radius");
    for (const int radius : {7, 16, 17, 40, 225, 451})
        QTest::addRow("radius %d", radius) << radius;
}

// Drawn over two different pictures, the figure differs only on what it
// calls its rim: everywhere else it hides what lies under it, so a frame may
// draw it over its last picture there.
void TestTaijiFigure::rasterShowsWhatLiesUnderOnlyOnItsRim()
{
    QFETCH(int, radius);
    const int size = 2 * radius + 20;
    TTaijiRaster raster;
    raster.SetFigure(size / 2, size / 2, radius, QSize(size, size));
    for (double angle = -3.2; angle < 3.2; angle += 0.11) {
        const QImage overNothing = rasterFigure(size, radius, angle, StyleColors(1));
        const QImage overRed = rasterFigure(size, radius, angle, StyleColors(1), 0xFFFF0000);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Outside the figure, what lies under shows of course.
                const int centre = size / 2;
                const bool inside = std::hypot(x + 0.5 - centre, y + 0.5 - centre) < radius;
                if (inside && overNothing.pixel(x, y) != overRed.pixel(x, y) && !raster.OnRim(x, y))
                    QFAIL(qPrintable(QStringLiteral("angle %1: (%2, %3) shows through")
                                         .arg(angle)
                                         .arg(x)
                                         .arg(y)));
            }
        }
    }
}

void TestTaijiFigure::squareCoverage_data()
{
    QTest::addColumn<double>("distance");
    QTest::addColumn<double>("nx");
    QTest::addColumn<double>("ny");
    QTest::addColumn<double>("coverage");
    const double d = 1 / std::sqrt(2.0);
    QTest::newRow("edge through the middle") << 0.0 << 1.0 << 0.0 << 0.5;
    QTest::newRow("straight edge a quarter in") << 0.25 << 0.0 << 1.0 << 0.75;
    QTest::newRow("straight edge beyond") << 0.5 << 1.0 << 0.0 << 1.0;
    QTest::newRow("diagonal through the middle") << 0.0 << d << d << 0.5;
    QTest::newRow("diagonal through a corner") << -d << d << d << 0.0;
    QTest::newRow("diagonal cutting a corner off") << -d / 2 << d << d << 0.125;
    QTest::newRow("diagonal leaving a corner out") << d / 2 << -d << d << 0.875;
}

// The share of a pixel square on the inner side of a straight edge.
void TestTaijiFigure::squareCoverage()
{
    QFETCH(double, distance);
    QFETCH(double, nx);
    QFETCH(double, ny);
    QFETCH(double, coverage);
    QVERIFY(std::abs(TTaijiRaster::SquareCoverage(distance, nx, ny) - coverage) < 1e-12);
}

QTEST_MAIN(TestTaijiFigure)
#include "test_taijifigure.moc"
