/*
 * Tests how the program turns its arguments into a run mode and a host window, and what a start
 * does with the stored settings. Each _data slot fills a table of rows, and the slot of the same
 * name without the suffix QFETCHes one row per run. The window checks go through the globals
 * Form_Main, SettingsForm and Form_About, which must be set while a TApplicationWindows lives and
 * be null after it goes. Each test that starts windows or reads settings holds its own
 * TTestEnvironment, whose writeIni stores the INI text and whose Errors collects the messages the
 * start reports.
 */
#include "app/RunMode.h"
#include "app/Startup.h"
#include "dialogs/Unit_About.h"
#include "dialogs/Unit_Settings.h"
#include "i18n/Zovududerudavo.h"
#include "scene/Unit_Main.h"
#include "support/TestEnvironment.h"

#include <QTest>
#include <QTimer>

#include <csignal>

// Needed so that TRunMode can be a QTest column type and be read back with QFETCH.
Q_DECLARE_METATYPE(TRunMode)

class TestRunMode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dispatch_data();
    void dispatch();
    void windowIds_data();
    void windowIds();
    void runRequest_data();
    void runRequest();
    void windowsOfEachMode_data();
    void windowsOfEachMode();
    void malformedColourStopsStartup();
    void startsInTheStoredLanguage();
    void quitSignalsEndTheLoop_data();
    void quitSignalsEndTheLoop();
};

void TestRunMode::dispatch_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<TRunMode>("mode");
    // The program name is prepended so that each row lists only the arguments after it.
    const auto row = [](const char* name, QStringList args, TRunMode mode) {
        args.prepend(QStringLiteral("swirlmond"));
        QTest::newRow(name) << args << mode;
    };
    row("no argument", {}, TRunMode::Default);
    row("empty", {QString()}, TRunMode::Default);
    row("/s", {QStringLiteral("/s")}, TRunMode::Show);
    row("-s", {QStringLiteral("-s")}, TRunMode::Show);
    // Matching is case sensitive, and "/s" must stand alone, while "/c" and "/p" may carry a ":"
    // with or without text after it ("/c:123", "-c:"); "/cx" matches nothing.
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
    // Only the first argument decides, so "/x" followed by "/s" stays Default.
    row("second argument ignored", {QStringLiteral("/x"), QStringLiteral("/s")}, TRunMode::Default);
    row("/x", {QStringLiteral("/x")}, TRunMode::Default);
    // XScreenSaver's switches, in both spellings, and only as the first argument.
    row("--root", {QStringLiteral("--root")}, TRunMode::Root);
    row("-root", {QStringLiteral("-root")}, TRunMode::Root);
    row("--window-id", {QStringLiteral("--window-id"), QStringLiteral("0x400006")},
        TRunMode::WindowId);
    row("-window-id", {QStringLiteral("-window-id"), QStringLiteral("4194310")},
        TRunMode::WindowId);
    row("--window", {QStringLiteral("--window")}, TRunMode::Window);
    row("-window", {QStringLiteral("-window")}, TRunMode::Window);
    // An XScreenSaver switch in second place is ignored, and the Windows switch before it decides.
    row("--root second", {QStringLiteral("/s"), QStringLiteral("--root")}, TRunMode::Show);
    row("--window second", {QStringLiteral("-c"), QStringLiteral("--window")}, TRunMode::Configure);
    row("--window-id second", {QStringLiteral("/x"), QStringLiteral("--window-id")},
        TRunMode::Default);
    // Only exact spellings count: upper case, a third dash, an "=value" suffix, "--windows" and a
    // word without dashes all give Default.
    row("--ROOT upper case", {QStringLiteral("--ROOT")}, TRunMode::Default);
    row("---root", {QStringLiteral("---root")}, TRunMode::Default);
    row("--root=1", {QStringLiteral("--root=1")}, TRunMode::Default);
    row("--windows", {QStringLiteral("--windows")}, TRunMode::Default);
    row("--window-id=5", {QStringLiteral("--window-id=5")}, TRunMode::Default);
    row("root without dash", {QStringLiteral("root")}, TRunMode::Default);
}

void TestRunMode::dispatch()
{
    QFETCH(QStringList, arguments);
    QFETCH(TRunMode, mode);
    QCOMPARE(SelectRunMode(CommandArgFrom(arguments)), mode);
}

