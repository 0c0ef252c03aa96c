#include "FrameFixture.h"

#include "scene/ImageView.h"
#include "scene/TitleBanner.h"

#include <QPainter>

namespace {

constexpr int ScreenWidth = 1920;
constexpr int ScreenHeight = 1080;

// A caption of the given length in UTF-16 units, Latin and Han mixed as a
// pasted caption might be, never ending inside a surrogate pair.
QString CaptionOfLength(qsizetype length)
{
    static const QString pattern = QStringLiteral("Swirlmond \u592A\u6781 yin-yang \u262F ");
    QString caption;
    while (caption.size() < length)
        caption += pattern;
    return caption.left(CharacterBoundaryAtOrBefore(caption, length));
}

// A full-HD frame as the window shows it, banner included: the scene with
// the particle ring, the banner's refresh check and drawing, and the
// composition of what changed in both on one opaque screen, whose painter
// stays open and whose picture stays, as the window's backing store does.
class TBannerFrame
{
public:
    explicit TBannerFrame(const QString& caption)
        : FFrame(ScreenWidth, ScreenHeight),
          FScreen(ScreenWidth, ScreenHeight, QImage::Format_RGB32)
    {
        // The settings of a first start, with the marquee on.
        TAppSettings& s = FFrame.Settings;
        s.Duilian = true;
        s.LED = true;
        s.TitleFontName = QStringLiteral("Microsoft YaHei");
        s.Title = caption;
        FControl.Visible = true;
        FControl.Width = ScreenWidth;
        FControl.Height = FFrame.Geometry.TopHeight;
        FControl.Scale = 1;
        FScreen.fill(Qt::black);
        FPainter.begin(&FScreen);
        // The first drawing restarts the marquee, measuring and shaping the
        // caption once; that is not a frame's cost.
        for (int i = 0; i < 3; ++i)
            Frame();
    }

    void Frame()
    {
        FFrame.Scene.AdvanceTurn(FFrame.Settings);
        if (FBanner.TitleRefreshDue(FFrame.Settings, FControl))
            FBanner.UpdateTitlePanels(FFrame.Settings, FControl);
        FFrame.Scene.DrawAnimatedFrame(FFrame.Settings);

        const QRgb background = FFrame.Settings.FillColor;
        const QImage& frame = FFrame.Scene.Buffer();
        const TFrameDamage& changed = FFrame.Scene.Changed();
        if (changed.All()) {
            ComposeFrame(FPainter, FScreen.rect(), background, frame, 1.0);
        } else {
            ComposeFrameRects(FPainter, QPoint(), background, frame, 1.0, changed.Exact().data(),
                              changed.Exact().size());
        }
        // The banner shows its bitmap at its size, so its changed pixels are
        // the part of the screen to show again, the scene under it first.
        const QImage& banner = FBanner.Bitmap();
        const QRect control(0, 0, int(FControl.Width), int(FControl.Height));
        const QRect area = changed.All() ? control : FBanner.ChangedPixels() & control;
        if (!banner.isNull() && !area.isEmpty()) {
            ComposeFrameRects(FPainter, QPoint(), background, frame, 1.0, &area, 1);
            FPainter.setClipRect(area);
            DrawStretched(FPainter, control, banner, 1.0);
            FPainter.setClipping(false);
        }
    }

private:
    TFrameFixture FFrame;
    TBannerControl FControl;
    TTitleBanner FBanner;
    QImage FScreen;
    QPainter FPainter;
};

void RunFrames(benchmark::State& state, const QString& caption)
{
    TBannerFrame frame(caption);
    TAllocationTally tally;
    for (auto _ : state) {
        tally.Begin();
        frame.Frame();
        tally.End();
    }
    tally.Report(state);
}

// The marquee running left to right over a caption of captionLength units.
void BM_AnimateFrame_LED(benchmark::State& state, qsizetype captionLength)
{
    RunFrames(state, CaptionOfLength(captionLength));
}

// The same frame with a blank caption: the marquee is on and its banner
// shown, but nothing is drawn into it.
void BM_AnimateFrame_NoCaption(benchmark::State& state)
{
    RunFrames(state, QString());
}

} // namespace

BENCHMARK(BM_AnimateFrame_NoCaption)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AnimateFrame_LED, short, 12)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AnimateFrame_LED, 100000, 100000)->Unit(benchmark::kMillisecond);
