#pragma once

// Checks of the readers of the settings folder, shared by the fuzz targets
// and the test that replays the inputs they once failed on. Each takes one
// input and returns what it found wrong. They read and write the settings
// folder that LOCALAPPDATA names, which the caller makes private.

#include "base/AppError.h"
#include "base/AppSettings.h"
#include "base/IniFile.h"
#include "fuzz/FuzzInput.h"
#include "store/SettingsKeys.h"
#include "store/SettingsStore.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QString>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace FuzzStore {

// Plain rules, written from what the readers promise rather than from how
// they are built, to hold their results against.

// Decimal in the int range, or hexadecimal after "$", "0x" or "0X" of at
// most 32 bits (so $FFFFFFFF is -1); a sign may come first.
inline std::optional<int> ExpectedInteger(const QString& text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    int base = 10;
    if (i < text.size() && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == u'0' &&
               (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i == text.size())
        return std::nullopt;
    qint64 magnitude = 0;
    const qint64 limit = base == 16 ? qint64(0xFFFFFFFF)
                                    : qint64(std::numeric_limits<int>::max()) + (negative ? 1 : 0);
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > limit)
            return std::nullopt;
    }
    const quint32 bits = quint32(negative ? -magnitude : magnitude);
    return int(bits);
}

// Hexadecimal digits only, at most 16 after leading zeros (a 64-bit number);
// the colour is the low 32 bits.
inline std::optional<QRgb> ExpectedColor(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    quint64 value = 0;
    int significant = 0;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0)
            return std::nullopt;
        if (significant > 0 || digit != 0)
            ++significant;
        value = (value << 4) | quint64(digit);
    }
    if (significant > 16)
        return std::nullopt;
    return QRgb(value & 0xFFFFFFFFu);
}

