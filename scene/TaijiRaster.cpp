#include "scene/TaijiRaster.h"

#include "scene/FrameDamage.h"
#include "scene/PixelMath.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <utility>

namespace {

// Half a pixel's diagonal and a little more: a pixel whose centre lies
// farther than this from an edge lies wholly on one side of it.
constexpr double PixelReach = 0.7072;
// Stands for "no end" in a stretch of a line.
constexpr int Endless = INT_MAX / 2;

// A solid colour over a pixel, covering coverage / 255 of it, as the painter
// fills a shape's edge.
inline QRgb over(QRgb under, QRgb color, quint32 coverage)
{
    if (coverage >= 255 && qAlpha(color) == 255)
        return color;
    if (coverage == 0)
        return under;
    const QRgb c = ByteMul(color, std::min<quint32>(coverage, 255));
    return c + ByteMul(under, 255 - qAlpha(c));
}

inline quint32 toLevel(double coverage)
{
    // To the nearest step, a half up, without a call into the maths
    // library: twice the steps, cut down, plus one, halved.
    return (quint32(std::clamp(coverage, 0.0, 1.0) * 510.0) + 1) >> 1;
}

enum TCover : int
{
    cvNone = 0,
    cvPart = 1,
    cvFull = 2,
};

// Where a shape touches one line: pixels AnyFirst..AnyLast may be touched,
// FullFirst..FullLast are wholly covered; empty when first > last.
struct TLineRange
{
    int AnyFirst = 1;
    int AnyLast = 0;
    int FullFirst = 1;
    int FullLast = 0;

    TCover At(int x) const
    {
        if (x >= FullFirst && x <= FullLast)
            return cvFull;
        return x >= AnyFirst && x <= AnyLast ? cvPart : cvNone;
    }
};

// The big disc on one line, with the coverage of its edge pixels worked out
// once: the disc never moves. Left holds AnyFirst onwards up to FullFirst,
// or to AnyLast when no pixel is wholly covered; Right from FullLast on.
struct TDiscLine
{
    TLineRange Range;
    const float* Left = nullptr;
    const float* Right = nullptr;

    double Coverage(int x) const
    {
        if (x >= Range.FullFirst && x <= Range.FullLast)
            return 1.0;
        if (x < Range.FullFirst || Range.FullFirst > Range.FullLast)
            return Left[x - Range.AnyFirst];
        return Right[x - Range.FullLast - 1];
    }
};

struct TCircle
{
    double X = 0;
    double Y = 0;
    double R = 0;

    TLineRange Line(double yc) const
    {
        TLineRange range;
        const double dy = yc - Y;
        const double outer = R + PixelReach;
        if (R <= 0 || std::abs(dy) >= outer)
            return range;
        const double ho = std::sqrt(outer * outer - dy * dy);
        range.AnyFirst = int(std::ceil(X - ho - 0.5));
        range.AnyLast = int(std::floor(X + ho - 0.5));
        const double inner = R - PixelReach;
        if (inner > std::abs(dy)) {
            const double hi = std::sqrt(inner * inner - dy * dy);
            range.FullFirst = int(std::ceil(X - hi - 0.5));
            range.FullLast = int(std::floor(X + hi - 0.5));
        }
        return range;
    }

    double Coverage(double xc, double yc) const
    {
        const double dx = xc - X;
        const double dy = yc - Y;
        const double d = std::sqrt(dx * dx + dy * dy);
        if (d < 1e-9)
            return R >= PixelReach ? 1.0 : std::min(1.0, 3.141592653589793 * R * R);
        return TTaijiRaster::SquareCoverage(R - d, dx / d, dy / d);
    }
};

} // namespace

// The figure at one angle: the big disc split along a diameter into the
// halves A and B, the two heads and the two eyes, in drawing order.
struct TFigureShapes
{
    static constexpr int Count = 6;
    enum : int
    {
        HalfA,
        HalfB,
        HeadB, // the head in colour B, on the head point's side
        HeadA,
        EyeA,
        EyeB,
    };

    TCircle Disc;
    double Cos = 1; // of the turn angle
    double Sin = 0;
    std::array<TCircle, Count> Circles; // the heads' and eyes' circles
    std::array<QRgb, Count> Colors{};