void TestRunMode::windowIds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<quint64>("id");
    const auto row = [](const char* text, bool valid, quint64 id) {
        QTest::newRow(text) << QString::fromLatin1(text) << valid << id;
    };
    // Decimal and 0x or 0X hexadecimal both parse, with hex digits in either case, up to the full
    // 64-bit range.
    row("4194310", true, 4194310);
    row("0x400006", true, 0x400006);
    row("0X400006", true, 0x400006);
    row("0xABCdef", true, 0xABCDEF);
    row("1", true, 1);
    row("18446744073709551615", true, 18446744073709551615ULL);
    row("0xffffffffffffffff", true, 0xFFFFFFFFFFFFFFFFULL);
    // 2^64 overflows and is rejected, zero is never an id in either form, and signs, spaces,
    // suffixes and fractions make the text invalid.
    row("18446744073709551616", false, 0);
    row("0", false, 0);
    row("0x0", false, 0);
    row("", false, 0);
    row("0x", false, 0);
    row("abc", false, 0);
    row("12ab", false, 0);
    row("400006h", false, 0);
    row("-5", false, 0);
    row("+5", false, 0);
    row(" 5", false, 0);
    row("5 ", false, 0);
    row("0x-5", false, 0);
    row("1.5", false, 0);
}

void TestRunMode::windowIds()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(quint64, id);
    // An invalid text gives an empty optional, so the id column only matters in valid rows.
    const std::optional<quint64> parsed = ParseWindowId(text);
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(*parsed, id);
}

// The window each mode draws in, and what is wrong when it cannot have one.
void TestRunMode::runRequest_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("screensaverWindow");
    QTest::addColumn<TRunMode>("mode");
    // -1 stands for no host window, because the column cannot hold an empty optional.
    QTest::addColumn<qint64>("host");   // -1: none
    QTest::addColumn<QString>("error"); // a part of the message; empty: none
    const auto row = [](const char* name, QStringList args, const char* env, TRunMode mode,
                        qint64 host, const char* error) {
        args.prepend(QStringLiteral("swirlmond"));
        QTest::newRow(name) << args << QString::fromLatin1(env) << mode << host
                            << QString::fromLatin1(error);
    };
    const auto a = [](std::initializer_list<const char*> texts) {
        QStringList list;
        for (const char* t : texts)
            list << QString::fromLatin1(t);
        return list;
    };
    row("no argument", {}, "", TRunMode::Default, -1, "");
    // Only "--root" looks at the screensaver window text; "/s", "/p" and "--window" ignore it.
    row("/s ignores the variable", a({"/s"}), "0x10", TRunMode::Show, -1, "");
    row("/c with a handle", a({"/c:1234"}), "", TRunMode::Configure, -1, "");
    row("/p alone", a({"/p"}), "", TRunMode::Preview, -1, "");
    // "/p" takes its handle after the colon or from the next argument. The colon form wins ("/p:12
    // 34" gives 12), and an empty colon falls back to the next argument ("/p: 55" gives 55).
    row("/p handle", a({"/p", "1234"}), "", TRunMode::Preview, 1234, "");
    row("-p handle", a({"-p", "98765"}), "", TRunMode::Preview, 98765, "");
    row("/p:handle", a({"/p:4321"}), "", TRunMode::Preview, 4321, "");
    row("-p:handle", a({"-p:77"}), "", TRunMode::Preview, 77, "");
    row("/p: then handle", a({"/p:", "55"}), "", TRunMode::Preview, 55, "");
    row("/p:handle wins", a({"/p:12", "34"}), "", TRunMode::Preview, 12, "");
    // An unparsable or zero handle leaves Preview without a host and, unlike the XScreenSaver
    // switches, without an error.
    row("/p bad handle", a({"/p", "window"}), "", TRunMode::Preview, -1, "");
    row("/p:bad handle", a({"/p:x1"}), "", TRunMode::Preview, -1, "");
    row("/p handle 0", a({"/p", "0"}), "", TRunMode::Preview, -1, "");
    row("/p ignores the variable", a({"/p"}), "0x10", TRunMode::Preview, -1, "");
    row("--root on the root window", a({"--root"}), "", TRunMode::Root, -1, "");
    // With the text set, "--root" draws in that window, hex 0x1e00007 or decimal 31457287; with it
    // empty, there is no host and no error.
    row("--root hex variable", a({"--root"}), "0x1e00007", TRunMode::Root, 0x1e00007, "");
    row("-root decimal variable", a({"-root"}), "31457287", TRunMode::Root, 31457287, "");
    // A text that is not an id keeps the mode Root and gives an error naming XSCREENSAVER_WINDOW
    // and quoting its value; "0" gives an error too.
    row("--root bad variable", a({"--root"}), "screen", TRunMode::Root, -1,
        "XSCREENSAVER_WINDOW is \"screen\"");
    row("--root variable 0", a({"--root"}), "0", TRunMode::Root, -1, "XSCREENSAVER_WINDOW");
    row("--window-id hex", a({"--window-id", "0x400006"}), "", TRunMode::WindowId, 0x400006, "");
    row("-window-id decimal", a({"-window-id", "4194310"}), "0x10", TRunMode::WindowId, 4194310,
        "");
    // "--window-id" needs the next argument. A missing, bad or zero id each give an error that
    // quotes the switch as it was spelled.
    row("--window-id missing", a({"--window-id"}), "", TRunMode::WindowId, -1,
        "--window-id needs a window id");
    row("--window-id bad", a({"--window-id", "main"}), "", TRunMode::WindowId, -1,
        "--window-id \"main\": not a window id");
    row("-window-id 0", a({"-window-id", "0"}), "", TRunMode::WindowId, -1, "-window-id \"0\"");
    row("--window", a({"--window"}), "0x10", TRunMode::Window, -1, "");
    row("-window", a({"-window", "1234"}), "", TRunMode::Window, -1, "");
}

