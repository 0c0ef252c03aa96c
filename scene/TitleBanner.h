#pragma once

#include "base/AppSettings.h"
#include "scene/BannerText.h"
#include "scene/CaptionStrip.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QRgb>
#include <QString>

#include <memory>
#include <optional>

// What the banner reads from the image control that shows it.
struct TBannerControl
{
    bool Visible = false;
    double Width = 0;  // logical units
    double Height = 0; // logical units
    double Scale = 1;  // bitmap pixels per logical unit
};

// The marquee's directions, numbered as the settings dialog lists them.
enum TLEDStyle : int
{
    lsLeftToRight = 0,
    lsRightToLeft = 1,
    lsBottomToTop = 2,
};

// Logical units the marquee moves per drawing.
constexpr float HorizontalMarqueeStep = 2.0f;
constexpr float VerticalMarqueeStep = 1.0f;

// The automatic caption size, as a share of the banner's height.
constexpr float AutomaticFontSizeShare = 0.5f;

// A pixel scale that changes by no more than this keeps a still caption.
constexpr float ScaleTolerance = 0.001f;

// The inputs of the banner's latest drawing, and where the marquee stands.
// The values below are those of a banner never drawn: they make the first
// drawing restart the marquee.
struct TBannerState
{
    QString FLastTitleText; // untrimmed
    int FLastTitleW = -1;
    int FLastTitleH = -1;
    float FLastTitleScale = 0.0f;
    float FLEDScrollX = 0.0f;
    float FLEDScrollY = 0.0f;
    QString FFittedTitleText; // the title cut to the banner at the last restart
    bool FLastLED = false;
    int FLastLEDStyle = -1;
    bool FLastTopVisible = false; // at the last call, drawn or not
    QString FLastTitleFontName;
    float FLastTitleFontSize = -1.0f;
    bool FLastTitleFontBold = false;
    bool FLastTitleFontItalic = false;
    bool FLastTitleFontUnderline = false;
    bool FLastTitleFontStrikeout = false;
    QRgb FLastTitleColor = 0;
};

// Where the caption went at the latest drawing, in logical units; X and Y are
// the top-left corner of the text.
struct TCaptionPlacement
{
    QString Text;
    float X = 0;
    float Y = 0;
    float Width = 0;
    float Height = 0;
    float FontSize = 0;
};

// The caption across the top of the scene, still and centred or as a marquee,
// drawn into a bitmap that the banner's image control shows stretched.
class TTitleBanner
{
public:
    // Whether this frame must redraw the banner: always while the marquee
    // runs, otherwise only when an input of the last drawing changed.
    bool TitleRefreshDue(const TAppSettings& settings, const TBannerControl& control) const;

    // Draws the banner for the current settings and advances the marquee.
    void UpdateTitlePanels(const TAppSettings& settings, const TBannerControl& control);

    const QImage& Bitmap() const { return FBitmap; }
    // The pixels of the bitmap that the latest UpdateTitlePanels changed:
    // empty when it changed nothing, the whole bitmap when it changed the
    // bitmap's size. Outside them the bitmap is as it was before.
    const QRect& ChangedPixels() const { return FChanged; }
    const TBannerState& State() const { return FState; }
    const TCaptionPlacement& Placement() const { return FPlacement; }
    const QFont& CaptionFont() const { return FCaptionFont; }

    // The banner's background picture, taken at the first drawing; null until
    // then.
    const QImage* ImageTopMaster() const { return FImageTopMaster ? &*FImageTopMaster : nullptr; }

    // Lays the caption out with this measurer instead of the caption font's
    // metrics; null goes back to the font. The text is still drawn in the font.
    void SetTextMeasurer(std::shared_ptr<const TTextMeasurer> measurer);

private:
    void DrawCaption(const TAppSettings& settings, int w, int h, float scale);
    bool ScrollMarquee(QRgb color, int w, int h);
    TCaptionPlacement MarqueeStep(const TAppSettings& settings, int w, int h,
                                  const TTextMeasurer& measurer);
    bool MarqueeRestartDue(const TAppSettings& settings, int w, int h) const;
    void PrepareMarqueeText(const QString& source, int style, const TTextMeasurer& measurer);
    void RecordInputs(const TAppSettings& settings, int w, int h, float scale);

    // The marquee's text with its measurements and shaped glyphs, kept while
    // the text, font and scale stay: measuring and shaping a long caption
    // every frame would cost more than the frame itself.
    struct TMarqueeText
    {
        bool Valid = false;
        quint64 Generation = 0; // counts the rebuilds
        QString Source;         // the title or fitted title the text was made from
        int Style = -1;
        QFont Font;
        qreal Scale = 0;
        QString Text;
        float Width = 0;
        float Height = 0;
        TCaptionStrip Strip; // for the horizontal styles
    };

    // What the bitmap holds when it shows a horizontal marquee frame, so the
    // next frame can shift it instead of drawing it all again.
    struct TShownMarquee
    {
        bool Valid = false;
        quint64 Generation = 0; // of the marquee text drawn
        float X = 0;
        float Y = 0;
        QRgb Color = 0;
    };

    QImage FBitmap;
    QRect FInk;     // every pixel of FBitmap outside it is transparent
    QRect FChanged; // by the latest drawing
    std::optional<QImage> FImageTopMaster;
    TBannerState FState;
    TCaptionPlacement FPlacement;
    QFont FCaptionFont;
    TMarqueeText FMarquee;
    TShownMarquee FShown;
    std::shared_ptr<const TTextMeasurer> FMeasurer;
};
