/*
 * Tests the scene window in two layers: pure geometry helpers that turn a client size into panel
 * and figure measures and convert rectangles between logical and device pixels, and a live
 * TForm_Main driven by synthetic key, mouse, wheel and hover events. TWindowFixture builds one
 * window per test and replaces its clock with a counter the test controls, so the key guard's
 * timing can be stepped exactly. Window tests change the global AppSettings after the window
 * exists, then inspect isAnimating, the timers, Application::TerminateRequested and the top-left
 * pixel of the scene buffer. Results depend on call order: a pause key changes how every later
 * input is handled.
 */
#include "base/Application.h"
#include "scene/ImageView.h"
#include "scene/SceneGeometry.h"
#include "scene/Unit_Main.h"
#include "support/TestEnvironment.h"

#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>
#include <memory>

namespace {

// A scene window on a private settings folder, with a clock the test sets.
struct TWindowFixture
{
    // The default size matches the landscape geometry row, so tests that take no size share its
    // numbers, such as the 120 px bottom strip checked in applySettingsNow.
    explicit TWindowFixture(QSize size = QSize(1920, 1080))
    {
        form = std::make_unique<TForm_Main>(nullptr, size);
        // The lambda reads now at each call, not at install, so the assignment below and every
        // later change to now are seen by the window.
        form->setTickSource([this] { return now; });
        // Start far from the creation value 0 of the last key time, so the
        // first key is always accepted.
        now = 100000;
    }

    void key(int key, const QString& text)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(form.get(), &press);
        // Stepping the clock 1000 ticks after each press keeps consecutive key() calls far past
        // the 200 tick guard tested in keyGuard, so none of them is dropped.
        now += 1000;
    }
    // Sends a move with no buttons held straight to the picture widget; the global position is
    // derived from the local one.
    void move(QPointF p)
    {
        QMouseEvent event(QEvent::MouseMove, p, form->image1()->mapToGlobal(p), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form->image1(), &event);
    }
    void click()
    {
        QTest::mouseClick(form->image1(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    }
    // One wheel notch: an angle delta of 120 upward at the same point click() uses, with no
    // buttons or modifiers.
    void wheel()
    {
        QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(form->image1(), &event);
    }

    // Declared before form, so it is constructed first and destroyed after the window, which is
    // created in the constructor body and released first.
    TTestEnvironment env;
    std::unique_ptr<TForm_Main> form;
    quint32 now = 0;
};

// Pixel (0,0) of the scene buffer serves as a probe: 0 after ClearBuffer when nothing was drawn,
// the stored fill colour when the still picture was drawn.
QRgb corner(const TForm_Main& form)
{
    return form.scene().Buffer().pixel(0, 0);
}

} // namespace

// Each slot is a Qt Test case; a slot ending in _data fills the table that the slot of the same
// name without it runs once per row.
class TestSceneWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void geometry_data();
    void geometry();
    void devicePixelGeometry_data();
    void devicePixelGeometry();
    void logicalRectCovering_data();
    void logicalRectCovering();
    void devicePixelsOf_data();
    void devicePixelsOf();
    void windowTakesGeometryOnce();
    void keys_data();
    void keys();
    void pauseKeysToggleAndDrawStill();
    void settingsKeyOpensDialog();
    void keyGuard_data();
    void keyGuard();
    void pointerMovement_data();
    void pointerMovement();
    void buttonsAndWheel_data();
    void buttonsAndWheel();
    void pausedInputDoesNothingButEscape();
    void graceTimerLiftsPauseProtection();
    void hoverEffect();
    void framesAdvanceOnTheTimer();
    void applySettingsNow();
};

