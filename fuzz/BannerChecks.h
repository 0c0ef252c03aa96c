#pragma once

// Checks of the caption's text functions, shared by the fuzz targets and the
// test that replays the inputs they once failed on.

#include "fuzz/FuzzInput.h"
#include "fuzz/TextChecks.h"
#include "scene/BannerText.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace FuzzBanner {

// How the fuzzed measurer relates the width of a text to its characters.
enum class TWidthRule
{
    // The sum of the characters' advances, some of them 0: the width grows
    // with the text, as with a font that neither kerns nor shapes.
    Additive,
    // Advances of at least 1, and the last two characters move the width by
    // up to KerningReach, as kerning and contextual forms do.
    Kerned,
    // Anything: advances of 0 and more, and an end that moves the width by
    // up to the largest advance either way, so that a longer text may be
    // narrower than a shorter one.
    Wild,
};

// Widths the input chooses, integers so that any sum of them is exact.
class TFuzzMeasurer final : public TTextMeasurer
{
public:
    static constexpr int KerningReach = 4;

    TFuzzMeasurer(TFuzzInput& in, TWidthRule rule) : FRule(rule)
    {
        for (int& advance : FAdvances) {
            advance = in.Byte();
            if (rule == TWidthRule::Kerned)
                advance = std::max(advance, 1);
        }
        for (int& end : FEnds) {
            const int raw = in.Byte();
            end = rule == TWidthRule::Kerned ? raw % (2 * KerningReach + 1) - KerningReach
                                             : raw - 128;
        }
        if (rule == TWidthRule::Additive)
            FEnds.fill(0);
    }

    float Width(QStringView text) const override
    {
        double sum = 0;
        for (const QChar c : text)
            sum += FAdvances[c.unicode() % FAdvances.size()];
        if (text.size() >= 2) {
            const std::size_t pair =
                (text[text.size() - 2].unicode() * 31u + text.back().unicode()) % FEnds.size();
            sum += FEnds[pair];
        }
        return float(sum);
    }

    float Height(QStringView /*text*/) const override { return 10.0f; }

    TWidthRule Rule() const { return FRule; }

private:
    TWidthRule FRule;
    std::array<int, 32> FAdvances{};
    std::array<int, 16> FEnds{};
};

inline char32_t CodePointAt(const QString& text, qsizetype i)
{
    return IsSurrogatePairAt(text, i) ? QChar::surrogateToUcs4(text[i], text[i + 1])
                                      : char32_t(text[i].unicode());
}

// The scripts Qt clusters by its own syllable rules, which decide there where
// a mark may stand; elsewhere a mark or joiner always stays with its base.
inline bool IsSyllableScript(char32_t c)
{
    const QChar::Script script = QChar::script(c);
    return (script >= QChar::Script_Devanagari && script <= QChar::Script_Thai) ||
           script == QChar::Script_Tibetan || script == QChar::Script_Myanmar ||
           script == QChar::Script_Khmer;
}

inline bool HasSyllableScript(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (IsSyllableScript(CodePointAt(text, i)))
            return true;
    }
    return false;
}

// Whether a cut at position leaves a combining mark or a joiner apart from
// the character it belongs to, outside the syllable scripts: the rule that no
// cluster begins with one (Unicode's grapheme rule GB9).
inline bool SeparatesMark(const QString& text, qsizetype position)
{
    const auto joins = [](char32_t c) {
        const QChar::Category category = QChar::category(c);
        return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing ||
               c == 0x200D;
    };
    if (position <= 0 || position >= text.size() || !joins(CodePointAt(text, position)))
        return false;
    // Back over the marks and joiners before it, one character at a time.
    qsizetype base = position;
    do {
        base -= base >= 2 && IsSurrogatePairAt(text, base - 2) ? 2 : 1;
    } while (base > 0 && joins(CodePointAt(text, base)));
    // After a control character, a format character or half a surrogate
    // pair a cluster always ends, even before a mark.
    const char32_t c = CodePointAt(text, base);
    const QChar::Category category = QChar::category(c);
    const bool breaksAfter = category == QChar::Other_Control || category == QChar::Other_Format ||
                             category == QChar::Other_Surrogate ||
                             category == QChar::Separator_Line ||
                             category == QChar::Separator_Paragraph;
    return !breaksAfter && !IsSyllableScript(c);
}

