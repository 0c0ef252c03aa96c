// The scene window on a screen with a device pixel ratio of 2 (the offscreen
// platform set up with such a screen): the frame is drawn in device pixels,
// and a window that paints only what each frame changed shows, pixel for
// pixel, what one painting every frame whole shows.
#include "base/Application.h"
#include "scene/ImageView.h"
#include "scene/SceneGeometry.h"
#include "scene/Unit_Main.h"
#include "support/TestEnvironment.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

constexpr double Ratio = 2.0;

// A scene window not shown on screen, its timers stopped, painted into a
// picture of its own at the screen's ratio, which keeps what it showed
// between paints as a window system's backing store does.
struct TPaintedWindow
{
    TPaintedWindow(QSize size, bool fullRedraw)
        : Form(std::make_unique<TForm_Main>(nullptr, size)),
          Picture(QSize(int(size.width() * Ratio), int(size.height() * Ratio)),
                  QImage::Format_RGB32)
    {
        Picture.setDevicePixelRatio(Ratio);
        Picture.fill(Qt::black);
        Form->setFullRedraw(fullRedraw);
        Form->animationTimer()->stop();
        Form->fillColorTimer()->stop();
        Form->musicTimer()->stop();
    }

    void Frame()
    {
        Form->Timer_AnimationTimer();
        // The image control paints as the window system asks it to: all of
        // it here, so that only the window's own choice of what to paint
        // anew decides what changes.
        Form->image1()->render(&Picture, QPoint(), QRegion(), QWidget::DrawChildren);
    }

    std::unique_ptr<TForm_Main> Form;
    QImage Picture;
};

} // namespace

class TestSceneWindowRatio : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void frameInDevicePixels();
    void partlyPaintedMatchesWhole_data();
    void partlyPaintedMatchesWhole();
};

void TestSceneWindowRatio::initTestCase()
{
    QVERIFY(QGuiApplication::primaryScreen());
    QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), Ratio);
}

// Positions and sizes stay logical; the buffer has the device pixels.
void TestSceneWindowRatio::frameInDevicePixels()
{
    TTestEnvironment env;
    env.writeIni("[Settings]\nMusicOn=0\n");
    TForm_Main form(nullptr, QSize(960, 540));
    const TSceneGeometry logical = SceneGeometryFor(960, 540);
    QCOMPARE(form.sceneGeometry().FigureRadius, logical.FigureRadius);
    QCOMPARE(form.scene().Geometry().CenterX, logical.CenterX);
    QCOMPARE(ClientW, 960);
    QCOMPARE(form.scene().Buffer().size(), QSize(1920, 1080));
    QCOMPARE(form.scene().Buffer().devicePixelRatio(), Ratio);
    QCOMPARE(form.scene().PixelGeometry().FigureRadius, 2 * logical.FigureRadius);
    QCOMPARE(form.imageTop()->height(), logical.TopHeight);
    // The figure's top edge: the figure at device row 2 * (centre - R), not
    // above it.
    form.Timer_AnimationTimer();
    const QImage& buffer = form.scene().Buffer();
    const int x = 2 * logical.CenterX;
    const int top = 2 * (logical.CenterY - logical.FigureRadius);
    QCOMPARE(qAlpha(buffer.pixel(x, top - 2)), 0);
    QCOMPARE(qAlpha(buffer.pixel(x, top + 2)), 255);
}

void TestSceneWindowRatio::partlyPaintedMatchesWhole_data()
{
    QTest::addColumn<bool>("banner");
    QTest::addColumn<bool>("ring");
    QTest::newRow("figure and ring") << false << true;
    QTest::newRow("figure alone") << false << false;
    QTest::newRow("with the marquee") << true << true;
}

void TestSceneWindowRatio::partlyPaintedMatchesWhole()
{
    QFETCH(bool, banner);
    QFETCH(bool, ring);
    TTestEnvironment env;
    env.writeIni("[Settings]\nMusicOn=0\nAutoChangeFillColor=1\nFillColor=FF204060\n");
    AppSettings.Animation = ring;
    AppSettings.Duilian = banner;
    AppSettings.Jingwen = banner;
    AppSettings.LED = banner;
    AppSettings.Title = QStringLiteral("Swirlmond \u592A\u6781");
    AppSettings.TaijiStep = 0.3;
    TPaintedWindow partial(QSize(480, 270), false);
    TPaintedWindow whole(QSize(480, 270), true);
    for (TPaintedWindow* w : {&partial, &whole})
        w->Form->ApplySettingsNow();
    for (int frame = 0; frame < 120; ++frame) {
        partial.Frame();
        whole.Frame();
        for (int y = 0; y < partial.Picture.height(); ++y) {
            const auto* a = reinterpret_cast<const QRgb*>(partial.Picture.constScanLine(y));
            const auto* b = reinterpret_cast<const QRgb*>(whole.Picture.constScanLine(y));
            for (int x = 0; x < partial.Picture.width(); ++x) {
                if (a[x] != b[x])
                    QFAIL(qPrintable(QStringLiteral("frame %1, pixel (%2, %3): %4 against %5")
                                         .arg(frame)
                                         .arg(x)
                                         .arg(y)
                                         .arg(a[x], 8, 16)
                                         .arg(b[x], 8, 16)));
            }
        }
    }
}

QTEST_MAIN(TestSceneWindowRatio)
#include "test_scenewindowratio.moc"
