#pragma once

#include <QRect>
#include <QRegion>

#include <cstddef>
#include <vector>

// The part of a picture that changed, as a list of rectangles or as
// "everything".
//
// Showing a rectangle again costs for its pixels and for itself: the window
// system handles each rectangle on its own and clips it against all the
// others. Many small changes spread over the picture, like the streaks of
// the particle ring, are therefore gathered into rows of RowHeight pixels:
// within a row, changes closer than MergeGap pixels are shown as one
// rectangle. The rectangles come out sorted by row and then by x, never
// overlapping or touching, so that they form a region as the window system
// keeps one, without splitting them further.
//
// Adding reuses the kept storage: no allocation once it has grown to a
// frame's worth.
class TFrameDamage
{
public:
    static constexpr int RowHeight = 32;
    static constexpr int MergeGap = 64;

    // Everything outside bounds is left out.
    void SetBounds(const QRect& bounds) { FBounds = bounds; }
    const QRect& Bounds() const { return FBounds; }
    void Reserve(std::size_t spans);

    // Nothing changed.
    void Clear();
    // Everything changed.
    void MarkAll();

    // Adds a changed rectangle.
    void Add(const QRect& rect);
    // Gathers what was added into the rectangles shown; the last step before
    // Rects() or Region() is read.
    void Settle();

    bool All() const { return FAll; }
    bool Empty() const { return !FAll && FRects.empty(); }
    // The changed rectangles once settled, when not everything changed.
    const std::vector<QRect>& Rects() const { return FRects; }
    // The changed part as a region: the bounds when everything changed.
    QRegion Region() const;
    // How many pixels the rectangles cover.
    qint64 Area() const;

private:
    // A changed stretch of one row, left to right inclusive.
    struct TSpan
    {
        int Row;
        int Left;
        int Right;
    };

    QRect FBounds;
    bool FAll = false;
    std::vector<TSpan> FSpans;
    std::vector<QRect> FRects;
};
