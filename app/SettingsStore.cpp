#include "app/SettingsStore.h"

#include "app/AppError.h"
#include "app/IniFile.h"
#include "i18n/Zovududerudavo.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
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
    if (std::fabs(stored) > double(std::numeric_limits<float>::max()))
        return 0;
    return static_cast<float>(stored);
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

void writeTitleFile(const QString& caption)
{
    // Unbuffered for the same reason as in TIniFile: a short write must keep
    // the old file rather than commit a truncated one.
    const QByteArray bytes = QByteArrayLiteral("\xEF\xBB\xBF") + caption.toUtf8();
    QSaveFile file(SettingsTitlePath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
        file.write(bytes) == bytes.size())
        file.commit();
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

QString StripLineBreaks(const QString& text)
{
    QString stripped = text;
    stripped.remove(u'\r');
    stripped.remove(u'\n');
    return stripped;
}

bool IsBlankText(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= u' '; });
}

QString ReadTitleText(const QString& iniTitle)
{
    QFile file(SettingsTitlePath());
    if (!file.exists())
        return StripLineBreaks(iniTitle);
    if (!file.open(QIODevice::ReadOnly))
        return StripLineBreaks(iniTitle);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return StripLineBreaks(iniTitle);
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

void LoadSettings(TAppSettings& settings)
{
    namespace Key = SettingsKey;
    const QString& section = SettingsSection;

    settings.LocalAppDataDir = LocalAppDataDir();
    // A folder that cannot be made only means every key reads its default.
    QDir().mkpath(SettingsDir());
    const TIniFile ini(SettingsIniPath());

    settings.TaijiStep =
        stepOf(TaijiStepsOnLoad, ini.ReadInteger(section, Key::MoveSpeed, 1), settings.TaijiStep);
    const int style = ini.ReadInteger(section, Key::TaijiStyle, 1);
    if (style >= 0 && style <= 2)
        settings.TaijiStyle = style;
    settings.ParticleStep =
        stepOf(ParticleStepsOnLoad, ini.ReadInteger(section, Key::AnimationSpeed, 1),
               settings.ParticleStep);
    settings.FillColor =
        ParseStoredColor(ini.ReadString(section, Key::FillColor, QStringLiteral("FF000080")),
                         ini.FileName(), Key::FillColor);
    settings.Duilian = ini.ReadBool(section, Key::Duilian, true);
    settings.Jingwen = ini.ReadBool(section, Key::Jingwen, true);
    settings.Pingbao = ini.ReadBool(section, Key::Pingbao, true);
    settings.AutoChangeFillColor = ini.ReadBool(section, Key::AutoChangeFillColor, false);
    settings.FixedStyle = ini.ReadBool(section, Key::FixedStyle, false);
    settings.Animation = ini.ReadBool(section, Key::Animation, true);
    settings.LED = ini.ReadBool(section, Key::LED, false);
    settings.LEDStyle = ledStyleInRange(ini.ReadInteger(section, Key::LEDStyle, 0));
    settings.UpDown = ini.ReadBool(section, Key::UpDown, true);
    settings.Title = ReadTitleText(ini.ReadString(section, Key::Title, QString()));
    settings.TitleFontName =
        ini.ReadString(section, Key::TitleFontName, CatalogueText(TxtTitleFontDefault));
    settings.TitleFontSize = titleFontSizeFrom(ini.ReadFloat(section, Key::TitleFontSize, 0));
    settings.TitleFontBold = ini.ReadBool(section, Key::TitleFontBold, true);
    settings.TitleFontItalic = ini.ReadBool(section, Key::TitleFontItalic, false);
    settings.TitleFontUnderline = ini.ReadBool(section, Key::TitleFontUnderline, false);
    settings.TitleFontStrikeout = ini.ReadBool(section, Key::TitleFontStrikeout, false);
    QRgb titleColor =
        ParseStoredColor(ini.ReadString(section, Key::TitleFontColor, QStringLiteral("FFD700")),
                         ini.FileName(), Key::TitleFontColor);
    // Six stored digits mean an opaque colour; a transparent caption would be invisible.
    if (qAlpha(titleColor) == 0)
        titleColor |= 0xFF000000u;
    settings.TitleFontColor = titleColor;
    settings.MusicFile = ini.ReadString(section, Key::MusicFile, QString());
    settings.MusicOn = ini.ReadBool(section, Key::MusicOn, true);
}

void WriteSettingsFile(const TDialogValues& values, const TAppSettings& settings)
{
    namespace Key = SettingsKey;
    const QString& section = SettingsSection;

    // A folder that cannot be made shows up as the first key that cannot be written.
    QDir().mkpath(SettingsDir());
    TIniFile ini(SettingsIniPath());

    ini.WriteInteger(section, Key::MoveSpeed, values.MoveSpeedIndex);
    ini.WriteInteger(section, Key::TaijiStyle, values.TaijiStyleIndex);
    ini.WriteInteger(section, Key::AnimationSpeed, values.AnimationSpeedIndex);
    ini.WriteBool(section, Key::Duilian, values.Duilian);
    ini.WriteBool(section, Key::Jingwen, values.Jingwen);
    ini.WriteBool(section, Key::Pingbao, values.Pingbao);
    ini.WriteBool(section, Key::AutoChangeFillColor, values.AutoChangeFillColor);
    ini.WriteBool(section, Key::FixedStyle, values.FixedStyle);
    ini.WriteBool(section, Key::Animation, values.Animation);
    ini.WriteBool(section, Key::LED, values.LED);
    ini.WriteBool(section, Key::UpDown, values.UpDown);
    ini.WriteInteger(section, Key::LEDStyle, values.LEDStyleIndex);
    ini.WriteInteger(section, Key::Lang, values.LangIndex);
    ini.WriteString(section, Key::MusicFile, values.MusicFile);
    ini.WriteBool(section, Key::MusicOn, values.MusicOn);

    // The caption may hold any character, so it lives in its own UTF-8 file
    // rather than in the INI file; losing it is not worth stopping the save.
    writeTitleFile(StripLineBreaks(values.TitleText));

    ini.WriteString(section, Key::TitleFontName, settings.TitleFontName);
    ini.WriteFloat(section, Key::TitleFontSize, shortestDoubleOf(settings.TitleFontSize));
    ini.WriteBool(section, Key::TitleFontBold, settings.TitleFontBold);
    ini.WriteBool(section, Key::TitleFontItalic, settings.TitleFontItalic);
    ini.WriteBool(section, Key::TitleFontUnderline, settings.TitleFontUnderline);
    ini.WriteBool(section, Key::TitleFontStrikeout, settings.TitleFontStrikeout);
    ini.WriteString(section, Key::TitleFontColor, FormatStoredColor(settings.TitleFontColor));
    ini.WriteString(section, Key::FillColor, FormatStoredColor(values.FillColor));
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
