/*
 * Tests scene windows of three kinds (full screen, embedded, ordinary): which input ends or pauses
 * a screen-saver scene, whether the layout follows a new size, and how a further full-screen
 * window with a leader shares the leader's timers, colour, pause and input count. TInput sends
 * events to one window and supplies its tick clock. options builds the window options. frames runs
 * the animation by calling the timer slot directly rather than waiting on timers.
 */
#include "base/Application.h"
#include "scene/ImageView.h"
#include "scene/SceneGeometry.h"
#include "scene/Unit_Main.h"
#include "support/TestEnvironment.h"

#include <QMouseEvent>
#include <QResizeEvent>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <memory>

// Lets TSceneWindowKind be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(TSceneWindowKind)

namespace {

// Input as the window system delivers it, to one scene window.
struct TInput
{
    // The form's tick source reads Now through this pointer, so the test controls the clock; the
    // TInput must stay alive and in place while the form can still ask for ticks.
    explicit TInput(TForm_Main& form) : Form(form)
    {
        Form.setTickSource([this] { return Now; });
    }

    void key(int key, const QString& text)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&Form, &press);
        // Each key moves the clock on by 1000 ticks, so the next input arrives later on the form's
        // clock.
        Now += 1000;
    }
    void move(QPointF p)
    {
        // The global position is mapped from the local one, so both points in the event describe
        // the same spot.
        QMouseEvent event(QEvent::MouseMove, p, Form.image1()->mapToGlobal(p), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Form.image1(), &event);
    }
    void click()
    {
        QTest::mouseClick(Form.image1(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    }
    void wheel()
    {
        // An angle delta of 120 is one wheel notch upward.
        QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Form.image1(), &event);
    }

    TForm_Main& Form;
    quint32 Now = 100000;
};

// With a non-null leader the new window joins that window's screens, as otherScreenSharesTheFirst
// checks; without one it stands alone.
TSceneWindowOptions options(TSceneWindowKind kind, QSize size, TForm_Main* leader = nullptr)
{
    TSceneWindowOptions o;
    o.Kind = kind;
    o.ClientSize = size;
    o.Leader = leader;
    return o;
}

// Calls the animation slot count times in a row; a count of zero draws nothing.
void frames(TForm_Main& form, int count)
{
    for (int i = 0; i < count; ++i)
        form.Timer_AnimationTimer();
}

} // namespace

class TestSceneWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void inputOfEachKind_data();
    void inputOfEachKind();
    void layoutFollowsTheSize_data();
    void layoutFollowsTheSize();
    void otherScreenSharesTheFirst();
    void pauseOnAnyScreenPausesAll();
    void inputOnAnyScreenCountsForAll();
};

// In screen-saver mode any key or click ends a full-screen scene; in a window
// of its own or another program's the input is not the scene's.
void TestSceneWindows::inputOfEachKind_data()
{
    QTest::addColumn<TSceneWindowKind>("kind");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<bool>("pauses");
    // Three kinds times seven inputs gives 21 rows; names[k] must stay in step with kinds[k].
    const TSceneWindowKind kinds[] = {TSceneWindowKind::FullScreen, TSceneWindowKind::Embedded,
                                      TSceneWindowKind::Ordinary};
    const char* names[] = {"full screen", "embedded", "ordinary"};
    for (int k = 0; k < 3; ++k) {
        const bool full = kinds[k] == TSceneWindowKind::FullScreen;
        for (const char* input : {"x", "Escape", "1", "9", "click", "wheel", "moves"}) {
            // Only full screen reacts: "1" and "9" pause it, every other input ends it. For
            // example, "full screen, 9" expects ends false and pauses true, and "embedded, x"
            // expects both false.
            const bool pauseKey = qstrcmp(input, "1") == 0 || qstrcmp(input, "9") == 0;
            QTest::addRow("%s, %s", names[k], input) << kinds[k] << QString::fromLatin1(input)
                                                     << (full && !pauseKey) << (full && pauseKey);
        }
    }
}

void TestSceneWindows::inputOfEachKind()
{
    QFETCH(TSceneWindowKind, kind);
    QFETCH(QString, input);
    QFETCH(bool, ends);
    QFETCH(bool, pauses);
    TTestEnvironment env;
    env.writeIni("[Settings]\nPingbao=1\nMusicOn=0\n");
    TForm_Main form(options(kind, QSize(400, 300)));
    TInput in(form);
    // Without this the start-up grace would still be in force and the input might not count.
    form.Timer_ScreenSaverStartupTimer(); // past the start-up grace second
    QVERIFY(AppSettings.Pingbao);
    // Named inputs map to their own events; any other string is sent as a key whose code and text
    // come from that string.
    if (input == QLatin1String("Escape"))
        in.key(Qt::Key_Escape, QString());
    else if (input == QLatin1String("click"))
        in.click();
    else if (input == QLatin1String("wheel"))
        in.wheel();
    else if (input == QLatin1String("moves"))
        for (const QPointF p : {QPointF(10, 10), QPointF(40, 10), QPointF(80, 10)})
            in.move(p);
    else
        in.key(input.at(0).unicode(), input);
    QCOMPARE(Application::TerminateRequested(), ends);
    // Compared through !isAnimating, so kinds that must not pause are expected to be still
    // animating.
    QCOMPARE(!form.isAnimating(), pauses);
    QCOMPARE(form.kind(), kind);
}

