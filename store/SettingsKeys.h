#pragma once

#include "base/IniFile.h"
#include "i18n/Zovududerudavo.h"

#include <QRgb>
#include <QString>

#include <optional>

// Every key of the settings file, each declared once with its name and its
// default. Loading, saving and the settings dialog read and write the file
// only through these, so a name or a default cannot drift apart between them.
// A stored colour (AARRGGBB, hexadecimal without prefix) as a value, the alpha
// byte as stored: the text is read as a 64-bit hexadecimal number whose low 32
// bits are the colour. Raises EConvertError naming the text, iniPath and, when
// given, the key when it is not hexadecimal.
QRgb ParseStoredColor(const QString& text, const QString& iniPath, const QString& key = {});
// Eight upper-case hexadecimal digits.
QString FormatStoredColor(QRgb color);

namespace SettingsKey {

inline const QString Section = QStringLiteral("Settings");

// An integer key. A few keys have another default when the settings dialog
// reads them into its controls.
struct TIntKey
{
    QString Name;
    int Default;
    std::optional<int> DialogOnlyDefault = std::nullopt;

    int DialogDefault() const { return DialogOnlyDefault.value_or(Default); }
    int Read(const TIniFile& ini) const { return ini.ReadInteger(Section, Name, Default); }
    int ReadForDialog(const TIniFile& ini) const
    {
        return ini.ReadInteger(Section, Name, DialogDefault());
    }
    void Write(TIniFile& ini, int value) const { ini.WriteInteger(Section, Name, value); }
};

struct TBoolKey
{
    QString Name;
    bool Default;

    bool Read(const TIniFile& ini) const { return ini.ReadBool(Section, Name, Default); }
    void Write(TIniFile& ini, bool value) const { ini.WriteBool(Section, Name, value); }
};

struct TTextKey
{
    QString Name;
    QString Default;

    QString Read(const TIniFile& ini) const { return ReadOr(ini, Default); }
    // For a default that is known only when the file is read.
    QString ReadOr(const TIniFile& ini, const QString& def) const
    {
        return ini.ReadString(Section, Name, def);
    }
    void Write(TIniFile& ini, const QString& value) const { ini.WriteString(Section, Name, value); }
};

// A colour, stored as hexadecimal digits AARRGGBB without prefix.
struct TColorKey
{
    QString Name;
    QString StoredDefault; // as the file would hold it

    QRgb DefaultColor() const { return ParseStoredColor(StoredDefault, QString(), Name); }
    // Raises EConvertError naming the text, the file and the key when the
    // stored text is not hexadecimal.
    QRgb Read(const TIniFile& ini) const
    {
        return ParseStoredColor(ini.ReadString(Section, Name, StoredDefault), ini.FileName(), Name);
    }
    void Write(TIniFile& ini, QRgb value) const
    {
        ini.WriteString(Section, Name, FormatStoredColor(value));
    }
};

struct TFloatKey
{
    QString Name;
    double Default;

    double Read(const TIniFile& ini) const { return ini.ReadFloat(Section, Name, Default); }
    void Write(TIniFile& ini, double value) const { ini.WriteFloat(Section, Name, value); }
};

// Indices into the dialog's lists: speeds and styles 0..2, languages 0..13.
inline const TIntKey MoveSpeed{QStringLiteral("MoveSpeed"), 1};
inline const TIntKey TaijiStyle{QStringLiteral("TaijiStyle"), 1, 0};
inline const TIntKey AnimationSpeed{QStringLiteral("AnimationSpeed"), 1};
inline const TColorKey FillColor{QStringLiteral("FillColor"), QStringLiteral("FF000080")};
inline const TBoolKey Duilian{QStringLiteral("Duilian"), true};
inline const TBoolKey Jingwen{QStringLiteral("Jingwen"), true};
inline const TBoolKey Pingbao{QStringLiteral("Pingbao"), true};
inline const TBoolKey AutoChangeFillColor{QStringLiteral("AutoChangeFillColor"), false};
inline const TBoolKey FixedStyle{QStringLiteral("FixedStyle"), false};
inline const TBoolKey Animation{QStringLiteral("Animation"), true};
inline const TBoolKey LED{QStringLiteral("LED"), false};
inline const TIntKey LEDStyle{QStringLiteral("LEDStyle"), 0};
inline const TBoolKey UpDown{QStringLiteral("UpDown"), true};
inline const TTextKey Title{QStringLiteral("Title"), QString()};
// Its default is the current language's default caption font.
inline const TTextKey TitleFontName{QStringLiteral("TitleFontName"), QString()};
inline const TFloatKey TitleFontSize{QStringLiteral("TitleFontSize"), 0};
inline const TBoolKey TitleFontBold{QStringLiteral("TitleFontBold"), true};
inline const TBoolKey TitleFontItalic{QStringLiteral("TitleFontItalic"), false};
inline const TBoolKey TitleFontUnderline{QStringLiteral("TitleFontUnderline"), false};
inline const TBoolKey TitleFontStrikeout{QStringLiteral("TitleFontStrikeout"), false};
// Six digits: the alpha byte reads as 0 and is then made opaque.
inline const TColorKey TitleFontColor{QStringLiteral("TitleFontColor"), QStringLiteral("FFD700")};
inline const TTextKey MusicFile{QStringLiteral("MusicFile"), QString()};
inline const TBoolKey MusicOn{QStringLiteral("MusicOn"), true};
inline const TIntKey Lang{QStringLiteral("Lang"), LangEnglish};

} // namespace SettingsKey
