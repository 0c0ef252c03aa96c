#include "scene/BannerText.h"

#include <QFont>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Kerning and shaping move the width of a prefix only by a little, and only
// near its end; this many characters past the searched cut are therefore
// checked one by one, as the plain rule would.
constexpr qsizetype FitSlackCharacters = 8;

// The searched cut starts from prefixes of this length and doubles them, so
// a short result costs few short measurements however long the text is.
constexpr qsizetype FitFirstProbe = 64;

constexpr std::array<std::pair<char16_t, char16_t>, 7> BracketPairs{{
    {u'\u2018', u'\u2019'}, // ‘ ’
    {u'\u201C', u'\u201D'}, // “ ”
    {u'\u300A', u'\u300B'}, // 《 》
    {u'\u300C', u'\u300D'}, // 「 」
    {u'\u300E', u'\u300F'}, // 『 』
    {u'\u3010', u'\u3011'}, // 【 】
    {u'\uFF08', u'\uFF09'}, // （ ）
}};

QChar BracketPartner(QChar c)
{
    for (const auto& [open, close] : BracketPairs) {
        if (c.unicode() == open)
            return QChar(close);
        if (c.unicode() == close)
            return QChar(open);
    }
    return c;
}

// Qt adds advances up in 26.6 fixed point, which wraps beyond 2^25 pixels; a
// text that could come within half of that is measured in pieces instead.
constexpr double FixedPointReach = 16777216.0;

// Sum of the widths of consecutive pieces of text, none splitting a
// surrogate pair.
template <class Width> double SumOverPieces(QStringView text, qsizetype pieceLength, Width width)
{
    double sum = 0;
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype end =
            CharacterBoundaryAtOrBefore(text, std::min(text.size(), start + pieceLength));
        sum += double(width(text.mid(start, end - start)));
        start = end;
    }
    return sum;
}

qsizetype NextCharacterBoundary(QStringView text, qsizetype i)
{
    return i + (IsSurrogatePairAt(text, i) ? 2 : 1);
}

qsizetype PreviousCharacterBoundary(QStringView text, qsizetype i)
{
    return i - (IsSurrogatePairAt(text, i - 2) ? 2 : 1);
}

} // namespace

TFontMeasurer::TFontMeasurer(const QFont& font, const QPaintDevice* device) : FMetrics(font, device)
{
}

float TFontMeasurer::Width(QStringView text) const
{
    const auto advance = [this](QStringView piece) {
        return FMetrics.horizontalAdvance(QString::fromRawData(piece.data(), piece.size()));
    };
    if (double(text.size()) * FMetrics.maxWidth() < FixedPointReach)
        return float(advance(text));
    return float(SumOverPieces(text, MeasurePieceLength, advance));
}

float TFontMeasurer::Height(QStringView /*text*/) const
{
    return float(FMetrics.height());
}

float MeasureTitleWidth(const TTextMeasurer& measurer, QStringView text)
{
    if (text.isEmpty())
        return 0.0f;
    const float width = measurer.Width(text);
    if (!(width >= PiecewiseMeasureFrom))
        return width;
    return float(SumOverPieces(text, MeasurePieceLength,
                               [&measurer](QStringView piece) { return measurer.Width(piece); }));
}

QString FitTitleToWidth(const TTextMeasurer& measurer, const QString& text, float maxWidth)
{
    const QStringView all(text);
    const qsizetype n = all.size();
    // Written as the plain rule's test, so a NaN limit keeps the text as it does.
    const auto fits = [&](qsizetype length) {
        return length == 0 || !(MeasureTitleWidth(measurer, all.left(length)) > maxWidth);
    };

    // Bracket the cut between a prefix that fits and one that does not.
    qsizetype fitting = 0;
    qsizetype tooWide = n;
    bool bracketed = false;
    for (qsizetype probe = FitFirstProbe; probe < n; probe *= 2) {
        const qsizetype k = CharacterBoundaryAtOrBefore(all, probe);
        if (fits(k)) {
            fitting = k;
        } else {
            tooWide = k;
            bracketed = true;
            break;
        }
    }
    if (!bracketed && fits(n))
        return text;

    while (NextCharacterBoundary(all, fitting) < tooWide) {
        qsizetype middle = CharacterBoundaryAtOrBefore(all, fitting + (tooWide - fitting) / 2);
        if (middle <= fitting)
            middle = NextCharacterBoundary(all, fitting);
        if (fits(middle))
            fitting = middle;
        else
            tooWide = middle;
    }

    // Finish with the plain rule itself, from a little beyond the cut.
    qsizetype end = tooWide;
    for (qsizetype i = 0; i < FitSlackCharacters && end < n; ++i)
        end = NextCharacterBoundary(all, end);
    while (end > 0 && !fits(end))
        end = PreviousCharacterBoundary(all, end);
    return text.left(end);
}

QString MirrorTitle(const QString& text)
{
    const QStringView in(text);
    QString result(in.size(), Qt::Uninitialized);
    QChar* out = result.data() + in.size();
    for (qsizetype i = 0; i < in.size();) {
        if (IsSurrogatePairAt(in, i)) {
            out -= 2;
            out[0] = in[i];
            out[1] = in[i + 1];
            i += 2;
        } else {
            *--out = BracketPartner(in[i]);
            ++i;
        }
    }
    return result;
}
