#pragma once

#include "app/AppSettings.h"

#include <QRgb>
#include <QString>

// Where the settings live and how they become AppSettings.
//
// The folder is $LOCALAPPDATA/Swirlmond when that variable is set (Windows),
// otherwise the user's configuration folder plus "Swirlmond".
QString LocalAppDataDir(); // the value of LOCALAPPDATA, empty when unset
QString SettingsDir();
QString SettingsIniPath();   // SettingsDir()/Swirlmond.ini
QString SettingsTitlePath(); // SettingsDir()/Title.txt

inline const QString SettingsSection = QStringLiteral("Settings");

// The keys of SettingsSection, for every reader and writer of the file.
namespace SettingsKey {
inline const QString MoveSpeed = QStringLiteral("MoveSpeed");
inline const QString TaijiStyle = QStringLiteral("TaijiStyle");
inline const QString AnimationSpeed = QStringLiteral("AnimationSpeed");
inline const QString FillColor = QStringLiteral("FillColor");
inline const QString Duilian = QStringLiteral("Duilian");
inline const QString Jingwen = QStringLiteral("Jingwen");
inline const QString Pingbao = QStringLiteral("Pingbao");
inline const QString AutoChangeFillColor = QStringLiteral("AutoChangeFillColor");
inline const QString FixedStyle = QStringLiteral("FixedStyle");
inline const QString Animation = QStringLiteral("Animation");
inline const QString LED = QStringLiteral("LED");
inline const QString LEDStyle = QStringLiteral("LEDStyle");
inline const QString UpDown = QStringLiteral("UpDown");
inline const QString Title = QStringLiteral("Title");
inline const QString TitleFontName = QStringLiteral("TitleFontName");
inline const QString TitleFontSize = QStringLiteral("TitleFontSize");
inline const QString TitleFontBold = QStringLiteral("TitleFontBold");
inline const QString TitleFontItalic = QStringLiteral("TitleFontItalic");
inline const QString TitleFontUnderline = QStringLiteral("TitleFontUnderline");
inline const QString TitleFontStrikeout = QStringLiteral("TitleFontStrikeout");
inline const QString TitleFontColor = QStringLiteral("TitleFontColor");
inline const QString MusicFile = QStringLiteral("MusicFile");
inline const QString MusicOn = QStringLiteral("MusicOn");
inline const QString Lang = QStringLiteral("Lang");
} // namespace SettingsKey

// The text without any CR or LF; lines are joined directly.
QString StripLineBreaks(const QString& text);

// True when nothing but spaces and control characters (up to U+0020) is in
// the text. Not QString::trimmed(): that keeps some control characters and
// removes Unicode spaces such as U+00A0, which may be part of a name.
bool IsBlankText(QStringView text);

// The caption text: Title.txt when it exists and reads as UTF-8, else
// iniTitle; line breaks removed either way.
QString ReadTitleText(const QString& iniTitle);

// A stored colour (AARRGGBB, hexadecimal without prefix) as a value, the alpha
// byte as stored. Raises EConvertError naming the text, iniPath and, when
// given, the key when it is not hexadecimal.
QRgb ParseStoredColor(const QString& text, const QString& iniPath, const QString& key = {});
// Eight upper-case hexadecimal digits.
QString FormatStoredColor(QRgb color);

// Fills settings from the INI file, creating the settings folder when it is
// missing. Raises EConvertError for a malformed colour.
void LoadSettings(TAppSettings& settings);

// What the settings dialog hands to the save: its control states.
struct TDialogValues
{
    int MoveSpeedIndex = 1;
    int TaijiStyleIndex = 0;
    int AnimationSpeedIndex = 1;
    QString AnimationSpeedText = QStringLiteral("0.02"); // the selected item, "" when none
    bool Duilian = true;
    bool Jingwen = true;
    bool Pingbao = true;
    bool AutoChangeFillColor = false;
    bool FixedStyle = false;
    bool Animation = true;
    bool LED = false;
    bool UpDown = true;
    int LEDStyleIndex = 0;
    int LangIndex = 3;
    QString MusicFile;
    bool MusicOn = true;
    QString TitleText; // the caption memo, possibly on several lines
    QRgb FillColor = 0xFF000080;
};

// First half of the dialog's save: writes the INI keys and Title.txt in their
// order, the caption font keys taken from settings. Raises EIniFileException
// at the first key that cannot be written; keys before it stay written.
void WriteSettingsFile(const TDialogValues& values, const TAppSettings& settings);

// Second half: settings follow the dialog's values without reading the file.
void ApplyDialogValues(const TDialogValues& values, TAppSettings& settings);