void TestSceneWindow::geometry_data()
{
    QTest::addColumn<QSize>("client");
    QTest::addColumn<int>("halfW");
    QTest::addColumn<int>("halfH");
    QTest::addColumn<int>("radius");
    QTest::addColumn<int>("bannerHeight");
    QTest::addColumn<int>("sideWidth");
    // In every row the banner height is the client width div 16 and the side width is the width
    // div 8, e.g. 1367 div 16 = 85 and 1367 div 8 = 170; the radius is the smaller half size times
    // 5 div 12, e.g. 384 x 5 / 12 = 160.
    QTest::newRow("landscape") << QSize(1920, 1080) << 960 << 540 << 225 << 120 << 240;
    QTest::newRow("portrait") << QSize(1080, 1920) << 540 << 960 << 225 << 67 << 135;
    QTest::newRow("odd sizes truncate") << QSize(1367, 769) << 683 << 384 << 160 << 85 << 170;
    // A 5 x 5 client keeps its centre at (2, 2) while every other length truncates to 0.
    QTest::newRow("figure vanishes") << QSize(5, 5) << 2 << 2 << 0 << 0 << 0;
}

void TestSceneWindow::geometry()
{
    QFETCH(QSize, client);
    QFETCH(int, halfW);
    QFETCH(int, halfH);
    QFETCH(int, radius);
    QFETCH(int, bannerHeight);
    QFETCH(int, sideWidth);
    // Top and bottom heights are both checked against the one bannerHeight column, so the two
    // banners are expected to match.
    const TSceneGeometry g = SceneGeometryFor(client.width(), client.height());
    QCOMPARE(g.HalfClientW, halfW);
    QCOMPARE(g.HalfClientH, halfH);
    QCOMPARE(g.CenterX, client.width() / 2);
    QCOMPARE(g.CenterY, client.height() / 2);
    QCOMPARE(g.FigureRadius, radius);
    QCOMPARE(g.TopHeight, bannerHeight);
    QCOMPARE(g.BottomHeight, bannerHeight);
    QCOMPARE(g.SideWidth, sideWidth);
}

// Drawing at a device pixel ratio: the logical geometry's lengths times the
// ratio, the figure's radius scaled rather than worked out anew.
void TestSceneWindow::devicePixelGeometry_data()
{
    QTest::addColumn<QSize>("client");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<QPoint>("centre");
    QTest::addColumn<int>("radius");
    QTest::addColumn<int>("bannerHeight");
    QTest::addColumn<int>("sideWidth");
    QTest::newRow("ratio 1") << QSize(1920, 1080) << 1.0 << QSize(1920, 1080) << QPoint(960, 540)
                             << 225 << 120 << 240;
    QTest::newRow("ratio 2") << QSize(1920, 1080) << 2.0 << QSize(3840, 2160) << QPoint(1920, 1080)
                             << 450 << 240 << 480;
    // The centre is the logical centre doubled, 683 x 2 = 1366 and 384 x 2 = 768, not half of the
    // device size, which would give 1367 and 769.
    QTest::newRow("ratio 2, odd sizes")
        << QSize(1367, 769) << 2.0 << QSize(2734, 1538) << QPoint(1366, 768) << 320 << 170 << 340;
    QTest::newRow("ratio 1.5") << QSize(1280, 720) << 1.5 << QSize(1920, 1080) << QPoint(960, 540)
                               << 225 << 120 << 240;
    // 225 x 1.5 rounds to 338; worked out anew for 2880 x 1620 it would be
    // (810 x 5) div 12 = 337.
    QTest::newRow("ratio 1.5, radius scaled")
        << QSize(1920, 1080) << 1.5 << QSize(2880, 1620) << QPoint(1440, 810) << 338 << 180 << 360;
    // 1001 x 1.25 = 1251.25 rounds to 1251; the banner 1001 div 16 = 62 becomes 77.5 and rounds up
    // to 78, and the radius 125 becomes 156.25 and rounds down to 156.
    QTest::newRow("ratio 1.25, rounded")
        << QSize(1001, 601) << 1.25 << QSize(1251, 751) << QPoint(625, 375) << 156 << 78 << 156;
}

