#pragma once

#include <QString>

#include <array>

// The string catalogue: every text the program's own windows show, plus the
// default caption font, in the interface language chosen at start or in the
// settings dialog.
enum TextId : int
{
    TxtProductTitle,
    TxtFooterLine,
    TxtTitleFontDefault,
    TxtSettings,
    TxtOK,
    TxtCancel,
    TxtApply,
    TxtHelp,
    TxtAbout,
    TxtFont,
    TxtSelect,
    TxtTaijiSpeed,
    TxtParticleSpeed,
    TxtBackgroundColor,
    TxtTaijiStyle,
    TxtTextContent,
    TxtScrollDirection,
    TxtBackgroundMusicLabel,
    TxtFixed,
    TxtAnimation,
    TxtShow,
    TxtLedDisplay,
    TxtScreenSaverMode,
    TxtScripture,
    TxtUpDownFish,
    TxtBackgroundMusic,
    TxtTitleCaption,
    TxtLanguage,
    TxtStyleBlackWhite,
    TxtStyleRedBlack,
    TxtStyleRedBlue,
    TxtLeftToRight,
    TxtRightToLeft,
    TxtBottomToTop,
    TxtLangArabic,
    TxtLangSimplifiedChinese,
    TxtLangTraditionalChinese,
    TxtLangEnglish,
    TxtLangFrench,
    TxtLangGerman,
    TxtLangHindi,
    TxtLangItalian,
    TxtLangJapanese,
    TxtLangKorean,
    TxtLangPortuguese,
    TxtLangRussian,
    TxtLangSpanish,
    TxtLangSwahili,
    TxtAboutCaption,
    TxtAboutMakerLine,
    TxtAboutDeveloper,
    TxtVersion,
    TxtMusicDialogTitle,
    TxtMusicDialogFilter,
    TxtHelpHeading,
    TxtKeyHelp,
};

constexpr int TextIdCount = TxtKeyHelp + 1;
static_assert(TextIdCount == 56, "the catalogue has 56 entries");

// Language indices, in the order of the settings dialog's language list.
constexpr int LanguageCount = 14;
constexpr int LangEnglish = 3; // the default, and the stand-in for any index out of range

// The entry that names a language in the settings dialog's language list.
constexpr TextId LanguageNameId(int languageIndex)
{
    return static_cast<TextId>(TxtLangArabic + languageIndex);
}
static_assert(TxtLangSwahili - TxtLangArabic + 1 == LanguageCount,
              "one name entry per language, in language index order");

struct TTextPair
{
    TextId Id;
    const char* Text; // UTF-8
};

// One text for every entry, in the order of TextId.
using LanguageTable = std::array<TTextPair, TextIdCount>;

// The footer and maker lines of a language in the form that names the web
// site, "%1" standing for the address. They replace the table's own lines,
// which name the maker alone, only when the build names a site.
struct TWebsiteLines
{
    const char* FooterLine;     // UTF-8
    const char* AboutMakerLine; // UTF-8
};

// An index out of range gives the English table.
const LanguageTable& LanguageTableOf(int languageIndex);
const TWebsiteLines& WebsiteLinesOf(int languageIndex);

// The maker's web address set at build time; empty when none was given.
QString WebsiteAddress();

// The program's version, the one the build system gives the whole project.
// The tables' version lines hold "%1" where it goes.
QString ProgramVersion();

// The text SwitchLanguage installs for the entry with the given web address:
// the table's text, or the site-naming line when website is not empty; the
// version line with ProgramVersion() filled in.
QString LanguageText(int languageIndex, TextId id, const QString& website);

// Makes the table of that language current, and Qt's own texts follow it
// (see UseQtTranslation); an index out of range means English.
void SwitchLanguage(int languageIndex);

// Qt's own texts (its file and colour dialogs, the context menus of text
// fields, the buttons of message boxes) come from Qt's translations, where
// the system has one for the language. The name of that translation file,
// without folder and ".qm" ("qtbase_de"); empty for English, which needs none.
QString QtTranslationName(int languageIndex);
// Puts Qt's translation for the language in place of the one before. Without
// one on the system, or without an application object yet, Qt's texts are
// English. Returns whether a translation is in use now.
bool UseQtTranslation(int languageIndex);

// The current language's text of the entry.
QString CatalogueText(TextId id);

// The index of the language SwitchLanguage made current (English at first and
// for an index out of range).
int CurrentLanguageIndex();