// A full-screen window keeps the layout it was created with; the others lay
// the scene out for every new size, the figure turning on where it was.
void TestSceneWindows::layoutFollowsTheSize_data()
{
    QTest::addColumn<TSceneWindowKind>("kind");
    QTest::addColumn<QSize>("first");
    QTest::addColumn<QSize>("then");
    QTest::addColumn<bool>("follows");
    QTest::newRow("embedded, larger")
        << TSceneWindowKind::Embedded << QSize(400, 300) << QSize(1000, 700) << true;
    QTest::newRow("embedded, portrait")
        << TSceneWindowKind::Embedded << QSize(400, 300) << QSize(300, 500) << true;
    QTest::newRow("ordinary, smaller")
        << TSceneWindowKind::Ordinary << QSize(960, 540) << QSize(320, 200) << true;
    QTest::newRow("full screen") << TSceneWindowKind::FullScreen << QSize(800, 600)
                                 << QSize(1000, 700) << false;
}

void TestSceneWindows::layoutFollowsTheSize()
{
    QFETCH(TSceneWindowKind, kind);
    QFETCH(QSize, first);
    QFETCH(QSize, then);
    QFETCH(bool, follows);
    TTestEnvironment env;
    // Animation on, so the 30 frames turn the figure and give a nonzero angle to carry across the
    // resize.
    env.writeIni("[Settings]\nMusicOn=0\nAnimation=1\n");
    TForm_Main form(options(kind, first));
    frames(form, 30);
    const TTurnState turn = form.scene().Turn();
    QVERIFY(turn.FTJSXRadians > 0);

    // A hidden window keeps its resize event until it is shown: send it.
    form.resize(then);
    // The old size is passed as well, as the window system would pass it.
    QResizeEvent resized(then, first);
    QCoreApplication::sendEvent(&form, &resized);
    // A full-screen window keeps its first layout: in the "full screen" row the expected geometry
    // is that of 800x600 although the window now measures 1000x700.
    const QSize laidOut = follows ? then : first;
    const TSceneGeometry expected = SceneGeometryFor(laidOut.width(), laidOut.height());
    QCOMPARE(form.sceneGeometry().ClientW, expected.ClientW);
    QCOMPARE(form.sceneGeometry().ClientH, expected.ClientH);
    QCOMPARE(form.sceneGeometry().FigureRadius, expected.FigureRadius);
    QCOMPARE(form.scene().Geometry().CenterX, expected.CenterX);
    QCOMPARE(form.scene().Geometry().CenterY, expected.CenterY);
    QCOMPARE(form.scene().Buffer().deviceIndependentSize().toSize(), laidOut);
    // The process-wide ClientW and HalfClientH must follow the layout too.
    QCOMPARE(ClientW, expected.ClientW);
    QCOMPARE(HalfClientH, expected.HalfClientH);
    QCOMPARE(form.imageTop()->height(), expected.TopHeight);
    QCOMPARE(form.imageLeft()->width(), expected.SideWidth);
    QCOMPARE(form.scene().Turn().FTJSXRadians, turn.FTJSXRadians);
    QCOMPARE(form.scene().Turn().FMoveDirection, turn.FMoveDirection);
    // The image control covers the window whatever the layout.
    QCOMPARE(form.image1()->size(), then);
    // One more frame turns the figure on from the kept angle rather than from zero.
    frames(form, 1);
    QVERIFY(form.scene().Turn().FTJSXRadians > turn.FTJSXRadians);
}

