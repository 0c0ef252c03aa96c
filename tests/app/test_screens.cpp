// The run's scene windows on a desktop of two screens of different sizes,
// the second at a device pixel ratio of 2: Qt's offscreen platform, set up
// with those screens before the application object exists.
#include "app/Startup.h"
#include "scene/SceneGeometry.h"
#include "scene/Unit_Main.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(TRunMode)

namespace {

constexpr const char* TwoScreens = R"({"screens": [
    {"name": "first", "x": 0, "y": 0, "width": 800, "height": 600,
     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
    {"name": "second", "x": 800, "y": 0, "width": 640, "height": 480,
     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 2}]})";

} // namespace

class TestScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void sceneOnEveryScreen_data();
    void sceneOnEveryScreen();
};

void TestScreens::initTestCase()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QCOMPARE(screens.size(), 2);
    QCOMPARE(screens.at(1)->devicePixelRatio(), 2.0);
}

void TestScreens::sceneOnEveryScreen_data()
{
    QTest::addColumn<TRunMode>("mode");
    QTest::addColumn<int>("scenes");
    QTest::newRow("show") << TRunMode::Show << 2;
    QTest::newRow("default") << TRunMode::Default << 2;
    QTest::newRow("preview without a window") << TRunMode::Preview << 2;
    QTest::newRow("configure") << TRunMode::Configure << 0;
}

// One full-screen scene window on each screen, laid out for that screen, the
// first the main window; one music player for all of them.
void TestScreens::sceneOnEveryScreen()
{
    QFETCH(TRunMode, mode);
    QFETCH(int, scenes);
    TTestEnvironment env;
    env.writeIni("[Settings]\nMusicOn=0\n");
    TApplicationWindows windows(mode);
    const std::vector<TForm_Main*> forms = windows.SceneWindows();
    QCOMPARE(int(forms.size()), scenes);
    if (scenes == 0)
        return;
    const QList<QScreen*> screens = QGuiApplication::screens();
    QCOMPARE(windows.MainWindow(), static_cast<QWidget*>(forms.front()));
    QCOMPARE(Form_Main, forms.front());
    int players = 0;
    for (std::size_t i = 0; i < forms.size(); ++i) {
        const TForm_Main& form = *forms[i];
        QScreen* screen = screens.at(int(i));
        const QSize size = screen->geometry().size();
        QCOMPARE(form.screen(), screen);
        QCOMPARE(form.sceneGeometry().ClientW, size.width());
        QCOMPARE(form.sceneGeometry().ClientH, size.height());
        QCOMPARE(form.sceneGeometry().FigureRadius,
                 SceneGeometryFor(size.width(), size.height()).FigureRadius);
        // Drawn in the screen's device pixels.
        QCOMPARE(form.scene().Buffer().size(), size * screen->devicePixelRatio());
        QCOMPARE(form.leader(), i == 0 ? nullptr : forms.front());
        if (form.mediaPlayer1())
            ++players;
    }
    QCOMPARE(players, 1);
    QVERIFY(forms.front()->mediaPlayer1() != nullptr);
    QCOMPARE(ClientW, 800);
}

int main(int argc, char* argv[])
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) || file.write(TwoScreens) < 0)
        return 2;
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    TestScreens test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_screens.moc"
