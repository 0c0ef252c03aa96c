#include "scene/FrameCompose.h"

#include <QPaintEngine>
#include <QPainter>

#include "scene/PixelMath.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The painter's opacity as the raster engine applies it: cut down to one of
// 257 steps, 256 meaning opaque.
constexpr int OpaqueStep = 256;

int opacityStep(qreal opacity)
{
    if (!(opacity > 0))
        return 0;
    return opacity >= 1 ? OpaqueStep : int(opacity * OpaqueStep);
}

inline quint16 toRgb16(QRgb c)
{
    return quint16(((c >> 8) & 0xf800) | ((c >> 5) & 0x07e0) | ((c >> 3) & 0x001f));
}

// A 16-bit pixel times a / 255, each field in its own precision, as the
// painter scales the surface under a pixel drawn at an opacity.
inline quint16 byteMul16(quint32 x, quint32 a)
{
    a += 1;
    quint32 t = (((x & 0x07e0) * a) >> 8) & 0x07e0;
    t |= (((x & 0xf81f) * (a >> 2)) >> 6) & 0xf81f;
    return quint16(t);
}

// The same, rounded per field, as the painter scales it under a pixel drawn
// at full opacity.
inline quint16 roundedMul16(quint32 x, quint32 a)
{
    const quint32 r = x & 0xf800;
    const quint32 g = x & 0x07e0;
    const quint32 b = x & 0x001f;
    const quint32 ra = r * a;
    const quint32 ga = g * a;
    const quint32 ba = b * a;
    return quint16((((ra + (ra >> 8) + (0x80 << 8)) >> 8) & 0xf800) |
                   (((ga + (ga >> 8) + (0x80 << 3)) >> 8) & 0x07e0) |
                   (((ba + (ba >> 8) + (0x80 >> 3)) >> 8) & 0x001f));
}

// The background under a frame pixel that leaves a of it showing, for every
// a: so one look-up replaces the fill and the second half of the blend.
template <class Pixel> using TBackgroundShares = std::array<Pixel, 256>;

TBackgroundShares<QRgb> backgroundShares(QRgb opaqueBackground)
{
    TBackgroundShares<QRgb> shares{};
    for (quint32 a = 0; a < 256; ++a)
        shares[a] = ByteMul(opaqueBackground, a);
    return shares;
}

TBackgroundShares<quint16> backgroundShares16(QRgb opaqueBackground, bool opaque)
{
    const quint16 background = toRgb16(opaqueBackground);
    TBackgroundShares<quint16> shares{};
    for (quint32 a = 0; a < 256; ++a)
        shares[a] = opaque ? roundedMul16(background, a) : byteMul16(background, a);
    return shares;
}

// One pixel as the painter leaves it after filling the background and
// drawing the frame's pixel over it: the frame pixel, at the opacity when
// that is below opaque, plus what it leaves of the background.
template <bool Opaque>
inline QRgb composed(QRgb framePixel, quint32 alpha, const TBackgroundShares<QRgb>& shares)
{
    const QRgb s = Opaque ? framePixel : ByteMul(framePixel, alpha);
    return s + shares[255 - (s >> 24)];
}

// The same on a 16-bit surface, where the painter takes whole-opacity pixels
// that cover all or nothing as they are.
template <bool Opaque>
inline quint16 composed16(QRgb framePixel, quint32 alpha, const TBackgroundShares<quint16>& shares)
{
    const QRgb s = Opaque ? framePixel : ByteMul(framePixel, alpha);
    const quint32 a = s >> 24;
    if (Opaque && a == 255)
        return toRgb16(s);
    if (Opaque && a == 0)
        return shares[255];
    return quint16(toRgb16(s) + shares[255 - a]);
}

#if defined(__SSE2__)
// composed() on four pixels at a time, for as many whole fours as count
// holds; returns how many pixels it did.
template <bool Opaque>
int composeFours(QRgb* out, const QRgb* in, int count, quint32 alpha, QRgb opaqueBackground)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i background = _mm_set1_epi32(int(opaqueBackground));
    const __m128i factor = _mm_set1_epi16(short(alpha));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        // Most of what changed lies between the streaks, where the frame is
        // transparent.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), background);
            continue;
        }
        if (!Opaque)
            s = ByteMul4(s, factor);
        const __m128i under = ByteMul4(background, InverseAlpha4(s));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_add_epi8(s, under));
    }
    return i;
}
#endif