void TestRunMode::runRequest()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, screensaverWindow);
    QFETCH(TRunMode, mode);
    QFETCH(qint64, host);
    QFETCH(QString, error);
    const TRunRequest request = RunRequestFrom(arguments, screensaverWindow);
    QCOMPARE(request.Mode, mode);
    // The presence of a host must match host >= 0 before its value is compared.
    QCOMPARE(request.HostWindow.has_value(), host >= 0);
    if (host >= 0)
        QCOMPARE(*request.HostWindow, quint64(host));
    if (error.isEmpty())
        QVERIFY2(request.Error.isEmpty(), qPrintable(request.Error));
    else
        QVERIFY2(request.Error.contains(error), qPrintable(request.Error));
}

void TestRunMode::windowsOfEachMode_data()
{
    QTest::addColumn<TRunMode>("mode");
    QTest::addColumn<QStringList>("order");
    // These class names are what CreationOrder is expected to list.
    const QString main = QStringLiteral("TForm_Main");
    const QString settings = QStringLiteral("TSettingsForm");
    const QString about = QStringLiteral("TForm_About");
    // Show makes the about box before the settings form, Preview and Default the other way round,
    // and Configure makes no scene window.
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
        // The settings form starts hidden in every mode, even in Configure, where it is the main
        // window.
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
    // "navy" is not hexadecimal, so the stored colour cannot be read. The test expects exit code 1
    // and exactly one reported error that quotes the text.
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
    // MusicOn=0 stores the music as off for this run.
    env.writeIni("[Settings]\nLang=5\nMusicOn=0\n");
    QString caption;
    // A zero-delay timer fires only once RunApplication's event loop runs, so the caption is read
    // from the live scene window before Terminate ends the loop.
    QTimer::singleShot(0, [&caption] {
        if (Form_Main)
            caption = Form_Main->windowTitle();
        Application::Terminate();
    });
    QCOMPARE(RunApplication({QStringLiteral("swirlmond")}), 0);
    // Index 5 must give this caption, which shows that the stored language was in force before the
    // scene window was made.
    QCOMPARE(caption, QStringLiteral("Swirlmond Bildschirmschoner"));
    QVERIFY(env.Errors.isEmpty());
    // Puts the global language back to English so that later tests do not inherit index 5.
    SwitchLanguage(LangEnglish);
}

void TestRunMode::quitSignalsEndTheLoop_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
}

// XScreenSaver ends its hacks with SIGTERM, a terminal with SIGINT: the event
// loop ends with exit code 0 and the windows go as after Escape.
void TestRunMode::quitSignalsEndTheLoop()
{
#ifdef Q_OS_UNIX
    QFETCH(int, signal);
    TTestEnvironment env;
    env.writeIni("[Settings]\nMusicOn=0\n");
    bool sceneWasThere = false;
    // After 50 ms inside the running loop, the test records whether the scene window exists and
    // then raises the signal in this process.
    QTimer::singleShot(50, [&sceneWasThere, signal] {
        sceneWasThere = Form_Main != nullptr;
        std::raise(signal);
    });
    // Should the signal not end the loop, this ends it with another code.
    QTimer::singleShot(5000, [] { QCoreApplication::exit(7); });
    QCOMPARE(RunApplication({QStringLiteral("swirlmond")}), 0);
    QVERIFY(sceneWasThere);
    QCOMPARE(Form_Main, nullptr);
    // The signal must have gone through the same terminate request that Application::Terminate
    // makes.
    QVERIFY(Application::TerminateRequested());
#else
    QSKIP("no quit signals on this platform");
#endif
}

// QTEST_MAIN supplies main with the application object. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestRunMode)
#include "test_runmode.moc"
