/*
 * A widget that either paints a caller-owned bitmap stretched over its whole rectangle or, once a
 * painter callback is set, hands each paint to that callback along with the dirty region.
 * showBitmapChange maps changed bitmap pixels to widget coordinates through areaShowing and
 * repaints only there. It falls back to a full repaint when the pointer or size differs from what
 * setBitmap recorded. DrawStretched sets opacity and smoothing for one draw and restores both
 * afterwards.
 */
#include "scene/ImageView.h"

#include <QPainter>
#include <QPaintEvent>

#include <algorithm>
#include <cmath>

TImageView::TImageView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void TImageView::setBitmap(const QImage* bitmap)
{
    FBitmap = bitmap;
    FBitmapSize = bitmap ? bitmap->size() : QSize();
    update();
}

void TImageView::showBitmapChange(const QImage* bitmap, const QRect& changedPixels)
{
    // Comparing with the size recorded at setBitmap catches a bitmap that was resized in place
    // behind the same pointer.
    if (bitmap != FBitmap || !bitmap || bitmap->size() != FBitmapSize) {
        setBitmap(bitmap);
        return;
    }
    const QRect area = areaShowing(changedPixels);
    if (!area.isEmpty())
        update(area);
}

QRect TImageView::areaShowing(const QRect& bitmapPixels) const
{
    const QRect pixels = bitmapPixels.intersected(FBitmap ? FBitmap->rect() : QRect());
    if (pixels.isEmpty())
        return {};
    // Scale from bitmap pixels to widget pixels: a 100-wide bitmap in a 250-wide widget gives sx
    // 2.5.
    const qreal sx = qreal(width()) / FBitmap->width();
    const qreal sy = qreal(height()) / FBitmap->height();
    // A stretched bitmap is smoothed, which carries a pixel a little further.
    const int reach = FBitmap->deviceIndependentSize() == QSizeF(size())
                          ? 0
                          : 1 + int(std::ceil(std::max(sx, sy)));
    // Left and top round down and the exclusive right and bottom round up, so partly covered
    // widget pixels are included. Bitmap columns 10..19 at sx 2.5 give widget x 25..49, and a
    // reach of 1 + ceil(2.5) = 4 widens that to 21..53.
    const int left = int(std::floor(pixels.left() * sx)) - reach;
    const int top = int(std::floor(pixels.top() * sy)) - reach;
    const int right = int(std::ceil((pixels.right() + 1) * sx)) + reach;
    const int bottom = int(std::ceil((pixels.bottom() + 1) * sy)) + reach;
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).intersected(rect());
}

void TImageView::setOpacity(qreal opacity)
{
    if (qFuzzyCompare(FOpacity, opacity))
        return;
    FOpacity = opacity;
    update();
}

void TImageView::setPainter(Painter painter)
{
    FPainter = std::move(painter);
    // With a painter set, the widget paints every pixel itself, so Qt need not clear the
    // background before each paint.
    setAttribute(Qt::WA_OpaquePaintEvent, bool(FPainter));
    update();
}

void TImageView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (FPainter) {
        // The callback gets the full target rectangle, so it can place the picture, and the
        // event's region, so it can limit its work.
        FPainter(painter, rect(), event->region(), FOpacity);
        return;
    }
    if (!FBitmap || FBitmap->isNull())
        return;
    DrawStretched(painter, rect(), *FBitmap, FOpacity);
}

void DrawStretched(QPainter& painter, const QRect& target, const QImage& bitmap, qreal opacity)
{
    const qreal previousOpacity = painter.opacity();
    const bool previousSmooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(opacity);
    // Smoothing costs even when nothing is scaled: Qt then takes its general
    // (and threaded) path for every image, so ask for it only when stretching.
    painter.setRenderHint(QPainter::SmoothPixmapTransform,
                          bitmap.deviceIndependentSize() != QSizeF(target.size()));
    painter.drawImage(target, bitmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, previousSmooth);
    painter.setOpacity(previousOpacity);
}
