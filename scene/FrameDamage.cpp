/*
 * Collects the changed parts of a frame in two forms: the exact rectangles as added, clipped to
 * the bounds, and per-row spans in bands of RowHeight lines, which Settle sorts and merges into
 * banded rectangles. SetBounds sizes the rows, and every adder indexes them from the bounds' top,
 * so it must come first. MarkAll makes every adder return early until the next Clear, and Region
 * and Area then read the bounds instead of the rectangles. Settle rebuilds the rectangles from the
 * spans added since the last Settle and empties them, while Exact keeps growing until Clear.
 */
#include "scene/FrameDamage.h"

#include <algorithm>

void TFrameDamage::SetBounds(const QRect& bounds)
{
    FBounds = bounds;
    const int rows = bounds.isEmpty() ? 0 : (bounds.height() + RowHeight - 1) / RowHeight;
    FRows.resize(std::size_t(rows));
    Clear();
}

void TFrameDamage::Reserve(std::size_t spansPerRow, std::size_t exact)
{
    FExact.reserve(exact);
    for (std::vector<TSpan>& row : FRows)
        row.reserve(spansPerRow);
    // Merged, a row rarely keeps more than a few.
    FRects.reserve(RectsPerRow * FRows.size());
}

void TFrameDamage::Clear()
{
    FAll = false;
    FAdded = false;
    for (std::vector<TSpan>& row : FRows)
        row.clear();
    FRects.clear();
    FExact.clear();
}

void TFrameDamage::MarkAll()
{
    Clear();
    FAll = true;
}

void TFrameDamage::AddSpan(int row, int left, int right)
{
    // Unchecked index: the callers clip to FBounds before computing row, which keeps it within
    // FRows.
    FRows[std::size_t(row)].push_back({left, right});
    FAdded = true;
}

void TFrameDamage::Add(const QRect& rect)
{
    AddPart(rect);
    AddOutline(rect);
}

void TFrameDamage::AddOutline(const QRect& rect)
{
    const QRect r = rect.intersected(FBounds);
    if (FAll || r.isEmpty())
        return;
    const int first = (r.top() - FBounds.top()) / RowHeight;
    const int last = (r.bottom() - FBounds.top()) / RowHeight;
    for (int row = first; row <= last; ++row)
        AddSpan(row, r.left(), r.right());
}

void TFrameDamage::AddPart(const QRect& part)
{
    const QRect r = part.intersected(FBounds);
    if (FAll || r.isEmpty())
        return;
    // A part goes only into Exact and never into the rows, so it reaches Rects only through an
    // outline that covers it.
    FExact.push_back(r);
}

void TFrameDamage::AddLine(int y, int left, int right)
{
    if (FAll || y < FBounds.top() || y > FBounds.bottom())
        return;
    left = std::max(left, FBounds.left());
    right = std::min(right, FBounds.right());
    if (left > right)
        return;
    // A line is both an exact one-pixel-high rectangle and a span of its row.
    FExact.emplace_back(QPoint(left, y), QPoint(right, y));
    AddSpan((y - FBounds.top()) / RowHeight, left, right);
}

void TFrameDamage::Settle()
{
    // When nothing was added since the last Settle, the previous rectangles stay as they are.
    if (FAll || !FAdded)
        return;
    FRects.clear();
    for (std::size_t row = 0; row < FRows.size(); ++row) {
        std::vector<TSpan>& spans = FRows[row];
        if (spans.empty())
            continue;
        std::sort(spans.begin(), spans.end(),
                  [](const TSpan& a, const TSpan& b) { return a.Left < b.Left; });
        const int top = FBounds.top() + int(row) * RowHeight;
        // The last band is cut at the bounds' bottom rather than running a full RowHeight.
        const int bottom = std::min(FBounds.bottom(), top + RowHeight - 1);
        TSpan open = spans.front();
        for (std::size_t i = 1; i < spans.size(); ++i) {
            const TSpan& s = spans[i];
            // Spans are sorted by left edge, and one that starts within MergeGap of the open
            // span's right end joins it. With an open span of 0..10, a span starting at 74 merges
            // (74 <= 10 + 64), while one starting at 75 closes 0..10 as a rectangle. This keeps
            // emitted rectangles in a row apart.
            if (s.Left <= open.Right + MergeGap) {
                open.Right = std::max(open.Right, s.Right);
                continue;
            }
            FRects.emplace_back(QPoint(open.Left, top), QPoint(open.Right, bottom));
            open = s;
        }
        FRects.emplace_back(QPoint(open.Left, top), QPoint(open.Right, bottom));
        // Emptied so that the next gather starts fresh, while the row keeps its storage.
        spans.clear();
    }
    FAdded = false;
}

QRegion TFrameDamage::Region() const
{
    if (FAll)
        return QRegion(FBounds);
    // Sorted by row, then by x, one row high and apart within a row: the
    // banded form a region keeps.
    QRegion region;
    region.setRects(FRects.data(), int(FRects.size()));
    return region;
}

qint64 TFrameDamage::Area() const
{
    if (FAll)
        return FBounds.isEmpty() ? 0 : qint64(FBounds.width()) * qint64(FBounds.height());
    qint64 sum = 0;
    for (const QRect& r : FRects)
        sum += qint64(r.width()) * qint64(r.height());
    return sum;
}
