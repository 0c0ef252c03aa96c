#include "scene/CaptionStrip.h"

#include "scene/BannerText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <iterator>
#include <limits>
#include <numeric>

namespace {

// Qt lays a line out in fixed-point units that overflow a little beyond 2^25
// pixels, and laying out one very long line costs more than its pieces, so
// long text is shaped in pieces of about this many UTF-16 units, placed one
// after the other in the caption's reading direction, so only a passage
// against that direction longer than a piece reads otherwise than in one
// drawText.
constexpr qsizetype ShapeChunkLength = 2048;

// How far back from the chunk limit a space is looked for, so that pieces
// meet between words, where cutting changes no glyph.
constexpr qsizetype SpaceSearchLength = 128;

// Characters after a piece's limit that decide whether a cluster goes on.
constexpr qsizetype GraphemeLookAhead = 16;

// Space between two glyphs of one font run that means glyphs of another font
// stand between them: more than kerning ever opens.
constexpr qreal MinimumGap = 1.0;
constexpr qreal GapShareOfSize = 0.1;

// Where the piece starting at start ends: after a space if there is one close
// to the limit, else at a grapheme boundary, so no cluster is torn apart.
qsizetype ChunkEnd(QStringView text, qsizetype start)
{
    const qsizetype limit = start + ShapeChunkLength;
    if (limit >= text.size())
        return text.size();
    for (qsizetype k = limit; k > limit - SpaceSearchLength; --k) {
        if (text[k - 1].isSpace())
            return k;
    }
    // Grapheme boundaries depend only on their neighbourhood.
    const qsizetype windowStart = limit - SpaceSearchLength;
    const QStringView window = text.mid(windowStart, SpaceSearchLength + GraphemeLookAhead);
    const QList<qsizetype> boundaries = GraphemeBoundaries(window);
    // The window reaches beyond the limit, so its end is never the one taken.
    const qsizetype last =
        *std::prev(std::upper_bound(boundaries.begin(), boundaries.end(), SpaceSearchLength));
    return last > 0 ? windowStart + last : CharacterBoundaryAtOrBefore(text, limit);
}

} // namespace

void TCaptionStrip::Clear()
{
    FStyles.clear();
    FGlyphs.clear();
    FPositions.clear();
    FRuns.clear();
    FAdvance = 0;
    FMaxReach = 0;
}

void TCaptionStrip::Shape(const QString& text, const QFont& font, const QPaintDevice* device)
{
    Clear();
    const QStringView all(text);
    const qreal ascent = QFontMetricsF(font, device).ascent();
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    // Every caption is laid out the way QPainter::drawText lays out the still
    // caption: the bidirectional algorithm with the direction of the text's
    // first strong character. It is taken from the whole text, so that every
    // piece of a long caption agrees with it.
    const bool rightToLeft = text.isRightToLeft();
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);

    // Pieces follow each other in reading order: leftwards from 0 for a
    // caption read right to left, moved into place once the whole width is
    // known.
    for (qsizetype start = 0; start < all.size();) {
        const qsizetype end = ChunkEnd(all, start);
        QTextLayout layout(text.mid(start, end - start), font, device);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        const qreal advance = line.horizontalAdvance();
        // Every piece sits on the font's own baseline, as one drawText would
        // put it, whatever fallback fonts raised the piece's line.
        const QPointF shift(rightToLeft ? -(FAdvance + advance) : FAdvance, ascent - line.ascent());
        for (const QGlyphRun& glyphRun : layout.glyphRuns())
            AddRun(glyphRun, shift);
        FAdvance += advance;
        start = end;
    }
    if (rightToLeft) {
        for (QPointF& position : FPositions)
            position.rx() += FAdvance;
        for (TRun& run : FRuns) {
            run.Left += FAdvance;
            run.Right += FAdvance;
        }
    }

    // Runs come in visual order within a piece, but keep to it in any case.
    std::stable_sort(FRuns.begin(), FRuns.end(),
                     [](const TRun& a, const TRun& b) { return a.Left < b.Left; });
    qreal reached = -std::numeric_limits<qreal>::infinity();
    for (TRun& run : FRuns) {
        reached = std::max(reached, run.Right);
        run.RightSoFar = reached;
    }
}