void TestSceneWindow::devicePixelGeometry()
{
    QFETCH(QSize, client);
    QFETCH(double, ratio);
    QFETCH(QSize, pixels);
    QFETCH(QPoint, centre);
    QFETCH(int, radius);
    QFETCH(int, bannerHeight);
    QFETCH(int, sideWidth);
    const TSceneGeometry logical = SceneGeometryFor(client.width(), client.height());
    const TSceneGeometry g = DevicePixelGeometry(logical, ratio);
    QCOMPARE(QSize(g.ClientW, g.ClientH), pixels);
    QCOMPARE(QPoint(g.CenterX, g.CenterY), centre);
    QCOMPARE(g.FigureRadius, radius);
    QCOMPARE(g.TopHeight, bannerHeight);
    QCOMPARE(g.BottomHeight, bannerHeight);
    QCOMPARE(g.SideWidth, sideWidth);
    // The halves are checked against std::lround of the logical halves times the ratio rather than
    // a table column, e.g. 683 x 2 = 1366 for the odd-size row.
    QCOMPARE(g.HalfClientW, int(std::lround(logical.HalfClientW * ratio)));
    QCOMPARE(g.HalfClientH, int(std::lround(logical.HalfClientH * ratio)));
}

void TestSceneWindow::logicalRectCovering_data()
{
    QTest::addColumn<QRect>("pixels");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QRect>("covering");
    QTest::newRow("ratio 1") << QRect(3, 4, 5, 6) << 1.0 << QRect(3, 4, 5, 6);
    QTest::newRow("ratio 2, even") << QRect(4, 6, 8, 2) << 2.0 << QRect(2, 3, 4, 1);
    // Starts round down and ends round up: device pixel 5 spans 2.5 to 3 logically, giving x 2
    // with width 1; in the next row pixels 5 to 7 span 2.5 to 3.5 and need logical columns 2 and
    // 3.
    QTest::newRow("ratio 2, odd") << QRect(5, 7, 1, 1) << 2.0 << QRect(2, 3, 1, 1);
    QTest::newRow("ratio 2, across") << QRect(5, 7, 2, 2) << 2.0 << QRect(2, 3, 2, 2);
    // At 1.5, device x 2 to 4 is logical 1.33 to 2.67, floored and ceiled to 1 to 3; device y 0 to
    // 3 is exactly 0 to 2.
    QTest::newRow("ratio 1.5") << QRect(2, 0, 2, 3) << 1.5 << QRect(1, 0, 2, 2);
    QTest::newRow("ratio 1.25, corner") << QRect(0, 0, 1, 1) << 1.25 << QRect(0, 0, 1, 1);
    QTest::newRow("empty") << QRect() << 2.0 << QRect();
}

void TestSceneWindow::logicalRectCovering()
{
    QFETCH(QRect, pixels);
    QFETCH(double, ratio);
    QFETCH(QRect, covering);
    const QRect r = LogicalRectCovering(pixels, ratio);
    QCOMPARE(r, covering);
    // Every device pixel given lies in the logical rectangle.
    if (!pixels.isEmpty()) {
        // The logical result is scaled back to device units in floating point, so fractional edges
        // at ratios such as 1.5 are compared without rounding.
        const QRectF shown(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio);
        QVERIFY(shown.contains(QRectF(pixels)));
    }
}

void TestSceneWindow::devicePixelsOf_data()
{
    QTest::addColumn<QRect>("logical");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QRect>("pixels");
    QTest::newRow("ratio 1") << QRect(3, 4, 5, 6) << 1.0 << QRect(3, 4, 5, 6);
    QTest::newRow("ratio 2") << QRect(2, 3, 4, 1) << 2.0 << QRect(4, 6, 8, 2);
    // Logical x 2 to 4 at 1.5 is device 3 to 6, width 3; the odd start 1 to 2 is 1.5 to 3, floored
    // to 1, so width 2 covers the half pixel at the start.
    QTest::newRow("ratio 1.5, even start") << QRect(2, 0, 2, 2) << 1.5 << QRect(3, 0, 3, 3);
    QTest::newRow("ratio 1.5, odd start") << QRect(1, 1, 1, 1) << 1.5 << QRect(1, 1, 2, 2);
    // Logical 0 to 3 is device 0 to 3.75 and 0 to 1 is 0 to 1.25, both ceiled, giving 4 x 2.
    QTest::newRow("ratio 1.25") << QRect(0, 0, 3, 1) << 1.25 << QRect(0, 0, 4, 2);
    QTest::newRow("empty") << QRect() << 2.0 << QRect();
}

