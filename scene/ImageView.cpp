#include "scene/ImageView.h"

#include <QPainter>

TImageView::TImageView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void TImageView::setBitmap(const QImage* bitmap)
{
    FBitmap = bitmap;
    update();
}

void TImageView::setOpacity(qreal opacity)
{
    if (qFuzzyCompare(FOpacity, opacity))
        return;
    FOpacity = opacity;
    update();
}

void TImageView::setPainter(std::function<void(QPainter&, const QRect&, qreal)> painter)
{
    FPainter = std::move(painter);
    setAttribute(Qt::WA_OpaquePaintEvent, bool(FPainter));
    update();
}

void TImageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (FPainter) {
        FPainter(painter, rect(), FOpacity);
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
