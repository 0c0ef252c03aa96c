#pragma once

#include "base/AppSettings.h"
#include "base/TextHelpers.h"
#include "store/SettingsKeys.h"

#include <QRgb>
#include <QString>

#include <array>

// Where the settings live and how they become AppSettings.
//
// The folder is $LOCALAPPDATA/Swirlmond when that variable is set (Windows),
// otherwise the user's configuration folder plus "Swirlmond".
QString LocalAppDataDir(); // the value of LOCALAPPDATA, empty when unset
QString SettingsDir();
QString SettingsIniPath();   // SettingsDir()/Swirlmond.ini
QString SettingsTitlePath(); // SettingsDir()/Title.txt

// Title.txt is read only when it is a regular file of at most this size.
inline constexpr qint64 MaxTitleFileSize = qint64(16) * 1024 * 1024;

// The caption text: Title.txt when it exists and reads as UTF-8, else
// iniTitle; line breaks removed either way. A Title.txt that is there but not
// read (not a regular file, or too large) is reported on stderr.
QString ReadTitleText(const QString& iniTitle);

// The language index stored under Lang, or LangEnglish when the file, the key
// or a usable value is missing. Never creates or changes anything.
int ReadLanguageIndex();

// The caption font keys (name, size, the four styles, colour) into settings;
// a colour stored without alpha is made opaque.
void ReadTitleFont(const TIniFile& ini, TAppSettings& settings);

// Fills settings from the INI file, creating the settings folder when it is
// missing. Raises EConvertError for a malformed colour.
void LoadSettings(TAppSettings& settings);

// The entries of the dialog's speed lists: the steps per frame they stand for.
inline const std::array<QString, 3> TaijiSpeedItems = {
    QStringLiteral("0.02"), QStringLiteral("0.08"), QStringLiteral("0.16")};
inline const std::array<QString, 3> ParticleSpeedItems = {
    QStringLiteral("0.01"), QStringLiteral("0.02"), QStringLiteral("0.03")};

// What the settings dialog hands to the save: its control states.
struct TDialogValues
{
    int MoveSpeedIndex = SettingsKey::MoveSpeed.DialogDefault();
    int TaijiStyleIndex = SettingsKey::TaijiStyle.DialogDefault();
    int AnimationSpeedIndex = SettingsKey::AnimationSpeed.DialogDefault();
    // The selected item, "" when none.
    QString AnimationSpeedText = ParticleSpeedItems[std::size_t(AnimationSpeedIndex)];
    bool Duilian = SettingsKey::Duilian.Default;
    bool Jingwen = SettingsKey::Jingwen.Default;
    bool Pingbao = SettingsKey::Pingbao.Default;
    bool AutoChangeFillColor = SettingsKey::AutoChangeFillColor.Default;
    bool FixedStyle = SettingsKey::FixedStyle.Default;
    bool Animation = SettingsKey::Animation.Default;
    bool LED = SettingsKey::LED.Default;
    bool UpDown = SettingsKey::UpDown.Default;
    int LEDStyleIndex = SettingsKey::LEDStyle.DialogDefault();
    int LangIndex = SettingsKey::Lang.DialogDefault();
    QString MusicFile;
    bool MusicOn = SettingsKey::MusicOn.Default;
    QString TitleText; // the caption memo, possibly on several lines
    QRgb FillColor = SettingsKey::FillColor.DefaultColor();
};

// What the settings dialog shows when it opens: its controls' states read
// from the file with the dialog's defaults. On the way the caption font
// fields and FillColor of settings take the file's values, as the dialog's
// loading does. A scroll direction or language outside its list gives the
// default entry; the other indices are handed on unchecked. Creates the
// settings folder when it is missing; raises EConvertError for a malformed
// colour.
TDialogValues ReadDialogValues(TAppSettings& settings);

// First half of the dialog's save: writes the INI keys and Title.txt in their
// order, the caption font keys taken from settings. The keys are stored in
// two rewrites of the file, the keys before Title.txt and those after it; when
// one fails, EIniFileException("Unable to write to <INI path>") is raised at
// once: the keys of the rewrites before it stay written, those of the failed
// one and after are not, and Title.txt is written only when the failed
// rewrite is the second. When only Title.txt cannot be written, the keys after
// it are still written and EIniFileException("Unable to write to <Title.txt
// path>") is raised at the end.
void WriteSettingsFile(const TDialogValues& values, const TAppSettings& settings);

// Second half: settings follow the dialog's values without reading the file.
void ApplyDialogValues(const TDialogValues& values, TAppSettings& settings);
