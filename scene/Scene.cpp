#include "scene/Scene.h"

#include <QPainter>

TScene::TScene(const TSceneGeometry& geometry)
    : FBuffer(geometry.ClientW, geometry.ClientH, QImage::Format_ARGB32_Premultiplied),
      FGeometry(geometry)
{
    FBuffer.fill(Qt::transparent);
}

void TScene::AdvanceTurn(const TAppSettings& settings)
{
    Turn.Advance(settings.TaijiStep, settings.FixedStyle);
}

void TScene::DrawAnimatedFrame(const TAppSettings& settings)
{
    FBuffer.fill(Qt::transparent);
    QPainter painter(&FBuffer);
    painter.setRenderHint(QPainter::Antialiasing);
    if (settings.Animation) {
        if (FAnimationDirection != Turn.FMoveDirection) {
            FAnimationDirection = Turn.FMoveDirection;
            Ring.ResetParticles(FAnimationDirection);
        }
        Ring.UpdateParticles(painter, settings.ParticleStep);
    }
    const TStyleColors c =
        GetStyleColors(settings.FixedStyle, settings.TaijiStyle, Turn.FAutoStyleIndex);
    DrawTaiji(painter, FGeometry.CenterX, FGeometry.CenterY, FGeometry.FigureRadius,
              Turn.DrawnAngle(), c.C1, c.C2, c.C3, c.C4);
}

void TScene::DrawStaticFrame(const TAppSettings& settings)
{
    FBuffer.fill(QColor::fromRgba(settings.FillColor));
    QPainter painter(&FBuffer);
    painter.setRenderHint(QPainter::Antialiasing);
    const TStyleColors c =
        GetStyleColors(settings.FixedStyle, settings.TaijiStyle, Turn.FAutoStyleIndex);
    if (settings.UpDown) {
        DrawTaijiUpDown(painter, FGeometry.CenterX, FGeometry.CenterY, FGeometry.FigureRadius,
                        FRadians, c.C2, c.C1, c.C4, c.C3);
    } else {
        DrawTaiji(painter, FGeometry.CenterX, FGeometry.CenterY, FGeometry.FigureRadius, FRadians,
                  c.C1, c.C2, c.C3, c.C4);
    }
}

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
    if (frame.size() == target.size())
        painter.drawImage(target.topLeft(), frame);
    else
        painter.drawImage(target, frame);
    painter.setOpacity(1.0);
}
