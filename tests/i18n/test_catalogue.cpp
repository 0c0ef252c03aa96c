/*
 * Tests the screensaver's text catalogue: each language's table of entries indexed by TextId, the
 * website-naming forms used when the build supplies an address, and the switch that installs a
 * language's texts together with Qt's own translation. Table checks read entries raw through
 * LanguageTableOf, while switch checks compare CatalogueText for every id with LanguageText filled
 * with the build's WebsiteAddress. The switching tests share the catalogue's global state, so each
 * one first switches to a language it knows before checking, and catalogueStartsInEnglish must run
 * before any of them. Build macros supply the expected version and website address.
 */
#include "i18n/Zovududerudavo.h"
#include "support/LanguageRows.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <memory>

namespace {

// The values are the indexes that LanguageTableOf, LanguageText and SwitchLanguage take; fixed
// rows such as German's settings text only pass if this order matches the catalogue's own.
enum LanguageIndex : int
{
    Arabic,
    SimplifiedChinese,
    TraditionalChinese,
    English,
    French,
    German,
    Hindi,
    Italian,
    Japanese,
    Korean,
    Portuguese,
    Russian,
    Spanish,
    Swahili,
};

// Every maker line and the developer line must contain this exact text; see makerLines.
const QString Maker = QStringLiteral("The Swirlmond Project");
// Appears twice in the music filter: as its second part and inside the brackets that close the
// first part's description.
const QString AudioPatterns = QStringLiteral("*.mp3;*.wav;*.wma;*.flac;*.m4a;*.aac");

QString TableText(int language, TextId id)
{
    // Indexing by the id's value is sound only while entry i has id i, which
    // tableHasEveryEntryInOrder checks. The text comes back raw, with any placeholder unfilled and
    // no address added.
    return QString::fromUtf8(LanguageTableOf(language)[static_cast<std::size_t>(id)].Text);
}

// What the catalogue should show for a table's entry when no address is
// involved: the table's text, with the build's version in the version line.
QString TableTextWithVersion(int language, TextId id)
{
    const QString text = TableText(language, id);
    // Only the version entry holds a placeholder, so only it goes through arg; every other entry
    // is returned exactly as the table has it.
    return id == TxtVersion ? text.arg(QStringLiteral(SWIRLMOND_EXPECTED_VERSION)) : text;
}

bool UsesFullWidthColon(int language)
{
    // The three languages whose tables use the full-width colon; the label, key-help and version
    // checks choose their colon through this.
    return language == SimplifiedChinese || language == TraditionalChinese || language == Japanese;
}

// True when the text stops on something that announces more to come: a
// separator, a colon, a dash, an opening bracket or a blank.
bool EndsDangling(const QString& text)
{
    // Counts an empty text as dangling, which also stops AddressLeadIn's trimming loop once
    // nothing is left.
    if (text.isEmpty())
        return true;
    const QChar last = text.back();
    if (last.isSpace())
        return true;
    // Dashes, opening brackets, opening quotes and connector marks such as the underscore all
    // leave a line unfinished.
    switch (last.category()) {
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_Connector:
        return true;
    default:
        break;
    }
    // Covers the separators the maker lines use: colons of both widths, the middle dot, the
    // bullet, bar, slash, the commas and the semicolon.
    static const QString introducers = QStringLiteral(":：·•|/,،、;");
    return introducers.contains(last);
}

// The words with which a site-naming line leads up to its address, such as
// "Free download" in "… · Free download: %1", without the separators.
QString AddressLeadIn(const QString& websiteForm)
{
    // Worked example: "© X · All rights reserved · Free download: %1" leaves "© X · All rights
    // reserved · Free download: ". The loop then chops the blank and the colon, and everything up
    // to the last middle dot is dropped, leaving "Free download".
    QString before = websiteForm.left(websiteForm.indexOf(QStringLiteral("%1")));
    while (!before.isEmpty() && EndsDangling(before))
        before.chop(1);
    // With no middle dot, lastIndexOf gives -1, so mid starts at 0 and the whole remaining text is
    // the lead-in.
    return before.mid(before.lastIndexOf(u'·') + 1).trimmed();
}

QStringList CurrentTexts()
{
    // What the catalogue shows now, in id order, so a whole table can be compared in a single
    // QCOMPARE.
    QStringList texts;
    for (int id = 0; id < TextIdCount; ++id)
        texts << CatalogueText(static_cast<TextId>(id));
    return texts;
}

QStringList InstalledTexts(int language)
{
    // The texts a switch to this language should install: table texts with the version filled in
    // and, where the build sets an address, the site-naming forms.
    QStringList texts;
    for (int id = 0; id < TextIdCount; ++id)
        texts << LanguageText(language, static_cast<TextId>(id), WebsiteAddress());
    return texts;
}

} // namespace

// The slots run in the order they are declared here, so the start-up check comes first and the
// switching tests are grouped at the end.
class TestCatalogue : public QObject
{
    Q_OBJECT

private slots:
    // Must run before anything switches the language.
    void catalogueStartsInEnglish();