// Sign, digits with at most one point, exponent.
inline bool IsPlainDecimal(const std::string& ascii)
{
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < ascii.size() && ascii[i] >= '0' && ascii[i] <= '9')
            ++i;
        return i - from;
    };
    const auto skipSign = [&] {
        if (i < ascii.size() && (ascii[i] == '+' || ascii[i] == '-'))
            ++i;
    };
    skipSign();
    std::size_t mantissa = digits();
    if (i < ascii.size() && ascii[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (i < ascii.size() && (ascii[i] == 'e' || ascii[i] == 'E')) {
        ++i;
        skipSign();
        if (digits() == 0)
            return false;
    }
    return i == ascii.size();
}

// A decimal number in plain notation, either separator taken as the point;
// nullopt for anything else, and for what does not end up a normal double,
// where readers may differ on rounding towards 0 or infinity.
inline std::optional<double> ExpectedPlainDecimal(const QString& text)
{
    std::string ascii;
    for (const QChar c : text) {
        if (c.unicode() > 0x7F)
            return std::nullopt;
        ascii += c == u',' ? '.' : char(c.unicode());
    }
    if (!IsPlainDecimal(ascii))
        return std::nullopt;
    const bool negative = ascii[0] == '-';
    const std::size_t numberStart = negative || ascii[0] == '+' ? 1 : 0;
    double value = 0;
    const char* last = ascii.data() + ascii.size();
    const auto [end, error] = std::from_chars(ascii.data() + numberStart, last, value);
    if (error != std::errc() || end != last)
        return std::nullopt;
    const bool underflow =
        value == 0 && ascii.find_first_of("123456789", numberStart) < ascii.find_first_of("eE");
    if (underflow || (value != 0 && std::fabs(value) < std::numeric_limits<double>::min()))
        return std::nullopt;
    return negative ? -value : value;
}

// Well-formed UTF-8 as the Unicode standard defines it (no overlong forms, no
// surrogates, nothing beyond U+10FFFF), decoded; nullopt for anything else.
inline std::optional<QString> ExpectedUtf8(QByteArrayView bytes)
{
    QString text;
    for (qsizetype i = 0; i < bytes.size();) {
        const auto lead = quint8(bytes[i]);
        int length = 0;
        char32_t c = 0;
        char32_t lowest = 0;
        if (lead < 0x80) {
            length = 1;
            c = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1F;
            lowest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0F;
            lowest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07;
            lowest = 0x10000;
        } else {
            return std::nullopt;
        }
        if (i + length > bytes.size())
            return std::nullopt;
        for (int k = 1; k < length; ++k) {
            const auto next = quint8(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        if (c < lowest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return std::nullopt;
        AppendCodePoint(text, c);
        i += length;
    }
    return text;
}

inline QString WithoutLineBreaks(const QString& text)
{
    QString kept;
    for (const QChar c : text) {
        if (c != u'\r' && c != u'\n')
            kept += c;
    }
    return kept;
}

// What a text value written to the INI file reads back as: without line
// breaks, and cut to the longest value a read returns, never in the middle of
// a surrogate pair.
inline QString ExpectedReadBack(const QString& written)
{
    QString text = WithoutLineBreaks(written);
    if (text.size() > TIniFile::MaxValueLength) {
        text.truncate(TIniFile::MaxValueLength);
        if (text.back().isHighSurrogate())
            text.chop(1);
    }
    return text;
}

// Every key of the settings file.
inline QStringList AllKeyNames()
{
    namespace Key = SettingsKey;
    return {Key::MoveSpeed.Name,
            Key::TaijiStyle.Name,
            Key::AnimationSpeed.Name,
            Key::FillColor.Name,
            Key::Duilian.Name,
            Key::Jingwen.Name,
            Key::Pingbao.Name,
            Key::AutoChangeFillColor.Name,
            Key::FixedStyle.Name,
            Key::Animation.Name,
            Key::LED.Name,
            Key::LEDStyle.Name,
            Key::UpDown.Name,
            Key::Title.Name,
            Key::TitleFontName.Name,
            Key::TitleFontSize.Name,
            Key::TitleFontBold.Name,
            Key::TitleFontItalic.Name,
            Key::TitleFontUnderline.Name,
            Key::TitleFontStrikeout.Name,
            Key::TitleFontColor.Name,
            Key::MusicFile.Name,
            Key::MusicOn.Name,
            Key::Lang.Name};
}

inline bool WriteWholeFile(const QString& path, QByteArrayView bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes.data(), bytes.size()) == bytes.size();
}

// Starts a check with a settings folder holding the INI file iniBytes
// (null: none) and no Title.txt.
inline void PrepareSettingsFolder(const QByteArray& iniBytes, TFindings& findings)
{
    QDir().mkpath(SettingsDir());
    QFile::remove(SettingsTitlePath());
    QFile::remove(SettingsIniPath());
    if (!iniBytes.isNull())
        findings.Expect(WriteWholeFile(SettingsIniPath(), iniBytes),
                        QStringLiteral("cannot write the INI file"));
}

// One stored text read through every reader of the INI layer, each held
// against the plain rule for it.
inline void CheckValueReaders(const TIniFile& ini, const QString& key, TFindings& findings)
{
    const QString section = SettingsKey::Section;
    const QString missing = QStringLiteral("\x01missing");
    const QString stored = ini.ReadString(section, key, missing);
    const QString where = QStringLiteral("key %1 = %2").arg(key, TFindings::Show(stored));
    findings.Expect(!stored.contains(u'\r') && !stored.contains(u'\n'),
                    where + QStringLiteral(": read with a line break"));
    findings.Expect(stored.size() <= TIniFile::MaxValueLength,
                    where + QStringLiteral(": read longer than the limit"));
    findings.Expect(stored.isEmpty() || !stored.back().isHighSurrogate(),
                    where + QStringLiteral(": read ending in half a surrogate pair"));
    if (stored == missing) {
        findings.ExpectEqual(ini.ReadInteger(section, key, 12345), 12345,
                             where + QStringLiteral(": missing integer"));
        findings.ExpectEqual(ini.ReadFloat(section, key, -1.5), -1.5,
                             where + QStringLiteral(": missing float"));
        return;
    }

    const std::optional<int> integer = ExpectedInteger(stored);
    for (const int def : {12345, -54321}) {
        findings.ExpectEqual(ini.ReadInteger(section, key, def), integer.value_or(def),
                             where + QStringLiteral(": ReadInteger"));
    }
    for (const bool def : {false, true}) {
        findings.ExpectEqual(ini.ReadBool(section, key, def), integer ? *integer != 0 : def,
                             where + QStringLiteral(": ReadBool"));
    }

    const double first = ini.ReadFloat(section, key, -1.5);
    const double second = ini.ReadFloat(section, key, 7.25);
    findings.Expect(std::isfinite(first) && std::isfinite(second),
                    where + QStringLiteral(": ReadFloat not finite"));
    // A text that reads as a number reads so whatever the default.
    if (first != -1.5 || second != 7.25)
        findings.ExpectEqual(first, second,
                             where + QStringLiteral(": ReadFloat depends on the default"));
    QString withPoint = stored.trimmed();
    const QString localPoint = QLocale::system().decimalPoint();
    if (localPoint != QLatin1String(".") && localPoint != QLatin1String(","))
        withPoint.replace(localPoint, QStringLiteral("."));
    if (const std::optional<double> number = ExpectedPlainDecimal(withPoint))
        findings.ExpectEqual(first, *number,
                             where + QStringLiteral(": ReadFloat of a plain decimal"));

    const std::optional<QRgb> color = ExpectedColor(stored);
    bool parsed = false;
    QRgb value = 0;
    QString message;
    try {
        value = ParseStoredColor(stored, QStringLiteral("the file"), key);
        parsed = true;
    } catch (const EConvertError& error) {
        message = error.message();
    }
    findings.ExpectEqual(parsed, color.has_value(),
                         where + QStringLiteral(": ParseStoredColor accepts"));
    if (parsed && color)
        findings.ExpectEqual(value, *color, where + QStringLiteral(": ParseStoredColor"));
    if (!parsed) {
        findings.Expect(message.contains(stored) && message.contains(key),
                        where +
                            QStringLiteral(": the colour error does not name the text and key: ") +
                            message);
    }
}

// The settings folder's readers on the INI file given by input: every key
// read through the INI layer and the store, whatever the file holds.
inline void CheckReadingTheFile(TFindings& findings)
{
    namespace Key = SettingsKey;
    const TIniFile ini(SettingsIniPath());
    for (const QString& key : AllKeyNames())
        CheckValueReaders(ini, key, findings);

    const bool fillValid = ExpectedColor(ini.ReadString(Key::Section, Key::FillColor.Name,
                                                        Key::FillColor.StoredDefault))
                               .has_value();
    const bool titleColorValid =
        ExpectedColor(ini.ReadString(Key::Section, Key::TitleFontColor.Name,
                                     Key::TitleFontColor.StoredDefault))
            .has_value();
    const bool loads = fillValid && titleColorValid;

    TAppSettings loaded;
    bool raised = false;
    try {
        LoadSettings(loaded);
    } catch (const EConvertError&) {
        raised = true;
    }
    findings.ExpectEqual(raised, !loads, QStringLiteral("LoadSettings raises a conversion error"));
    if (!raised) {
        findings.Expect(loaded.LEDStyle >= 0 && loaded.LEDStyle <= 2,
                        QStringLiteral("LoadSettings: LEDStyle out of range"));
        findings.Expect(qAlpha(loaded.TitleFontColor) != 0,
                        QStringLiteral("LoadSettings: transparent caption colour"));
        findings.Expect(std::isfinite(loaded.TitleFontSize),
                        QStringLiteral("LoadSettings: caption size not finite"));
        findings.Expect(!loaded.Title.contains(u'\r') && !loaded.Title.contains(u'\n'),
                        QStringLiteral("LoadSettings: caption with a line break"));
    }

    const std::optional<int> lang =
        ExpectedInteger(ini.ReadString(Key::Section, Key::Lang.Name, QString()));
    const int expectedLang = lang && *lang >= 0 && *lang < LanguageCount ? *lang : LangEnglish;
    findings.ExpectEqual(ReadLanguageIndex(), expectedLang, QStringLiteral("ReadLanguageIndex"));
}

// Values for every key, as the settings dialog could hand them to the save.
struct TWrittenValues
{
    TDialogValues Dialog;
    TAppSettings Font; // the caption font fields
};

// The numbers first and the texts last, so that the end of an input of a
// given kind always stands for the same numbers.
inline TWrittenValues DeriveValues(TFuzzInput& in)
{
    TWrittenValues w;
    TDialogValues& v = w.Dialog;
    TAppSettings& f = w.Font;
    // Indices mostly in and around their lists, now and then anything.
    const auto index = [&in](int count) {
        const bool any = in.Flag();
        const quint32 word = in.Word();
        return any ? int(word) : int(word % quint32(count + 2)) - 1;
    };
    v.MoveSpeedIndex = index(3);
    v.TaijiStyleIndex = index(3);
    v.AnimationSpeedIndex = index(3);
    v.LEDStyleIndex = index(3);
    v.LangIndex = index(LanguageCount);
    for (bool* flag : {&v.Duilian, &v.Jingwen, &v.Pingbao, &v.AutoChangeFillColor, &v.FixedStyle,
                       &v.Animation, &v.LED, &v.UpDown, &v.MusicOn, &f.TitleFontBold,
                       &f.TitleFontItalic, &f.TitleFontUnderline, &f.TitleFontStrikeout})
        *flag = in.Flag();
    v.FillColor = in.Word();
    f.TitleFontColor = in.Word();
    f.TitleFontSize = in.FiniteFloat();
    v.MusicFile = in.Text();
    v.TitleText = in.Text();
    f.TitleFontName = in.Text();
    return w;
}

// Saves values over whatever the settings folder holds, and reads them back:
// every value written must read back as written, within the INI file's
// limits, and the keys the save does not write must read as before.
inline void CheckSaveReadsBack(const TWrittenValues& w, TFindings& findings)
{
    namespace Key = SettingsKey;
    const TDialogValues& v = w.Dialog;
    const QString titleBefore =
        TIniFile(SettingsIniPath())
            .ReadString(Key::Section, Key::Title.Name, QStringLiteral("\x01missing"));
    try {
        WriteSettingsFile(v, w.Font);
    } catch (const AppError& error) {
        findings.Expect(false, QStringLiteral("the save failed: ") + error.message());
        return;
    }

    const TIniFile ini(SettingsIniPath());
    const auto readInt = [&](const SettingsKey::TIntKey& key) {
        return ini.ReadInteger(Key::Section, key.Name, 12345);
    };
    findings.ExpectEqual(readInt(Key::MoveSpeed), v.MoveSpeedIndex, QStringLiteral("MoveSpeed"));
    findings.ExpectEqual(readInt(Key::TaijiStyle), v.TaijiStyleIndex, QStringLiteral("TaijiStyle"));
    findings.ExpectEqual(readInt(Key::AnimationSpeed), v.AnimationSpeedIndex,
                         QStringLiteral("AnimationSpeed"));
    findings.ExpectEqual(readInt(Key::LEDStyle), v.LEDStyleIndex, QStringLiteral("LEDStyle"));
    findings.ExpectEqual(readInt(Key::Lang), v.LangIndex, QStringLiteral("Lang"));
    findings.ExpectEqual(ini.ReadString(Key::Section, Key::MusicFile.Name, QString()),
                         ExpectedReadBack(v.MusicFile), QStringLiteral("MusicFile"));
    findings.ExpectEqual(ini.ReadString(Key::Section, Key::TitleFontName.Name, QString()),
                         ExpectedReadBack(w.Font.TitleFontName), QStringLiteral("TitleFontName"));
    findings.ExpectEqual(ini.ReadString(Key::Section, Key::FillColor.Name, QString()),
                         FormatStoredColor(v.FillColor), QStringLiteral("FillColor as stored"));
    findings.ExpectEqual(
        ini.ReadString(Key::Section, Key::Title.Name, QStringLiteral("\x01missing")), titleBefore,
        QStringLiteral("Title, which the save does not write"));

    TAppSettings read;
    TDialogValues r;
    try {
        r = ReadDialogValues(read);
    } catch (const AppError& error) {
        findings.Expect(false, QStringLiteral("reading the saved file failed: ") + error.message());
        return;
    }
    const auto inList = [](int index, int count, int fallback) {
        return index >= 0 && index < count ? index : fallback;
    };
    findings.ExpectEqual(r.MoveSpeedIndex, v.MoveSpeedIndex, QStringLiteral("dialog MoveSpeed"));
    findings.ExpectEqual(r.TaijiStyleIndex, v.TaijiStyleIndex, QStringLiteral("dialog TaijiStyle"));
    findings.ExpectEqual(r.AnimationSpeedIndex, v.AnimationSpeedIndex,
                         QStringLiteral("dialog AnimationSpeed"));
    const int speed = v.AnimationSpeedIndex;
    findings.ExpectEqual(r.AnimationSpeedText,
                         speed >= 0 && speed < 3 ? ParticleSpeedItems[std::size_t(speed)]
                                                 : QString(),
                         QStringLiteral("dialog speed entry"));
    findings.ExpectEqual(r.Duilian, v.Duilian, QStringLiteral("Duilian"));
    findings.ExpectEqual(r.Jingwen, v.Jingwen, QStringLiteral("Jingwen"));
    findings.ExpectEqual(r.Pingbao, v.Pingbao, QStringLiteral("Pingbao"));
    findings.ExpectEqual(r.AutoChangeFillColor, v.AutoChangeFillColor,
                         QStringLiteral("AutoChangeFillColor"));
    findings.ExpectEqual(r.FixedStyle, v.FixedStyle, QStringLiteral("FixedStyle"));
    findings.ExpectEqual(r.Animation, v.Animation, QStringLiteral("Animation"));
    findings.ExpectEqual(r.LED, v.LED, QStringLiteral("LED"));
    findings.ExpectEqual(r.UpDown, v.UpDown, QStringLiteral("UpDown"));
    findings.ExpectEqual(r.LEDStyleIndex, inList(v.LEDStyleIndex, 3, 0),
                         QStringLiteral("dialog LEDStyle"));
    findings.ExpectEqual(r.LangIndex, inList(v.LangIndex, LanguageCount, LangEnglish),
                         QStringLiteral("dialog Lang"));
    findings.ExpectEqual(r.MusicFile, ExpectedReadBack(v.MusicFile),
                         QStringLiteral("dialog MusicFile"));
    findings.ExpectEqual(r.MusicOn, v.MusicOn, QStringLiteral("MusicOn"));
    findings.ExpectEqual(r.TitleText, WithoutLineBreaks(v.TitleText),
                         QStringLiteral("caption (Title.txt)"));
    findings.ExpectEqual(r.FillColor, v.FillColor, QStringLiteral("FillColor"));
    findings.ExpectEqual(read.TitleFontName, ExpectedReadBack(w.Font.TitleFontName),
                         QStringLiteral("dialog TitleFontName"));
    findings.ExpectEqual(read.TitleFontSize, w.Font.TitleFontSize, QStringLiteral("TitleFontSize"));
    findings.ExpectEqual(read.TitleFontBold, w.Font.TitleFontBold, QStringLiteral("TitleFontBold"));
    findings.ExpectEqual(read.TitleFontItalic, w.Font.TitleFontItalic,
                         QStringLiteral("TitleFontItalic"));
    findings.ExpectEqual(read.TitleFontUnderline, w.Font.TitleFontUnderline,
                         QStringLiteral("TitleFontUnderline"));
    findings.ExpectEqual(read.TitleFontStrikeout, w.Font.TitleFontStrikeout,
                         QStringLiteral("TitleFontStrikeout"));
    // Stored without alpha, a caption colour is made opaque.
    const QRgb caption = w.Font.TitleFontColor;
    findings.ExpectEqual(read.TitleFontColor,
                         qAlpha(caption) == 0 ? caption | 0xFF000000u : caption,
                         QStringLiteral("TitleFontColor"));
}

// One write outside an update, stored at once, read back by the same object
// and by a new one that reads the file afresh.
inline void CheckSingleWrite(const QString& value, TFindings& findings)
{
    namespace Key = SettingsKey;
    TIniFile ini(SettingsIniPath());
    try {
        Key::MusicFile.Write(ini, value);
    } catch (const AppError& error) {
        findings.Expect(false, QStringLiteral("a single write failed: ") + error.message());
        return;
    }
    findings.ExpectEqual(Key::MusicFile.Read(ini), ExpectedReadBack(value),
                         QStringLiteral("MusicFile read by the writer"));
    findings.ExpectEqual(Key::MusicFile.Read(TIniFile(SettingsIniPath())), ExpectedReadBack(value),
                         QStringLiteral("MusicFile read afresh"));
}

// The whole input is the INI file; the values saved over it come from its end.
inline QStringList CheckSettingsFile(QByteArrayView input)
{
    TFindings findings;
    PrepareSettingsFolder(input.toByteArray(), findings);
    CheckReadingTheFile(findings);
    TFuzzInput in(input);
    const TWrittenValues values = DeriveValues(in);
    CheckSaveReadsBack(values, findings);
    CheckSingleWrite(in.Text(), findings);
    return findings.List();
}

// The input's start is a stored value; written into an INI file line as it
// is, it is read by every reader of the INI layer. Numbers and colours from
// the input's end go through their writers and read back unchanged.
inline QStringList CheckNumbers(QByteArrayView input)
{
    TFindings findings;
    TFuzzInput in(input);
    const int integer = in.Integer();
    quint64 bits = quint64(in.Word()) << 32 | in.Word();
    double real = 0;
    std::memcpy(&real, &bits, sizeof real);
    const QRgb color = in.Word();
    const QByteArrayView stored = in.Rest();

    PrepareSettingsFolder("[Settings]\r\nValue=" + stored.toByteArray() + "\r\n", findings);
    CheckValueReaders(TIniFile(SettingsIniPath()), QStringLiteral("Value"), findings);

    const QString text = QString::fromLatin1(stored);
    const std::optional<QRgb> expectedColor = ExpectedColor(text);
    try {
        const QRgb parsed = ParseStoredColor(text, QStringLiteral("the file"));
        findings.Expect(expectedColor.has_value(),
                        QStringLiteral("ParseStoredColor accepts ") + TFindings::Show(text));
        if (expectedColor)
            findings.ExpectEqual(parsed, *expectedColor,
                                 QStringLiteral("ParseStoredColor of ") + TFindings::Show(text));
    } catch (const EConvertError&) {
        findings.Expect(!expectedColor,
                        QStringLiteral("ParseStoredColor rejects ") + TFindings::Show(text));
    }
    findings.ExpectEqual(ParseStoredColor(FormatStoredColor(color), QString()), color,
                         QStringLiteral("colour through its text"));
    findings.ExpectEqual(FormatStoredColor(color).size(), qsizetype(8),
                         QStringLiteral("colour text length"));

    TIniFile ini(SettingsIniPath());
    try {
        ini.WriteInteger(SettingsKey::Section, QStringLiteral("Integer"), integer);
        ini.WriteBool(SettingsKey::Section, QStringLiteral("Bool"), (integer & 1) != 0);
        if (std::isfinite(real))
            ini.WriteFloat(SettingsKey::Section, QStringLiteral("Float"), real);
    } catch (const AppError& error) {
        findings.Expect(false, QStringLiteral("writing a number failed: ") + error.message());
        return findings.List();
    }
    const TIniFile afresh(SettingsIniPath());
    findings.ExpectEqual(
        afresh.ReadInteger(SettingsKey::Section, QStringLiteral("Integer"), integer ^ 1), integer,
        QStringLiteral("integer read back"));
    findings.ExpectEqual(
        afresh.ReadBool(SettingsKey::Section, QStringLiteral("Bool"), (integer & 1) == 0),
        (integer & 1) != 0, QStringLiteral("boolean read back"));
    if (std::isfinite(real))
        findings.ExpectEqual(afresh.ReadFloat(SettingsKey::Section, QStringLiteral("Float"),
                                              real == 0 ? 1.0 : -real),
                             real, QStringLiteral("float read back"));
    return findings.List();
}

// The whole input is Title.txt; the caption of the INI file comes from its end.
inline QStringList CheckTitleText(QByteArrayView input)
{
    TFindings findings;
    PrepareSettingsFolder(QByteArray(), findings);
    findings.Expect(WriteWholeFile(SettingsTitlePath(), input),
                    QStringLiteral("cannot write Title.txt"));
    TFuzzInput in(input);
    const QString iniTitle = in.Text();

    const QString caption = ReadTitleText(iniTitle);
    const QByteArrayView bom("\xEF\xBB\xBF");
    const std::optional<QString> decoded =
        ExpectedUtf8(input.startsWith(bom) ? input.sliced(bom.size()) : input);
    findings.ExpectEqual(caption, WithoutLineBreaks(decoded.value_or(iniTitle)),
                         QStringLiteral("caption"));
    return findings.List();
}

} // namespace FuzzStore
