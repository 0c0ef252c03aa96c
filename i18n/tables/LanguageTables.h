/*
 * Declares the per-language text tables and their site-naming lines. The Languages array in
 * Zovududerudavo.cpp pairs each table with its Qt translation name by language index, and
 * LanguageTableOf, LanguageText and the catalogue rebuild on a language switch read them only
 * through that array.
 */
#pragma once

#include "i18n/Zovududerudavo.h"

// The fourteen tables, one source file each, in language index order.
extern const LanguageTable ArabicTable;
extern const LanguageTable SimplifiedChineseTable;
extern const LanguageTable TraditionalChineseTable;
// Fourth in order, matching LangEnglish = 3, so any language index out of range falls back to this
// table.
extern const LanguageTable EnglishTable;
extern const LanguageTable FrenchTable;
extern const LanguageTable GermanTable;
extern const LanguageTable HindiTable;
extern const LanguageTable ItalianTable;
extern const LanguageTable JapaneseTable;
extern const LanguageTable KoreanTable;
extern const LanguageTable PortugueseTable;
extern const LanguageTable RussianTable;
extern const LanguageTable SpanishTable;
extern const LanguageTable SwahiliTable;

// Each holds "%1" for the address; LanguageText uses these only while WebsiteAddress() is not
// empty.
extern const TWebsiteLines ArabicWebsiteLines;
extern const TWebsiteLines SimplifiedChineseWebsiteLines;
extern const TWebsiteLines TraditionalChineseWebsiteLines;
extern const TWebsiteLines EnglishWebsiteLines;
extern const TWebsiteLines FrenchWebsiteLines;
extern const TWebsiteLines GermanWebsiteLines;
extern const TWebsiteLines HindiWebsiteLines;
extern const TWebsiteLines ItalianWebsiteLines;
extern const TWebsiteLines JapaneseWebsiteLines;
extern const TWebsiteLines KoreanWebsiteLines;
extern const TWebsiteLines PortugueseWebsiteLines;
extern const TWebsiteLines RussianWebsiteLines;
extern const TWebsiteLines SpanishWebsiteLines;
extern const TWebsiteLines SwahiliWebsiteLines;