    // The shared row helper supplies the int "language" column that these tests fetch, one row per
    // language.
    void tableHasEveryEntryInOrder_data() { AddRowPerLanguage(); }
    void tableHasEveryEntryInOrder();
    void fixedRows_data();
    void fixedRows();
    void englishTableAsGiven_data();
    void englishTableAsGiven();
    void productTitleInNativeScript_data();
    void productTitleInNativeScript();
    void chineseNamesCarryNativeName_data() { AddRowPerLanguage(); }
    void chineseNamesCarryNativeName();
    void helpHeadingAndAboutCaption_data() { AddRowPerLanguage(); }
    void helpHeadingAndAboutCaption();
    void keyHelpKeepsKeysAndSeparators_data() { AddRowPerLanguage(); }
    void keyHelpKeepsKeysAndSeparators();
    void filterKeepsPatterns_data() { AddRowPerLanguage(); }
    void filterKeepsPatterns();
    void labelsEndWithColon_data() { AddRowPerLanguage(); }
    void labelsEndWithColon();
    void versionFromBuild();
    void versionLineNamesBuildVersion_data() { AddRowPerLanguage(); }
    void versionLineNamesBuildVersion();
    void languageNamesAreDistinct_data() { AddRowPerLanguage(); }
    void languageNamesAreDistinct();
    void makerLines_data() { AddRowPerLanguage(); }
    void makerLines();
    void websiteAddressFromBuild();
    void websiteFormsOnlyWithAddress_data() { AddRowPerLanguage(); }
    void websiteFormsOnlyWithAddress();
    void makerLinesWithoutAddressEndCleanly_data();
    void makerLinesWithoutAddressEndCleanly();
    void translatedEntriesDifferFromEnglish_data();
    void translatedEntriesDifferFromEnglish();
    void noTwoLanguagesShareATable();

    // From here on each test switches the global language, so none may rely on what an earlier
    // test left installed.
    void switchInstallsTable_data() { AddRowPerLanguage(); }
    void switchInstallsTable();
    void qtTextsFollowTheLanguage_data() { AddRowPerLanguage(); }
    void qtTextsFollowTheLanguage();
    void switchOutOfRangeMeansEnglish_data();
    void switchOutOfRangeMeansEnglish();
    void switchingTwiceInstallsSameTexts_data() { AddRowPerLanguage(); }
    void switchingTwiceInstallsSameTexts();
    void switchToGerman();
    void cataloguePassesCopies();
};

void TestCatalogue::catalogueStartsInEnglish()
{
    // Before any switch, the catalogue must already hold everything a switch to English would
    // install, including the site-naming forms.
    QCOMPARE(CurrentTexts(), InstalledTexts(English));
    QCOMPARE(CatalogueText(TxtSettings), QStringLiteral("Settings"));
}

void TestCatalogue::tableHasEveryEntryInOrder()
{
    QFETCH(int, language);
    const LanguageTable& table = LanguageTableOf(language);
    // Fixes the table length, so adding an entry to one language alone fails for every other
    // language.
    QCOMPARE(table.size(), std::size_t(56));
    for (std::size_t i = 0; i < table.size(); ++i) {
        // Entry i must carry id i; TableText and every later test index the table by the id's
        // value.
        QCOMPARE(static_cast<int>(table[i].Id), static_cast<int>(i));
        QVERIFY2(table[i].Text != nullptr, qPrintable(QStringLiteral("entry %1").arg(i)));
        const QString text = QString::fromUtf8(table[i].Text);
        QVERIFY2(!text.trimmed().isEmpty(), qPrintable(QStringLiteral("entry %1").arg(i)));
        // fromUtf8 turns byte sequences that are not valid UTF-8 into the replacement character,
        // so a badly encoded entry shows up here.
        QVERIFY2(!text.contains(QChar::ReplacementCharacter),
                 qPrintable(QStringLiteral("entry %1 is not UTF-8").arg(i)));
        // Leading or trailing blanks are refused, because the layout and the colon checks compare
        // line ends exactly.
        QCOMPARE(text, text.trimmed());
    }
}

