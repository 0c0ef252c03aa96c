#pragma once

#include "i18n/Zovududerudavo.h"

#include <QTest>

// The interface languages by index, as test row names.
inline const char* const LanguageNames[LanguageCount] = {
    "Arabic",  "SimplifiedChinese", "TraditionalChinese", "English", "French",     "German",
    "Hindi",   "Italian",           "Japanese",           "Korean",  "Portuguese", "Russian",
    "Spanish", "Swahili",
};

// One row per language, with the column "language" holding its index.
inline void AddRowPerLanguage()
{
    QTest::addColumn<int>("language");
    for (int language = 0; language < LanguageCount; ++language)
        QTest::newRow(LanguageNames[language]) << language;
}
