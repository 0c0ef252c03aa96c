#pragma once

#include <QRgb>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Pixel arithmetic as Qt's raster painter does it, so that pixels written
// directly come out as the painter would have drawn them.

// Each channel of a premultiplied pixel times alpha / 255, rounded; two
// channels at a time.
inline QRgb ByteMul(QRgb x, quint32 alpha)
{
    quint32 t = (x & 0xff00ff) * alpha;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * alpha;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return x | t;
}

#if defined(__SSE2__)
// ByteMul on four pixels, with each pixel's factor in both 16-bit halves of
// its lane.
inline __m128i ByteMul4(__m128i pixels, __m128i factors)
{
    const __m128i redBlue = _mm_set1_epi32(0x00ff00ff);
    const __m128i half = _mm_set1_epi16(0x80);
    __m128i ag = _mm_mullo_epi16(_mm_srli_epi16(pixels, 8), factors);
    __m128i rb = _mm_mullo_epi16(_mm_and_si128(pixels, redBlue), factors);
    ag = _mm_add_epi16(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), half);
    rb = _mm_add_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), half);
    return _mm_or_si128(_mm_andnot_si128(redBlue, ag), _mm_srli_epi16(rb, 8));
}

// 255 minus each of four pixels' alpha, in both 16-bit halves of its lane.
inline __m128i InverseAlpha4(__m128i pixels)
{
    __m128i a = _mm_srli_epi32(pixels, 24);
    a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    return _mm_sub_epi16(_mm_set1_epi16(255), a);
}
#endif
