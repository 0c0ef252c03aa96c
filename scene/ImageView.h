#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <functional>

// An image control: shows a bitmap stretched to its size at an opacity.
// The bitmap belongs to whoever draws it; the view only points at it.
class TImageView : public QWidget
{
    Q_OBJECT

public:
    explicit TImageView(QWidget* parent = nullptr);

    void setBitmap(const QImage* bitmap);
    const QImage* bitmap() const { return FBitmap; }

    // The bitmap shown changed in these of its pixels only: repaints the part
    // of the control that shows them, or all of it when the bitmap is another
    // one or changed its size since it was shown.
    void showBitmapChange(const QImage* bitmap, const QRect& changedPixels);

    // Where the control shows these pixels of its bitmap.
    QRect areaShowing(const QRect& bitmapPixels) const;

    void setOpacity(qreal opacity);
    qreal opacity() const { return FOpacity; }

    // Paints the control instead of the bitmap, e.g. a frame over a
    // background colour; the control is then opaque. The painter need paint
    // only the region, in the control's coordinates.
    using Painter =
        std::function<void(QPainter&, const QRect& target, const QRegion& region, qreal opacity)>;
    void setPainter(Painter painter);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage* FBitmap = nullptr;
    QSize FBitmapSize; // when it was last told of
    qreal FOpacity = 1.0;
    Painter FPainter;
};

// Paints a bitmap stretched to target at an opacity, as an image control does.
void DrawStretched(QPainter& painter, const QRect& target, const QImage& bitmap, qreal opacity);