void TestCatalogue::fixedRows_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("expected");

    // Arabic, Hindi and Korean have no row here; productTitleInNativeScript checks their titles by
    // script instead.
    const struct
    {
        int Language;
        const char* Title;
    } titles[] = {
        {SimplifiedChinese, "Swirlmond太极屏保软件"},
        {TraditionalChinese, "Swirlmond 太極螢幕保護程式"},
        {English, "Swirlmond ScreenSaver"},
        {French, "Swirlmond ScreenSaver"},
        {German, "Swirlmond Bildschirmschoner"},
        {Italian, "Swirlmond ScreenSaver"},
        {Japanese, "Swirlmond 太極スクリーンセーバー"},
        {Portuguese, "Swirlmond ScreenSaver"},
        {Russian, "Swirlmond ScreenSaver"},
        {Spanish, "Swirlmond ScreenSaver"},
        {Swahili, "KiokoaSkrini ya Swirlmond"},
    };
    for (const auto& row : titles)
        QTest::addRow("%s title", LanguageNames[row.Language])
            << row.Language << int(TxtProductTitle) << QString::fromUtf8(row.Title);

    // One default title font per language, in the enum's order.
    const char* const fonts[LanguageCount] = {
        "Segoe UI",        "微软雅黑",        "微軟正黑體",      "Microsoft YaHei",
        "Microsoft YaHei", "Microsoft YaHei", "Nirmala UI",      "Microsoft YaHei",
        "Yu Gothic",       "Malgun Gothic",   "Microsoft YaHei", "Microsoft YaHei",
        "Microsoft YaHei", "Microsoft YaHei",
    };
    for (int language = 0; language < LanguageCount; ++language)
        QTest::addRow("%s font", LanguageNames[language])
            << language << int(TxtTitleFontDefault) << QString::fromUtf8(fonts[language]);

    // The tables that name the Chinese languages in their own script; the other tables append the
    // native name, which chineseNamesCarryNativeName checks.
    QTest::newRow("SimplifiedChinese names 1")
        << int(SimplifiedChinese) << int(TxtLangSimplifiedChinese) << QStringLiteral("简体中文");
    QTest::newRow("SimplifiedChinese names 2")
        << int(SimplifiedChinese) << int(TxtLangTraditionalChinese) << QStringLiteral("繁體中文");
    QTest::newRow("TraditionalChinese names 1")
        << int(TraditionalChinese) << int(TxtLangSimplifiedChinese) << QStringLiteral("簡體中文");
    QTest::newRow("TraditionalChinese names 2")
        << int(TraditionalChinese) << int(TxtLangTraditionalChinese) << QStringLiteral("繁體中文");
    QTest::newRow("Japanese names 1")
        << int(Japanese) << int(TxtLangSimplifiedChinese) << QStringLiteral("簡体字中国語");
    QTest::newRow("Japanese names 2")
        << int(Japanese) << int(TxtLangTraditionalChinese) << QStringLiteral("繁体字中国語");
    QTest::newRow("German Chinese 1") << int(German) << int(TxtLangSimplifiedChinese)
                                      << QStringLiteral("Chinesisch (vereinfacht)(简体中文)");
    QTest::newRow("German Chinese 2") << int(German) << int(TxtLangTraditionalChinese)
                                      << QStringLiteral("Chinesisch (traditionell)(繁體中文)");

    QTest::newRow("SimplifiedChinese help")
        << int(SimplifiedChinese) << int(TxtHelp) << QStringLiteral("帮助");
    QTest::newRow("SimplifiedChinese heading")
        << int(SimplifiedChinese) << int(TxtHelpHeading) << QStringLiteral("帮助：");
    QTest::newRow("TraditionalChinese help")
        << int(TraditionalChinese) << int(TxtHelp) << QStringLiteral("說明");
    QTest::newRow("TraditionalChinese heading")
        << int(TraditionalChinese) << int(TxtHelpHeading) << QStringLiteral("說明：");

    // Full key-help lines fix the exact spacing: two blanks between the first three items and, in
    // German, one blank before the last.
    QTest::newRow("German key help")
        << int(German) << int(TxtKeyHelp)
        << QStringLiteral("Zifferntaste【1】: Pause;  Zifferntaste【8】: Einstellungen;  "
                          "Zifferntaste【9】: Statisch; Taste【ESC】: Beenden;");
    QTest::newRow("SimplifiedChinese key help")
        << int(SimplifiedChinese) << int(TxtKeyHelp)
        << QStringLiteral(
               "数字键【1】：暂停;  数字键【8】：设置;  数字键【9】：静止;按键【ESC】：退出;");
    QTest::newRow("German settings")
        << int(German) << int(TxtSettings) << QStringLiteral("Einstellungen");
}

void TestCatalogue::fixedRows()
{
    QFETCH(int, language);
    QFETCH(int, id);
    QFETCH(QString, expected);
    QCOMPARE(TableText(language, static_cast<TextId>(id)), expected);
}