// Whether position is a grapheme cluster boundary of text by Qt's rules, in
// text where they hold (no syllable script).
inline bool IsClusterBoundary(const QString& text, qsizetype position)
{
    if (position == 0 || position == text.size() || HasSyllableScript(text))
        return true;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(position);
    return finder.isAtBoundary();
}

inline qsizetype SurrogatePairs(const QString& text)
{
    qsizetype pairs = 0;
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        pairs += IsSurrogatePairAt(text, i) ? 1 : 0;
    return pairs;
}

inline qsizetype ClusterCount(const QString& text)
{
    return GraphemeBoundaries(text).size() - 1;
}

// The rule as a reader states it: one cluster at a time is taken off the end
// while the rest is wider than maxWidth.
inline QString PlainFit(const TTextMeasurer& measurer, const QString& text, float maxWidth)
{
    QList<qsizetype> boundaries = GraphemeBoundaries(text);
    while (boundaries.constLast() > 0 &&
           MeasureTitleWidth(measurer, QStringView(text).left(boundaries.constLast())) > maxWidth)
        boundaries.removeLast();
    return text.left(boundaries.constLast());
}

// maxWidth: NaN, infinities, negative, exactly the width of a start of the
// text, or a share of the whole width.
inline float MaxWidthFor(int kind, quint32 choice, const TTextMeasurer& measurer,
                         const QString& text)
{
    switch (kind % 8) {
    case 0:
        return std::numeric_limits<float>::quiet_NaN();
    case 1:
        return (choice & 1) != 0 ? std::numeric_limits<float>::infinity()
                                 : -std::numeric_limits<float>::infinity();
    case 2:
        return -float(choice % 256);
    case 3:
        return MeasureTitleWidth(
            measurer, QStringView(text).left(qsizetype(choice % quint32(text.size() + 1))));
    default:
        return MeasureTitleWidth(measurer, text) * float(choice % 256) / 255.0f +
               float(int(choice / 256 % 5) - 2);
    }
}

// The input's end chooses the widths and the limit; the rest is the text, as
// UTF-16 code units of any value.
inline QStringList CheckFitTitleToWidth(QByteArrayView input)
{
    TFindings findings;
    TFuzzInput in(input);
    const auto rule = TWidthRule(in.Byte() % 3);
    const TFuzzMeasurer measurer(in, rule);
    const int kind = in.Byte();
    const quint32 choice = in.Word();
    const QString text = FuzzText::Utf16Units(in.Rest());
    const float maxWidth = MaxWidthFor(kind, choice, measurer, text);

    const QString fitted = FitTitleToWidth(measurer, text, maxWidth);
    const QString where =
        QStringLiteral("%1 in %2 gave %3")
            .arg(TFindings::Show(text), TFindings::Show(maxWidth), TFindings::Show(fitted));
    findings.Expect(text.startsWith(fitted),
                    where + QStringLiteral(": the result is no start of the text"));
    findings.Expect(IsClusterBoundary(text, fitted.size()) && !SeparatesMark(text, fitted.size()),
                    where + QStringLiteral(": cut inside a grapheme cluster"));
    findings.Expect(!IsSurrogatePairAt(text, fitted.size() - 1),
                    where + QStringLiteral(": cut inside a surrogate pair"));
    findings.Expect(fitted.isEmpty() || !(MeasureTitleWidth(measurer, fitted) > maxWidth),
                    where + QStringLiteral(": the result is wider than the limit"));

    // The search gives the plain rule's answer where widths grow with the
    // text, or change only a little at its end; and on texts too short for
    // the search to skip anything, whatever the widths.
    constexpr qsizetype SearchFreeClusters = 9;
    const bool comparable =
        rule == TWidthRule::Additive ||
        (rule == TWidthRule::Kerned &&
         measurer.Width(text) < PiecewiseMeasureFrom - 2 * TFuzzMeasurer::KerningReach) ||
        ClusterCount(text) <= SearchFreeClusters;
    if (comparable)
        findings.ExpectEqual(fitted, PlainFit(measurer, text, maxWidth),
                             where + QStringLiteral(": FitTitleToWidth"));
    return findings.List();
}

