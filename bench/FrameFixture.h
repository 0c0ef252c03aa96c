#pragma once

#include "base/AppSettings.h"
#include "scene/Scene.h"
#include "scene/SceneGeometry.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

// Heap allocations (malloc, calloc, realloc, aligned allocations, and so
// operator new) made by the process so far, or -1 where they are not counted:
// sanitizer builds bring their own allocator, which must stay in place.
std::int64_t AllocationCount();

// Counts the allocations of the measured part of each iteration, leaving the
// benchmark's own bookkeeping out.
class TAllocationTally
{
public:
    void Begin() { FStart = AllocationCount(); }
    void End() { FTotal += AllocationCount() - FStart; }

    // Adds the counter "allocs/frame": the average per iteration.
    void Report(benchmark::State& state) const
    {
        if (AllocationCount() < 0)
            return;
        state.counters["allocs/frame"] =
            benchmark::Counter(double(FTotal), benchmark::Counter::kAvgIterations);
    }

private:
    std::int64_t FStart = 0;
    std::int64_t FTotal = 0;
};

// The surface a frame is shown on: an opaque screen-sized image like the X11
// backing store, width x height logical pixels at a device pixel ratio. Its
// painter stays open, as the window's backing store outlives a paint, so
// that showing measures the pixels and not the painter's set-up.
class TScreenFixture
{
public:
    TScreenFixture(int width, int height, double ratio = 1.0)
        : FScreen(int(std::lround(width * ratio)), int(std::lround(height * ratio)),
                  QImage::Format_RGB32),
          FLogical(0, 0, width, height)
    {
        FScreen.setDevicePixelRatio(ratio);
        FScreen.fill(Qt::black);
        FPainter.begin(&FScreen);
    }

    // Shows frame over the background colour, exactly as the window paints.
    void Show(const QImage& frame, QRgb background)
    {
        ComposeFrame(FPainter, FLogical, background, frame, 1.0);
    }

    // Shows only what changed in frame since the last showing, as the window
    // does: it asks for the changed rows to be repainted, and as the screen
    // keeps its picture, paints only the changes as found within them.
    void ShowChanged(const QImage& frame, const TFrameDamage& changed, QRgb background)
    {
        if (changed.All()) {
            Show(frame, background);
            return;
        }
        ComposeFrameRects(FPainter, QPoint(), background, frame, 1.0, changed.Exact().data(),
                          changed.Exact().size());
    }

    const QImage& Screen() const { return FScreen; }

private:
    QImage FScreen;
    QRect FLogical;
    QPainter FPainter;
};

// A scene of width x height laid out as the window lays it out at creation,
// with the default settings and the particle ring on.
struct TFrameFixture
{
    // fullRedraw: every frame drawn and shown whole, the reference way;
    // ratio: the screen's device pixel ratio, which the scene is drawn at.
    TFrameFixture(int width, int height, bool fullRedraw = false, double ratio = 1.0)
        : Geometry(SceneGeometryFor(width, height)), Scene(Geometry, ratio),
          Screen(width, height, ratio)
    {
        SetSceneGeometry(Geometry);
        Settings.Animation = true;
        Scene.SetFullRedraw(fullRedraw);
    }

    // One animation frame without the banner: turn, clear, ring, figure.
    void AnimateFrame()
    {
        Scene.AdvanceTurn(Settings);
        Scene.DrawAnimatedFrame(Settings);
    }

    // Shows what the latest frame changed.
    void Show() { Screen.ShowChanged(Scene.Buffer(), Scene.Changed(), Settings.FillColor); }
    // Shows the whole frame.
    void ShowAll() { Screen.Show(Scene.Buffer(), Settings.FillColor); }

    // A few frames first, so that one-time set-up inside Qt is not measured.
    void WarmUp(int frames = 3)
    {
        for (int i = 0; i < frames; ++i) {
            AnimateFrame();
            Show();
        }
    }

    TSceneGeometry Geometry;
    TAppSettings Settings;
    TScene Scene;
    TScreenFixture Screen;
};