    // The half-plane of half A on a line, as a range of that line: the
    // halves lie either side of the diameter through the turn angle.
    void HalvesOnLine(double yc, TLineRange& a, TLineRange& b) const
    {
        const double h = (std::abs(Sin) + std::abs(Cos)) / 2;
        const double f0 = (yc - Disc.Y) * Cos; // the distance into A at x = Disc.X
        if (std::abs(Sin) < 1e-12) {
            const TCover cover = f0 >= h ? cvFull : f0 <= -h ? cvNone : cvPart;
            a = wholeLine(cover);
            b = wholeLine(TCover(cvFull - cover));
            return;
        }
        // The distance into A falls by Sin per pixel to the right. Far off
        // the line, an edge might as well be endless.
        const auto pixelAt = [this](double distance) {
            return std::clamp(distance / Sin + Disc.X - 0.5, -double(Endless), double(Endless));
        };
        const double fullAt = pixelAt(f0 - h);
        const double noneAt = pixelAt(f0 + h);
        if (Sin > 0) {
            a = {-Endless, int(std::ceil(noneAt)) - 1, -Endless, int(std::floor(fullAt))};
            b = {int(std::floor(fullAt)) + 1, Endless, int(std::ceil(noneAt)), Endless};
        } else {
            a = {int(std::floor(noneAt)) + 1, Endless, int(std::ceil(fullAt)), Endless};
            b = {-Endless, int(std::ceil(fullAt)) - 1, -Endless, int(std::floor(noneAt))};
        }
    }

    double HalfCoverage(double xc, double yc) const
    {
        const double f = (yc - Disc.Y) * Cos - (xc - Disc.X) * Sin;
        return TTaijiRaster::SquareCoverage(f, -Sin, Cos);
    }

private:
    static TLineRange wholeLine(TCover cover)
    {
        TLineRange range;
        if (cover != cvNone) {
            range.AnyFirst = -Endless;
            range.AnyLast = Endless;
        }
        if (cover == cvFull) {
            range.FullFirst = -Endless;
            range.FullLast = Endless;
        }
        return range;
    }
};

double TTaijiRaster::SquareCoverage(double distance, double nx, double ny)
{
    double a = std::abs(nx);
    double b = std::abs(ny);
    if (a < b)
        std::swap(a, b);
    // Seen along the normal, the square spreads over a + b: evenly over its
    // middle a - b, thinning out linearly over b at either end.
    const double h = (a + b) / 2;
    if (distance >= h)
        return 1.0;
    if (distance <= -h)
        return 0.0;
    const double flat = (a - b) / 2;
    if (std::abs(distance) <= flat)
        return 0.5 + distance / a;
    const double t = h - std::abs(distance);
    const double corner = t * t / (2 * a * b);
    return distance > 0 ? 1.0 - corner : corner;
}

std::ptrdiff_t TTaijiRaster::TRimLine::SavedIndex(int x) const
{
    std::ptrdiff_t offset = std::ptrdiff_t(Saved);
    for (int i = 0; i < Stretches; ++i) {
        if (First[i] > Last[i])
            continue;
        if (x >= First[i] && x <= Last[i])
            return offset + (x - First[i]);
        offset += Last[i] - First[i] + 1;
    }
    return -1;
}

bool TTaijiRaster::OnRim(int x, int y) const
{
    return FBounds.contains(x, y) && FRim[std::size_t(y - FBounds.top())].SavedIndex(x) >= 0;
}

