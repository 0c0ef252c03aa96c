// Runs the scene window off-screen for many frames with everything on: the
// particle ring, an LED marquee over a long caption, the background colour
// changing, the settings applied again every few hundred frames and the
// language switched now and then. Reports the resident memory after a
// warm-up and at the end, and the frames per second; ends with 1 when the
// memory grew by more than a limit after the warm-up, as a leak on the frame
// path would make it.
//
//   soak [--frames N] [--warm-up N] [--max-growth-kb KB] [--size WxH]
//
// The window's timers are stopped and their handlers called in their order,
// one animation frame at a time, so the run takes as long as the drawing.

#include "base/AppError.h"
#include "base/AppSettings.h"
#include "i18n/Zovududerudavo.h"
#include "scene/Unit_Main.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

// The colour cycling's 3000 ms in frames of 10 ms.
constexpr int FramesPerColourChange = 300;
constexpr int FramesPerSettingsApply = 400;
constexpr int FramesPerLanguageSwitch = 1000;

struct TOptions
{
    int Frames = 20000;
    int WarmUp = 2000;
    long MaxGrowthKb = 2048;
    QSize Size{1920, 1080};
};

std::optional<TOptions> ParseOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Runs the scene window off-screen and watches its memory."));
    parser.addHelpOption();
    const QCommandLineOption frames(QStringLiteral("frames"), QStringLiteral("Frames to run."),
                                    QStringLiteral("N"), QStringLiteral("20000"));
    const QCommandLineOption warmUp(QStringLiteral("warm-up"),
                                    QStringLiteral("Frames before the memory is first taken."),
                                    QStringLiteral("N"), QStringLiteral("2000"));
    const QCommandLineOption growth(QStringLiteral("max-growth-kb"),
                                    QStringLiteral("Growth after the warm-up that fails the run."),
                                    QStringLiteral("KB"), QStringLiteral("2048"));
    const QCommandLineOption size(QStringLiteral("size"), QStringLiteral("The window's size."),
                                  QStringLiteral("WxH"), QStringLiteral("1920x1080"));
    parser.addOptions({frames, warmUp, growth, size});
    parser.process(arguments);

    TOptions options;
    bool ok = true;
    const auto number = [&](const QCommandLineOption& option) {
        bool parsed = false;
        const long value = parser.value(option).toLong(&parsed);
        ok = ok && parsed && value >= 0;
        return value;
    };
    options.Frames = int(number(frames));
    options.WarmUp = int(number(warmUp));
    options.MaxGrowthKb = number(growth);
    const QStringList sides = parser.value(size).split(u'x');
    if (sides.size() == 2)
        options.Size = QSize(sides[0].toInt(), sides[1].toInt());
    if (!ok || options.Size.isEmpty() || options.WarmUp >= options.Frames)
        return std::nullopt;
    return options;
}

// The offscreen platform's screen is 800 x 800 unless it is told otherwise,
// and the window fills its screen: the screen gets the size asked for.
bool UseOffscreenScreen(const QString& folder, QSize size)
{
    const QString path = folder + QStringLiteral("/screen.json");
    QFile config(path);
    const QByteArray json = QStringLiteral(R"({"screens": [{"name": "soak", "x": 0, "y": 0, )"
                                           R"("width": %1, "height": %2, "logicalDpi": 96}]})")
                                .arg(size.width())
                                .arg(size.height())
                                .toUtf8();
    if (!config.open(QIODevice::WriteOnly) || config.write(json) != json.size())
        return false;
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
    return true;
}

// The process's resident memory in kB, or -1 where /proc does not tell it.
long ResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// A caption far wider than the screen, of several scripts, with marks,
// brackets and emoji, in two variants that differ in length.
QString LongCaption(int variant)
{
    const QString piece =
        QStringLiteral("Swirlmond \u300A\u592A\u6781\u300B Taiji \u2014 Zo\u00EB a\u0301 "
                       "\u0928\u092E\u0938\u094D\u0924\u0947 \u0645\u0631\u062D\u0628\u0627 "
                       "\u0417\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439 \U0001F600 ");
    return piece.repeated(variant == 0 ? 12 : 15);
}

// The settings file the window loads: everything on, the background colour
// changing, no music.
bool WriteSettings(const QString& folder)
{
    const QByteArray ini = "[Settings]\nDuilian=1\nJingwen=1\nAnimation=1\nLED=1\nLEDStyle=1\n"
                           "AutoChangeFillColor=0\nFixedStyle=0\nMusicOn=0\n";
    QFile iniFile(folder + QStringLiteral("/Swirlmond.ini"));
    QFile titleFile(folder + QStringLiteral("/Title.txt"));
    return iniFile.open(QIODevice::WriteOnly) && iniFile.write(ini) == ini.size() &&
           titleFile.open(QIODevice::WriteOnly) &&
           titleFile.write("\xEF\xBB\xBF" + LongCaption(0).toUtf8()) > 0;
}

// The settings changes repeat after this many.
constexpr int SettingsVariants = 12;

