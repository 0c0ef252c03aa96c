#pragma once

// Checks of the text helpers, shared by the fuzz target and the test that
// replays the inputs it once failed on.

#include "base/TextHelpers.h"
#include "fuzz/FuzzInput.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace FuzzText {

// The input's bytes as UTF-16LE code units, halves of surrogate pairs and
// all; an odd last byte is left out.
inline QString Utf16Units(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size() / 2);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(char16_t(quint8(bytes[i]) | quint8(bytes[i + 1]) << 8));
    return text;
}

// StripLineBreaks leaves no CR or LF and every other character in its order;
// IsBlankText holds exactly for texts of characters up to U+0020.
inline QStringList CheckStripLineBreaks(QByteArrayView input)
{
    TFindings findings;
    const QString text = Utf16Units(input);
    QString kept;
    bool blank = true;
    for (const QChar c : text) {
        if (c != u'\r' && c != u'\n')
            kept += c;
        blank = blank && c.unicode() <= 0x20;
    }
    findings.ExpectEqual(StripLineBreaks(text), kept, QStringLiteral("StripLineBreaks"));
    findings.ExpectEqual(IsBlankText(text), blank, QStringLiteral("IsBlankText"));
    return findings.List();
}

} // namespace FuzzText