void TestCatalogue::englishTableAsGiven_data()
{
    // Rows are named by the numeric id. The version, footer and maker-line entries are not listed,
    // because they hold placeholders or depend on the build's address and are checked by the tests
    // below.
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("expected");
    const struct
    {
        TextId Id;
        const char* Text;
    } rows[] = {
        {TxtProductTitle, "Swirlmond ScreenSaver"},
        {TxtTitleFontDefault, "Microsoft YaHei"},
        {TxtSettings, "Settings"},
        {TxtOK, "OK"},
        {TxtCancel, "Cancel"},
        {TxtApply, "Apply"},
        {TxtHelp, "Help"},
        {TxtAbout, "About"},
        {TxtFont, "Font"},
        {TxtSelect, "Select"},
        {TxtTaijiSpeed, "Taiji speed:"},
        {TxtParticleSpeed, "Particle speed:"},
        {TxtBackgroundColor, "Background color:"},
        {TxtTaijiStyle, "Taiji style:"},
        {TxtTextContent, "Text content:"},
        {TxtScrollDirection, "Scroll direction:"},
        {TxtBackgroundMusicLabel, "Background music:"},
        {TxtFixed, "Fixed"},
        {TxtAnimation, "Animation"},
        {TxtShow, "Show"},
        {TxtLedDisplay, "LED display"},
        {TxtScreenSaverMode, "Screen saver mode"},
        {TxtScripture, "Scripture"},
        {TxtUpDownFish, "Up/down fish"},
        {TxtBackgroundMusic, "Background music"},
        {TxtTitleCaption, "Title caption"},
        {TxtLanguage, "Language"},
        {TxtStyleBlackWhite, "Black & White"},
        {TxtStyleRedBlack, "Red & Black"},
        {TxtStyleRedBlue, "Red & Blue"},
        {TxtLeftToRight, "Left to right"},
        {TxtRightToLeft, "Right to left"},
        {TxtBottomToTop, "Bottom to top"},
        {TxtLangArabic, "Arabic"},
        {TxtLangSimplifiedChinese, "Simplified Chinese(简体中文)"},
        {TxtLangTraditionalChinese, "Traditional Chinese(繁體中文)"},
        {TxtLangEnglish, "English"},
        {TxtLangFrench, "French"},
        {TxtLangGerman, "German"},
        {TxtLangHindi, "Hindi"},
        {TxtLangItalian, "Italian"},
        {TxtLangJapanese, "Japanese"},
        {TxtLangKorean, "Korean"},
        {TxtLangPortuguese, "Portuguese"},
        {TxtLangRussian, "Russian"},
        {TxtLangSpanish, "Spanish"},
        {TxtLangSwahili, "Swahili"},
        {TxtAboutCaption, "About"},
        {TxtAboutDeveloper, "Developer: The Swirlmond Project"},
        {TxtMusicDialogTitle, "Select background music file"},
        {TxtMusicDialogFilter, "Audio files (*.mp3;*.wav;*.wma;*.flac;*.m4a;*.aac)|"
                               "*.mp3;*.wav;*.wma;*.flac;*.m4a;*.aac|All files (*.*)|*.*"},
        {TxtHelpHeading, "Help"},
        {TxtKeyHelp, "Numeric Key【1】: Pause;  Numeric Key【8】: Settings;  Numeric Key【9】: "
                     "Static; Key【ESC】: Exit;"},
    };
    for (const auto& row : rows)
        QTest::addRow("%d", int(row.Id)) << int(row.Id) << QString::fromUtf8(row.Text);
}

void TestCatalogue::englishTableAsGiven()
{
    QFETCH(int, id);
    QFETCH(QString, expected);
    QCOMPARE(TableText(English, static_cast<TextId>(id)), expected);
}

void TestCatalogue::productTitleInNativeScript_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("suffix");
    // Each pattern is the Unicode block of that row's script. Since a blank is outside every
    // block, the name before the suffix must be a single run of that script.
    QTest::addColumn<QString>("script"); // a pattern every letter of the name matches
    QTest::newRow("Arabic") << int(Arabic) << QStringLiteral(" سكرين سيفر")
                            << QStringLiteral("^[\\x{0600}-\\x{06FF}]+$");
    QTest::newRow("Hindi") << int(Hindi) << QStringLiteral(" स्क्रीन सेवर")
                           << QStringLiteral("^[\\x{0900}-\\x{097F}]+$");
    QTest::newRow("Korean") << int(Korean) << QStringLiteral(" 스크린세이버")
                            << QStringLiteral("^[\\x{AC00}-\\x{D7A3}]+$");
}

void TestCatalogue::productTitleInNativeScript()
{
    QFETCH(int, language);
    QFETCH(QString, suffix);
    QFETCH(QString, script);
    const QString title = TableText(language, TxtProductTitle);
    QVERIFY2(title.endsWith(suffix), qPrintable(title));
    // For Korean, chopping " 스크린세이버" from the title leaves the name, which must then match the
    // Hangul syllable range.
    const QString name = title.chopped(suffix.size());
    QVERIFY2(QRegularExpression(script).match(name).hasMatch(), qPrintable(name));
}

void TestCatalogue::chineseNamesCarryNativeName()
{
    QFETCH(int, language);
    // The fixed rows already pin these three tables' Chinese names.
    if (language == SimplifiedChinese || language == TraditionalChinese || language == Japanese)
        QSKIP("these tables name the Chinese languages in their own script");
    const struct
    {
        TextId Id;
        QString NativeName;
    } names[] = {
        {TxtLangSimplifiedChinese, QStringLiteral("(简体中文)")},
        {TxtLangTraditionalChinese, QStringLiteral("(繁體中文)")},
    };
    for (const auto& name : names) {
        const QString text = TableText(language, name.Id);
        QVERIFY2(text.endsWith(name.NativeName), qPrintable(text));
        const QString ownName = text.chopped(name.NativeName.size());
        // The own-language name must come right before the bracket, as in "Chinesisch
        // (vereinfacht)(简体中文)", with no blank between them.
        QVERIFY2(!ownName.isEmpty() && !ownName.endsWith(u' '), qPrintable(text));
        QCOMPARE(text.count(name.NativeName), 1);
    }
}

void TestCatalogue::helpHeadingAndAboutCaption()
{
    QFETCH(int, language);
    const QString help = TableText(language, TxtHelp);
    const QString heading = TableText(language, TxtHelpHeading);
    // Only the two Chinese tables add a full-width colon to the heading; the Japanese heading
    // equals its help text, even though Japanese labels use that colon.
    if (language == SimplifiedChinese || language == TraditionalChinese)
        QCOMPARE(heading, help + QStringLiteral("："));
    else
        QCOMPARE(heading, help);
    QCOMPARE(TableText(language, TxtAboutCaption), TableText(language, TxtAbout));
}

