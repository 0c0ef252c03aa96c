/*
 * Tests the settings store: LoadSettings fills a TAppSettings from the INI file and Title.txt,
 * WriteSettingsFile saves dialog values and font settings back, ApplyDialogValues turns dialog
 * values into settings, and ReadTitleText reads the caption alone. Before each test, init makes a
 * fresh temporary folder and points LOCALAPPDATA at it, so the settings paths the store uses lie
 * inside that folder; cleanup unsets the variable again. Most tests write raw bytes with
 * writeBytes, run one store call over stale values, and compare every field through
 * compareSettings. Failures must surface either as a thrown message naming the path, or as exactly
 * one captured warning.
 */
#include "base/AppError.h"
#include "base/AppSettings.h"
#include "base/IniFile.h"
#include "i18n/Zovududerudavo.h"
#include "store/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <limits>
#include <memory>
#include <optional>

#include "support/FileFaults.h"
#include "support/Warnings.h"

// Registers the two structs so QFETCH can carry them in data-table columns.
Q_DECLARE_METATYPE(TAppSettings)
Q_DECLARE_METATYPE(TDialogValues)

namespace {

// Section name that the read-back checks pass to TIniFile.
const QString Section = QStringLiteral("Settings");
// writeBytes skips a null array but writes an empty one, which is how the no file and empty file
// rows differ.
const QByteArray NoFile; // a null array in a table: the file does not exist
// The UTF-8 byte-order mark that Title.txt is saved with and may be read with.
const QByteArray Utf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

// Prefixes the section header with an LF line end; the lines passed in must carry their own line
// ends.
QByteArray settingsIni(const QByteArray& lines)
{
    return "[Settings]\n" + lines;
}

// What the scene window hands to the load: the steps as it set them, and stale
// values everywhere else, so that a field the load forgets to set shows.
TAppSettings beforeLoad()
{
    TAppSettings s;
    // 0.05 is not among the steps the load rows expect for MoveSpeed, so a row expecting 0.05
    // shows the step was left alone.
    s.TaijiStep = 0.05;
    s.ParticleStep = 0.02;
    s.TaijiStyle = 0;
    s.FillColor = 0x12345678;
    s.Duilian = false;
    s.Jingwen = false;
    s.Pingbao = false;
    s.AutoChangeFillColor = true;
    s.FixedStyle = true;
    s.Animation = false;
    s.LED = true;
    s.LEDStyle = 1;
    s.UpDown = false;
    s.Title = QStringLiteral("stale title");
    s.TitleFontName = QStringLiteral("stale font");
    s.TitleFontSize = 99;
    s.TitleFontBold = false;
    s.TitleFontItalic = true;
    s.TitleFontUnderline = true;
    s.TitleFontStrikeout = true;
    s.TitleFontColor = 0x87654321;
    s.MusicFile = QStringLiteral("stale.mp3");
    s.MusicOn = false;
    return s;
}

// The settings of a first start, without any file.
TAppSettings loadedDefaults()
{
    // Starts from beforeLoad so the only differences are those a first load makes; ParticleStep is
    // 0.02 both before and after.
    TAppSettings s = beforeLoad();
    s.TaijiStep = 0.08;
    s.TaijiStyle = 1;
    s.ParticleStep = 0.02;
    // The default fill is opaque, alpha FF, over 0x000080.
    s.FillColor = 0xFF000080;
    s.Duilian = true;
    s.Jingwen = true;
    s.Pingbao = true;
    s.AutoChangeFillColor = false;
    s.FixedStyle = false;
    s.Animation = true;
    s.LED = false;
    s.LEDStyle = 0;
    s.UpDown = true;
    s.Title = QString();
    s.TitleFontName = CatalogueText(TxtTitleFontDefault);
    // Size 0 is the automatic caption size, as the captionSizeReadsBack row calls it.
    s.TitleFontSize = 0;
    s.TitleFontBold = true;
    s.TitleFontItalic = false;
    s.TitleFontUnderline = false;
    s.TitleFontStrikeout = false;
    s.TitleFontColor = 0xFFFFD700;
    s.MusicFile = QString();
    s.MusicOn = true;
    return s;
}

// Compares field by field so a failure names the field; a failed QCOMPARE returns from this helper
// only, QTest still records it, and the caller goes on. Callers must set LocalAppDataDir in the
// expected settings, since it is compared too.
void compareSettings(const TAppSettings& actual, const TAppSettings& expected)
{
    QCOMPARE(actual.TaijiStep, expected.TaijiStep);
    QCOMPARE(actual.ParticleStep, expected.ParticleStep);
    QCOMPARE(actual.TaijiStyle, expected.TaijiStyle);
    QCOMPARE(actual.FillColor, expected.FillColor);
    QCOMPARE(actual.Duilian, expected.Duilian);
    QCOMPARE(actual.Jingwen, expected.Jingwen);
    QCOMPARE(actual.Pingbao, expected.Pingbao);
    QCOMPARE(actual.AutoChangeFillColor, expected.AutoChangeFillColor);
    QCOMPARE(actual.FixedStyle, expected.FixedStyle);
    QCOMPARE(actual.Animation, expected.Animation);
    QCOMPARE(actual.LED, expected.LED);
    QCOMPARE(actual.LEDStyle, expected.LEDStyle);
    QCOMPARE(actual.UpDown, expected.UpDown);
    QCOMPARE(actual.Title, expected.Title);
    QCOMPARE(actual.TitleFontName, expected.TitleFontName);
    QCOMPARE(actual.TitleFontSize, expected.TitleFontSize);
    QCOMPARE(actual.TitleFontBold, expected.TitleFontBold);
    QCOMPARE(actual.TitleFontItalic, expected.TitleFontItalic);
    QCOMPARE(actual.TitleFontUnderline, expected.TitleFontUnderline);
    QCOMPARE(actual.TitleFontStrikeout, expected.TitleFontStrikeout);
    QCOMPARE(actual.TitleFontColor, expected.TitleFontColor);
    QCOMPARE(actual.MusicFile, expected.MusicFile);
    QCOMPARE(actual.MusicOn, expected.MusicOn);
    QCOMPARE(actual.LocalAppDataDir, expected.LocalAppDataDir);
}

// Every value away from its default, and text that tests the file format.
TDialogValues unusualDialogValues()
{
    TDialogValues v;
    v.MoveSpeedIndex = 2;
    v.TaijiStyleIndex = 2;
    v.AnimationSpeedIndex = 0;
    v.AnimationSpeedText = QStringLiteral("0.01");
    v.Duilian = false;
    v.Jingwen = false;
    v.Pingbao = false;
    v.AutoChangeFillColor = true;
    v.FixedStyle = true;
    v.Animation = false;
    v.LED = true;
    v.UpDown = false;
    v.LEDStyleIndex = 2;
    // 13 is the last language index ReadLanguageIndex accepts.
    v.LangIndex = 13;
    // Leading and trailing spaces, a comma, an equals sign and non-Latin characters must all be
    // stored and read back unchanged, as savedKeysReadBack checks.
    v.MusicFile = QStringLiteral(" C:\\Music\\Erhu, Guzheng = \u4E8C\u80E1.mp3 ");
    v.MusicOn = false;
    // Mixed CRLF and LF breaks; the save and the apply both drop them, giving Line oneline twoline
    // three.
    v.TitleText = QStringLiteral("Line one\r\nline two\nline three");
    // Alpha 0, unlike the default fill's FF; saveWritesKeysInOrder expects it stored as 00000080.
    v.FillColor = 0x00000080;
    return v;
}

TAppSettings unusualFontSettings()
{
    // Only the font fields move away from their defaults; every other field keeps the TAppSettings
    // default.
    TAppSettings s;
    s.TitleFontName = QStringLiteral("Noto Serif CJK SC");
    // 10.3 has no exact float value, so reading it back tests the text round trip.
    s.TitleFontSize = 10.3f;
    s.TitleFontBold = false;
    s.TitleFontItalic = true;
    s.TitleFontUnderline = true;
    s.TitleFontStrikeout = true;
    s.TitleFontColor = 0x80ABCDEF;
    return s;
}

// Returns the keys in the order the file holds them: the text before the first '=' on each
// LF-separated line, skipping lines with no '=' or starting with one. It works on raw bytes, so it
// suits files in an ASCII-compatible encoding; a file that cannot be opened gives an empty list,
// as does one without keys.
QStringList keysInFileOrder(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList keys;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            keys.append(QString::fromUtf8(line.left(equals)));
    }
    return keys;
}

} // namespace