// Each way round the conversion covers what it is given, so a repaint of
// what changed never leaves a pixel out.
void TestSceneWindow::devicePixelsOf()
{
    QFETCH(QRect, logical);
    QFETCH(double, ratio);
    QFETCH(QRect, pixels);
    const QRect r = DevicePixelsOf(logical, ratio);
    QCOMPARE(r, pixels);
    // Checked with contains rather than equality because the round trip can grow the rectangle:
    // (1,1,1,1) at 1.5 becomes device (1,1,2,2) and back logical (0,0,2,2).
    if (!logical.isEmpty())
        QVERIFY(LogicalRectCovering(r, ratio).contains(logical));
}

// The window lays its panels out for the size it had at creation and stretches
// its picture when it is resized later.
void TestSceneWindow::windowTakesGeometryOnce()
{
    TWindowFixture f(QSize(1080, 1920));
    // ClientW, ClientH and the halves are globals set from the creation size, here portrait.
    QCOMPARE(ClientW, 1080);
    QCOMPARE(ClientH, 1920);
    QCOMPARE(HalfClientW, 540);
    QCOMPARE(HalfClientH, 960);
    QCOMPARE(f.form->scene().Buffer().size(), QSize(1080, 1920));
    // No INI file: banner, couplets and the bottom strip are shown.
    QCOMPARE(f.form->imageTop()->geometry(), QRect(0, 0, 1080, 67));
    QCOMPARE(f.form->imageBottom()->geometry(), QRect(0, 1920 - 67, 1080, 67));
    // The side panels sit between the two 67 px banners, so their height is 1920 minus both
    // banners, 1786.
    QCOMPARE(f.form->imageLeft()->geometry(), QRect(0, 67, 135, 1920 - 134));
    QCOMPARE(f.form->imageRight()->geometry(), QRect(1080 - 135, 67, 135, 1920 - 134));

    // A QResizeEvent is sent by hand after resize() so the window's resize handling runs within
    // the test; afterwards only the picture widget follows the new size, while the globals, the
    // buffer and the banners keep the creation layout.
    f.form->resize(800, 600);
    QResizeEvent resized(QSize(800, 600), QSize(1080, 1920));
    QCoreApplication::sendEvent(f.form.get(), &resized);
    QCOMPARE(ClientW, 1080);
    QCOMPARE(f.form->scene().Buffer().size(), QSize(1080, 1920));
    QCOMPARE(f.form->image1()->size(), QSize(800, 600));
    QCOMPARE(f.form->imageTop()->height(), 67);
}

void TestSceneWindow::keys_data()
{
    QTest::addColumn<bool>("pingbao");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("terminates");
    QTest::addColumn<bool>("animatingAfter");

    // Key A stands for any key with no role: in saver mode it ends the program, in program mode it
    // is ignored and animation goes on.
    const int other = Qt::Key_A;
    QTest::newRow("other key, saver") << true << other << QStringLiteral("a") << true << true;
    QTest::newRow("other key, program") << false << other << QStringLiteral("a") << false << true;
    // Shift alone carries no text yet still ends the saver, so termination does not depend on the
    // key producing a character.
    QTest::newRow("shift alone, saver") << true << int(Qt::Key_Shift) << QString() << true << true;
    QTest::newRow("escape, saver") << true << int(Qt::Key_Escape) << QString() << true << true;
    // Escape ends the program in both modes.
    QTest::newRow("escape, program") << false << int(Qt::Key_Escape) << QString() << true << true;
    // The three digits behave the same in both modes: each pauses and none requests termination.
    for (const bool pingbao : {true, false}) {
        const char* mode = pingbao ? "saver" : "program";
        QTest::addRow("1, %s", mode)
            << pingbao << int(Qt::Key_1) << QStringLiteral("1") << false << false;
        QTest::addRow("9, %s", mode)
            << pingbao << int(Qt::Key_9) << QStringLiteral("9") << false << false;
        QTest::addRow("8, %s", mode)
            << pingbao << int(Qt::Key_8) << QStringLiteral("8") << false << false;
    }
}

