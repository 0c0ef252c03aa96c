#include "scene/FrameDamage.h"

#include <algorithm>

void TFrameDamage::Reserve(std::size_t spans)
{
    FSpans.reserve(spans);
    FRects.reserve(spans);
}

void TFrameDamage::Clear()
{
    FAll = false;
    FSpans.clear();
    FRects.clear();
}

void TFrameDamage::MarkAll()
{
    Clear();
    FAll = true;
}

void TFrameDamage::Add(const QRect& rect)
{
    const QRect r = rect.intersected(FBounds);
    if (FAll || r.isEmpty())
        return;
    const int first = (r.top() - FBounds.top()) / RowHeight;
    const int last = (r.bottom() - FBounds.top()) / RowHeight;
    for (int row = first; row <= last; ++row)
        FSpans.push_back({row, r.left(), r.right()});
}

void TFrameDamage::Settle()
{
    if (FAll || FSpans.empty())
        return;
    FRects.clear();
    std::sort(FSpans.begin(), FSpans.end(), [](const TSpan& a, const TSpan& b) {
        return a.Row != b.Row ? a.Row < b.Row : a.Left < b.Left;
    });
    const auto keep = [this](const TSpan& s) {
        const int top = FBounds.top() + s.Row * RowHeight;
        const int bottom = std::min(FBounds.bottom(), top + RowHeight - 1);
        FRects.emplace_back(QPoint(s.Left, top), QPoint(s.Right, bottom));
    };
    TSpan open = FSpans.front();
    for (std::size_t i = 1; i < FSpans.size(); ++i) {
        const TSpan& s = FSpans[i];
        if (s.Row == open.Row && s.Left <= open.Right + MergeGap) {
            open.Right = std::max(open.Right, s.Right);
            continue;
        }
        keep(open);
        open = s;
    }
    keep(open);
    FSpans.clear();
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