// The scene on a further screen: its own layout and picture, the first
// screen's timers, colour and music.
void TestSceneWindows::otherScreenSharesTheFirst()
{
    TTestEnvironment env;
    env.writeIni("[Settings]\nMusicOn=0\nFillColor=FF112233\nAutoChangeFillColor=0\n");
    TForm_Main first(options(TSceneWindowKind::FullScreen, QSize(800, 600)));
    // The second window is led by the first; the process-wide Form_Main stays the first.
    TForm_Main second(options(TSceneWindowKind::FullScreen, QSize(640, 480), &first));
    QCOMPARE(Form_Main, &first);
    QCOMPARE(second.leader(), &first);
    QCOMPARE(first.otherScreens(), std::vector<TForm_Main*>{&second});
    // Only the leader has a media player and running timers; the second depends on the leader's.
    QVERIFY(first.mediaPlayer1() != nullptr);
    QCOMPARE(second.mediaPlayer1(), nullptr);
    QVERIFY(first.animationTimer()->isActive());
    QVERIFY(!second.animationTimer()->isActive());
    QVERIFY(!second.musicTimer()->isActive());
    QVERIFY(!second.fillColorTimer()->isActive());

    QCOMPARE(second.sceneGeometry().FigureRadius, SceneGeometryFor(640, 480).FigureRadius);
    QCOMPARE(first.sceneGeometry().FigureRadius, SceneGeometryFor(800, 600).FigureRadius);
    QCOMPARE(ClientW, 800); // the process-wide values are the first screen's

    // Frames run on the leader alone, yet the second's angle matches, so the leader's frames turn
    // both figures.
    frames(first, 5);
    QCOMPARE(second.scene().Turn().FTJSXRadians, first.scene().Turn().FTJSXRadians);
    QVERIFY(second.scene().Turn().FTJSXRadians > 0);

    // Each colour step is checked at once, so both windows agree on every colour in turn, not only
    // the last.
    for (int i = 0; i < 4; ++i) {
        first.Timer_AutoChangeFillColorTimer();
        QCOMPARE(second.backgroundFill(), first.backgroundFill());
    }
}

void TestSceneWindows::pauseOnAnyScreenPausesAll()
{
    TTestEnvironment env;
    env.writeIni("[Settings]\nMusicOn=0\nPingbao=1\n");
    TForm_Main first(options(TSceneWindowKind::FullScreen, QSize(800, 600)));
    TForm_Main second(options(TSceneWindowKind::FullScreen, QSize(640, 480), &first));
    TInput onSecond(second);
    // The leader reads the second window's clock, so a key on the second screen and the leader's
    // frames share one timeline.
    first.setTickSource([&onSecond] { return onSecond.Now; });
    frames(first, 3);
    // A pause key on the second screen stops the leader's animation and its timer.
    onSecond.key('9', QStringLiteral("9"));
    QVERIFY(!first.isAnimating());
    QVERIFY(!first.animationTimer()->isActive());
    QVERIFY(first.screenSaverStartup());
    // Both show the still picture: the stored background, not transparent.
    QCOMPARE(QColor(first.scene().Buffer().pixel(0, 0)), QColor(0, 0, 128));
    QCOMPARE(QColor(second.scene().Buffer().pixel(0, 0)), QColor(0, 0, 128));
    // While paused, frames run on the leader must leave the second's angle untouched.
    const double angle = second.scene().Turn().FTJSXRadians;
    frames(first, 3);
    QCOMPARE(second.scene().Turn().FTJSXRadians, angle);
    // Paused, a key on the second screen ends nothing; "1" there resumes both.
    onSecond.key('x', QStringLiteral("x"));
    QVERIFY(!Application::TerminateRequested());
    onSecond.key('1', QStringLiteral("1"));
    QVERIFY(first.isAnimating());
    frames(first, 1);
    QVERIFY(second.scene().Turn().FTJSXRadians > angle);
}

void TestSceneWindows::inputOnAnyScreenCountsForAll()
{
    TTestEnvironment env;
    env.writeIni("[Settings]\nMusicOn=0\nPingbao=1\n");
    TForm_Main first(options(TSceneWindowKind::FullScreen, QSize(800, 600)));
    TForm_Main second(options(TSceneWindowKind::FullScreen, QSize(640, 480), &first));
    // Ends the grace period before any movement, so each move counts.
    first.Timer_ScreenSaverStartupTimer();
    TInput onFirst(first);
    TInput onSecond(second);
    // The first movement records, the first clear one is tolerated, the
    // second ends: one count for both screens.
    onFirst.move(QPointF(100, 100));
    onSecond.move(QPointF(300, 300));
    // The count lives on the leader: the second screen's movement is added to the first's count
    // while the second's own stays at zero.
    QCOMPARE(first.mouseMoveCount(), 1);
    QCOMPARE(second.mouseMoveCount(), 0);
    QVERIFY(!Application::TerminateRequested());
    onFirst.move(QPointF(10, 10));
    QCOMPARE(first.mouseMoveCount(), 2);
    QVERIFY(Application::TerminateRequested());

    // Clears the earlier request so that the check below sees only what the key causes.
    Application::ResetTerminateRequest();
    onSecond.key('x', QStringLiteral("x"));
    QVERIFY(Application::TerminateRequested());
}

QTEST_MAIN(TestSceneWindows)
#include "test_scenewindows.moc"
