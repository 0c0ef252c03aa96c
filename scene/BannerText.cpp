#include "scene/BannerText.h"

#include <QFont>
#include <QTextBoundaryFinder>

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

namespace {

// Qt 6.4 clusters the text of these scripts by its own syllable rules, and
// applies them to the whole run of the script, taking in the emoji, spaces,
// digits and marks around it, where it puts a boundary after every UTF-16
// unit: in the middle of surrogate pairs, flags and accented letters. Runs of
// these scripts are therefore segmented apart from everything else.
bool IsSyllableScript(char32_t c)
{
    switch (QChar::script(c)) {
    case QChar::Script_Devanagari:
    case QChar::Script_Bengali:
    case QChar::Script_Gurmukhi:
    case QChar::Script_Gujarati:
    case QChar::Script_Oriya:
    case QChar::Script_Tamil:
    case QChar::Script_Telugu:
    case QChar::Script_Kannada:
    case QChar::Script_Malayalam:
    case QChar::Script_Sinhala:
    case QChar::Script_Thai:
    case QChar::Script_Tibetan:
    case QChar::Script_Myanmar:
    case QChar::Script_Khmer:
        return true;
    default:
        return false;
    }
}

// Characters that never begin a cluster: marks, joiners, skin tones and
// emoji tags go with the run before them.
bool ExtendsCluster(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return c == 0x200C || c == 0x200D || (c >= 0x1F3FB && c <= 0x1F3FF) ||
               (c >= 0xE0020 && c <= 0xE007F);
    }
}

char32_t CodePointAt(QStringView text, qsizetype i)
{
    return IsSurrogatePairAt(text, i) ? QChar::surrogateToUcs4(text[i], text[i + 1])
                                      : char32_t(text[i].unicode());
}

// The run as Qt is to see it. A run of the other scripts holds no
// character of the syllable scripts but their marks, after a character of
// another script; one of them would bring the syllable rules on the whole
// run, so each stands in as a mark of no script, which clusters alike.
QString RunForQt(QStringView run, bool syllabic)
{
    QString copy = run.toString();
    if (syllabic)
        return copy;
    for (qsizetype i = 0; i < copy.size(); i += IsSurrogatePairAt(copy, i) ? 2 : 1) {
        if (!IsSyllableScript(CodePointAt(copy, i)))
            continue;
        if (IsSurrogatePairAt(copy, i)) {
            constexpr char32_t CombiningTremolo = 0x1D167;
            copy[i] = QChar::highSurrogate(CombiningTremolo);
            copy[i + 1] = QChar::lowSurrogate(CombiningTremolo);
        } else {
            copy[i] = QChar(u'\u0301');
        }
    }
    return copy;
}

// Appends the boundaries of text[start, end) after start, ending with end.
void AppendRunBoundaries(QStringView text, qsizetype start, qsizetype end, bool syllabic,
                         QList<qsizetype>& boundaries)
{
    const QString run = RunForQt(text.mid(start, end - start), syllabic);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, run);
    for (qsizetype next = finder.toNextBoundary(); next > 0 && start + next < end;
         next = finder.toNextBoundary()) {
        // Whatever the rules say, half a character is no cluster.
        if (!IsSurrogatePairAt(text, start + next - 1))
            boundaries << start + next;
    }
    boundaries << end;
}

} // namespace

QList<qsizetype> GraphemeBoundaries(QStringView text)
{
    QList<qsizetype> boundaries{0};
    if (text.isEmpty())
        return boundaries;
    qsizetype runStart = 0;
    bool syllabic = IsSyllableScript(CodePointAt(text, 0));
    for (qsizetype i = IsSurrogatePairAt(text, 0) ? 2 : 1; i < text.size();
         i += IsSurrogatePairAt(text, i) ? 2 : 1) {
        const char32_t c = CodePointAt(text, i);
        if (ExtendsCluster(c) || IsSyllableScript(c) == syllabic)
            continue;
        AppendRunBoundaries(text, runStart, i, syllabic, boundaries);
        runStart = i;
        syllabic = !syllabic;
    }
    AppendRunBoundaries(text, runStart, text.size(), syllabic, boundaries);
    return boundaries;
}

QString FitTitleToWidth(const TTextMeasurer& measurer, const QString& text, float maxWidth)
{
    const QStringView all(text);
    // Written as the plain rule's test, so a NaN limit keeps the text as it does.
    const auto fitsLength = [&](qsizetype length) {
        return length == 0 || !(MeasureTitleWidth(measurer, all.left(length)) > maxWidth);
    };
    if (all.size() <= FitFirstProbe && fitsLength(all.size()))
        return text;
    // The cut is searched over cluster boundaries: b[k] is the length of the
    // first k clusters.
    const QList<qsizetype> b = GraphemeBoundaries(all);
    const qsizetype clusters = b.size() - 1;
    const auto fits = [&](qsizetype k) { return fitsLength(b[k]); };

    // Bracket the cut between a prefix that fits and one that does not.
    qsizetype fitting = 0;
    qsizetype tooWide = clusters;
    bool bracketed = false;
    for (qsizetype probe = FitFirstProbe; probe < clusters; probe *= 2) {
        if (fits(probe)) {
            fitting = probe;
        } else {
            tooWide = probe;
            bracketed = true;
            break;
        }
    }
    if (!bracketed && fits(clusters))
        return text;

    while (fitting + 1 < tooWide) {
        const qsizetype middle = fitting + (tooWide - fitting) / 2;
        if (fits(middle))
            fitting = middle;
        else
            tooWide = middle;
    }

    // Finish with the plain rule itself, from a little beyond the cut.
    qsizetype end = std::min(clusters, tooWide + FitSlackCharacters);
    while (end > 0 && !fits(end))
        --end;
    return text.left(b[end]);
}

namespace {

QString ReversedClusters(QStringView text, const QList<qsizetype>& boundaries)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype k = boundaries.size() - 1; k > 0; --k) {
        const QStringView cluster = text.mid(boundaries[k - 1], boundaries[k] - boundaries[k - 1]);
        if (cluster.size() == 1)
            result += BracketPartner(cluster.front());
        else
            result += cluster;
    }
    return result;
}

} // namespace

QString MirrorTitle(const QString& text)
{
    const QList<qsizetype> boundaries = GraphemeBoundaries(text);
    QString mirrored = ReversedClusters(text, boundaries);
    // The clusters must stay the clusters of the mirrored text, or mirroring
    // it back would group them otherwise.
    const QList<qsizetype> after = GraphemeBoundaries(mirrored);
    if (after.size() != boundaries.size())
        return text;
    for (qsizetype k = 0; k < boundaries.size(); ++k) {
        if (after[k] != text.size() - boundaries[boundaries.size() - 1 - k])
            return text;
    }
    return mirrored;
}
