#include "i18n/Zovududerudavo.h"

#include "i18n/tables/LanguageTables.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include <memory>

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
    const char* QtTranslation; // Qt's own translation file, without ".qm"
};

// Indexed by the language index, so the order is that of the language list.
// The Portuguese tables are Brazilian, as is Qt's Portuguese translation.
const std::array<TLanguage, LanguageCount> Languages = {{
    {&ArabicTable, &ArabicWebsiteLines, "qtbase_ar"},
    {&SimplifiedChineseTable, &SimplifiedChineseWebsiteLines, "qtbase_zh_CN"},
    {&TraditionalChineseTable, &TraditionalChineseWebsiteLines, "qtbase_zh_TW"},
    {&EnglishTable, &EnglishWebsiteLines, ""},
    {&FrenchTable, &FrenchWebsiteLines, "qtbase_fr"},
    {&GermanTable, &GermanWebsiteLines, "qtbase_de"},
    {&HindiTable, &HindiWebsiteLines, "qtbase_hi"},
    {&ItalianTable, &ItalianWebsiteLines, "qtbase_it"},
    {&JapaneseTable, &JapaneseWebsiteLines, "qtbase_ja"},
    {&KoreanTable, &KoreanWebsiteLines, "qtbase_ko"},
    {&PortugueseTable, &PortugueseWebsiteLines, "qtbase_pt_BR"},
    {&RussianTable, &RussianWebsiteLines, "qtbase_ru"},
    {&SpanishTable, &SpanishWebsiteLines, "qtbase_es"},
    {&SwahiliTable, &SwahiliWebsiteLines, "qtbase_sw"},
}};

int LanguageOrEnglish(int languageIndex)
{
    return languageIndex >= 0 && languageIndex < LanguageCount ? languageIndex : LangEnglish;
}

const TLanguage& LanguageAt(int languageIndex)
{
    return Languages[static_cast<std::size_t>(LanguageOrEnglish(languageIndex))];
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

int& CurrentLanguage()
{
    static int language = LangEnglish;
    return language;
}

// Qt's translation of a language, less one entry: a right-to-left
// translation also tells Qt to mirror every window of the application. The
// program's windows keep their designed left-to-right arrangement in every
// language, right-to-left text set right-aligned where it stands, so that
// answer is left out.
class TQtTranslator final : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override
    {
        if (qstrcmp(context, "QGuiApplication") == 0 &&
            qstrcmp(sourceText, "QT_LAYOUT_DIRECTION") == 0)
            return {};
        return QTranslator::translate(context, sourceText, disambiguation, n);
    }
};

// Qt's translation in use, if any; the application object owns it.
QPointer<QTranslator>& InstalledQtTranslation()
{
    static QPointer<QTranslator> translator;
    return translator;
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
    CurrentLanguage() = LanguageOrEnglish(languageIndex);
    UseQtTranslation(languageIndex);
}

QString QtTranslationName(int languageIndex)
{
    return QString::fromLatin1(LanguageAt(languageIndex).QtTranslation);
}

bool UseQtTranslation(int languageIndex)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr)
        return false;
    QPointer<QTranslator>& installed = InstalledQtTranslation();
    const QString name = QtTranslationName(languageIndex);
    if (installed && installed->objectName() == name)
        return true;
    // A translator removes itself from the application when deleted.
    delete installed.data();
    if (name.isEmpty())
        return false;
    auto translator = std::make_unique<TQtTranslator>(app);
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    translator->setObjectName(name);
    QCoreApplication::installTranslator(translator.get());
    installed = translator.release();
    return true;
}

int CurrentLanguageIndex()
{
    return CurrentLanguage();
}

QString CatalogueText(TextId id)
{
    return Catalogue()[static_cast<std::size_t>(id)];
}
