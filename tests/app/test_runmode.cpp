#include "app/RunMode.h"
#include "app/Startup.h"
#include "dialogs/Unit_About.h"
#include "dialogs/Unit_Settings.h"
#include "i18n/Zovududerudavo.h"
#include "scene/Unit_Main.h"
#include "support/TestEnvironment.h"

#include <QTest>
#include <QTimer>

Q_DECLARE_METATYPE(TRunMode)

class TestRunMode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dispatch_data();
    void dispatch();
    void windowsOfEachMode_data();
    void windowsOfEachMode();
    void malformedColourStopsStartup();
    void startsInTheStoredLanguage();
};

void TestRunMode::dispatch_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<TRunMode>("mode");
    const auto row = [](const char* name, QStringList args, TRunMode mode) {
        args.prepend(QStringLiteral("swirlmond"));
        QTest::newRow(name) << args << mode;
    };
    row("no argument", {}, TRunMode::Default);
    row("empty", {QString()}, TRunMode::Default);
    row("/s", {QStringLiteral("/s")}, TRunMode::Show);
    row("-s", {QStringLiteral("-s")}, TRunMode::Show);
    row("/S upper case", {QStringLiteral("/S")}, TRunMode::Default);
    row("/s1", {QStringLiteral("/s1")}, TRunMode::Default);
    row("/c", {QStringLiteral("/c")}, TRunMode::Configure);
    row("-c", {QStringLiteral("-c")}, TRunMode::Configure);
    row("/c:123", {QStringLiteral("/c:123")}, TRunMode::Configure);
    row("-c:", {QStringLiteral("-c:")}, TRunMode::Configure);
    row("/cx", {QStringLiteral("/cx")}, TRunMode::Default);
    row("/p", {QStringLiteral("/p")}, TRunMode::Preview);
    row("-p", {QStringLiteral("-p")}, TRunMode::Preview);
    row("/p:77", {QStringLiteral("/p:77")}, TRunMode::Preview);
    row("/p with a window handle", {QStringLiteral("/p"), QStringLiteral("1234")},
        TRunMode::Preview);
    row("second argument ignored", {QStringLiteral("/x"), QStringLiteral("/s")}, TRunMode::Default);
    row("/x", {QStringLiteral("/x")}, TRunMode::Default);
}

void TestRunMode::dispatch()
{
    QFETCH(QStringList, arguments);
    QFETCH(TRunMode, mode);
    QCOMPARE(SelectRunMode(CommandArgFrom(arguments)), mode);
}

void TestRunMode::windowsOfEachMode_data()
{
    QTest::addColumn<TRunMode>("mode");
    QTest::addColumn<QStringList>("order");
    const QString main = QStringLiteral("TForm_Main");
    const QString settings = QStringLiteral("TSettingsForm");
    const QString about = QStringLiteral("TForm_About");
    QTest::newRow("show") << TRunMode::Show << QStringList{main, about, settings};
    QTest::newRow("configure") << TRunMode::Configure << QStringList{settings, about};
    QTest::newRow("preview") << TRunMode::Preview << QStringList{main, settings, about};
    QTest::newRow("default") << TRunMode::Default << QStringList{main, settings, about};
}

void TestRunMode::windowsOfEachMode()
{
    QFETCH(TRunMode, mode);
    QFETCH(QStringList, order);
    TTestEnvironment env;
    {
        TApplicationWindows windows(mode, QSize(640, 480));
        QCOMPARE(windows.CreationOrder(), order);
        QVERIFY(SettingsForm != nullptr);
        QVERIFY(Form_About != nullptr);
        QVERIFY(!SettingsForm->isVisible());
        if (mode == TRunMode::Configure) {
            QCOMPARE(Form_Main, nullptr);
            QCOMPARE(windows.MainWindow(), static_cast<QWidget*>(SettingsForm));
        } else {
            QVERIFY(Form_Main != nullptr);
            QCOMPARE(windows.MainWindow(), static_cast<QWidget*>(Form_Main));
        }
    }
    QCOMPARE(Form_Main, nullptr);
    QCOMPARE(SettingsForm, nullptr);
    QCOMPARE(Form_About, nullptr);
}

// A colour that is not hexadecimal ends start-up with its message and exit
// code 1, before any window is left behind.
void TestRunMode::malformedColourStopsStartup()
{
    TTestEnvironment env;
    env.writeIni("[Settings]\nFillColor=navy\n");
    const int code = RunApplication({QStringLiteral("swirlmond")});
    QCOMPARE(code, 1);
    QCOMPARE(env.Errors.size(), 1);
    QVERIFY2(env.Errors.first().contains(QStringLiteral("navy")), qPrintable(env.Errors.first()));
    QCOMPARE(Form_Main, nullptr);
    QCOMPARE(SettingsForm, nullptr);
}

// The language is installed before any window exists, so the scene window
// takes its caption from it; the event loop then ends with exit code 0.
void TestRunMode::startsInTheStoredLanguage()
{
    TTestEnvironment env;
    env.writeIni("[Settings]\nLang=5\nMusicOn=0\n");
    QString caption;
    QTimer::singleShot(0, [&caption] {
        if (Form_Main)
            caption = Form_Main->windowTitle();
        Application::Terminate();
    });
    QCOMPARE(RunApplication({QStringLiteral("swirlmond")}), 0);
    QCOMPARE(caption, QStringLiteral("Swirlmond Bildschirmschoner"));
    QVERIFY(env.Errors.isEmpty());
    SwitchLanguage(LangEnglish);
}

QTEST_MAIN(TestRunMode)
#include "test_runmode.moc"