template <bool Opaque>
void composeRow(QRgb* out, const QRgb* in, int count, quint32 alpha,
                const TBackgroundShares<QRgb>& shares)
{
    int i = 0;
#if defined(__SSE2__)
    i = composeFours<Opaque>(out, in, count, alpha, shares[255]);
#endif
    for (; i < count; ++i)
        out[i] = composed<Opaque>(in[i], alpha, shares);
}

template <bool Opaque>
void composeRow(quint16* out, const QRgb* in, int count, quint32 alpha,
                const TBackgroundShares<quint16>& shares)
{
    const quint16 background = shares[255];
    int i = 0;
    // Runs of transparent frame pixels, four at a time.
    for (; i + 4 <= count; i += 4) {
        if ((in[i] | in[i + 1] | in[i + 2] | in[i + 3]) == 0) {
            out[i] = out[i + 1] = out[i + 2] = out[i + 3] = background;
            continue;
        }
        for (int k = i; k < i + 4; ++k)
            out[k] = composed16<Opaque>(in[k], alpha, shares);
    }
    for (; i < count; ++i)
        out[i] = composed16<Opaque>(in[i], alpha, shares);
}

// The pixels of both images, taken once: asking for a line each time costs
// more than composing a short one.
struct TComposeTarget
{
    uchar* Screen;
    qsizetype ScreenStride;
    const uchar* Frame;
    qsizetype FrameStride;
};

template <bool Opaque, class Pixel>
void composeRect(const TComposeTarget& target, QPoint origin, const QRect& rect, quint32 alpha,
                 const TBackgroundShares<Pixel>& shares)
{
    const int width = rect.width();
    const auto* in =
        reinterpret_cast<const QRgb*>(target.Frame + rect.top() * target.FrameStride) + rect.left();
    auto* out =
        reinterpret_cast<Pixel*>(target.Screen + (rect.top() + origin.y()) * target.ScreenStride) +
        (rect.left() + origin.x());
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        composeRow<Opaque>(out, in, width, alpha, shares);
        in = reinterpret_cast<const QRgb*>(reinterpret_cast<const uchar*>(in) + target.FrameStride);
        out = reinterpret_cast<Pixel*>(reinterpret_cast<uchar*>(out) + target.ScreenStride);
    }
}

// The rectangles are spread over both images, so composing one mostly waits
// for its lines to arrive from memory: the first lines of the one a few
// ahead are asked for meanwhile.
constexpr std::size_t PrefetchAhead = 6;
constexpr int PrefetchLines = 4;

#if defined(__GNUC__) || defined(__clang__)
inline void prefetchForReading(const void* address)
{
    __builtin_prefetch(address, 0);
}
inline void prefetchForWriting(const void* address)
{
    __builtin_prefetch(address, 1);
}
#else
inline void prefetchForReading(const void*) {}
inline void prefetchForWriting(const void*) {}
#endif

template <class Pixel>
void prefetchRect(const TComposeTarget& target, QPoint origin, const QRect& clip, const QRect& rect)
{
    const int top = std::max(rect.top(), clip.top());
    const int bottom = std::min({rect.bottom(), clip.bottom(), top + PrefetchLines - 1});
    const int left = std::max(rect.left(), clip.left());
    if (left > std::min(rect.right(), clip.right()))
        return; // and with top > bottom, nothing of it is composed
    for (int y = top; y <= bottom; ++y) {
        prefetchForReading(target.Frame + y * target.FrameStride + left * qsizetype(sizeof(QRgb)));
        prefetchForWriting(target.Screen + (y + origin.y()) * target.ScreenStride +
                           (left + origin.x()) * qsizetype(sizeof(Pixel)));
    }
}

// Each rectangle within clip, composed; a frame's changes come as a few
// thousand small rectangles, so each costs as little as it can beyond its
// pixels.
template <bool Opaque, class Pixel>
void composeRects(const TComposeTarget& target, QPoint origin, const QRect& clip,
                  const QRect* rects, std::size_t count, quint32 alpha,
                  const TBackgroundShares<Pixel>& shares)
{
    for (std::size_t i = 0; i < count; ++i) {
        if (i + PrefetchAhead < count)
            prefetchRect<Pixel>(target, origin, clip, rects[i + PrefetchAhead]);
        const QRect& r = rects[i];
        const int left = std::max(r.left(), clip.left());
        const int top = std::max(r.top(), clip.top());
        const int right = std::min(r.right(), clip.right());
        const int bottom = std::min(r.bottom(), clip.bottom());
        if (left <= right && top <= bottom)
            composeRect<Opaque>(target, origin, QRect(QPoint(left, top), QPoint(right, bottom)),
                                alpha, shares);
    }
}

