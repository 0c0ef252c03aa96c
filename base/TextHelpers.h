#pragma once

#include <QString>
#include <QStringView>

// The text without any CR or LF; lines are joined directly.
QString StripLineBreaks(const QString& text);

// True when nothing but spaces and control characters (up to U+0020) is in
// the text. Not QString::trimmed(): that keeps some control characters and
// removes Unicode spaces such as U+00A0, which may be part of a name.
bool IsBlankText(QStringView text);
