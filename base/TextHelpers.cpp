/*
 * Two small text helpers: one deletes every CR and LF, the other tests for blank text.
 */
#include "base/TextHelpers.h"

#include <algorithm>

QString StripLineBreaks(const QString& text)
{
    QString stripped = text;
    stripped.remove(u'\r');
    stripped.remove(u'\n');
    return stripped;
}

bool IsBlankText(QStringView text)
{
    // Empty text counts as blank, since all_of holds over no characters.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= u' '; });
}