// The step-th change of a series that goes through what the settings dialog
// can change about the banner and the scene: every scroll direction with
// every style of the caption font, both captions at both sizes, the
// caption's colour, the figure's style and the speeds.
void ChangeSettings(TAppSettings& settings, int step)
{
    settings.LEDStyle = step % 3;
    settings.TitleFontBold = step % 2 == 0;
    settings.TitleFontItalic = step / 2 % 2 == 1;
    settings.Title = LongCaption(step / 3 % 2);
    settings.TitleFontSize = step % SettingsVariants < SettingsVariants / 2 ? 0.0f : 40.0f;
    settings.TitleFontColor = step % 2 == 0 ? 0xFFFFD700 : 0xFF40E0D0;
    settings.FixedStyle = step % 3 == 0;
    settings.TaijiStyle = step % 3;
    settings.TaijiStep = step % 2 == 0 ? 0.08 : 0.16;
    settings.ParticleStep = step % 2 == 0 ? 0.02 : 0.03;
}

struct TResult
{
    long WarmKb = -1;
    long EndKb = -1;
    double Seconds = 0;
    double SteadyFramesPerSecond = 0;
};

TResult Soak(const TOptions& options)
{
    TForm_Main form(nullptr, options.Size);
    for (QTimer* timer :
         {form.animationTimer(), form.fillColorTimer(), form.startupTimer(), form.musicTimer()})
        timer->stop();
    form.show();

    TResult result;
    QElapsedTimer clock;
    clock.start();
    qint64 warmAt = 0;
    int settingsStep = 0;
    int language = LangEnglish;
    // Every settings variant twice and every language once during the
    // warm-up, so that the fonts and glyphs they need are there before the
    // memory is first taken.
    const int warmUpApply = std::max(1, options.WarmUp / (2 * SettingsVariants));
    const int warmUpSwitch = std::max(1, options.WarmUp / LanguageCount);
    for (int frame = 1; frame <= options.Frames; ++frame) {
        const bool warm = frame > options.WarmUp;
        form.Timer_AnimationTimer();
        if (frame % FramesPerColourChange == 0)
            form.Timer_AutoChangeFillColorTimer();
        if (frame % (warm ? FramesPerSettingsApply : warmUpApply) == 0) {
            ChangeSettings(AppSettings, ++settingsStep);
            form.ApplySettingsNow();
        }
        if (frame % (warm ? FramesPerLanguageSwitch : warmUpSwitch) == 0) {
            language = (language + 1) % LanguageCount;
            SwitchLanguage(language);
            form.LocalizeDlg();
        }
        // The window paints its frame as the event loop would have it do.
        QCoreApplication::processEvents();
        if (frame == options.WarmUp) {
            result.WarmKb = ResidentKb();
            warmAt = clock.nsecsElapsed();
        }
    }
    const qint64 end = clock.nsecsElapsed();
    result.EndKb = ResidentKb();
    result.Seconds = double(end) / 1e9;
    result.SteadyFramesPerSecond = (options.Frames - options.WarmUp) / (double(end - warmAt) / 1e9);
    return result;
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const std::optional<TOptions> options = ParseOptions(arguments);
    if (!options) {
        std::fprintf(stderr, "soak: frames and warm-up must be numbers, the warm-up shorter, and "
                             "the size WxH\n");
        return 2;
    }
    // A settings folder of its own, so the machine's settings change nothing.
    const QTemporaryDir appData;
    const QString settingsFolder = appData.filePath(QStringLiteral("Swirlmond"));
    if (!appData.isValid() || !QDir().mkpath(settingsFolder) || !WriteSettings(settingsFolder) ||
        (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
         !UseOffscreenScreen(appData.path(), options->Size))) {
        std::fprintf(stderr, "soak: cannot write a settings folder\n");
        return 2;
    }
    qputenv("LOCALAPPDATA", QFile::encodeName(appData.path()));
    QApplication app(argc, argv);

    TResult result;
    try {
        result = Soak(*options);
    } catch (const AppError& error) {
        std::fprintf(stderr, "soak: %s\n", qPrintable(error.message()));
        return 1;
    }

    std::printf("soak: %d frames of %dx%d in %.1f s, %.1f frames per second after the warm-up\n",
                options->Frames, options->Size.width(), options->Size.height(), result.Seconds,
                result.SteadyFramesPerSecond);
    if (result.WarmKb < 0 || result.EndKb < 0) {
        std::printf("soak: resident memory unknown here; not checked\n");
        return 0;
    }
    const long growth = result.EndKb - result.WarmKb;
    std::printf("soak: resident memory %ld kB after %d frames, %ld kB at the end: %+ld kB "
                "(at most %ld allowed)\n",
                result.WarmKb, options->WarmUp, result.EndKb, growth, options->MaxGrowthKb);
    if (growth > options->MaxGrowthKb) {
        std::printf("soak: the memory grew by more than allowed\n");
        return 1;
    }
    return 0;
}
