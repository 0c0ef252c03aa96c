#include "store/SettingsStore.h"

#include "base/AppError.h"
#include "base/IniFile.h"
#include "base/SmallFile.h"
#include "i18n/Zovududerudavo.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

const QString AppFolderName = QStringLiteral("Swirlmond");
const QString IniFileName = QStringLiteral("Swirlmond.ini");
const QString TitleFileName = QStringLiteral("Title.txt");

QString inSettingsDir(const QString& fileName)
{
    return QDir::toNativeSeparators(QDir(SettingsDir()).filePath(fileName));
}

// The steps behind the entries of the dialog's speed lists. The load and the
// dialog's apply disagree on the slowest Taiji speed: the dialog's list shows
// 0.02 for its first entry, while a start reads 0.04.
using SpeedSteps = std::array<double, 3>;
constexpr SpeedSteps TaijiStepsOnLoad = {0.04, 0.08, 0.16};
constexpr SpeedSteps TaijiStepsOnApply = {0.02, 0.08, 0.16};
constexpr SpeedSteps ParticleStepsOnLoad = {0.01, 0.02, 0.03};

// The step of a list entry; an index outside the list keeps the current step.
double stepOf(const SpeedSteps& steps, int index, double current)
{
    return index >= 0 && index < int(steps.size()) ? steps[std::size_t(index)] : current;
}

int ledStyleInRange(int index)
{
    return index >= 0 && index <= 2 ? index : 0;
}

float titleFontSizeFrom(double stored)
{
    // A number past the largest float by less than half of the float's last
    // step still rounds to it: 3.4028235e38, the shortest text of the
    // largest float, is one.
    constexpr double LargestFloat = double(std::numeric_limits<float>::max());
    constexpr double FloatReach = LargestFloat + 0x1p103;
    if (!(std::fabs(stored) < FloatReach))
        return 0;
    return static_cast<float>(std::clamp(stored, -LargestFloat, LargestFloat));
}

// The fewest decimal digits that still give back the same float, so that the
// file shows 10.3 instead of the binary expansion of the float.
double shortestDoubleOf(float value)
{
    for (int digits = 1; digits < std::numeric_limits<float>::max_digits10; ++digits) {
        const double candidate = QString::number(double(value), 'g', digits).toDouble();
        if (static_cast<float>(candidate) == value)
            return candidate;
    }
    return double(value);
}

// False when Title.txt could not be written; it is then as it was.
bool writeTitleFile(const QString& caption)
{
    return ReplaceSmallFile(SettingsTitlePath(),
                            QByteArrayLiteral("\xEF\xBB\xBF") + caption.toUtf8());
}

} // namespace

QString LocalAppDataDir()
{
    return qEnvironmentVariable("LOCALAPPDATA");
}

QString SettingsDir()
{
    QString base = LocalAppDataDir();
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir::toNativeSeparators(QDir(base).filePath(AppFolderName));
}

QString SettingsIniPath()
{
    return inSettingsDir(IniFileName);
}

QString SettingsTitlePath()
{
    return inSettingsDir(TitleFileName);
}

QString ReadTitleText(const QString& iniTitle)
{
    const TSmallFileRead file = ReadSmallFile(SettingsTitlePath(), MaxTitleFileSize);
    if (file.Outcome == TSmallFileRead::TOutcome::Refused) {
        qWarning().noquote() << QStringLiteral("Caption file %1 is not read: %2. The caption "
                                               "is taken from the INI file.")
                                    .arg(SettingsTitlePath(), file.Problem);
    }
    if (file.Outcome != TSmallFileRead::TOutcome::Read)
        return StripLineBreaks(iniTitle);
    const QByteArray& bytes = file.Bytes;
    // Stateless, so that a sequence cut off at the end counts as an error too.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(bytes);
    return StripLineBreaks(utf8.hasError() ? iniTitle : text);
}