void TestCatalogue::keyHelpKeepsKeysAndSeparators()
{
    QFETCH(int, language);
    const QString help = TableText(language, TxtKeyHelp);
    // The Chinese lines put no blank before the ESC item, as the fixed Chinese row shows.
    const bool chinese = language == SimplifiedChinese || language == TraditionalChinese;
    // Four items: what each key does, each closed by a semicolon.
    const QString colon =
        UsesFullWidthColon(language) ? QStringLiteral("：") : QStringLiteral("\\x{00A0}?: ");
    // An item starts with a letter, so the spaces between items are counted exactly.
    const QString item = QStringLiteral("[^;【】\\s][^;【】]*【%1】") + colon +
                         QStringLiteral("[^;【】：:\\s][^;【】：:]*;");
    const QString lastSeparator = chinese ? QString() : QStringLiteral(" ");
    const QRegularExpression shape(QStringLiteral("^") + item.arg(1) + QStringLiteral("  ") +
                                   item.arg(8) + QStringLiteral("  ") + item.arg(9) +
                                   lastSeparator + item.arg(QStringLiteral("ESC")) +
                                   QStringLiteral("$"));
    QVERIFY(shape.isValid());
    QVERIFY2(shape.match(help).hasMatch(), qPrintable(help));
    // Any extra semicolon inside an item would already stop the pattern from matching; this count
    // also reports the case directly.
    QCOMPARE(help.count(u';'), 4);
}

void TestCatalogue::filterKeepsPatterns()
{
    QFETCH(int, language);
    // The filter has four parts split by bars: a description, its patterns, the all-files
    // description and its pattern.
    const QStringList parts = TableText(language, TxtMusicDialogFilter).split(u'|');
    QCOMPARE(parts.size(), 4);
    QCOMPARE(parts[1], AudioPatterns);
    QCOMPARE(parts[3], QStringLiteral("*.*"));
    const QString audioSuffix = QStringLiteral(" (") + AudioPatterns + QStringLiteral(")");
    QVERIFY2(parts[0].endsWith(audioSuffix), qPrintable(parts[0]));
    QVERIFY2(parts[2].endsWith(QStringLiteral(" (*.*)")), qPrintable(parts[2]));
    QVERIFY(!parts[0].chopped(audioSuffix.size()).trimmed().isEmpty());
    // 6 is the length of " (*.*)", so what remains must be a real description.
    QVERIFY(!parts[2].chopped(6).trimmed().isEmpty());
    if (language != English) {
        const QStringList english = TableText(English, TxtMusicDialogFilter).split(u'|');
        // Only the descriptions are translated; the pattern parts must stay identical, as checked
        // above.
        QVERIFY2(parts[0] != english[0], qPrintable(parts[0]));
        QVERIFY2(parts[2] != english[2], qPrintable(parts[2]));
    }
}

void TestCatalogue::labelsEndWithColon()
{
    QFETCH(int, language);
    const QString colon = UsesFullWidthColon(language) ? QStringLiteral("：") : QStringLiteral(":");
    for (TextId id : {TxtTaijiSpeed, TxtParticleSpeed, TxtBackgroundColor, TxtTaijiStyle,
                      TxtTextContent, TxtScrollDirection, TxtBackgroundMusicLabel}) {
        const QString text = TableText(language, id);
        QVERIFY2(text.endsWith(colon), qPrintable(text));
        // A count of one means the colon appears only at the end, never inside the label.
        QCOMPARE(text.count(colon), 1);
    }
    // The items of lists and the check boxes are not labels.
    for (TextId id : {TxtFixed, TxtShow, TxtLanguage, TxtLeftToRight, TxtStyleRedBlue}) {
        const QString text = TableText(language, id);
        QVERIFY2(!text.endsWith(u':') && !text.endsWith(QStringLiteral("：")), qPrintable(text));
    }
}

void TestCatalogue::versionFromBuild()
{
    const QString expected = QStringLiteral(SWIRLMOND_EXPECTED_VERSION);
    // The build's version must be three dot-separated numbers, such as "2.0.13".
    static const QRegularExpression shape(QStringLiteral("^\\d+\\.\\d+\\.\\d+$"));
    QVERIFY2(shape.match(expected).hasMatch(), qPrintable(expected));
    QCOMPARE(ProgramVersion(), expected);

    SwitchLanguage(English);
    // Switching first makes the English line come from a fresh install rather than from whatever
    // an earlier test left.
    QCOMPARE(CatalogueText(TxtVersion), QStringLiteral("Version: ") + expected);
}