void TTaijiRaster::SetFigure(int centerX, int centerY, int figureRadius, QSize bufferSize)
{
    FCenterX = centerX;
    FCenterY = centerY;
    FRadius = std::max(0, figureRadius);
    // Anti-aliasing reaches one pixel beyond the disc; one more for safety.
    const int r = FRadius + 2;
    FBounds = QRect(centerX - r, centerY - r, 2 * r + 1, 2 * r + 1)
                  .intersected(QRect(QPoint(), bufferSize));
    FRim.assign(std::size_t(std::max(0, FBounds.height())), TRimLine());
    std::size_t saved = 0;
    const double outer = FRadius + PixelReach + 1.0;
    const double inner = FRadius < AllRimBelow ? -1.0 : FRadius - RimDepth;
    for (int y = FBounds.top(); y <= FBounds.bottom(); ++y) {
        TRimLine& line = FRim[std::size_t(y - FBounds.top())];
        line.Saved = saved;
        const double dy = y + 0.5 - centerY;
        if (std::abs(dy) >= outer)
            continue;
        const double ho = std::sqrt(outer * outer - dy * dy);
        const int left = std::max(FBounds.left(), int(std::floor(centerX - ho - 0.5)));
        const int right = std::min(FBounds.right(), int(std::ceil(centerX + ho - 0.5)));
        if (inner > std::abs(dy)) {
            const double hi = std::sqrt(inner * inner - dy * dy);
            line.First[0] = left;
            line.Last[0] = int(std::ceil(centerX - hi - 0.5)) - 1;
            line.First[2] = int(std::floor(centerX + hi - 0.5)) + 1;
            line.Last[2] = right;
            if (std::abs(y - centerY) <= CentreReach) {
                line.First[1] = std::max(line.Last[0] + 1, centerX - CentreReach);
                line.Last[1] = std::min(line.First[2] - 1, centerX + CentreReach);
            }
        } else {
            line.First[0] = left;
            line.Last[0] = right;
        }
        for (int i = 0; i < TRimLine::Stretches; ++i)
            saved += std::size_t(std::max(0, line.Last[i] - line.First[i] + 1));
    }
    FSavedRim.assign(saved, 0);
    LayOutDisc();
}

void TTaijiRaster::LayOutDisc()
{
    const TCircle disc{double(FCenterX), double(FCenterY), double(FRadius)};
    FDisc.assign(FRim.size(), TDiscEdge());
    FDiscCoverage.clear();
    for (int y = FBounds.top(); y <= FBounds.bottom(); ++y) {
        const double yc = y + 0.5;
        const TLineRange range = disc.Line(yc);
        TDiscEdge& edge = FDisc[std::size_t(y - FBounds.top())];
        edge.AnyFirst = range.AnyFirst;
        edge.AnyLast = range.AnyLast;
        edge.FullFirst = range.FullFirst;
        edge.FullLast = range.FullLast;
        if (range.AnyFirst > range.AnyLast)
            continue;
        const bool whole = range.FullFirst <= range.FullLast;
        const auto keep = [&](int first, int last) {
            for (int x = first; x <= last; ++x)
                FDiscCoverage.push_back(float(disc.Coverage(x + 0.5, yc)));
        };
        edge.Left = FDiscCoverage.size();
        keep(range.AnyFirst, whole ? range.FullFirst - 1 : range.AnyLast);
        edge.Right = FDiscCoverage.size();
        if (whole)
            keep(range.FullLast + 1, range.AnyLast);
    }
}

void TTaijiRaster::SaveRim(const QImage& buffer)
{
    if (buffer.size().isEmpty())
        return;
    for (int y = FBounds.top(); y <= FBounds.bottom(); ++y) {
        const TRimLine& line = FRim[std::size_t(y - FBounds.top())];
        const auto* pixels = reinterpret_cast<const QRgb*>(buffer.constScanLine(y));
        QRgb* out = FSavedRim.data() + line.Saved;
        for (int i = 0; i < TRimLine::Stretches; ++i) {
            if (line.First[i] > line.Last[i])
                continue;
            out = std::copy(pixels + line.First[i], pixels + line.Last[i] + 1, out);
        }
    }
}

void TTaijiRaster::ClearRim(QImage& buffer) const
{
    if (buffer.size().isEmpty())
        return;
    for (int y = FBounds.top(); y <= FBounds.bottom(); ++y) {
        const TRimLine& line = FRim[std::size_t(y - FBounds.top())];
        auto* pixels = reinterpret_cast<QRgb*>(buffer.scanLine(y));
        for (int i = 0; i < TRimLine::Stretches; ++i) {
            if (line.First[i] <= line.Last[i])
                std::fill(pixels + line.First[i], pixels + line.Last[i] + 1, QRgb(0));
        }
    }
}