void TestSceneWindow::keys()
{
    QFETCH(bool, pingbao);
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(bool, terminates);
    QFETCH(bool, animatingAfter);

    TWindowFixture f;
    // Pingbao is set after the window is built, so the mode that matters is the one current when
    // the key arrives.
    AppSettings.Pingbao = pingbao;
    f.key(key, text);
    QCOMPARE(Application::TerminateRequested(), terminates);
    QCOMPARE(f.form->isAnimating(), animatingAfter);
}

// "1" freezes the last frame, "9" and "8" draw the still picture; pressed
// again while paused, each of them resumes.
void TestSceneWindow::pauseKeysToggleAndDrawStill()
{
    TWindowFixture f;
    // With automatic fill changes off, the corner check after a pause tells the frozen frame apart
    // from the still picture that carries FillColor.
    AppSettings.FillColor = 0xFF123456;
    AppSettings.AutoChangeFillColor = false;

    f.key(Qt::Key_1, QStringLiteral("1"));
    QVERIFY(!f.form->isAnimating());
    // Pausing raises screenSaverStartup, the flag the grace-timer test relies on, and stops the
    // animation and fill-colour timers while the music timer keeps running.
    QVERIFY(f.form->screenSaverStartup());
    QVERIFY(!f.form->animationTimer()->isActive());
    QVERIFY(!f.form->fillColorTimer()->isActive());
    QVERIFY(f.form->musicTimer()->isActive());
    QVERIFY(corner(*f.form) != 0xFF123456u);

    for (const char* resume : {"1", "9", "8"}) {
        f.form->scene().ClearBuffer();
        // Qt::Key_1 to Qt::Key_9 are consecutive codes, so adding the digit's offset from '1'
        // gives the key for "1", "9" or "8".
        f.key(Qt::Key_1 + (resume[0] - '1'), QString::fromLatin1(resume));
        QVERIFY2(f.form->isAnimating(), resume);
        QVERIFY(!f.form->screenSaverStartup());
        QVERIFY(f.form->animationTimer()->isActive());
        QVERIFY(f.form->fillColorTimer()->isActive());
        QCOMPARE(corner(*f.form), 0u); // resuming draws nothing by itself

        // Each pass ends paused by "9", so the next resume key starts from the same state.
        f.key(Qt::Key_9, QStringLiteral("9"));
        QVERIFY(!f.form->isAnimating());
        // The still picture carries the stored background colour.
        QCOMPARE(corner(*f.form), 0xFF123456u);
    }
    // After the loop the window is paused, so the first "8" resumes and the second pauses again
    // and draws the still picture.
    f.key(Qt::Key_8, QStringLiteral("8"));
    f.key(Qt::Key_8, QStringLiteral("8"));
    QVERIFY(!f.form->isAnimating());
    QCOMPARE(corner(*f.form), 0xFF123456u);
}

// "8" pauses, shows the still picture and then opens the settings dialog
// through start-up's opener, with the window as owner; pressed while paused
// it resumes without opening anything.
void TestSceneWindow::settingsKeyOpensDialog()
{
    TWindowFixture f;
    AppSettings.FillColor = 0xFF123456;
    int opened = 0;
    // The opener runs while the key is being handled; a failing QCOMPARE or QVERIFY inside it
    // returns only from the lambda, but the failure is still recorded for the test.
    f.form->SetSettingsDialogOpener([&](TForm_Main& owner) {
        ++opened;
        QCOMPARE(&owner, f.form.get());
        QVERIFY(!owner.isAnimating());
        QVERIFY(owner.screenSaverStartup());
        QCOMPARE(corner(owner), 0xFF123456u); // the still picture is already drawn
    });
    f.key(Qt::Key_8, QStringLiteral("8"));
    QCOMPARE(opened, 1);
    QVERIFY(!f.form->isAnimating()); // still paused after the dialog

    // While paused, "8" only resumes, so the counter stays at 1.
    f.key(Qt::Key_8, QStringLiteral("8"));
    QCOMPARE(opened, 1);
    QVERIFY(f.form->isAnimating());

    // Pausing and resuming with "1" and "9" never calls the opener.
    for (const char* other : {"1", "9"}) {
        f.key(Qt::Key_1 + (other[0] - '1'), QString::fromLatin1(other));
        f.key(Qt::Key_1 + (other[0] - '1'), QString::fromLatin1(other));
    }
    QCOMPARE(opened, 1);
}