constexpr std::array<std::pair<char16_t, char16_t>, 7> MirroredPairs{{
    {u'\u2018', u'\u2019'},
    {u'\u201C', u'\u201D'},
    {u'\u300A', u'\u300B'},
    {u'\u300C', u'\u300D'},
    {u'\u300E', u'\u300F'},
    {u'\u3010', u'\u3011'},
    {u'\uFF08', u'\uFF09'},
}};

inline QChar Partner(QChar c)
{
    for (const auto& [open, close] : MirroredPairs) {
        if (c == QChar(open))
            return QChar(close);
        if (c == QChar(close))
            return QChar(open);
    }
    return c;
}

inline QStringList Clusters(const QString& text, const QList<qsizetype>& boundaries)
{
    QStringList clusters;
    for (qsizetype k = 1; k < boundaries.size(); ++k)
        clusters << text.mid(boundaries[k - 1], boundaries[k] - boundaries[k - 1]);
    return clusters;
}

// Qt's clusters, where its rules hold; none otherwise.
inline std::optional<QStringList> QtClusters(const QString& text)
{
    if (HasSyllableScript(text))
        return std::nullopt;
    QList<qsizetype> boundaries{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary())
        boundaries << next;
    return Clusters(text, boundaries);
}

// A cluster with its brackets all turned to the opening one of their pair.
inline QString BracketsOpened(QString cluster)
{
    for (QChar& c : cluster) {
        for (const auto& [open, close] : MirroredPairs) {
            if (c == QChar(close))
                c = QChar(open);
        }
    }
    return cluster;
}

// MirrorTitle gives either the text itself or its clusters in reverse order,
// a lone bracket swapped for its partner; mirroring twice gives the text back.
inline QStringList CheckMirrorTitle(QByteArrayView input)
{
    TFindings findings;
    const QString text = FuzzText::Utf16Units(input);
    const QString mirrored = MirrorTitle(text);
    const QString where = TFindings::Show(text);
    findings.ExpectEqual(mirrored.size(), text.size(), where + QStringLiteral(": length"));
    findings.ExpectEqual(MirrorTitle(mirrored), text, where + QStringLiteral(": mirrored twice"));

    findings.ExpectEqual(qint64(SurrogatePairs(mirrored)), qint64(SurrogatePairs(text)),
                         where + QStringLiteral(": surrogate pairs kept whole"));

    if (const std::optional<QStringList> clusters = QtClusters(text)) {
        QString reversed;
        for (auto c = clusters->crbegin(); c != clusters->crend(); ++c)
            reversed += c->size() == 1 ? QString(Partner(c->front())) : *c;
        findings.Expect(mirrored == text || mirrored == reversed,
                        where + QStringLiteral(": neither the text nor its clusters reversed: ") +
                            TFindings::Show(mirrored));
    }

    QStringList before;
    QStringList after;
    for (const QString& c : Clusters(text, GraphemeBoundaries(text)))
        before << BracketsOpened(c);
    for (const QString& c : Clusters(mirrored, GraphemeBoundaries(mirrored)))
        after << BracketsOpened(c);
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    findings.Expect(before == after, where + QStringLiteral(": other clusters than the text's"));
    return findings.List();
}

} // namespace FuzzBanner
