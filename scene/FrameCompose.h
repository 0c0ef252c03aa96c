#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>

#include <cstddef>

class QPainter;

// The colour a translucent background shows as on an opaque surface.
QRgb OpaqueBackground(QRgb background);

// Shows a frame the way the window does: over the background colour (an
// opaque surface, so a translucent colour is taken over black), at opacity.
// The plain way, all through the painter; the ways below must match it.
void ComposeFrame(QPainter& painter, const QRect& target, QRgb background, const QImage& frame,
                  qreal opacity);

// Shows the given rectangles of frame, in the frame's pixels, placed with the
// frame's top-left corner at origin, each exactly as ComposeFrame shows them
// when the target has the frame's size. A frame drawn at a device pixel
// ratio above 1 is finer than the painter's units: origin is in the units,
// and where the painter's own scale is that ratio, pixel meets pixel. Where the painter draws
// straight into an image that ComposeFrameInto writes, it writes there.
void ComposeFrameRects(QPainter& painter, QPoint origin, QRgb background, const QImage& frame,
                       qreal opacity, const QRect* rects, std::size_t count);

// The same in one pass over each pixel, written straight into screen; parts
// of the rectangles outside the frame or the screen are left out. Takes
// frames in Format_ARGB32_Premultiplied and screens in Format_RGB32,
// Format_ARGB32_Premultiplied and Format_RGB16 (16-bit displays), each pixel
// exactly as the painter leaves it. Returns false, writing nothing, for
// anything else.
bool ComposeFrameInto(QImage& screen, QPoint origin, QRgb background, const QImage& frame,
                      qreal opacity, const QRect* rects, std::size_t count);