TFigureShapes TTaijiRaster::ShapesAt(double turnAngle, const std::array<QRgb, 4>& colors) const
{
    // The geometry of TTaijiFigure::DrawTaiji, with the same roundings.
    const int R = FRadius;
    const int H = R / 2;
    const int E = R / 8;
    TFigureShapes shapes;
    shapes.Cos = std::cos(turnAngle);
    shapes.Sin = std::sin(turnAngle);
    shapes.Disc = {double(FCenterX), double(FCenterY), double(R)};
    const double headX = float(FCenterX + H * shapes.Cos);
    const double headY = float(FCenterY + H * shapes.Sin);
    const double tailX = float(FCenterX - H * shapes.Cos);
    const double tailY = float(FCenterY - H * shapes.Sin);
    shapes.Circles[TFigureShapes::HeadB] = {headX, headY, double(H)};
    shapes.Circles[TFigureShapes::HeadA] = {tailX, tailY, double(H)};
    shapes.Circles[TFigureShapes::EyeA] = {headX, headY, double(E)};
    shapes.Circles[TFigureShapes::EyeB] = {tailX, tailY, double(E)};
    const auto [colorA, colorB, eyeA, eyeB] = colors;
    shapes.Colors = {colorA, colorB, colorB, colorA, eyeA, eyeB};
    return shapes;
}

void TTaijiRaster::Draw(QImage& buffer, double turnAngle, QRgb colorA, QRgb colorB, QRgb eyeA,
                        QRgb eyeB, TFrameDamage* changed)
{
    if (FRadius <= 0 || FBounds.isEmpty() || buffer.format() != QImage::Format_ARGB32_Premultiplied)
        return;
    const std::array<QRgb, 4> colors = {colorA, colorB, eyeA, eyeB};
    const TFigureShapes shapes = ShapesAt(turnAngle, colors);
    // Over the last drawing in the same colours, only what moved is drawn.
    const bool overLast = changed && FLastValid && colors == FLastColors;
    const TFigureShapes last = ShapesAt(FLastAngle, FLastColors);
    for (int y = FBounds.top(); y <= FBounds.bottom(); ++y) {
        DrawLine(reinterpret_cast<QRgb*>(buffer.scanLine(y)), y, shapes, overLast ? &last : nullptr,
                 changed ? &FRim[std::size_t(y - FBounds.top())] : nullptr, FSavedRim.data(),
                 changed);
    }
    FLastValid = true;
    FLastAngle = turnAngle;
    FLastColors = colors;
}

std::vector<std::array<int, 4>> TTaijiRaster::Inside() const
{
    std::vector<std::array<int, 4>> inside(FRim.size(), std::array<int, 4>{1, 0, 1, 0});
    for (std::size_t i = 0; i < FRim.size(); ++i) {
        const TRimLine& rim = FRim[i];
        // Between the rim's left and right stretches, but for its centre.
        if (rim.First[2] > rim.Last[2] || rim.First[0] > rim.Last[0])
            continue;
        const int first = rim.Last[0] + 1;
        const int last = rim.First[2] - 1;
        if (rim.First[1] <= rim.Last[1])
            inside[i] = {first, rim.First[1] - 1, rim.Last[1] + 1, last};
        else
            inside[i] = {first, last, 1, 0};
    }
    return inside;
}

namespace {

// Pixels first..last become color.
void fill(QRgb* line, int first, int last, QRgb color)
{
#if defined(__SSE2__)
    const __m128i c = _mm_set1_epi32(int(color));
    for (; first + 3 <= last; first += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line + first), c);
#endif
    for (; first <= last; ++first)
        line[first] = color;
}

// Fills pixels first..last with color; returns the first and last that held
// another colour, first > last when none did.
std::pair<int, int> fillChanged(QRgb* line, int first, int last, QRgb color)
{
#if defined(__SSE2__)
    const __m128i c = _mm_set1_epi32(int(color));
    while (first + 3 <= last) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + first));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(p, c)) != 0xffff)
            break;
        first += 4;
    }
    while (last - 3 >= first) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + last - 3));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(p, c)) != 0xffff)
            break;
        last -= 4;
    }
#endif
    while (first <= last && line[first] == color)
        ++first;
    while (last >= first && line[last] == color)
        --last;
    fill(line, first, last, color);
    return {first, last};
}

} // namespace

