#include "i18n/Zovududerudavo.h"

#include "i18n/tables/LanguageTables.h"

// The build may name the maker's web site (CMake cache variable
// SWIRLMOND_WEBSITE); without it the lines name the maker alone.
#ifndef SWIRLMOND_WEBSITE
#define SWIRLMOND_WEBSITE ""
#endif

// The project's version comes from the build, so the About box and the
// program's own version cannot drift apart.
#ifndef SWIRLMOND_VERSION
#error "SWIRLMOND_VERSION must be defined by the build (the project's version)"
#endif

namespace {

struct TLanguage
{
    const LanguageTable* Table;
    const TWebsiteLines* WebsiteLines;
};

// Indexed by the language index, so the order is that of the language list.
const std::array<TLanguage, LanguageCount> Languages = {{
    {&ArabicTable, &ArabicWebsiteLines},
    {&SimplifiedChineseTable, &SimplifiedChineseWebsiteLines},
    {&TraditionalChineseTable, &TraditionalChineseWebsiteLines},
    {&EnglishTable, &EnglishWebsiteLines},
    {&FrenchTable, &FrenchWebsiteLines},
    {&GermanTable, &GermanWebsiteLines},
    {&HindiTable, &HindiWebsiteLines},
    {&ItalianTable, &ItalianWebsiteLines},
    {&JapaneseTable, &JapaneseWebsiteLines},
    {&KoreanTable, &KoreanWebsiteLines},
    {&PortugueseTable, &PortugueseWebsiteLines},
    {&RussianTable, &RussianWebsiteLines},
    {&SpanishTable, &SpanishWebsiteLines},
    {&SwahiliTable, &SwahiliWebsiteLines},
}};

const TLanguage& LanguageAt(int languageIndex)
{
    if (languageIndex < 0 || languageIndex >= LanguageCount)
        languageIndex = LangEnglish;
    return Languages[static_cast<std::size_t>(languageIndex)];
}

using CurrentTexts = std::array<QString, TextIdCount>;

CurrentTexts TextsOf(int languageIndex)
{
    const QString website = WebsiteAddress();
    CurrentTexts texts;
    for (const TTextPair& pair : *LanguageAt(languageIndex).Table)
        texts[static_cast<std::size_t>(pair.Id)] = LanguageText(languageIndex, pair.Id, website);
    return texts;
}

// Built on first use, so nothing depends on the order in which the tables'
// and this file's statics are initialised.
CurrentTexts& Catalogue()
{
    static CurrentTexts texts = TextsOf(LangEnglish);
    return texts;
}

} // namespace

const LanguageTable& LanguageTableOf(int languageIndex)
{
    return *LanguageAt(languageIndex).Table;
}

const TWebsiteLines& WebsiteLinesOf(int languageIndex)
{
    return *LanguageAt(languageIndex).WebsiteLines;
}

QString WebsiteAddress()
{
    return QString::fromUtf8(SWIRLMOND_WEBSITE).trimmed();
}

QString ProgramVersion()
{
    return QStringLiteral(SWIRLMOND_VERSION);
}

QString LanguageText(int languageIndex, TextId id, const QString& website)
{
    const TLanguage& language = LanguageAt(languageIndex);
    if (!website.isEmpty()) {
        if (id == TxtFooterLine)
            return QString::fromUtf8(language.WebsiteLines->FooterLine).arg(website);
        if (id == TxtAboutMakerLine)
            return QString::fromUtf8(language.WebsiteLines->AboutMakerLine).arg(website);
    }
    for (const TTextPair& pair : *language.Table) {
        if (pair.Id != id)
            continue;
        const QString text = QString::fromUtf8(pair.Text);
        return id == TxtVersion ? text.arg(ProgramVersion()) : text;
    }
    return {};
}

void SwitchLanguage(int languageIndex)
{
    Catalogue() = TextsOf(languageIndex);
}

QString CatalogueText(TextId id)
{
    return Catalogue()[static_cast<std::size_t>(id)];
}