class TestSettingsStore : public QObject
{
    Q_OBJECT

private:
    // Replaced in each init, which destroys the previous temporary folder with its contents.
    std::unique_ptr<QTemporaryDir> FDir;

    // Creates the parent folders, then writes the bytes; a null array writes nothing at all.
    static void writeBytes(const QString& path, const QByteArray& bytes)
    {
        if (bytes.isNull())
            return;
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // The whole file, or an empty array if it cannot be opened, so a missing file and an empty
    // file compare the same.
    static QByteArray readBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The temporary folder in native separators, the form the LocalAppDataDir field is expected
    // in.
    QString appData() const { return QDir::toNativeSeparators(FDir->path()); }

private slots:
    // Test mode moves the QStandardPaths locations to test folders, so the fallback without
    // LOCALAPPDATA does not land in the user's real configuration.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init()
    {
        FDir = std::make_unique<QTemporaryDir>();
        QVERIFY(FDir->isValid());
        // The settings paths follow this variable, as settingsFolderFollowsLocalAppData checks.
        qputenv("LOCALAPPDATA", appData().toLocal8Bit());
    }

    void cleanup() { qunsetenv("LOCALAPPDATA"); }

    void settingsFolderFollowsLocalAppData()
    {
        // Two levels that do not exist yet; the load must create them along with the settings
        // folder.
        const QString nested = QDir::toNativeSeparators(FDir->filePath(QStringLiteral("a/b")));
        qputenv("LOCALAPPDATA", nested.toLocal8Bit());
        const QString folder = QDir::toNativeSeparators(nested + QStringLiteral("/Swirlmond"));
        TAppSettings settings = beforeLoad();

        LoadSettings(settings);

        // LocalAppDataDir holds the variable's value as given.
        QCOMPARE(settings.LocalAppDataDir, nested);
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(SettingsDir(), folder);
        QCOMPARE(SettingsIniPath(),
                 QDir::toNativeSeparators(folder + QStringLiteral("/Swirlmond.ini")));
        QCOMPARE(SettingsTitlePath(),
                 QDir::toNativeSeparators(folder + QStringLiteral("/Title.txt")));
    }

    void settingsFolderWithoutLocalAppData()
    {
        qunsetenv("LOCALAPPDATA");

        // Without the variable the store falls back to the generic config location plus the
        // settings folder name.
        QCOMPARE(LocalAppDataDir(), QString());
        const QString config =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QVERIFY(!config.isEmpty());
        QCOMPARE(SettingsDir(), QDir::toNativeSeparators(config + QStringLiteral("/Swirlmond")));
    }

    void load_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QByteArray>("titleFile");
        QTest::addColumn<TAppSettings>("expected");

        // Each row's expected settings are these defaults with the one change that with applies.
        const TAppSettings d = loadedDefaults();
        const auto with = [&d](auto change) {
            TAppSettings s = d;
            change(s);
            return s;
        };

        QTest::newRow("no file") << NoFile << NoFile << d;
        // An empty file and an empty section both behave like no file.
        QTest::newRow("empty file") << QByteArray("") << NoFile << d;
        QTest::newRow("empty section") << settingsIni("") << NoFile << d;
        // 7 is no list entry, so the step stays at beforeLoad's 0.05 instead of the default 0.08.
        QTest::newRow("MoveSpeed 7 leaves the step as set before")
            << settingsIni("MoveSpeed=7\n") << NoFile
            << with([](TAppSettings& s) { s.TaijiStep = 0.05; });
        // Index 0 loads as step 0.04 and index 2 as 0.16.
        QTest::newRow("MoveSpeed 0") << settingsIni("MoveSpeed=0\n") << NoFile
                                     << with([](TAppSettings& s) { s.TaijiStep = 0.04; });
        QTest::newRow("MoveSpeed 2") << settingsIni("MoveSpeed=2\n") << NoFile
                                     << with([](TAppSettings& s) { s.TaijiStep = 0.16; });
        QTest::newRow("TaijiStyle 0") << settingsIni("TaijiStyle=0\n") << NoFile
                                      << with([](TAppSettings& s) { s.TaijiStyle = 0; });
        QTest::newRow("TaijiStyle 2") << settingsIni("TaijiStyle=2\n") << NoFile
                                      << with([](TAppSettings& s) { s.TaijiStyle = 2; });
        // Style 3 is out of range, so the style stays at beforeLoad's 0, not the default 1.
        QTest::newRow("TaijiStyle 3 leaves the style as set before")
            << settingsIni("TaijiStyle=3\n") << NoFile
            << with([](TAppSettings& s) { s.TaijiStyle = 0; });
        // AnimationSpeed 0 and 2 map to particle steps 0.01 and 0.03.
        QTest::newRow("AnimationSpeed 0") << settingsIni("AnimationSpeed=0\n") << NoFile
                                          << with([](TAppSettings& s) { s.ParticleStep = 0.01; });
        QTest::newRow("AnimationSpeed 2") << settingsIni("AnimationSpeed=2\n") << NoFile
                                          << with([](TAppSettings& s) { s.ParticleStep = 0.03; });
        QTest::newRow("LEDStyle 2") << settingsIni("LEDStyle=2\n") << NoFile
                                    << with([](TAppSettings& s) { s.LEDStyle = 2; });
        // Unlike MoveSpeed and TaijiStyle, an out-of-range LEDStyle does not keep beforeLoad's 1
        // but gets the default 0.
        QTest::newRow("LEDStyle 5") << settingsIni("LEDStyle=5\n") << NoFile << d;
        QTest::newRow("LEDStyle -1") << settingsIni("LEDStyle=-1\n") << NoFile << d;
        // Six hex digits keep alpha 0: 000080 reads as 0x00000080, while the default fill has
        // alpha FF.
        QTest::newRow("FillColor of six digits stays transparent")
            << settingsIni("FillColor=000080\n") << NoFile
            << with([](TAppSettings& s) { s.FillColor = 0x00000080; });
        QTest::newRow("FillColor of eight digits")
            << settingsIni("FillColor=80ff0000\n") << NoFile
            << with([](TAppSettings& s) { s.FillColor = 0x80FF0000; });
        // Sixteen digits are accepted and cut to the low 32 bits: 123456789ABCDEF0 gives
        // 0x9ABCDEF0.
        QTest::newRow("FillColor of sixteen digits keeps the low 32 bits")
            << settingsIni("FillColor=123456789ABCDEF0\n") << NoFile
            << with([](TAppSettings& s) { s.FillColor = 0x9ABCDEF0; });
        // For the caption colour, six digits get alpha FF: 00FF00 becomes 0xFF00FF00, while an
        // eight-digit value keeps its own alpha.
        QTest::newRow("TitleFontColor of six digits made opaque")
            << settingsIni("TitleFontColor=00FF00\n") << NoFile
            << with([](TAppSettings& s) { s.TitleFontColor = 0xFF00FF00; });
        QTest::newRow("TitleFontColor with alpha 80 keeps it")
            << settingsIni("TitleFontColor=80FFD700\n") << NoFile
            << with([](TAppSettings& s) { s.TitleFontColor = 0x80FFD700; });
        // 0 and 1 are the boolean spellings that set a value; each key here is flipped from its
        // default.
        QTest::newRow("every boolean away from its default")
            << settingsIni("Duilian=0\nJingwen=0\nPingbao=0\nAutoChangeFillColor=1\n"
                           "FixedStyle=1\nAnimation=0\nLED=1\nUpDown=0\nTitleFontBold=0\n"
                           "TitleFontItalic=1\nTitleFontUnderline=1\nTitleFontStrikeout=1\n"
                           "MusicOn=0\n")
            << NoFile << with([](TAppSettings& s) {
                   s.Duilian = s.Jingwen = s.Pingbao = s.Animation = s.UpDown = false;
                   s.TitleFontBold = s.MusicOn = false;
                   s.AutoChangeFillColor = s.FixedStyle = s.LED = true;
                   s.TitleFontItalic = s.TitleFontUnderline = s.TitleFontStrikeout = true;
               });
        // Words are no booleans: each key keeps its default, whether the word agrees with it or
        // not.
        QTest::newRow("booleans given as words take their defaults")
            << settingsIni("Pingbao=yes\nDuilian=no\nAutoChangeFillColor=true\nLED=on\n") << NoFile
            << d;
        // Point and comma both work as the decimal separator of the size.
        QTest::newRow("TitleFontSize with a point")
            << settingsIni("TitleFontSize=10.5\n") << NoFile
            << with([](TAppSettings& s) { s.TitleFontSize = 10.5f; });
        QTest::newRow("TitleFontSize with a comma")
            << settingsIni("TitleFontSize=10,5\n") << NoFile
            << with([](TAppSettings& s) { s.TitleFontSize = 10.5f; });
        // A word, or a value beyond float range, leaves the size at the default 0.
        QTest::newRow("TitleFontSize a word")
            << settingsIni("TitleFontSize=large\n") << NoFile << d;
        QTest::newRow("TitleFontSize beyond a float")
            << settingsIni("TitleFontSize=1e300\n") << NoFile << d;
        QTest::newRow("TitleFontName")
            << settingsIni("TitleFontName=Noto Serif\n") << NoFile
            << with([](TAppSettings& s) { s.TitleFontName = QStringLiteral("Noto Serif"); });
        // A MusicFile longer than 2047 characters is cut to 2047.
        QTest::newRow("MusicFile of 3000 characters cut to 2047")
            << settingsIni("MusicFile=" + QByteArray(3000, 'm') + "\n") << NoFile
            << with([](TAppSettings& s) { s.MusicFile = QString(2047, u'm'); });
        // Without Title.txt the caption comes from the INI Title key.
        QTest::newRow("Title from the INI file without Title.txt")
            << settingsIni("Title=Hello\n") << NoFile
            << with([](TAppSettings& s) { s.Title = QStringLiteral("Hello"); });
        // Title.txt wins over the INI key: after the mark its lines are joined with CRLF and LF
        // both removed.
        QTest::newRow("three-line caption in Title.txt joined")
            << settingsIni("Title=ignored\n")
            << Utf8Bom + "One\r\ntwo\nthree \xE5\xA4\xAA\xE6\x9E\x81"
            << with([](TAppSettings& s) { s.Title = QStringLiteral("Onetwothree \u592A\u6781"); });
        // The mark is optional when reading.
        QTest::newRow("Title.txt without byte-order mark")
            << NoFile << QByteArray("plain")
            << with([](TAppSettings& s) { s.Title = QStringLiteral("plain"); });
        // A Title.txt holding nothing after the mark gives an empty caption, not the INI title, so
        // the row matches the defaults.
        QTest::newRow("Title.txt holding only the byte-order mark")
            << settingsIni("Title=from ini\n") << Utf8Bom << d;
        // Invalid UTF-8 makes the load ignore Title.txt and take the INI title; binary bytes and a
        // file ending inside a multibyte sequence below do the same.
        QTest::newRow("Title.txt not valid UTF-8")
            << settingsIni("Title=from ini\n") << Utf8Bom + "bad \xC3("
            << with([](TAppSettings& s) { s.Title = QStringLiteral("from ini"); });
        // Decoding goes line by line: the line with a byte that is not valid UTF-8 reads as
        // Latin-1, while the UTF-8 line reads as UTF-8.
        QTest::newRow("a Latin-1 line leaves the UTF-8 lines as they are")
            << settingsIni("TitleFontName=Zo\xC3\xAB \xE5\xA4\xAA\nMusicFile=caf\xE9.mp3\n")
            << NoFile << with([](TAppSettings& s) {
                   s.TitleFontName = QStringLiteral("Zo\u00EB \u592A");
                   s.MusicFile = QStringLiteral("caf\u00E9.mp3");
               });
        QTest::newRow("Title.txt of binary bytes")
            << settingsIni("Title=from ini\n") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)
            << with([](TAppSettings& s) { s.Title = QStringLiteral("from ini"); });
        QTest::newRow("Title.txt ending inside a character")
            << settingsIni("Title=from ini\n") << QByteArray("cut \xE5\xA4")
            << with([](TAppSettings& s) { s.Title = QStringLiteral("from ini"); });
    }

    // Each row writes its files, loads over stale values and compares all fields; LocalAppDataDir
    // is set here because the table cannot know the temporary folder.
    void load()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QByteArray, titleFile);
        QFETCH(TAppSettings, expected);
        writeBytes(SettingsIniPath(), ini);
        writeBytes(SettingsTitlePath(), titleFile);
        expected.LocalAppDataDir = appData();
        TAppSettings settings = beforeLoad();

        LoadSettings(settings);

        compareSettings(settings, expected);
    }

    // Values a colour key may not hold; each must make the load throw EConvertError.
    void loadRejectsMalformedColour_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");

        QTest::newRow("empty FillColor") << "FillColor"
                                         << "";
        QTest::newRow("FillColor named") << "FillColor"
                                         << "navy";
        // A 0x prefix is rejected, unlike in the Lang key.
        QTest::newRow("FillColor with 0x") << "FillColor"
                                           << "0xFF000080";
        // Seventeen hex digits exceed 64 bits, while sixteen are taken and cut, as a load row
        // shows.
        QTest::newRow("FillColor beyond 64 bits") << "FillColor"
                                                  << "1FFFFFFFFFFFFFFFF";
        QTest::newRow("empty TitleFontColor") << "TitleFontColor"
                                              << "";
        QTest::newRow("TitleFontColor named") << "TitleFontColor"
                                              << "gold";
    }

    void loadRejectsMalformedColour()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        writeBytes(SettingsIniPath(), settingsIni((key + u'=' + stored + u'\n').toUtf8()));
        TAppSettings settings = beforeLoad();

        // The message quotes the value with a $ in front, as in '$navy', and names both the file
        // and the key.
        const QString message = thrownMessage<EConvertError>([&] { LoadSettings(settings); });

        QVERIFY2(message.contains(QStringLiteral("'$") + stored + u'\''), qPrintable(message));
        QVERIFY2(message.contains(SettingsIniPath()), qPrintable(message));
        QVERIFY2(message.contains(key), qPrintable(message));
    }

    void saveWritesKeysInOrder()
    {
        TDialogValues values = unusualDialogValues();
        values.MoveSpeedIndex = -1; // nothing selected is written as it is
        const TAppSettings settings = unusualFontSettings();

        // No file exists beforehand, so the order seen is exactly the order the save writes.
        WriteSettingsFile(values, settings);

        const QStringList expectedOrder{"MoveSpeed",
                                        "TaijiStyle",
                                        "AnimationSpeed",
                                        "Duilian",
                                        "Jingwen",
                                        "Pingbao",
                                        "AutoChangeFillColor",
                                        "FixedStyle",
                                        "Animation",
                                        "LED",
                                        "UpDown",
                                        "LEDStyle",
                                        "Lang",
                                        "MusicFile",
                                        "MusicOn",
                                        "TitleFontName",
                                        "TitleFontSize",
                                        "TitleFontBold",
                                        "TitleFontItalic",
                                        "TitleFontUnderline",
                                        "TitleFontStrikeout",
                                        "TitleFontColor",
                                        "FillColor"};
        // 23 keys in this order; Title is not among them, since the caption goes to Title.txt.
        QCOMPARE(keysInFileOrder(SettingsIniPath()), expectedOrder);
        const TIniFile ini(SettingsIniPath());
        QCOMPARE(ini.ReadString(Section, QStringLiteral("MoveSpeed"), QString()),
                 QStringLiteral("-1"));
        QCOMPARE(ini.ReadString(Section, QStringLiteral("Duilian"), QString()),
                 QStringLiteral("0"));
        QCOMPARE(ini.ReadString(Section, QStringLiteral("LED"), QString()), QStringLiteral("1"));
        // Colours are stored as eight uppercase hex digits, alpha first, without a prefix.
        QCOMPARE(ini.ReadString(Section, QStringLiteral("TitleFontColor"), QString()),
                 QStringLiteral("80ABCDEF"));
        QCOMPARE(ini.ReadString(Section, QStringLiteral("FillColor"), QString()),
                 QStringLiteral("00000080"));
        // Title.txt gets the mark followed by the caption with its line breaks removed.
        QCOMPARE(readBytes(SettingsTitlePath()), Utf8Bom + "Line oneline twoline three");
    }

    void savedKeysReadBack_data()
    {
        QTest::addColumn<TDialogValues>("values");
        QTest::addColumn<TAppSettings>("fonts");

        // Default-constructed values test the save of whatever the dialog starts with.
        QTest::newRow("dialog defaults") << TDialogValues() << TAppSettings();
        QTest::newRow("every value away from its default")
            << unusualDialogValues() << unusualFontSettings();
        // Every index -1 and empty texts; the quoted font name and the large size test that stored
        // text reads back unchanged.
        TDialogValues nothingSelected = unusualDialogValues();
        nothingSelected.MoveSpeedIndex = -1;
        nothingSelected.TaijiStyleIndex = -1;
        nothingSelected.AnimationSpeedIndex = -1;
        nothingSelected.LEDStyleIndex = -1;
        nothingSelected.LangIndex = -1;
        nothingSelected.MusicFile.clear();
        nothingSelected.TitleText.clear();
        TAppSettings bigFont = unusualFontSettings();
        bigFont.TitleFontSize = 1234.5f;
        bigFont.TitleFontName = QStringLiteral("\"Quoted\"");
        QTest::newRow("nothing selected") << nothingSelected << bigFont;
    }

    void savedKeysReadBack()
    {
        QFETCH(TDialogValues, values);
        QFETCH(TAppSettings, fonts);

        WriteSettingsFile(values, fonts);

        const TIniFile ini(SettingsIniPath());
        // A missing integer key reads -99, which no row stores, so a key that was not written
        // fails the compare.
        const auto number = [&ini](const char* key) {
            return ini.ReadInteger(Section, QString::fromLatin1(key), -99);
        };
        // A flag counts as true only when stored as exactly 1.
        const auto flag = [&ini](const char* key) {
            return ini.ReadString(Section, QString::fromLatin1(key), QString()) ==
                   QLatin1String("1");
        };
        QCOMPARE(number("MoveSpeed"), values.MoveSpeedIndex);
        QCOMPARE(number("TaijiStyle"), values.TaijiStyleIndex);
        QCOMPARE(number("AnimationSpeed"), values.AnimationSpeedIndex);
        QCOMPARE(flag("Duilian"), values.Duilian);
        QCOMPARE(flag("Jingwen"), values.Jingwen);
        QCOMPARE(flag("Pingbao"), values.Pingbao);
        QCOMPARE(flag("AutoChangeFillColor"), values.AutoChangeFillColor);
        QCOMPARE(flag("FixedStyle"), values.FixedStyle);
        QCOMPARE(flag("Animation"), values.Animation);
        QCOMPARE(flag("LED"), values.LED);
        QCOMPARE(flag("UpDown"), values.UpDown);
        QCOMPARE(number("LEDStyle"), values.LEDStyleIndex);
        QCOMPARE(number("Lang"), values.LangIndex);
        // The default - tells a missing MusicFile apart from the empty one of the nothing selected
        // row.
        QCOMPARE(ini.ReadString(Section, QStringLiteral("MusicFile"), QStringLiteral("-")),
                 values.MusicFile);
        QCOMPARE(flag("MusicOn"), values.MusicOn);
        // The fallback is text the save never writes, so it shows if Title.txt is not the source.
        QCOMPARE(ReadTitleText(QStringLiteral("not from the file")),
                 StripLineBreaks(values.TitleText));
        QCOMPARE(ini.ReadString(Section, QStringLiteral("TitleFontName"), QString()),
                 fonts.TitleFontName);
        // Cast to float so the comparison is made with the float field.
        QCOMPARE(float(ini.ReadFloat(Section, QStringLiteral("TitleFontSize"), -1)),
                 fonts.TitleFontSize);
        QCOMPARE(flag("TitleFontBold"), fonts.TitleFontBold);
        QCOMPARE(flag("TitleFontItalic"), fonts.TitleFontItalic);
        QCOMPARE(flag("TitleFontUnderline"), fonts.TitleFontUnderline);
        QCOMPARE(flag("TitleFontStrikeout"), fonts.TitleFontStrikeout);
        const QString iniPath = SettingsIniPath();
        // Both colours must survive their text form; TitleFontColor 0x80ABCDEF keeps its alpha 80.
        QCOMPARE(ParseStoredColor(
                     ini.ReadString(Section, QStringLiteral("TitleFontColor"), QString()), iniPath),
                 fonts.TitleFontColor);
        QCOMPARE(ParseStoredColor(ini.ReadString(Section, QStringLiteral("FillColor"), QString()),
                                  iniPath),
                 values.FillColor);
        // The caption is not written as a Title key in the INI file.
        QVERIFY(!keysInFileOrder(iniPath).contains(QStringLiteral("Title")));
    }

    // The caption size goes through the file as its shortest decimal text,
    // which for the largest float lies a little beyond it.
    void captionSizeReadsBack_data()
    {
        QTest::addColumn<float>("size");

        QTest::newRow("fraction") << 10.3f;
        QTest::newRow("automatic") << 0.0f;
        QTest::newRow("negative") << -12.5f;
        QTest::newRow("largest") << std::numeric_limits<float>::max();
        QTest::newRow("largest negative") << -std::numeric_limits<float>::max();
        // The smallest normal and the smallest subnormal float test the low end of the text form.
        QTest::newRow("smallest normal") << std::numeric_limits<float>::min();
        QTest::newRow("smallest") << std::numeric_limits<float>::denorm_min();
    }

    void captionSizeReadsBack()
    {
        QFETCH(float, size);
        TAppSettings fonts = unusualFontSettings();
        fonts.TitleFontSize = size;

        // Default dialog values plus the size, saved and then loaded into a fresh TAppSettings,
        // take the size through the file and back.
        WriteSettingsFile(TDialogValues(), fonts);
        TAppSettings loaded;
        LoadSettings(loaded);

        QCOMPARE(loaded.TitleFontSize, size);
    }

    // Bytes that are no text, such as a file a crash left full of zeros:
    // every key reads its default, and a save adds the keys after the bytes,
    // which stay, so that everything saved reads back.
    void binaryIniFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");

        // 4096 zero bytes; the noise below comes from a fixed seed, so every run writes the same
        // bytes.
        QTest::newRow("zero bytes") << QByteArray(4096, '\0');
        QRandomGenerator generator(1234);
        QByteArray noise;
        for (int i = 0; i < 4096; ++i)
            noise.append(char(generator.bounded(256)));
        QTest::newRow("random bytes") << noise;
        const char png[] = "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0";
        // sizeof counts the literal's closing zero, hence the - 1; the explicit length keeps the
        // zeros inside.
        QTest::newRow("PNG image") << QByteArray(png, sizeof png - 1);
    }

    void binaryIniFile()
    {
        QFETCH(QByteArray, bytes);
        writeBytes(SettingsIniPath(), bytes);
        TAppSettings loaded = beforeLoad();

        LoadSettings(loaded);

        // Every field must have its default, as if no file existed.
        TAppSettings defaults = loadedDefaults();
        defaults.LocalAppDataDir = appData();
        compareSettings(loaded, defaults);

        const TDialogValues values = unusualDialogValues();
        WriteSettingsFile(values, unusualFontSettings());
        // The expected reload is what ApplyDialogValues makes of the same values over the same
        // font settings.
        TAppSettings applied = unusualFontSettings();
        ApplyDialogValues(values, applied);
        TAppSettings reloaded = beforeLoad();
        LoadSettings(reloaded);
        compareSettings(reloaded, applied);
        // The original bytes must remain in the saved file as one unbroken run.
        QVERIFY(readBytes(SettingsIniPath()).contains(bytes));
    }

    // LOCALAPPDATA naming a file, so no settings folder can be made in it:
    // the program starts with the defaults, and a save says it cannot write.
    void localAppDataIsAFile()
    {
        const QString file = FDir->filePath(QStringLiteral("a file"));
        writeBytes(file, QByteArray("not a folder"));
        qputenv("LOCALAPPDATA", file.toLocal8Bit());
        TAppSettings loaded = beforeLoad();

        LoadSettings(loaded);
        TAppSettings dialogSettings;
        // The dialog also opens with its default values.
        const TDialogValues shown = ReadDialogValues(dialogSettings);

        TAppSettings defaults = loadedDefaults();
        defaults.LocalAppDataDir = file;
        compareSettings(loaded, defaults);
        QCOMPARE(shown.MusicFile, TDialogValues().MusicFile);
        QCOMPARE(shown.LangIndex, TDialogValues().LangIndex);
        QCOMPARE(ReadLanguageIndex(), int(LangEnglish));
        // The save throws with the INI path, and the file named by LOCALAPPDATA must keep its
        // bytes.
        QCOMPARE(thrownMessage<EIniFileException>(
                     [] { WriteSettingsFile(unusualDialogValues(), unusualFontSettings()); }),
                 QStringLiteral("Unable to write to ") + SettingsIniPath());
        QCOMPARE(readBytes(file), QByteArray("not a folder"));
    }

    // A save followed by a load must give exactly what ApplyDialogValues makes of the same values
    // and fonts.
    void saveThenLoadMatchesTheApply()
    {
        const TDialogValues values = unusualDialogValues();
        const TAppSettings fonts = unusualFontSettings();
        WriteSettingsFile(values, fonts);
        TAppSettings applied = fonts;
        ApplyDialogValues(values, applied);

        TAppSettings loaded = beforeLoad();
        LoadSettings(loaded);

        compareSettings(loaded, applied);
    }

    void windowsFileReadsAndKeepsItsForeignParts()
    {
        const QString music = QStringLiteral("C:\\Users\\Zo\u00EB\\Music\\Erhu, Guzheng.mp3");
        // A file as Windows wrote it: a comment first, lower- and uppercase names, spaces around a
        // key and its value, a comma decimal, CRLF ends and a second section.
        const QString windowsText =
            QStringLiteral("; Written on Windows\r\n[settings]\r\nmovespeed=2\r\nLEDSTYLE = 2 \r\n"
                           "MUSICFILE=") +
            music +
            QStringLiteral("\r\ntitlefontsize=10,5\r\nfillcolor=ff008000\r\n"
                           "title=\u592A\u6781\r\n\r\n[Other]\r\nFoo=Bar\r\n");
        // Encodes UTF-16LE by hand: the FF FE mark, then each code unit low byte first; every
        // character here fits in one code unit.
        QByteArray bytes = QByteArrayLiteral("\xFF\xFE");
        for (const QChar c : windowsText) {
            bytes.append(char(c.unicode() & 0xFF));
            bytes.append(char(c.unicode() >> 8));
        }
        writeBytes(SettingsIniPath(), bytes);

        TAppSettings loaded = beforeLoad();
        LoadSettings(loaded);
        // Names match regardless of case, the spaces around LEDSTYLE and its value are dropped,
        // and the title key gives the caption since Title.txt is absent.
        QCOMPARE(loaded.TaijiStep, 0.16);
        QCOMPARE(loaded.LEDStyle, 2);
        QCOMPARE(loaded.MusicFile, music);
        QCOMPARE(loaded.TitleFontSize, 10.5f);
        // fillcolor ff008000 keeps its own alpha FF.
        QCOMPARE(loaded.FillColor, QRgb(0xFF008000));
        QCOMPARE(loaded.Title, QStringLiteral("\u592A\u6781"));

        // An empty caption and the same music file; the existing title line must still be in the
        // file after the save.
        TDialogValues values = unusualDialogValues();
        values.TitleText.clear();
        values.MusicFile = music;
        WriteSettingsFile(values, unusualFontSettings());

        // Still UTF-16LE with its byte-order mark, as the Windows programs wrote it.
        const QByteArray savedBytes = readBytes(SettingsIniPath());
        QVERIFY(savedBytes.startsWith(QByteArrayLiteral("\xFF\xFE")));
        QStringDecoder utf16(QStringConverter::Utf16LE);
        const QString saved = utf16(savedBytes.mid(2));
        QVERIFY(!utf16.hasError());
        QVERIFY2(saved.startsWith(
                     QStringLiteral("; Written on Windows\r\n[settings]\r\nmovespeed=2\r\n")),
                 qPrintable(saved));
        // Every LF must come with a CR, so the added lines use the file's CRLF ends too.
        QCOMPARE(saved.count(u'\n'), saved.count(QStringLiteral("\r\n")));
        // The [settings] section stays ahead of [Other].
        QVERIFY(saved.indexOf(QStringLiteral("[settings]")) <
                saved.indexOf(QStringLiteral("[Other]")));
        const TIniFile ini(SettingsIniPath());
        QCOMPARE(ini.ReadString(QStringLiteral("Other"), QStringLiteral("Foo"), QString()),
                 QStringLiteral("Bar"));
        QCOMPARE(ini.ReadString(Section, QStringLiteral("Title"), QString()),
                 QStringLiteral("\u592A\u6781"));
        QCOMPARE(ini.ReadString(Section, QStringLiteral("MusicFile"), QString()), music);
        // LEDStyle is now 2, from the values' LEDStyleIndex.
        QCOMPARE(ini.ReadInteger(Section, QStringLiteral("LEDStyle"), -1), 2);
    }

    void saveIntoUnwritableFolderRaises_data()
    {
        QTest::addColumn<QString>("obstacle");

        // Both stop root too, unlike missing permissions.
        QTest::newRow("the INI path is a folder") << QStringLiteral("ini is folder");
        QTest::newRow("the settings folder is a file") << QStringLiteral("folder is file");
    }

    void saveIntoUnwritableFolderRaises()
    {
        QFETCH(QString, obstacle);
        if (obstacle == QLatin1String("ini is folder")) {
            QVERIFY(QDir().mkpath(SettingsIniPath()));
        } else {
            writeBytes(SettingsDir(), QByteArray("not a folder"));
        }

        const QString message = thrownMessage<EIniFileException>(
            [] { WriteSettingsFile(unusualDialogValues(), unusualFontSettings()); });

        // The message names the INI path exactly, and Title.txt must not exist as a file
        // afterwards.
        QCOMPARE(message, QStringLiteral("Unable to write to ") + SettingsIniPath());
        QVERIFY(!QFileInfo(SettingsTitlePath()).isFile());
    }

    void saveStopsAtTheUpdateThatCannotBeWritten_data()
    {
        QTest::addColumn<int>("musicFileLength");
        QTest::addColumn<int>("fontNameLength");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<bool>("titleWritten");

        // Only one value outgrows the limit, as on a disk that fills up there.
        const QStringList beforeTitle{"MoveSpeed",
                                      "TaijiStyle",
                                      "AnimationSpeed",
                                      "Duilian",
                                      "Jingwen",
                                      "Pingbao",
                                      "AutoChangeFillColor",
                                      "FixedStyle",
                                      "Animation",
                                      "LED",
                                      "UpDown",
                                      "LEDStyle",
                                      "Lang",
                                      "MusicFile",
                                      "MusicOn"};
        // MusicFile, which comes before Title.txt, fails: no INI file remains and Title.txt is not
        // written. A long font name fails after Title.txt: the keys through MusicOn stay, and so
        // does Title.txt.
        QTest::newRow("a key before Title.txt") << 8000 << 10 << QStringList() << false;
        QTest::newRow("a key after Title.txt") << 10 << 8000 << beforeTitle << true;
    }

    void saveStopsAtTheUpdateThatCannotBeWritten()
    {
#ifdef Q_OS_UNIX
        QFETCH(int, musicFileLength);
        QFETCH(int, fontNameLength);
        QFETCH(QStringList, written);
        QFETCH(bool, titleWritten);
        TDialogValues values = unusualDialogValues();
        values.MusicFile = QString(musicFileLength, u'm');
        TAppSettings fonts = unusualFontSettings();
        fonts.TitleFontName = QString(fontNameLength, u'f');
        QString message;
        {
            // 4096 bytes is less than either 8000-character value; the inner block confines the
            // limit to the save.
            const FileSizeLimit limit(4096);
            QVERIFY(limit.active());
            message = thrownMessage<EIniFileException>([&] { WriteSettingsFile(values, fonts); });
        }

        QCOMPARE(message, QStringLiteral("Unable to write to ") + SettingsIniPath());
        QCOMPARE(keysInFileOrder(SettingsIniPath()), written);
        QCOMPARE(QFile::exists(SettingsTitlePath()), titleWritten);
        // Exactly the expected files exist: the INI file when keys were kept, and Title.txt when
        // it was written.
        QCOMPARE(QDir(SettingsDir()).entryList(QDir::Files | QDir::Hidden).size(),
                 int(!written.isEmpty()) + int(titleWritten));
#else
        QSKIP("needs a file size limit");
#endif
    }

    // The caption the user typed is not lost without a word: the save fails
    // with Title.txt's path, after writing every key.
    void titleFileErrorIsReported_data()
    {
        QTest::addColumn<QString>("obstacle");

        QTest::newRow("Title.txt is a folder") << QStringLiteral("folder");
#ifdef Q_OS_UNIX
        QTest::newRow("Title.txt is a FIFO") << QStringLiteral("fifo");
        QTest::newRow("Title.txt is a link to /dev/null") << QStringLiteral("link to /dev/null");
        QTest::newRow("the caption does not fit on the disk") << QStringLiteral("size limit");
#endif
    }

    void titleFileErrorIsReported()
    {
        QFETCH(QString, obstacle);
        // Old content for the size limit row, to check that a failed save leaves it intact.
        const QByteArray oldCaption = Utf8Bom + "old caption";
        TDialogValues values = unusualDialogValues();
        std::optional<int> sizeLimit;
        if (obstacle == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(SettingsTitlePath()));
#ifdef Q_OS_UNIX
        } else if (obstacle == QLatin1String("fifo")) {
            QVERIFY(QDir().mkpath(SettingsDir()));
            QCOMPARE(::mkfifo(QFile::encodeName(SettingsTitlePath()).constData(), 0600), 0);
        } else if (obstacle == QLatin1String("link to /dev/null")) {
            QVERIFY(QDir().mkpath(SettingsDir()));
            QVERIFY(QFile::link(QStringLiteral("/dev/null"), SettingsTitlePath()));
        } else {
            writeBytes(SettingsTitlePath(), oldCaption);
            // 8000 characters cannot fit under the 4096-byte limit.
            values.TitleText = QString(8000, u'c');
            sizeLimit = 4096;
#endif
        }
        const QFileInfo before(SettingsTitlePath());

        QString message;
        {
#ifdef Q_OS_UNIX
            std::optional<FileSizeLimit> limit;
            // rlim_t is the POSIX type of a resource limit; only the size limit row sets one.
            if (sizeLimit)
                limit.emplace(rlim_t(*sizeLimit));
#endif
            message = thrownMessage<EIniFileException>(
                [&] { WriteSettingsFile(values, unusualFontSettings()); });
        }

        QCOMPARE(message, QStringLiteral("Unable to write to ") + SettingsTitlePath());
        // 23 is every key of the save, and FillColor, the last one, holds its new value.
        QCOMPARE(keysInFileOrder(SettingsIniPath()).size(), 23);
        QCOMPARE(TIniFile(SettingsIniPath()).ReadString(Section, QStringLiteral("FillColor"), {}),
                 QStringLiteral("00000080"));
        const QFileInfo after(SettingsTitlePath());
        // The obstacle must be as before: a folder stays a folder and a link keeps its target.
        QCOMPARE(after.isDir(), before.isDir());
        QCOMPARE(after.isSymLink(), before.isSymLink());
        QCOMPARE(after.symLinkTarget(), before.symLinkTarget());
        // With the size limit, the old caption must survive byte for byte.
        if (sizeLimit)
            QCOMPARE(readBytes(SettingsTitlePath()), oldCaption);
    }

    // Something under Title.txt's name that is no regular file, or too large:
    // the caption comes from the INI file, with one message on stderr.
    void titleFileThatIsNotRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");

        QTest::newRow("folder") << "folder"
                                << "folder";