// A line's stretches, left to right inclusive: a few of them, kept sorted
// and apart.
template <int Capacity> class TStretchesOf
{
public:
    // Adds a stretch; ones that overlap or lie within gap of each other
    // become one. When full, the last grows to take the new one in.
    void Add(int first, int last, int gap = 0)
    {
        if (first > last)
            return;
        // Most stretches come left to right.
        if (FCount > 0 && first > FLast[FCount - 1] + gap + 1 && FCount < Capacity) {
            FFirst[FCount] = first;
            FLast[FCount] = last;
            ++FCount;
            return;
        }
        if (FCount == 0) {
            FFirst[0] = first;
            FLast[0] = last;
            FCount = 1;
            return;
        }
        int i = FCount;
        while (i > 0 && FFirst[i - 1] > first)
            --i;
        if (i > 0 && first <= FLast[i - 1] + gap + 1) {
            --i; // joins the one before
            FLast[i] = std::max(FLast[i], last);
        } else if (FCount < Capacity) {
            for (int k = FCount; k > i; --k) {
                FFirst[k] = FFirst[k - 1];
                FLast[k] = FLast[k - 1];
            }
            FFirst[i] = first;
            FLast[i] = last;
            ++FCount;
        } else {
            i = FCount - 1;
            FFirst[i] = std::min(FFirst[i], first);
            FLast[i] = std::max(FLast[i], last);
        }
        // The grown stretch may now reach those after it.
        int next = i + 1;
        while (next < FCount && FFirst[next] <= FLast[i] + gap + 1) {
            FLast[i] = std::max(FLast[i], FLast[next]);
            ++next;
        }
        const int removed = next - (i + 1);
        if (removed > 0) {
            for (int k = i + 1; k + removed < FCount; ++k) {
                FFirst[k] = FFirst[k + removed];
                FLast[k] = FLast[k + removed];
            }
            FCount -= removed;
        }
    }

    int Count() const { return FCount; }
    int First(int i) const { return FFirst[std::size_t(i)]; }
    int Last(int i) const { return FLast[std::size_t(i)]; }

    // Calls take(first, last) for each part of first..last inside a stretch.
    template <class Take> void EachInside(int first, int last, Take take) const
    {
        for (int i = 0; i < FCount; ++i) {
            const int a = std::max(first, FFirst[i]);
            const int b = std::min(last, FLast[i]);
            if (a <= b)
                take(a, b);
        }
    }

    // Calls take(first, last) for each part of first..last outside every
    // stretch.
    template <class Take> void EachOutside(int first, int last, Take take) const
    {
        for (int i = 0; i < FCount && first <= last; ++i) {
            if (FLast[i] < first)
                continue;
            if (FFirst[i] > last)
                break;
            if (FFirst[i] > first)
                take(first, FFirst[i] - 1);
            first = std::max(first, FLast[i] + 1);
        }
        if (first <= last)
            take(first, last);
    }

private:
    // Only the first FCount of each are set: filling the rest for every
    // line costs more than the line's drawing.
    int FCount = 0;
    std::array<int, Capacity> FFirst; // NOLINT(cppcoreguidelines-pro-type-member-init)
    std::array<int, Capacity> FLast;  // NOLINT(cppcoreguidelines-pro-type-member-init)
};

// What a line's drawing changed.
class TStretches : public TStretchesOf<48>
{
};

// What covers a line wholly: at most one stretch per shape.
using TFewStretches = TStretchesOf<8>;