void TCaptionStrip::AddRun(const QGlyphRun& glyphRun, QPointF shift)
{
    const QList<quint32> glyphs = glyphRun.glyphIndexes();
    const QList<QPointF> positions = glyphRun.positions();
    if (glyphs.isEmpty())
        return;

    const QRawFont rawFont = glyphRun.rawFont();
    TRun run;
    const auto style = std::find_if(FStyles.begin(), FStyles.end(), [&](const TStyle& s) {
        return s.Run.rawFont() == glyphRun.rawFont() && s.Run.flags() == glyphRun.flags();
    });
    run.Style = std::size_t(style - FStyles.begin());
    if (style == FStyles.end()) {
        TStyle added{glyphRun, std::max<qreal>(0, rawFont.maxCharWidth()) + rawFont.pixelSize()};
        added.Run.setRawData(nullptr, nullptr, 0);
        FStyles.push_back(added);
        FMaxReach = std::max(FMaxReach, added.Reach);
    }

    // Right-to-left text leaves glyphs out of x order.
    std::vector<std::size_t> order(std::size_t(glyphs.size()));
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(), [&positions](std::size_t a, std::size_t b) {
        return positions[qsizetype(a)].x() < positions[qsizetype(b)].x();
    });

    // Qt hands over all glyphs of one font as one run, also where glyphs of
    // another font stand between them; drawText underlines each stretch of
    // one font on its own, so the run is cut where its glyphs leave a gap.
    const QList<QPointF> advances = rawFont.advancesForGlyphIndexes(glyphs);
    const qreal gap = std::max<qreal>(MinimumGap, rawFont.pixelSize() * GapShareOfSize);
    run.Begin = FGlyphs.size();
    qreal end = -std::numeric_limits<qreal>::infinity();
    for (const std::size_t i : order) {
        const QPointF p = positions[qsizetype(i)] + shift;
        if (FGlyphs.size() > run.Begin && p.x() > end + gap) {
            CloseRun(run);
            run.Begin = FGlyphs.size();
        }
        FGlyphs.push_back(glyphs[qsizetype(i)]);
        FPositions.push_back(p);
        end = p.x() + advances[qsizetype(i)].x();
    }
    CloseRun(run);
}

void TCaptionStrip::CloseRun(TRun run)
{
    run.End = FGlyphs.size();
    run.Left = FPositions[run.Begin].x();
    run.Right = FPositions[run.End - 1].x();
    FRuns.push_back(run);
}

void TCaptionStrip::Draw(QPainter& painter, QPointF topLeft, qreal visibleLeft,
                         qreal visibleRight) const
{
    const qreal from = visibleLeft - topLeft.x();
    const qreal to = visibleRight - topLeft.x();
    auto run = std::lower_bound(FRuns.begin(), FRuns.end(), from - FMaxReach,
                                [](const TRun& r, qreal x) { return r.RightSoFar < x; });
    for (; run != FRuns.end() && run->Left <= to + FMaxReach; ++run) {
        const TStyle& style = FStyles[run->Style];
        const auto begin = FPositions.begin() + std::ptrdiff_t(run->Begin);
        const auto end = FPositions.begin() + std::ptrdiff_t(run->End);
        const auto first = std::lower_bound(begin, end, from - style.Reach,
                                            [](const QPointF& p, qreal x) { return p.x() < x; });
        const auto last = std::upper_bound(first, end, to + style.Reach,
                                           [](qreal x, const QPointF& p) { return x < p.x(); });
        if (first == last)
            continue;
        // Qt draws a run's underline and strike-out from the position the run
        // is drawn at, not from its first glyph, so each slice is drawn from
        // its own first glyph with positions counted from there.
        const qreal origin = first->x();
        FSlicePositions.clear();
        for (auto p = first; p != last; ++p)
            FSlicePositions.emplace_back(p->x() - origin, p->y());
        QGlyphRun slice = style.Run;
        slice.setRawData(FGlyphs.data() + (first - FPositions.begin()), FSlicePositions.data(),
                         int(FSlicePositions.size()));
        painter.drawGlyphRun(topLeft + QPointF(origin, 0), slice);
    }
}