QRgb ParseStoredColor(const QString& text, const QString& iniPath, const QString& key)
{
    // The stored text is read as "$" plus the text, a 64-bit hexadecimal
    // number of which the low 32 bits are the colour.
    QStringView digits(text);
    bool valid = !digits.isEmpty();
    for (const QChar c : digits) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            valid = false;
    }
    while (digits.size() > 1 && digits.front() == u'0')
        digits = digits.sliced(1);
    bool ok = false;
    const quint64 value = valid && digits.size() <= 16 ? digits.toULongLong(&ok, 16) : 0;
    if (!ok) {
        const QString where = key.isEmpty() ? QStringLiteral("in %1").arg(iniPath)
                                            : QStringLiteral("in %1 (key %2)").arg(iniPath, key);
        throw EConvertError(
            QStringLiteral("'$%1' is not a valid colour value %2; a colour is written as "
                           "hexadecimal digits AARRGGBB, for example FF000080.")
                .arg(text, where));
    }
    return static_cast<QRgb>(value & 0xFFFFFFFFu);
}

QString FormatStoredColor(QRgb color)
{
    return QStringLiteral("%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}

void ReadTitleFont(const TIniFile& ini, TAppSettings& settings)
{
    namespace Key = SettingsKey;
    // The default font follows the language in force when the file is read.
    settings.TitleFontName = Key::TitleFontName.ReadOr(ini, CatalogueText(TxtTitleFontDefault));
    settings.TitleFontSize = titleFontSizeFrom(Key::TitleFontSize.Read(ini));
    settings.TitleFontBold = Key::TitleFontBold.Read(ini);
    settings.TitleFontItalic = Key::TitleFontItalic.Read(ini);
    settings.TitleFontUnderline = Key::TitleFontUnderline.Read(ini);
    settings.TitleFontStrikeout = Key::TitleFontStrikeout.Read(ini);
    QRgb titleColor = Key::TitleFontColor.Read(ini);
    // Six stored digits mean an opaque colour; a transparent caption would be invisible.
    if (qAlpha(titleColor) == 0)
        titleColor |= 0xFF000000u;
    settings.TitleFontColor = titleColor;
}

int ReadLanguageIndex()
{
    int index = LangEnglish;
    try {
        // Checked first: reading must not bring the file or its folder into being.
        const QString path = SettingsIniPath();
        if (!QFileInfo::exists(path))
            return LangEnglish;
        const TIniFile ini(path);
        index = SettingsKey::Lang.Read(ini);
    } catch (...) {
        return LangEnglish;
    }
    if (index < 0 || index >= LanguageCount)
        return LangEnglish;
    return index;
}

void LoadSettings(TAppSettings& settings)
{
    namespace Key = SettingsKey;

    settings.LocalAppDataDir = LocalAppDataDir();
    // A folder that cannot be made only means every key reads its default.
    QDir().mkpath(SettingsDir());
    const TIniFile ini(SettingsIniPath());

    settings.TaijiStep = stepOf(TaijiStepsOnLoad, Key::MoveSpeed.Read(ini), settings.TaijiStep);
    const int style = Key::TaijiStyle.Read(ini);
    if (style >= 0 && style <= 2)
        settings.TaijiStyle = style;
    settings.ParticleStep =
        stepOf(ParticleStepsOnLoad, Key::AnimationSpeed.Read(ini), settings.ParticleStep);
    settings.FillColor = Key::FillColor.Read(ini);
    settings.Duilian = Key::Duilian.Read(ini);
    settings.Jingwen = Key::Jingwen.Read(ini);
    settings.Pingbao = Key::Pingbao.Read(ini);
    settings.AutoChangeFillColor = Key::AutoChangeFillColor.Read(ini);
    settings.FixedStyle = Key::FixedStyle.Read(ini);
    settings.Animation = Key::Animation.Read(ini);
    settings.LED = Key::LED.Read(ini);
    settings.LEDStyle = ledStyleInRange(Key::LEDStyle.Read(ini));
    settings.UpDown = Key::UpDown.Read(ini);
    settings.Title = ReadTitleText(Key::Title.Read(ini));
    ReadTitleFont(ini, settings);
    settings.MusicFile = Key::MusicFile.Read(ini);
    settings.MusicOn = Key::MusicOn.Read(ini);
}

void WriteSettingsFile(const TDialogValues& values, const TAppSettings& settings)
{
    namespace Key = SettingsKey;

    // A folder that cannot be made shows up as the first key that cannot be written.
    QDir().mkpath(SettingsDir());
    TIniFile ini(SettingsIniPath());

    // Two rewrites of the file instead of one per key: the keys before the
    // caption file and those after it, each stored as a whole or not at all.
    ini.BeginUpdate();
    Key::MoveSpeed.Write(ini, values.MoveSpeedIndex);
    Key::TaijiStyle.Write(ini, values.TaijiStyleIndex);
    Key::AnimationSpeed.Write(ini, values.AnimationSpeedIndex);
    Key::Duilian.Write(ini, values.Duilian);
    Key::Jingwen.Write(ini, values.Jingwen);
    Key::Pingbao.Write(ini, values.Pingbao);
    Key::AutoChangeFillColor.Write(ini, values.AutoChangeFillColor);
    Key::FixedStyle.Write(ini, values.FixedStyle);
    Key::Animation.Write(ini, values.Animation);
    Key::LED.Write(ini, values.LED);
    Key::UpDown.Write(ini, values.UpDown);
    Key::LEDStyle.Write(ini, values.LEDStyleIndex);
    Key::Lang.Write(ini, values.LangIndex);
    Key::MusicFile.Write(ini, values.MusicFile);
    Key::MusicOn.Write(ini, values.MusicOn);
    ini.CommitUpdate();

    // The caption may hold any character, so it lives in its own UTF-8 file
    // rather than in the INI file. A failure there does not stop the keys
    // that follow, but the save as a whole fails.
    const bool titleWritten = writeTitleFile(StripLineBreaks(values.TitleText));

    ini.BeginUpdate();
    Key::TitleFontName.Write(ini, settings.TitleFontName);
    Key::TitleFontSize.Write(ini, shortestDoubleOf(settings.TitleFontSize));
    Key::TitleFontBold.Write(ini, settings.TitleFontBold);
    Key::TitleFontItalic.Write(ini, settings.TitleFontItalic);
    Key::TitleFontUnderline.Write(ini, settings.TitleFontUnderline);
    Key::TitleFontStrikeout.Write(ini, settings.TitleFontStrikeout);
    Key::TitleFontColor.Write(ini, settings.TitleFontColor);
    Key::FillColor.Write(ini, values.FillColor);
    ini.CommitUpdate();

    if (!titleWritten)
        throw EIniFileException(QStringLiteral("Unable to write to %1").arg(SettingsTitlePath()));
}

void ApplyDialogValues(const TDialogValues& values, TAppSettings& settings)
{
    settings.LocalAppDataDir = LocalAppDataDir();
    settings.TaijiStep = stepOf(TaijiStepsOnApply, values.MoveSpeedIndex, settings.TaijiStep);
    settings.TaijiStyle = values.TaijiStyleIndex;
    // The list entry shows the step itself, always with a point.
    bool ok = false;
    const double particleStep = values.AnimationSpeedText.trimmed().toDouble(&ok);
    if (ok && std::isfinite(particleStep))
        settings.ParticleStep = particleStep;
    settings.Duilian = values.Duilian;
    settings.Jingwen = values.Jingwen;
    settings.Pingbao = values.Pingbao;
    settings.AutoChangeFillColor = values.AutoChangeFillColor;
    settings.FixedStyle = values.FixedStyle;
    settings.Animation = values.Animation;
    settings.LED = values.LED;
    settings.UpDown = values.UpDown;
    settings.LEDStyle = ledStyleInRange(values.LEDStyleIndex);
    settings.Title = StripLineBreaks(values.TitleText);
    settings.MusicFile = values.MusicFile;
    settings.MusicOn = values.MusicOn;
    settings.FillColor = values.FillColor;
}