void TestCatalogue::versionLineNamesBuildVersion()
{
    QFETCH(int, language);
    const QString version = QStringLiteral(SWIRLMOND_EXPECTED_VERSION);
    const QString colon =
        UsesFullWidthColon(language) ? QStringLiteral("：") : QStringLiteral(": ");
    // The tables leave the number to the build.
    const QString held = TableText(language, TxtVersion);
    // The table itself holds only the placeholder after the colon; the number comes in when
    // LanguageText fills it.
    QVERIFY2(held.endsWith(colon + QStringLiteral("%1")), qPrintable(held));
    QCOMPARE(held.count(u'%'), 1);

    const QString line = LanguageText(language, TxtVersion, WebsiteAddress());
    QVERIFY2(line.endsWith(colon + version), qPrintable(line));
    // Requires words before the colon, so a line of only ": 1.2.3" fails.
    QVERIFY(line.size() > colon.size() + version.size());
    QCOMPARE(line.count(version), 1);
    QVERIFY2(!line.contains(u'%'), qPrintable(line));

    SwitchLanguage(language);
    // The installed line must match LanguageText's exactly.
    QCOMPARE(CatalogueText(TxtVersion), line);
}

void TestCatalogue::languageNamesAreDistinct()
{
    QFETCH(int, language);
    QSet<QString> names;
    // Relies on the fourteen language-name ids running contiguously from Arabic to Swahili.
    for (int id = TxtLangArabic; id <= TxtLangSwahili; ++id)
        names.insert(TableText(language, static_cast<TextId>(id)));
    // A duplicate name collapses in the set and leaves it smaller than the number of languages.
    QCOMPARE(names.size(), LanguageCount);
}

void TestCatalogue::makerLines()
{
    QFETCH(int, language);
    // The plain forms, used when no address is set, must name the maker and carry no placeholder
    // or line break.
    for (TextId id : {TxtFooterLine, TxtAboutMakerLine, TxtAboutDeveloper}) {
        const QString text = TableText(language, id);
        QVERIFY2(text.contains(Maker), qPrintable(text));
        QVERIFY2(!text.contains(u'%'), qPrintable(text));
        QVERIFY2(!text.contains(u'\n'), qPrintable(text));
    }
    const QString developer = TableText(language, TxtAboutDeveloper);
    QVERIFY2(developer.endsWith(Maker), qPrintable(developer));
    // Requires more than the maker plus a short separator before it, i.e. some actual label words.
    QVERIFY(developer.size() > Maker.size() + 2);
    QVERIFY(TableText(language, TxtFooterLine) != TableText(language, TxtAboutMakerLine));

    // The site-naming forms must hold exactly one %1 and no other percent sign, so arg fills the
    // address and nothing else.
    const TWebsiteLines& lines = WebsiteLinesOf(language);
    for (const char* line : {lines.FooterLine, lines.AboutMakerLine}) {
        QVERIFY(line != nullptr);
        const QString text = QString::fromUtf8(line);
        QVERIFY2(text.contains(Maker), qPrintable(text));
        QCOMPARE(text.count(QStringLiteral("%1")), 1);
        QCOMPARE(text.count(u'%'), 1);
    }

    // No address may be written into a table; only the build supplies one.
    static const QRegularExpression address(QStringLiteral("https?:|www\\.|\\.(com|org|net)\\b"));
    for (int id = 0; id < TextIdCount; ++id) {
        const QString text = TableText(language, static_cast<TextId>(id));
        QVERIFY2(!address.match(text).hasMatch(), qPrintable(text));
    }
}

void TestCatalogue::websiteAddressFromBuild()
{
    // The build's address is trimmed before being compared, so blanks around the configured value
    // do not count.
    QCOMPARE(WebsiteAddress(), QString::fromUtf8(SWIRLMOND_EXPECTED_WEBSITE).trimmed());
}

void TestCatalogue::websiteFormsOnlyWithAddress()
{
    QFETCH(int, language);
    // Any non-empty address works here; it only has to differ from an empty one.
    const QString site = QStringLiteral("https://swirlmond.example");
    const TWebsiteLines& lines = WebsiteLinesOf(language);
    QCOMPARE(LanguageText(language, TxtFooterLine, site),
             QString::fromUtf8(lines.FooterLine).arg(site));
    QCOMPARE(LanguageText(language, TxtAboutMakerLine, site),
             QString::fromUtf8(lines.AboutMakerLine).arg(site));
    for (int id = 0; id < TextIdCount; ++id) {
        const auto entry = static_cast<TextId>(id);
        // With an empty address, every entry, the footer and maker line included, must be the
        // plain table text with its version filled in.
        QCOMPARE(LanguageText(language, entry, QString()), TableTextWithVersion(language, entry));
        if (entry != TxtFooterLine && entry != TxtAboutMakerLine)
            QCOMPARE(LanguageText(language, entry, site), TableTextWithVersion(language, entry));
    }
}

