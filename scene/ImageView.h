#pragma once

#include <QImage>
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

    void setOpacity(qreal opacity);
    qreal opacity() const { return FOpacity; }

    // Paints the whole control instead of the bitmap, e.g. a frame over a
    // background colour; the control is then opaque.
    void setPainter(std::function<void(QPainter&, const QRect&, qreal opacity)> painter);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QImage* FBitmap = nullptr;
    qreal FOpacity = 1.0;
    std::function<void(QPainter&, const QRect&, qreal)> FPainter;
};

// Paints a bitmap stretched to target at an opacity, as an image control does.
void DrawStretched(QPainter& painter, const QRect& target, const QImage& bitmap, qreal opacity);