// The image a painter draws into with nothing but a whole-pixel shift, and
// that shift; null when it draws elsewhere or otherwise. A painter on a
// screen finer than its units by ratio, the frame's own, may scale by it.
QImage* paintedImage(QPainter& painter, qreal ratio, QPoint& shift)
{
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return nullptr;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxScale || transform.m11() != ratio ||
        transform.m22() != ratio || transform.dx() != std::floor(transform.dx()) ||
        transform.dy() != std::floor(transform.dy()))
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    // Writing into pixels that are shared would first copy them away from
    // the painter.
    if (!image->isDetached())
        return nullptr;
    shift = QPoint(int(transform.dx()), int(transform.dy()));
    return image;
}

} // namespace

QRgb OpaqueBackground(QRgb background)
{
    const int a = qAlpha(background);
    return qRgb(qRed(background) * a / 255, qGreen(background) * a / 255,
                qBlue(background) * a / 255);
}

void ComposeFrame(QPainter& painter, const QRect& target, QRgb background, const QImage& frame,
                  qreal opacity)
{
    painter.fillRect(target, QColor::fromRgb(OpaqueBackground(background)));
    painter.setOpacity(opacity);
    if (frame.deviceIndependentSize() == QSizeF(target.size()))
        painter.drawImage(target.topLeft(), frame);
    else
        painter.drawImage(target, frame);
    painter.setOpacity(1.0);
}

bool ComposeFrameInto(QImage& screen, QPoint origin, QRgb background, const QImage& frame,
                      qreal opacity, const QRect* rects, std::size_t count)
{
    if (frame.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    const QImage::Format format = screen.format();
    const bool wide =
        format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
    if (!wide && format != QImage::Format_RGB16)
        return false;
    const int step = opacityStep(opacity);
    const bool opaque = step == OpaqueStep;
    // The raster engine turns its 257 steps into a factor out of 255.
    const quint32 alpha = quint32(step) * 255 / OpaqueStep;
    const QRgb opaqueBackground = OpaqueBackground(background);
    const QRect clip = frame.rect().intersected(screen.rect().translated(-origin));
    if (clip.isEmpty())
        return true;
    const TComposeTarget target{screen.bits(), screen.bytesPerLine(), frame.constBits(),
                                frame.bytesPerLine()};
    if (wide) {
        const TBackgroundShares<QRgb> shares = backgroundShares(opaqueBackground);
        if (opaque)
            composeRects<true>(target, origin, clip, rects, count, alpha, shares);
        else
            composeRects<false>(target, origin, clip, rects, count, alpha, shares);
    } else {
        const TBackgroundShares<quint16> shares = backgroundShares16(opaqueBackground, opaque);
        if (opaque)
            composeRects<true>(target, origin, clip, rects, count, alpha, shares);
        else
            composeRects<false>(target, origin, clip, rects, count, alpha, shares);
    }
    return true;
}

void ComposeFrameRects(QPainter& painter, QPoint origin, QRgb background, const QImage& frame,
                       qreal opacity, const QRect* rects, std::size_t count)
{
    // The frame's pixels may be finer than the painter's units, by the
    // frame's device pixel ratio: origin is in the units, the rectangles in
    // the frame's pixels.
    const qreal ratio = frame.devicePixelRatio();
    QPoint shift;
    if (QImage* screen = paintedImage(painter, ratio, shift)) {
        const QPoint at(int(std::lround(origin.x() * ratio)), int(std::lround(origin.y() * ratio)));
        if (ComposeFrameInto(*screen, at + shift, background, frame, opacity, rects, count))
            return;
    }
    // Rectangles may overlap: each is filled and drawn before the next, so
    // no pixel takes the frame twice.
    const QColor fill = QColor::fromRgb(OpaqueBackground(background));
    if (ratio != 1.0) {
        for (std::size_t i = 0; i < count; ++i) {
            const QRectF units(QPointF(origin) + QPointF(rects[i].topLeft()) / ratio,
                               QSizeF(rects[i].size()) / ratio);
            painter.fillRect(units, fill);
            painter.setOpacity(opacity);
            painter.drawImage(units, frame, QRectF(rects[i]));
            painter.setOpacity(1.0);
        }
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        painter.fillRect(rects[i].translated(origin), fill);
        painter.setOpacity(opacity);
        painter.drawImage(rects[i].topLeft() + origin, frame, rects[i]);
        painter.setOpacity(1.0);
    }
}