namespace {

// Where each shape touches a line, within from..to: the halves are the
// disc's parts either side of the diameter.
std::array<TLineRange, TFigureShapes::Count>
shapeRanges(const TFigureShapes& shapes, const TLineRange& disc, double yc, int from, int to)
{
    std::array<TLineRange, TFigureShapes::Count> ranges;
    TLineRange halfA;
    TLineRange halfB;
    shapes.HalvesOnLine(yc, halfA, halfB);
    for (int k = 0; k < TFigureShapes::Count; ++k) {
        TLineRange& r = ranges[std::size_t(k)];
        if (k == TFigureShapes::HalfA || k == TFigureShapes::HalfB) {
            const TLineRange& side = k == TFigureShapes::HalfA ? halfA : halfB;
            r.AnyFirst = std::max(disc.AnyFirst, side.AnyFirst);
            r.AnyLast = std::min(disc.AnyLast, side.AnyLast);
            r.FullFirst = std::max(disc.FullFirst, side.FullFirst);
            r.FullLast = std::min(disc.FullLast, side.FullLast);
        } else {
            r = shapes.Circles[std::size_t(k)].Line(yc);
        }
        r.AnyFirst = std::max(r.AnyFirst, from);
        r.AnyLast = std::min(r.AnyLast, to);
        r.FullFirst = std::max(r.FullFirst, r.AnyFirst);
        r.FullLast = std::min(r.FullLast, r.AnyLast);
    }
    return ranges;
}

// How much of pixel x of the line shape k covers.
double shapeCoverage(const TFigureShapes& shapes, int k, const TDiscLine& disc, int x, double yc)
{
    const double xc = x + 0.5;
    if (k != TFigureShapes::HalfA && k != TFigureShapes::HalfB)
        return shapes.Circles[std::size_t(k)].Coverage(xc, yc);
    const double inA = shapes.HalfCoverage(xc, yc);
    const double side = k == TFigureShapes::HalfA ? inA : 1.0 - inA;
    return side * disc.Coverage(x);
}

// Blends shape k's edge over pixels first..last, marking those it changes.
void blendEdge(QRgb* line, int first, int last, const TFigureShapes& shapes, int k,
               const TDiscLine& disc, double yc, TStretches* marks)
{
    const QRgb color = shapes.Colors[std::size_t(k)];
    int run = -1; // the first of the pixels just changed
    for (int x = first; x <= last; ++x) {
        const QRgb v = over(line[x], color, toLevel(shapeCoverage(shapes, k, disc, x, yc)));
        if (v != line[x]) {
            line[x] = v;
            if (run < 0)
                run = x;
        } else if (run >= 0) {
            if (marks)
                marks->Add(run, x - 1, TFrameDamage::MergeGap);
            run = -1;
        }
    }
    if (run >= 0 && marks)
        marks->Add(run, last, TFrameDamage::MergeGap);
}

// Shape k as the painter fills it: the part it wholly covers in its colour,
// then its edge blended pixel by pixel; but only where no later shape covers
// it wholly, so each pixel is written about once, and only where it
// changes. With marks, what changes is marked.
void drawShape(QRgb* line, const TFigureShapes& shapes,
               const std::array<TLineRange, TFigureShapes::Count>& ranges, int k,
               const TFewStretches& above, const TStretches& active, const TDiscLine& disc,
               double yc, TStretches* marks)
{
    const TLineRange& r = ranges[std::size_t(k)];
    if (r.AnyFirst > r.AnyLast)
        return;
    const QRgb color = shapes.Colors[std::size_t(k)];
    const auto solid = [&](int first, int last) {
        if (marks) {
            const auto [a, b] = fillChanged(line, first, last, color);
            marks->Add(a, b, TFrameDamage::MergeGap);
        } else {
            fill(line, first, last, color);
        }
    };
    above.EachOutside(r.FullFirst, r.FullLast,
                      [&](int first, int last) { active.EachInside(first, last, solid); });
    const auto blend = [&](int first, int last) {
        blendEdge(line, first, last, shapes, k, disc, yc, marks);
    };
    const auto edge = [&](int first, int last) { active.EachInside(first, last, blend); };
    const bool whole = r.FullFirst <= r.FullLast;
    above.EachOutside(r.AnyFirst, whole ? r.FullFirst - 1 : r.AnyLast, edge);
    if (whole)
        above.EachOutside(r.FullLast + 1, r.AnyLast, edge);
}

} // namespace