void TestCatalogue::makerLinesWithoutAddressEndCleanly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("websiteForm");
    QTest::addColumn<bool>("clean");
    // Every real footer and maker line without an address must pass the check below; the made-up
    // rows after the loop must fail it.
    for (int language = 0; language < LanguageCount; ++language) {
        const TWebsiteLines& forms = WebsiteLinesOf(language);
        QTest::addRow("%s footer", LanguageNames[language])
            << LanguageText(language, TxtFooterLine, QString())
            << QString::fromUtf8(forms.FooterLine) << true;
        QTest::addRow("%s maker line", LanguageNames[language])
            << LanguageText(language, TxtAboutMakerLine, QString())
            << QString::fromUtf8(forms.AboutMakerLine) << true;
    }
    // Wordings the check must refuse.
    const QString footerForm =
        QStringLiteral("© The Swirlmond Project · All rights reserved · Free download: %1");
    // Fails only through the lead-in: the text still contains "Free download", though nothing
    // follows it.
    QTest::newRow("download offered without an address")
        << QStringLiteral("© The Swirlmond Project · All rights reserved · Free download")
        << footerForm << false;
    QTest::newRow("separator left at the end")
        << QStringLiteral("© The Swirlmond Project · All rights reserved ·") << footerForm << false;
    QTest::newRow("colon left at the end")
        << QStringLiteral("© The Swirlmond Project · Free to use:") << footerForm << false;
    // Splitting at the middle dots leaves a part made only of blanks, which is caught as an empty
    // part.
    QTest::newRow("empty part between separators")
        << QStringLiteral("© The Swirlmond Project ·  · Free to use") << footerForm << false;
    // The lead-in here is the whole maker notice, so the lead-in check is skipped and only the
    // trailing dash makes this row fail.
    QTest::newRow("dash left at the end")
        << QStringLiteral("Copyright © The Swirlmond Project —")
        << QStringLiteral("Copyright © The Swirlmond Project — %1") << false;
    QTest::newRow("full-width colon left at the end")
        << QStringLiteral("版权所有 © The Swirlmond Project · 免费下载：")
        << QStringLiteral("版权所有 © The Swirlmond Project · 免费下载：%1") << false;
}

void TestCatalogue::makerLinesWithoutAddressEndCleanly()
{
    QFETCH(QString, text);
    QFETCH(QString, websiteForm);
    QFETCH(bool, clean);
    QString fault;
    // Faults are overwritten, not collected; the test only needs to know whether any one of them
    // was found.
    if (EndsDangling(text))
        fault = QStringLiteral("ends on a separator");
    for (const QString& part : text.split(u'·')) {
        if (part.trimmed().isEmpty())
            fault = QStringLiteral("has an empty part");
    }
    // Whatever leads up to the address in the site-naming form (an offer to
    // download, say) has nothing to point at without one, unless it is the
    // maker's notice itself.
    const QString leadIn = AddressLeadIn(websiteForm);
    // A form whose %1 comes first would have no lead-in; this check requires words before the
    // address.
    QVERIFY(!leadIn.isEmpty());
    if (!leadIn.contains(Maker) && text.contains(leadIn))
        fault = QStringLiteral("still offers \"%1\"").arg(leadIn);

    // Clean rows must have no fault at all, and the others at least one, which keeps the check
    // itself honest in both directions.
    if (clean)
        QVERIFY2(fault.isEmpty(), qPrintable(text + QStringLiteral(": ") + fault));
    else
        QVERIFY2(!fault.isEmpty(), qPrintable(text));
}

void TestCatalogue::translatedEntriesDifferFromEnglish_data()
{
    QTest::addColumn<int>("language");
    for (int language = 0; language < LanguageCount; ++language) {
        // English has no row, since it is the table the others are compared with.
        if (language != English)
            QTest::newRow(LanguageNames[language]) << language;
    }
}

void TestCatalogue::translatedEntriesDifferFromEnglish()
{
    QFETCH(int, language);
    // Entries that may read as in English: the product title and font where
    // the fixed rows say so, and words several languages share with English.
    const QSet<int> mayMatch = {TxtProductTitle, TxtTitleFontDefault, TxtOK,         TxtAnimation,
                                TxtVersion,      TxtLangHindi,        TxtLangSwahili};
    for (int id = 0; id < TextIdCount; ++id) {
        if (mayMatch.contains(id))
            continue;
        const auto entry = static_cast<TextId>(id);
        QVERIFY2(TableText(language, entry) != TableText(English, entry),
                 qPrintable(QStringLiteral("entry %1: %2").arg(id).arg(TableText(English, entry))));
    }
}

void TestCatalogue::noTwoLanguagesShareATable()
{
    for (int a = 0; a < LanguageCount; ++a) {
        for (int b = a + 1; b < LanguageCount; ++b) {
            int same = 0;
            for (int id = 0; id < TextIdCount; ++id) {
                const auto entry = static_cast<TextId>(id);
                // Counts matching entries for each unordered pair of languages, each pair once.
                if (TableText(a, entry) == TableText(b, entry))
                    ++same;
            }
            // Integer halving: with 56 entries, 27 shared texts pass and 28 fail, which catches a
            // table copied into another language with only a few edits.
            QVERIFY2(same < TextIdCount / 2, qPrintable(QStringLiteral("%1 and %2 share %3 texts")
                                                            .arg(LanguageNames[a], LanguageNames[b])
                                                            .arg(same)));
        }
    }
}

