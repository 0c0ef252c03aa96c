#include "scene/Scene.h"

#include <QPainter>

TScene::TScene(const TSceneGeometry& geometry)
    : FGeometry(geometry),
      FBuffer(geometry.ClientW, geometry.ClientH, QImage::Format_ARGB32_Premultiplied)
{
    FBuffer.fill(Qt::transparent);
    if (!FBuffer.isNull() && FPainter.begin(&FBuffer))
        FPainter.setRenderHint(QPainter::Antialiasing);
    FAnimationDirection = FTurn.FMoveDirection;
    FRing.InitParticles(FGeometry, FAnimationDirection);
}

TScene::~TScene()
{
    if (FPainter.isActive())
        FPainter.end();
}

void TScene::ClearBuffer()
{
    FBuffer.fill(Qt::transparent);
}

void TScene::DrawRing(double particleStep)
{
    FRing.UpdateParticles(FBuffer, particleStep);
}

void TScene::AdvanceTurn(const TAppSettings& settings)
{
    FTurn.Advance(settings.TaijiStep, settings.FixedStyle);
}

void TScene::DrawAnimatedFrame(const TAppSettings& settings)
{
    ClearBuffer();
    if (settings.Animation) {
        if (FAnimationDirection != FTurn.FMoveDirection) {
            FAnimationDirection = FTurn.FMoveDirection;
            FRing.ResetParticles(FAnimationDirection);
        }
        DrawRing(settings.ParticleStep);
    }
    if (!FPainter.isActive())
        return;
    const TStyleColors c =
        GetStyleColors(settings.FixedStyle, settings.TaijiStyle, FTurn.FAutoStyleIndex);
    FFigure.DrawTaiji(FPainter, FGeometry.CenterX, FGeometry.CenterY, FGeometry.FigureRadius,
                      FTurn.DrawnAngle(), c.C1, c.C2, c.C3, c.C4);
}

void TScene::DrawStaticFrame(const TAppSettings& settings)
{
    FBuffer.fill(QColor::fromRgba(settings.FillColor));
    if (!FPainter.isActive())
        return;
    const TStyleColors c =
        GetStyleColors(settings.FixedStyle, settings.TaijiStyle, FTurn.FAutoStyleIndex);
    if (settings.UpDown) {
        FFigure.DrawTaijiUpDown(FPainter, FGeometry.CenterX, FGeometry.CenterY,
                                FGeometry.FigureRadius, FRadians, c.C2, c.C1, c.C4, c.C3);
    } else {
        FFigure.DrawTaiji(FPainter, FGeometry.CenterX, FGeometry.CenterY, FGeometry.FigureRadius,
                          FRadians, c.C1, c.C2, c.C3, c.C4);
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