void TestSceneWindow::keyGuard_data()
{
    QTest::addColumn<quint32>("first");
    QTest::addColumn<quint32>("second");
    QTest::addColumn<bool>("secondAccepted");
    // A key is accepted only 200 ticks or more after the last accepted one; 199 is dropped.
    QTest::newRow("199 ms later") << 5000u << 5199u << false;
    QTest::newRow("200 ms later") << 5000u << 5200u << true;
    QTest::newRow("same tick") << 5000u << 5000u << false;
    // Elapsed time wraps with 32-bit unsigned arithmetic: from 0xFFFFFFC0 to 0 is 64 ticks, so
    // 0x24 gives 100 and 0xBA gives 250.
    QTest::newRow("across the wrap, 100 ms") << 0xFFFFFFC0u << 0x00000024u << false;
    QTest::newRow("across the wrap, 250 ms") << 0xFFFFFFC0u << 0x000000BAu << true;
}

void TestSceneWindow::keyGuard()
{
    QFETCH(quint32, first);
    QFETCH(quint32, second);
    QFETCH(bool, secondAccepted);

    TWindowFixture f;
    quint32 tick = first;
    f.form->setTickSource([&tick] { return tick; });
    // Unlike TWindowFixture::key, this helper sets the tick exactly and never advances it.
    const auto press = [&](quint32 at) {
        tick = at;
        QKeyEvent event(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
        QCoreApplication::sendEvent(f.form.get(), &event);
    };
    // The first press is far from the creation value of the last key time, so it is accepted and
    // pauses.
    press(first);
    QVERIFY(!f.form->isAnimating());
    press(second);
    QCOMPARE(f.form->isAnimating(), secondAccepted);
    // An accepted second press resumed; measured from it, 199 more ticks are dropped and 200 pause
    // again.
    if (secondAccepted) {
        press(second + 199);
        QVERIFY(f.form->isAnimating());
        press(second + 200);
        QVERIFY(!f.form->isAnimating());
    } else {
        // A dropped key does not restart the guard.
        press(first + 200);
        QVERIFY(f.form->isAnimating());
    }

    // Escape is guarded like any key.
    AppSettings.Pingbao = false;
    // This lands 100 ticks after the last accepted press; Escape in program mode would otherwise
    // terminate, as keys_data shows.
    tick += 100;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(f.form.get(), &escape);
    QVERIFY(!Application::TerminateRequested());
}

void TestSceneWindow::pointerMovement_data()
{
    QTest::addColumn<bool>("pingbao");
    QTest::addColumn<QList<QPointF>>("path");
    QTest::addColumn<int>("counted");
    QTest::addColumn<bool>("terminates");

    using Path = QList<QPointF>;
    for (const bool pingbao : {true, false}) {
        const char* mode = pingbao ? "saver" : "program";
        // The first move only records a point; later moves are measured from the last recorded or
        // counted point, and in these rows only a move more than 5 px away counts.
        QTest::addRow("first movement only records, %s", mode)
            << pingbao << Path{{500, 500}} << 0 << false;
        QTest::addRow("one counted movement is tolerated, %s", mode)
            << pingbao << Path{{500, 500}, {506, 500}} << 1 << false;
        // (503,504) and (505,500) both lie 5 px from the start, so none of the three counts and
        // the reference point stays at (500,500).
        QTest::addRow("5 px changes nothing, %s", mode)
            << pingbao << Path{{500, 500}, {503, 504}, {500, 500}, {505, 500}} << 0 << false;
        // Each step is only 4 px, but the second lies 8 px from (500,500) and counts.
        QTest::addRow("slow drift is measured from the counted point, %s", mode)
            << pingbao << Path{{500, 500}, {504, 500}, {508, 500}} << 1 << false;
        // Two counted movements end the saver; in program mode movement never terminates.
        QTest::addRow("second counted movement, %s", mode)
            << pingbao << Path{{500, 500}, {510, 500}, {510, 520}} << 2 << pingbao;
    }
}

void TestSceneWindow::pointerMovement()
{
    QFETCH(bool, pingbao);
    QFETCH(QList<QPointF>, path);
    QFETCH(int, counted);
    QFETCH(bool, terminates);

    TWindowFixture f;
    AppSettings.Pingbao = pingbao;
    for (const QPointF& p : path)
        f.move(p);
    QCOMPARE(f.form->mouseMoveCount(), counted);
    QCOMPARE(Application::TerminateRequested(), terminates);
}

void TestSceneWindow::buttonsAndWheel_data()
{
    QTest::addColumn<bool>("pingbao");
    QTest::addColumn<bool>("wheel");
    // In saver mode one click or one wheel notch ends it; program mode ignores both.
    QTest::newRow("click, saver") << true << false;
    QTest::newRow("click, program") << false << false;
    QTest::newRow("wheel, saver") << true << true;
    QTest::newRow("wheel, program") << false << true;
}

void TestSceneWindow::buttonsAndWheel()
{
    QFETCH(bool, pingbao);
    QFETCH(bool, wheel);
    TWindowFixture f;
    AppSettings.Pingbao = pingbao;
    if (wheel)
        f.wheel();
    else
        f.click();
    QCOMPARE(Application::TerminateRequested(), pingbao);
}

void TestSceneWindow::pausedInputDoesNothingButEscape()
{
    TWindowFixture f;
    // The first move at (100,100) only records a point.
    AppSettings.Pingbao = true;
    f.move({100, 100});
    // While paused, moves, a click, a wheel notch and a plain key are all ignored even in saver
    // mode; the moves are not even recorded, as the checks below show.
    f.key(Qt::Key_1, QStringLiteral("1"));
    f.move({200, 200});
    f.move({300, 300});
    f.click();
    f.wheel();
    f.key(Qt::Key_A, QStringLiteral("a"));
    QVERIFY(!Application::TerminateRequested());
    QCOMPARE(f.form->mouseMoveCount(), 0);

    // Movements made before the pause still count after it, measured from
    // the last point recorded before it.
    f.key(Qt::Key_1, QStringLiteral("1"));
    // 3 px from (100,100) is not counted, 10 px is; one counted move is not enough to end the
    // saver.
    f.move({103, 100});
    QCOMPARE(f.form->mouseMoveCount(), 0);
    f.move({110, 100});
    QCOMPARE(f.form->mouseMoveCount(), 1);
    QVERIFY(!Application::TerminateRequested());

    // Pausing again shows Escape is the one input that still terminates while paused.
    f.key(Qt::Key_1, QStringLiteral("1"));
    f.key(Qt::Key_Escape, QString());
    QVERIFY(Application::TerminateRequested());
}

// The grace timer fires once, a second after creation, and ends the input
// protection whatever the state, also that of a pause made before it fired.
void TestSceneWindow::graceTimerLiftsPauseProtection()
{
    TWindowFixture f;
    AppSettings.Pingbao = true;
    // The window is created with this timer running at a 1000 ms interval and without the pause
    // protection raised.
    QVERIFY(f.form->startupTimer()->isActive());
    QCOMPARE(f.form->startupTimer()->interval(), 1000);
    QVERIFY(!f.form->screenSaverStartup());
    // A loaded machine may have spent the first second creating the window.
    f.form->startupTimer()->start();

    // The pause raises screenSaverStartup; once the timer fires the flag is cleared while the
    // window stays paused, and a plain key then ends the saver.
    f.key(Qt::Key_1, QStringLiteral("1"));
    QVERIFY(f.form->screenSaverStartup());
    // QTRY_VERIFY_WITH_TIMEOUT keeps processing events for up to 5000 ms, letting the one-second
    // timer fire in that time.
    QTRY_VERIFY_WITH_TIMEOUT(!f.form->startupTimer()->isActive(), 5000);
    QVERIFY(!f.form->screenSaverStartup());
    QVERIFY(!f.form->isAnimating());

    f.key(Qt::Key_A, QStringLiteral("a"));
    QVERIFY(Application::TerminateRequested());
}

void TestSceneWindow::hoverEffect()
{
    TWindowFixture f;
    // Enter and Leave go straight to the picture widget; opacity is read there, the cursor on the
    // window.
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(f.form->image1(), &enter);
    QCOMPARE(f.form->image1()->opacity(), 0.8);
    QCOMPARE(f.form->cursor().shape(), Qt::PointingHandCursor);
    QCoreApplication::sendEvent(f.form->image1(), &leave);
    QCOMPARE(f.form->image1()->opacity(), 1.0);
    QCOMPARE(f.form->cursor().shape(), Qt::ArrowCursor);

    // Paused: the hover effect is off.
    f.key(Qt::Key_1, QStringLiteral("1"));
    QCoreApplication::sendEvent(f.form->image1(), &enter);
    QCOMPARE(f.form->image1()->opacity(), 1.0);
    QCOMPARE(f.form->cursor().shape(), Qt::ArrowCursor);
}

void TestSceneWindow::framesAdvanceOnTheTimer()
{
    TWindowFixture f;
    // The animation timer asks for precise 10 ms ticks; fill colour changes every 3 s and the
    // music timer every 0.5 s.
    QCOMPARE(f.form->animationTimer()->interval(), 10);
    QCOMPARE(f.form->animationTimer()->timerType(), Qt::PreciseTimer);
    QCOMPARE(f.form->fillColorTimer()->interval(), 3000);
    QCOMPARE(f.form->musicTimer()->interval(), 500);
    // constBits does not detach the image, so the pointer taken here identifies the buffer's
    // storage.
    const uchar* pixels = f.form->scene().Buffer().constBits();
    // QTRY_VERIFY polls while processing events, by default for up to 5 s, so the animation timer
    // must advance the turn angle past 0.5 radians in that time.
    QTRY_VERIFY(f.form->scene().Turn().FTJSXRadians > 0.5);
    // The same buffer is drawn into every frame.
    QCOMPARE(f.form->scene().Buffer().constBits(), pixels);
}

// A settings change reaches the panels and the background at once, and the
// still picture when paused; the turn state is left alone.
void TestSceneWindow::applySettingsNow()
{
    TWindowFixture f;
    QVERIFY(!f.form->imageTop()->isHidden());
    QVERIFY(!f.form->imageBottom()->isHidden());
    // Pausing first makes the still-picture redraw visible at the corner and stops the animation
    // timer from moving the angle compared below.
    f.key(Qt::Key_1, QStringLiteral("1"));
    const double angle = f.form->scene().Turn().FTJSXRadians;

    // With Duilian and Jingwen both off, all four panels hide.
    AppSettings.Duilian = false;
    AppSettings.Jingwen = false;
    AppSettings.AutoChangeFillColor = true;
    AppSettings.FillColor = 0xFF204060;
    f.form->ApplySettingsNow();
    QVERIFY(f.form->imageTop()->isHidden());
    QVERIFY(f.form->imageLeft()->isHidden());
    QVERIFY(f.form->imageRight()->isHidden());
    QVERIFY(f.form->imageBottom()->isHidden());
    QCOMPARE(f.form->backgroundFill(), 0xFF204060u);
    QCOMPARE(corner(*f.form), 0xFF204060u);
    QCOMPARE(f.form->scene().Turn().FTJSXRadians, angle);
    QVERIFY(!f.form->isAnimating());

    // Turning Jingwen back on brings back the bottom strip only; the top banner stays hidden.
    AppSettings.Jingwen = true;
    f.form->ApplySettingsNow();
    QVERIFY(f.form->imageTop()->isHidden());
    QVERIFY(!f.form->imageBottom()->isHidden());
    // Without the banner the side panels would reach the top; they are
    // hidden with it anyway.
    QCOMPARE(f.form->imageBottom()->geometry(), QRect(0, 1080 - 120, 1920, 120));
}

// QTEST_MAIN supplies main, creating the application object and running each slot; the moc include
// is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSceneWindow)
#include "test_scenewindow.moc"