#ifdef Q_OS_UNIX
        QTest::newRow("FIFO") << "fifo"
                              << "FIFO";
        QTest::newRow("link to /dev/zero") << "link to /dev/zero"
                                           << "device";
        QTest::newRow("one byte over the limit") << "over the limit"
                                                 << "larger than";
#endif
    }

    void titleFileThatIsNotRead()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString path = SettingsTitlePath();
        QVERIFY(QDir().mkpath(SettingsDir()));
        std::optional<TFifoFeeder> feeder;
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
#ifdef Q_OS_UNIX
        } else if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            // feeder is given a caption that would replace the fallback if the FIFO were read.
            feeder.emplace(path, Utf8Bom + "from the FIFO");
        } else if (kind == QLatin1String("link to /dev/zero")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else {
            writeBytes(path, Utf8Bom + "from the large file");
            // One byte past MaxTitleFileSize; the bytes resize adds are zeros.
            QVERIFY(QFile(path).resize(MaxTitleFileSize + 1));
#endif
        }
        TWarningCapture capture;

        // The fallback goes through the same break removal: from\nini gives fromini.
        QCOMPARE(ReadTitleText(QStringLiteral("from\nini")), QStringLiteral("fromini"));

        QCOMPARE(capture.Warnings.size(), 1);
        QVERIFY2(capture.Warnings.front().contains(path), qPrintable(capture.Warnings.front()));
        QVERIFY2(capture.Warnings.front().contains(reason), qPrintable(capture.Warnings.front()));
    }

    // A file of exactly MaxTitleFileSize bytes is still read; the zeros added by resize become
    // characters, so the text is that size minus the three mark bytes.
    void titleFileAtTheSizeLimitIsRead()
    {
        const QByteArray caption = Utf8Bom + "caption";
        writeBytes(SettingsTitlePath(), caption);
        QVERIFY(QFile(SettingsTitlePath()).resize(MaxTitleFileSize));

        const QString text = ReadTitleText(QStringLiteral("from ini"));

        QVERIFY(text.startsWith(QStringLiteral("caption")));
        QCOMPARE(text.size(), qsizetype(MaxTitleFileSize) - Utf8Bom.size());
    }

    // One load reads the INI file once, so a file that is not read is
    // reported once.
    void loadFromAnIniFileThatIsNotRead_data()
    {
        QTest::addColumn<QString>("kind");

        QTest::newRow("folder") << "folder";
#ifdef Q_OS_UNIX
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("one byte over the limit") << "over the limit";
#endif
    }

    void loadFromAnIniFileThatIsNotRead()
    {
        QFETCH(QString, kind);
        const QString path = SettingsIniPath();
        QVERIFY(QDir().mkpath(SettingsDir()));
        std::optional<TFifoFeeder> feeder;
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
#ifdef Q_OS_UNIX
        } else if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            // Both the FIFO and the oversized file hold MoveSpeed 2 and LED 1, so a field away
            // from its default would show the file was read.
            feeder.emplace(path, settingsIni("MoveSpeed=2\nLED=1\n"));
        } else {
            writeBytes(path, settingsIni("MoveSpeed=2\nLED=1\n"));
            QVERIFY(QFile(path).resize(TIniFile::MaxFileSize + 1));
#endif
        }
        TAppSettings settings = beforeLoad();
        TWarningCapture capture;

        LoadSettings(settings);

        TAppSettings expected = loadedDefaults();
        expected.LocalAppDataDir = appData();
        compareSettings(settings, expected);
        // Many keys are read, yet one load gives one warning.
        QCOMPARE(capture.Warnings.size(), 1);
        QVERIFY2(capture.Warnings.front().contains(path), qPrintable(capture.Warnings.front()));
    }

    void saveKeepsForeignLinesByteForByte()
    {
        // Bytes that are not UTF-8 in a comment, in another section and in the MusicFile value.
        const QByteArray before =
            "; caf\xE9\n[Other]\nName=Zo\xEB\n\n[Settings]\nMusicFile=caf\xE9.mp3\n"
            "Duilian=1\n";
        writeBytes(SettingsIniPath(), before);
        TAppSettings loaded = beforeLoad();
        LoadSettings(loaded);
        TDialogValues values;
        // The music file read is saved back unchanged, while Duilian flips from 1 to 0.
        values.MusicFile = loaded.MusicFile;
        values.Duilian = false;

        WriteSettingsFile(values, unusualFontSettings());

        const QByteArray saved = readBytes(SettingsIniPath());
        // Everything up to Duilian's value must match byte for byte: the MusicFile line keeps its
        // original byte, and only Duilian's value differs.
        QVERIFY2(saved.startsWith(
                     "; caf\xE9\n[Other]\nName=Zo\xEB\n\n[Settings]\nMusicFile=caf\xE9.mp3\n"
                     "Duilian=0\n"),
                 saved.constData());
        TAppSettings reloaded = beforeLoad();
        LoadSettings(reloaded);
        // The unchanged line still loads as the same text.
        QCOMPARE(reloaded.MusicFile, QStringLiteral("caf\u00E9.mp3"));
    }

    void applyTaijiStep_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("expected");

        // Indexes 0, 1 and 2 give steps 0.02, 0.08 and 0.16; -1 or 3 keep the prior 0.05.
        QTest::newRow("first entry") << 0 << 0.02;
        QTest::newRow("second entry") << 1 << 0.08;
        QTest::newRow("third entry") << 2 << 0.16;
        QTest::newRow("nothing selected") << -1 << 0.05;
        QTest::newRow("beyond the list") << 3 << 0.05;
    }

    void applyTaijiStep()
    {
        QFETCH(int, index);
        QFETCH(double, expected);
        TDialogValues values;
        values.MoveSpeedIndex = index;
        TAppSettings settings;
        settings.TaijiStep = 0.05;

        ApplyDialogValues(values, settings);

        QCOMPARE(settings.TaijiStep, expected);
    }

    void applyParticleStep_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<double>("expected");

        // The text must read as a number with a point; empty text, a word or a comma keep the
        // prior 0.5.
        QTest::newRow("0.01") << "0.01" << 0.01;
        QTest::newRow("0.03") << "0.03" << 0.03;
        QTest::newRow("nothing selected") << "" << 0.5;
        QTest::newRow("not a number") << "fast" << 0.5;
        QTest::newRow("comma is no decimal separator here") << "0,03" << 0.5;
    }

    void applyParticleStep()
    {
        QFETCH(QString, entry);
        QFETCH(double, expected);
        TDialogValues values;
        values.AnimationSpeedText = entry;
        TAppSettings settings;
        settings.ParticleStep = 0.5;

        ApplyDialogValues(values, settings);

        QCOMPARE(settings.ParticleStep, expected);
    }

    void applyLEDStyle_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("expected");

        // Out-of-range indexes set 0 rather than keeping the prior 1.
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("2") << 2 << 2;
        QTest::newRow("nothing selected") << -1 << 0;
        QTest::newRow("beyond the list") << 3 << 0;
    }

    void applyLEDStyle()
    {
        QFETCH(int, index);
        QFETCH(int, expected);
        TDialogValues values;
        values.LEDStyleIndex = index;
        TAppSettings settings;
        settings.LEDStyle = 1;

        ApplyDialogValues(values, settings);

        QCOMPARE(settings.LEDStyle, expected);
    }

    void applyTakesTheControlsAndLeavesTheFont()
    {
        TDialogValues values = unusualDialogValues();
        values.TaijiStyleIndex = 7; // taken without a range check
        // Starting from the loaded defaults, every field the apply does not set must keep them,
        // the font fields included.
        const TAppSettings before = loadedDefaults();
        TAppSettings settings = before;

        ApplyDialogValues(values, settings);

        TAppSettings expected = before;
        // MoveSpeedIndex 2 gives 0.16, AnimationSpeedText 0.01 gives 0.01, and LEDStyleIndex 2
        // gives 2.
        expected.TaijiStep = 0.16;
        expected.ParticleStep = 0.01;
        expected.TaijiStyle = 7;
        expected.Duilian = values.Duilian;
        expected.Jingwen = values.Jingwen;
        expected.Pingbao = values.Pingbao;
        expected.AutoChangeFillColor = values.AutoChangeFillColor;
        expected.FixedStyle = values.FixedStyle;
        expected.Animation = values.Animation;
        expected.LED = values.LED;
        expected.UpDown = values.UpDown;
        expected.LEDStyle = 2;
        expected.Title = QStringLiteral("Line oneline twoline three");
        expected.MusicFile = values.MusicFile;
        expected.MusicOn = values.MusicOn;
        expected.FillColor = values.FillColor;
        // After the apply, LocalAppDataDir must be the temporary folder that init set.
        expected.LocalAppDataDir = appData();
        compareSettings(settings, expected);
        // Applying writes nothing to disk.
        QVERIFY(!QFile::exists(SettingsIniPath()));
    }
};

// Runs the tests with a QCoreApplication, as no widgets are needed.
QTEST_GUILESS_MAIN(TestSettingsStore)
#include "test_settingsstore.moc"
