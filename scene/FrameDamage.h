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
    static constexpr std::size_t RectsPerRow = 32; // room kept for

    // Everything outside bounds is left out.
    void SetBounds(const QRect& bounds);
    const QRect& Bounds() const { return FBounds; }
    // Room for this many changes in each row, and for RectsPerRow
    // rectangles in each; and for this many changes as they were added.
    void Reserve(std::size_t spansPerRow, std::size_t exact);

    // Nothing changed.
    void Clear();
    // Everything changed.
    void MarkAll();

    // Adds a changed rectangle.
    void Add(const QRect& rect);
    // Adds a rectangle of which only the parts added with AddPart changed:
    // it is shown again whole, but only the parts are painted. A thin
    // slanted streak fills a small share of its bounds.
    void AddOutline(const QRect& rect);
    // Adds a changed part of an outline added since the last Clear.
    void AddPart(const QRect& part);
    // Adds a changed stretch of pixels, left to right inclusive, of line y.
    void AddLine(int y, int left, int right);
    // Gathers what was added into the rectangles shown; the last step before
    // Rects() or Region() is read.
    void Settle();

    bool All() const { return FAll; }
    bool Empty() const { return !FAll && FRects.empty(); }
    // The changed rectangles once settled, when not everything changed.
    const std::vector<QRect>& Rects() const { return FRects; }
    // What was added, within the bounds, before it was gathered into rows:
    // more rectangles, overlapping, but holding fewer pixels that did not
    // change. They all lie within Rects().
    const std::vector<QRect>& Exact() const { return FExact; }
    // The changed part as a region: the bounds when everything changed.
    QRegion Region() const;
    // How many pixels the rectangles cover.
    qint64 Area() const;

private:
    // A changed stretch of a row, left to right inclusive.
    struct TSpan
    {
        int Left;
        int Right;
    };

    void AddSpan(int row, int left, int right);

    QRect FBounds;
    bool FAll = false;
    bool FAdded = false;                   // since the last Settle
    std::vector<std::vector<TSpan>> FRows; // the spans added to each row
    std::vector<QRect> FRects;
    std::vector<QRect> FExact;
};
