#include "scene/Scene.h"

#include <QPainter>

namespace {

// A ratio of 0 or less, which no screen has, draws at 1.
double UsableRatio(double devicePixelRatio)
{
    return devicePixelRatio > 0 ? devicePixelRatio : 1.0;
}

} // namespace

TScene::TScene(const TSceneGeometry& geometry, double devicePixelRatio)
    : FGeometry(geometry), FPixels(DevicePixelGeometry(geometry, UsableRatio(devicePixelRatio))),
      FBuffer(FPixels.ClientW, FPixels.ClientH, QImage::Format_ARGB32_Premultiplied),
      FPlaced(ParticleCount), FPreviousPlaced(ParticleCount)
{
    // The painter then draws in logical units, finer by the ratio.
    FBuffer.setDevicePixelRatio(UsableRatio(devicePixelRatio));
    FBuffer.fill(Qt::transparent);
    if (!FBuffer.isNull() && FPainter.begin(&FBuffer))
        FPainter.setRenderHint(QPainter::Antialiasing);
    FAnimationDirection = FTurn.FMoveDirection;
    // The pixels the ring and the figure write are the buffer's own.
    FRing.InitParticles(FPixels, FAnimationDirection, FBuffer.devicePixelRatio());
    FRaster.SetFigure(FPixels.CenterX, FPixels.CenterY, FPixels.FigureRadius, FBuffer.size());
    FFigureBounds = FRaster.Bounds();
    // Inside its rim the figure hides the streaks: they are not drawn there,
    // so that a frame need not draw the figure there again.
    FRing.SetCovered(FFigureBounds.top(), FRaster.Inside());
    FChanged.SetBounds(FBuffer.rect());
    // Each particle where it was and where it is, and the figure's lines.
    FChanged.Reserve(std::size_t(ParticleCount) + std::size_t(4) * TFrameDamage::RowHeight,
                     std::size_t(ParticleCount) * std::size_t(FRing.MaxChangeParts()) +
                         std::size_t(4) * std::size_t(FFigureBounds.height()));
    FChanged.MarkAll();
}

TScene::~TScene()
{
    if (FPainter.isActive())
        FPainter.end();
}

void TScene::ClearBuffer()
{
    FBuffer.fill(Qt::transparent);
    FRaster.Forget();
    ForgetDrawn();
    FDrawnUnknown = false;
    FChanged.MarkAll();
}

void TScene::DrawRing(double particleStep)
{
    FRing.UpdateParticles(FBuffer, particleStep);
    FRaster.Forget();
    FDrawnUnknown = true;
    FChanged.MarkAll();
}

void TScene::ForgetDrawn()
{
    std::fill(FPlaced.begin(), FPlaced.end(), TParticlePlacement());
    std::fill(FPreviousPlaced.begin(), FPreviousPlaced.end(), TParticlePlacement());
}

// The figure stays where it is, to be drawn over itself, all but its rim,
// which shows what lies under it: that is cleared with the particles.
bool TScene::ClearPreviousFrame()
{
    FPlaced.swap(FPreviousPlaced);
    if (FFullRedraw || FDrawnUnknown) {
        FRing.ClearPlaced(FBuffer); // forgets them
        FBuffer.fill(Qt::transparent);
        // Nothing of what the buffer held before is left to clear.
        std::fill(FPreviousPlaced.begin(), FPreviousPlaced.end(), TParticlePlacement());
        return true;
    }
    FRaster.SaveRim(FBuffer);
    FRing.ClearPlaced(FBuffer);
    FRaster.ClearRim(FBuffer);
    return false;
}

// Each particle where it was and where it is; the figure adds what it
// changes as it is drawn.
void TScene::NoteChanges(bool whole)
{
    if (whole) {
        FChanged.MarkAll();
        return;
    }
    FChanged.Clear();
    for (std::size_t i = 0; i < FPlaced.size(); ++i)
        FRing.AddChanges(FPreviousPlaced[i], FPlaced[i], FChanged);
}

void TScene::AdvanceTurn(const TAppSettings& settings)
{
    FTurn.Advance(settings.TaijiStep, settings.FixedStyle);
}

void TScene::DrawAnimatedFrame(const TAppSettings& settings)
{
    const bool whole = ClearPreviousFrame();
    if (settings.Animation) {
        if (FAnimationDirection != FTurn.FMoveDirection) {
            FAnimationDirection = FTurn.FMoveDirection;
            FRing.ResetParticles(FAnimationDirection);
        }
        FRing.UpdateParticles(FBuffer, settings.ParticleStep, FPlaced.data());
    } else {
        std::fill(FPlaced.begin(), FPlaced.end(), TParticlePlacement());
    }
    FDrawnUnknown = false;
    NoteChanges(whole);
    const TStyleColors c =
        GetStyleColors(settings.FixedStyle, settings.TaijiStyle, FTurn.FAutoStyleIndex);
    FRaster.Draw(FBuffer, FTurn.DrawnAngle(), c.C1, c.C2, c.C3, c.C4, whole ? nullptr : &FChanged);
    FChanged.Settle();
}

void TScene::DrawStaticFrame(const TAppSettings& settings)
{
    FBuffer.fill(QColor::fromRgba(settings.FillColor));
    FRaster.Forget();
    FDrawnUnknown = true;
    FChanged.MarkAll();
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