void TestCatalogue::switchInstallsTable()
{
    QFETCH(int, language);
    // Switching to a different language first ensures the second switch really has to replace
    // every text.
    const int other = language == English ? German : English;
    SwitchLanguage(other);
    QCOMPARE(CurrentTexts(), InstalledTexts(other));

    SwitchLanguage(language);
    QCOMPARE(CurrentTexts(), InstalledTexts(language));
    QCOMPARE(CurrentLanguageIndex(), language);
    // Without an address, every installed text is the plain table text; with one, the two
    // site-naming entries must show it.
    if (WebsiteAddress().isEmpty()) {
        for (int id = 0; id < TextIdCount; ++id) {
            const auto entry = static_cast<TextId>(id);
            QCOMPARE(CatalogueText(entry), TableTextWithVersion(language, entry));
        }
    } else {
        QVERIFY(CatalogueText(TxtFooterLine).contains(WebsiteAddress()));
        QVERIFY(CatalogueText(TxtAboutMakerLine).contains(WebsiteAddress()));
    }
}

// Qt's own texts (here the Cancel of its dialogs) follow the language where
// the system has Qt's translation for it, and are English otherwise, never
// left in the language before. The README's set-up installs Qt's
// translations; Debian 12's have none for Hindi and Swahili.
void TestCatalogue::qtTextsFollowTheLanguage()
{
    QFETCH(int, language);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Without Qt's own translation files the check below cannot tell a failed switch from a
    // missing file, so the test stops here with a clear message.
    QVERIFY2(QFile::exists(QDir(folder).filePath(QStringLiteral("qtbase_de.qm"))),
             qPrintable(QStringLiteral("Qt's translations are not installed in ") + folder));
    const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
    const int other = language == German ? French : German;
    // Installing another language's Qt translation first changes Cancel, so an English Cancel
    // after the switch proves the earlier translation was removed.
    QVERIFY(UseQtTranslation(other));
    QVERIFY(cancel() != QStringLiteral("Cancel"));

    SwitchLanguage(language);
    const QString name = QtTranslationName(language);
    const bool shipped =
        !name.isEmpty() && QFile::exists(QDir(folder).filePath(name + QStringLiteral(".qm")));
    // Pins which languages have a Qt translation file in the translations folder; English needs
    // none.
    QCOMPARE(shipped, language != English && language != Hindi && language != Swahili);
    if (shipped)
        QVERIFY2(!cancel().isEmpty() && cancel() != QStringLiteral("Cancel"), qPrintable(cancel()));
    else
        QCOMPARE(cancel(), QStringLiteral("Cancel"));
    if (language == German)
        QCOMPARE(cancel(), QStringLiteral("Abbrechen"));
    if (language == Japanese)
        QCOMPARE(cancel(), QStringLiteral("キャンセル"));
    // Calling again must report the same availability as the file check.
    QCOMPARE(UseQtTranslation(language), shipped);
    // Qt's translation never turns the application's windows right to left:
    // Qt does so when this lookup answers "RTL", as Arabic's would.
    QCOMPARE(QCoreApplication::translate("QGuiApplication", "QT_LAYOUT_DIRECTION"),
             QStringLiteral("QT_LAYOUT_DIRECTION"));
}

void TestCatalogue::switchOutOfRangeMeansEnglish_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("-1") << -1;
    // 14 is one past Swahili, the last index in the enum above.
    QTest::newRow("14") << 14;
    QTest::newRow("100") << 100;
    QTest::newRow("INT_MIN") << INT_MIN;
    QTest::newRow("INT_MAX") << INT_MAX;
}

void TestCatalogue::switchOutOfRangeMeansEnglish()
{
    QFETCH(int, index);
    // Starting from Korean makes the English result come from the fallback rather than from
    // leftover state.
    SwitchLanguage(Korean);
    QCOMPARE(CurrentTexts(), InstalledTexts(Korean));

    SwitchLanguage(index);
    QCOMPARE(CurrentTexts(), InstalledTexts(English));
    QCOMPARE(CurrentLanguageIndex(), int(English));
    // Compares addresses, so an out-of-range index must give English's own table and site forms,
    // not copies of them.
    QCOMPARE(&LanguageTableOf(index), &LanguageTableOf(English));
    QCOMPARE(&WebsiteLinesOf(index), &WebsiteLinesOf(English));
}

void TestCatalogue::switchingTwiceInstallsSameTexts()
{
    QFETCH(int, language);
    // Switching to the language already installed must leave every text as it was.
    SwitchLanguage(language);
    const QStringList first = CurrentTexts();
    SwitchLanguage(language);
    QCOMPARE(CurrentTexts(), first);
    QCOMPARE(first, InstalledTexts(language));
}

void TestCatalogue::switchToGerman()
{
    // Starts from English, so the German texts are known to come from this switch.
    SwitchLanguage(English);
    SwitchLanguage(German);
    QCOMPARE(CatalogueText(TxtSettings), QStringLiteral("Einstellungen"));
    QCOMPARE(CatalogueText(TxtProductTitle), QStringLiteral("Swirlmond Bildschirmschoner"));
}

void TestCatalogue::cataloguePassesCopies()
{
    SwitchLanguage(French);
    // Changing the received text must leave what the catalogue returns on the next call unchanged.
    QString text = CatalogueText(TxtCancel);
    const QString original = text;
    text.append(QStringLiteral(" changed"));
    QCOMPARE(CatalogueText(TxtCancel), original);
}

// Starts the tests with a QCoreApplication and no GUI; the moc include is needed because a
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestCatalogue)
#include "test_catalogue.moc"
