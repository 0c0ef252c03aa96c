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
    painter.setOpacity(FOpacity);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), *FBitmap);
}