namespace {

// Where anything can differ from the last drawing on a line: wherever an
// edge of a moving shape touched at either angle, unless that shape covers
// the pixel wholly at both, and the rim.
void activeStretches(const TFigureShapes& shapes, const TFigureShapes& previous,
                     const std::array<TLineRange, TFigureShapes::Count>& ranges,
                     const TDiscLine& disc, double yc, int from, int to, TStretches& active)
{
    for (int k = TFigureShapes::HeadB; k < TFigureShapes::Count; ++k) {
        const TLineRange& now = ranges[std::size_t(k)];
        const TLineRange before = previous.Circles[std::size_t(k)].Line(yc);
        const int stayFirst = std::max(now.FullFirst, before.FullFirst);
        const int stayLast = std::min(now.FullLast, before.FullLast);
        for (const TLineRange* r : {&now, &before}) {
            const int first = std::max(r->AnyFirst, from);
            const int end = std::min(r->AnyLast, to);
            if (first > end)
                continue;
            if (stayFirst > stayLast) {
                active.Add(first, end);
                continue;
            }
            if (first < stayFirst)
                active.Add(first, std::min(end, stayFirst - 1));
            if (end > stayLast)
                active.Add(std::max(first, stayLast + 1), end);
        }
    }
    // The halves change where the diameter passed: outside what one half
    // covered wholly at both angles.
    TLineRange nowA;
    TLineRange nowB;
    TLineRange beforeA;
    TLineRange beforeB;
    shapes.HalvesOnLine(yc, nowA, nowB);
    previous.HalvesOnLine(yc, beforeA, beforeB);
    TFewStretches stay;
    stay.Add(std::max({nowA.FullFirst, beforeA.FullFirst, disc.Range.FullFirst}),
             std::min({nowA.FullLast, beforeA.FullLast, disc.Range.FullLast}));
    stay.Add(std::max({nowB.FullFirst, beforeB.FullFirst, disc.Range.FullFirst}),
             std::min({nowB.FullLast, beforeB.FullLast, disc.Range.FullLast}));
    stay.EachOutside(from, to, [&](int first, int end) { active.Add(first, end); });
}

} // namespace

void TTaijiRaster::DrawLine(QRgb* line, int y, const TFigureShapes& shapes,
                            const TFigureShapes* last, const TRimLine* rim, const QRgb* saved,
                            TFrameDamage* changed) const
{
    const double yc = y + 0.5;
    const TDiscEdge& edge = FDisc[std::size_t(y - FBounds.top())];
    TDiscLine disc;
    disc.Range = {edge.AnyFirst, edge.AnyLast, edge.FullFirst, edge.FullLast};
    disc.Left = FDiscCoverage.data() + edge.Left;
    disc.Right = FDiscCoverage.data() + edge.Right;
    const int from = std::max(disc.Range.AnyFirst, FBounds.left());
    const int to = std::min(disc.Range.AnyLast, FBounds.right());
    if (from > to)
        return;
    const std::array<TLineRange, TFigureShapes::Count> ranges =
        shapeRanges(shapes, disc.Range, yc, from, to);
    // What the shapes above each cover wholly, from the top one down.
    std::array<TFewStretches, TFigureShapes::Count> above;
    for (int k = TFigureShapes::Count - 2; k >= 0; --k) {
        above[std::size_t(k)] = above[std::size_t(k) + 1];
        const TLineRange& next = ranges[std::size_t(k) + 1];
        above[std::size_t(k)].Add(next.FullFirst, next.FullLast);
    }
    TStretches active;
    if (last) {
        activeStretches(shapes, *last, ranges, disc, yc, from, to, active);
        for (int i = 0; i < TRimLine::Stretches; ++i)
            active.Add(std::max(rim->First[i], from), std::min(rim->Last[i], to));
    } else {
        active.Add(from, to);
    }
    TStretches marks;
    for (int k = 0; k < TFigureShapes::Count; ++k) {
        drawShape(line, shapes, ranges, k, above[std::size_t(k)], active, disc, yc,
                  changed ? &marks : nullptr);
    }
    if (changed)
        MarkLine(line, y, *rim, saved, marks, *changed);
}

// The rim was cleared before the drawing, so what the drawing marked there
// says nothing: the rim is compared with what was kept of it instead.
void TTaijiRaster::MarkLine(const QRgb* line, int y, const TRimLine& rim, const QRgb* saved,
                            const TStretches& marks, TFrameDamage& changed)
{
    TFewStretches rimStretches;
    for (int i = 0; i < TRimLine::Stretches; ++i)
        rimStretches.Add(rim.First[i], rim.Last[i]);
    TStretches shown;
    for (int i = 0; i < marks.Count(); ++i) {
        rimStretches.EachOutside(marks.First(i), marks.Last(i), [&](int first, int last) {
            shown.Add(first, last, TFrameDamage::MergeGap);
        });
    }
    const QRgb* kept = saved + rim.Saved;
    for (int i = 0; i < TRimLine::Stretches; ++i) {
        for (int x = rim.First[i]; x <= rim.Last[i]; ++x, ++kept) {
            if (line[x] != *kept)
                shown.Add(x, x, TFrameDamage::MergeGap);
        }
    }
    for (int i = 0; i < shown.Count(); ++i)
        changed.AddLine(y, shown.First(i), shown.Last(i));
}
