#pragma once

#include <QFontMetricsF>
#include <QList>
#include <QString>
#include <QStringView>

class QFont;
class QPaintDevice;

// How wide and high a one-line text is, in the banner's logical units. The
// banner lays its caption out through this, so the layout can be checked with
// widths chosen by hand instead of those of whatever font the machine has.
class TTextMeasurer
{
public:
    virtual ~TTextMeasurer() = default;
    virtual float Width(QStringView text) const = 0;
    virtual float Height(QStringView text) const = 0;
};

// Measures with a font as it is drawn on a paint device.
class TFontMeasurer final : public TTextMeasurer
{
public:
    TFontMeasurer(const QFont& font, const QPaintDevice* device);

    float Width(QStringView text) const override;
    float Height(QStringView text) const override; // the font's line height
    qreal Ascent() const { return FMetrics.ascent(); }

private:
    QFontMetricsF FMetrics;
};

// A measurement this wide or wider is redone piece by piece, so a very long
// title is measured in steps that each stay small.
constexpr float PiecewiseMeasureFrom = 65534.0f;
constexpr qsizetype MeasurePieceLength = 50; // UTF-16 units

// Width of a one-line text; 0 for an empty one.
float MeasureTitleWidth(const TTextMeasurer& measurer, QStringView text);

// The longest start of text that the plain rule keeps: characters are taken
// off the end while the rest is wider than maxWidth. A character here is
// what a reader sees as one: a grapheme cluster (a letter with its marks, a
// flag, an emoji with its skin tone) goes whole. Searches the cut instead of
// trying every length, so the cost follows the length of the result, not
// that of the text.
QString FitTitleToWidth(const TTextMeasurer& measurer, const QString& text, float maxWidth);

// text with its grapheme clusters in reverse order, each cluster kept as it
// is, and paired brackets and quotes swapped so that they still open and
// close the right way. Mirroring twice gives the text back: a text whose
// clusters would regroup once reversed (a mark with nothing before it, an
// odd run of flag letters, a dangling joiner) is left as it is.
QString MirrorTitle(const QString& text);

// The grapheme cluster boundaries of text, 0 and text.size() included; never
// one inside a surrogate pair.
QList<qsizetype> GraphemeBoundaries(QStringView text);

// Whether a character and the next one form one surrogate pair.
inline bool IsSurrogatePairAt(QStringView text, qsizetype i)
{
    return i >= 0 && i + 1 < text.size() && text[i].isHighSurrogate() &&
           text[i + 1].isLowSurrogate();
}

// k, or k - 1 when k falls inside a surrogate pair.
inline qsizetype CharacterBoundaryAtOrBefore(QStringView text, qsizetype k)
{
    return IsSurrogatePairAt(text, k - 1) ? k - 1 : k;
}
