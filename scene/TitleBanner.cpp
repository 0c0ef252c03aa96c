#include "scene/TitleBanner.h"

#include "base/TextHelpers.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

constexpr qreal PointsPerInch = 72.0;

// The largest font Qt draws: for more than 65535 pixels it hands out a
// stand-in whose every character is an empty box 32 pixels wide. A caption
// of 25 characters at size 65536 measured 800 units, so the whole of it was
// taken to fit a banner 1920 x 120 and drawn there as 25 box outlines. Up
// to this size the caption is measured and drawn in its own font: at sizes
// from 1000 to 65535, still or as a marquee, a drawing of that banner took
// at most 2 ms and the process no more memory than at size 12 (22 MB), and
// a still caption of which not one character fits shows nothing. A larger
// size is drawn at this one, where no character fits a banner of any usual
// width either. (The size reaches Qt in points at the bitmap's 96 dpi, and
// comes back as exactly these pixels.)
constexpr float MaxCaptionFontSize = 65535.0f;

// To the nearest integer, a half to the even neighbour; 0 for what no int holds.
int RoundToEven(double value)
{
    const double rounded = std::nearbyint(value);
    if (!(rounded > double(INT_MIN) && rounded < double(INT_MAX)))
        return 0;
    return int(rounded);
}

// A bitmap scale of 0 or less counts as 1.
float BitmapScale(double scale)
{
    return scale > 0 ? float(scale) : 1.0f;
}

float CaptionFontSize(float titleFontSize, int bannerHeight)
{
    // Written so that a NaN size takes the automatic one too.
    const float size =
        titleFontSize > 0 ? titleFontSize : float(bannerHeight) * AutomaticFontSizeShare;
    return std::min(size, MaxCaptionFontSize);
}

// Sizes are in logical units; Qt scales point sizes by the device's
// resolution, so the size is handed over in the points that give it.
QFont MakeCaptionFont(const TAppSettings& settings, float size, const QPaintDevice& device)
{
    // No name means the platform's own default, not Qt's guess for "".
    QFont font;
    if (!settings.TitleFontName.isEmpty())
        font.setFamily(settings.TitleFontName);
    font.setPointSizeF(qreal(size) * PointsPerInch / device.logicalDpiY());
    font.setBold(settings.TitleFontBold);
    font.setItalic(settings.TitleFontItalic);
    font.setUnderline(settings.TitleFontUnderline);
    font.setStrikeOut(settings.TitleFontStrikeout);
    return font;
}

bool FontStyleDiffers(const TAppSettings& settings, const TBannerState& last)
{
    return settings.TitleFontBold != last.FLastTitleFontBold ||
           settings.TitleFontItalic != last.FLastTitleFontItalic ||
           settings.TitleFontUnderline != last.FLastTitleFontUnderline ||
           settings.TitleFontStrikeout != last.FLastTitleFontStrikeout;
}

// The smallest rectangle within area that holds every pixel of image that is
// not fully transparent.
QRect InkWithin(const QImage& image, const QRect& area)
{
    const QRect a = area.intersected(image.rect());
    int left = INT_MAX;
    int right = INT_MIN;
    int top = INT_MAX;
    int bottom = INT_MIN;
    for (int y = a.top(); y <= a.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = a.left();
        while (x <= a.right() && row[x] == 0)
            ++x;
        if (x > a.right())
            continue;
        int last = a.right();
        while (row[last] == 0)
            --last;
        left = std::min(left, x);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    return left <= right ? QRect(QPoint(left, top), QPoint(right, bottom)) : QRect();
}

// The still caption: cut to the banner and centred in it.
TCaptionPlacement StillCaption(const TAppSettings& settings, int w, int h,
                               const TTextMeasurer& measurer)
{
    TCaptionPlacement p;
    p.Text = FitTitleToWidth(measurer, settings.Title, float(w));
    p.Width = MeasureTitleWidth(measurer, p.Text);
    p.Height = measurer.Height(p.Text);
    p.X = (float(w) - p.Width) / 2;
    p.Y = (float(h) - p.Height) / 2;
    return p;
}

} // namespace

void TTitleBanner::SetTextMeasurer(std::shared_ptr<const TTextMeasurer> measurer)
{
    FMeasurer = std::move(measurer);
    FMarquee.Valid = false;
}

bool TTitleBanner::TitleRefreshDue(const TAppSettings& settings,
                                   const TBannerControl& control) const
{
    const TBannerState& last = FState;
    // A NaN size compares unequal to everything, itself included, and so
    // counts as changed.
    return (settings.LED && control.Visible) || settings.Title != last.FLastTitleText ||
           settings.TitleFontName != last.FLastTitleFontName ||
           settings.TitleFontSize != last.FLastTitleFontSize || FontStyleDiffers(settings, last) ||
           settings.TitleFontColor != last.FLastTitleColor ||
           RoundToEven(control.Width) != last.FLastTitleW ||
           RoundToEven(control.Height) != last.FLastTitleH ||
           std::abs(BitmapScale(control.Scale) - last.FLastTitleScale) > ScaleTolerance;
}

void TTitleBanner::UpdateTitlePanels(const TAppSettings& settings, const TBannerControl& control)
{
    FChanged = QRect();
    if (!control.Visible) {
        FState.FLastTopVisible = false;
        return;
    }
    const int w = RoundToEven(control.Width);
    const int h = RoundToEven(control.Height);
    if (w <= 0 || h <= 0)
        return;
    const float scale = BitmapScale(control.Scale);

    if (!FImageTopMaster)
        FImageTopMaster = FBitmap;
    const QSize sizeBefore = FBitmap.size();
    const QRect inkBefore = FInk;
    if (IsBlankText(settings.Title)) {
        // The marquee keeps its place; the title that ends the blank restarts it.
        FBitmap = *FImageTopMaster;
        FInk = InkWithin(FBitmap, FBitmap.rect());
        FShown.Valid = false;
        FState.FFittedTitleText.clear();
        FPlacement = TCaptionPlacement();
    } else {
        DrawCaption(settings, w, h, scale);
    }
    // Outside the ink before and after, the bitmap was and is transparent.
    FChanged = FBitmap.size() == sizeBefore ? inkBefore.united(FInk) : FBitmap.rect();
    FState.FLastTitleText = settings.Title;
    RecordInputs(settings, w, h, scale);
}

void TTitleBanner::DrawCaption(const TAppSettings& settings, int w, int h, float scale)
{
    // Never below one pixel, so the painter always has a surface.
    const QSize pixels(std::max(1, RoundToEven(double(w) * double(scale))),
                       std::max(1, RoundToEven(double(h) * double(scale))));
    if (FBitmap.size() != pixels || FBitmap.format() != QImage::Format_ARGB32_Premultiplied ||
        FBitmap.devicePixelRatio() != qreal(scale)) {
        FBitmap = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        FBitmap.setDevicePixelRatio(scale);
        FShown.Valid = false;
    }

    const float fontSize = CaptionFontSize(settings.TitleFontSize, h);
    FCaptionFont = MakeCaptionFont(settings, fontSize, FBitmap);
    const TFontMeasurer fontMeasurer(FCaptionFont, &FBitmap);
    const TTextMeasurer& measurer = FMeasurer ? *FMeasurer : fontMeasurer;
    FPlacement = settings.LED ? MarqueeStep(settings, w, h, measurer)
                              : StillCaption(settings, w, h, measurer);
    FPlacement.FontSize = fontSize;

    const bool strip = settings.LED && settings.LEDStyle != lsBottomToTop;
    if (strip && ScrollMarquee(settings.TitleFontColor, w, h))
        return;

    FBitmap.fill(Qt::transparent);
    QPainter painter(&FBitmap);
    if (!FImageTopMaster->isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, w, h), *FImageTopMaster);
    }
    painter.setFont(FCaptionFont);
    painter.setPen(QColor::fromRgba(settings.TitleFontColor));
    if (strip) {
        FMarquee.Strip.Draw(painter, QPointF(FPlacement.X, FPlacement.Y), 0, w);
    } else if (!FPlacement.Text.isEmpty()) {
        painter.drawText(QPointF(FPlacement.X, qreal(FPlacement.Y) + fontMeasurer.Ascent()),
                         FPlacement.Text);
    }
    painter.end();
    FInk = InkWithin(FBitmap, FBitmap.rect());
    FShown.Valid = strip;
    FShown.Generation = FMarquee.Generation;
    FShown.X = FPlacement.X;
    FShown.Y = FPlacement.Y;
    FShown.Color = settings.TitleFontColor;
}

// Between two frames of a horizontal marquee the picture only moves sideways
// by a whole number of pixels, so the bitmap is shifted and only the band it
// uncovers is drawn: the same pixels as drawing it anew, at a fraction of the
// cost of blending every glyph in view again.
bool TTitleBanner::ScrollMarquee(QRgb color, int w, int h)
{
    const TShownMarquee& shown = FShown;
    if (!shown.Valid || shown.Generation != FMarquee.Generation || shown.Color != color ||
        shown.Y != FPlacement.Y || !FImageTopMaster->isNull())
        return false;
    // Glyph positions are multiples of 1/64 unit; only a whole-number scale
    // keeps them so in pixels, where a shift does not change how they round.
    const qreal scale = FBitmap.devicePixelRatio();
    const int pixelWidth = FBitmap.width();
    const float moved = FPlacement.X - shown.X;
    const double shift = double(moved) * scale;
    if (std::floor(scale) != scale || double(w) * scale != double(pixelWidth) ||
        std::nearbyint(shift) != shift || !(std::abs(shift) < pixelWidth))
        return false;

    // Outside its ink the bitmap is transparent, and stays so when shifted:
    // only the ink moves, and what it leaves becomes transparent.
    const int n = int(shift);
    const QRect ink = FInk;
    FInk = FInk.translated(n, 0).intersected(FBitmap.rect());
    const int landFirst = std::max(0, ink.left() + n); // where the ink lands
    const int landLast = std::min(pixelWidth - 1, ink.right() + n);
    // The part of the old ink the new does not cover, on either side.
    const int leftFirst = ink.left();
    const int leftLast = landFirst <= landLast ? std::min(ink.right(), landFirst - 1) : ink.right();
    const int rightFirst =
        landFirst <= landLast ? std::max(ink.left(), landLast + 1) : ink.right() + 1;
    for (int y = ink.top(); y <= ink.bottom() && n != 0; ++y) {
        auto* line = reinterpret_cast<QRgb*>(FBitmap.scanLine(y));
        if (landFirst <= landLast)
            std::memmove(line + landFirst, line + landFirst - n,
                         std::size_t(landLast - landFirst + 1) * sizeof(QRgb));
        if (leftFirst <= leftLast)
            std::fill(line + leftFirst, line + leftLast + 1, QRgb(0));
        if (rightFirst <= ink.right())
            std::fill(line + rightFirst, line + ink.right() + 1, QRgb(0));
    }
    const qreal bandLeft = n < 0 ? qreal(w) + qreal(moved) : 0;
    const qreal bandRight = n < 0 ? qreal(w) : qreal(moved);
    if (bandRight > bandLeft) {
        QPainter painter(&FBitmap);
        painter.setClipRect(QRectF(bandLeft, 0, bandRight - bandLeft, h));
        painter.setFont(FCaptionFont);
        painter.setPen(QColor::fromRgba(color));
        FMarquee.Strip.Draw(painter, QPointF(FPlacement.X, FPlacement.Y), bandLeft, bandRight);
        painter.end();
        // The band in pixels, and one more on each side for rounding.
        const int first = int(std::floor(bandLeft * scale)) - 1;
        const int last = int(std::ceil(bandRight * scale)) + 1;
        FInk = FInk.united(
            InkWithin(FBitmap, QRect(QPoint(first, 0), QPoint(last, FBitmap.height() - 1))));
    }
    FShown.X = FPlacement.X;
    return true;
}

bool TTitleBanner::MarqueeRestartDue(const TAppSettings& settings, int w, int h) const
{
    const TBannerState& last = FState;
    return settings.Title != last.FLastTitleText ||
           settings.TitleFontName != last.FLastTitleFontName ||
           settings.TitleFontSize != last.FLastTitleFontSize || FontStyleDiffers(settings, last) ||
           settings.LED != last.FLastLED || settings.LEDStyle != last.FLastLEDStyle ||
           w != last.FLastTitleW || h != last.FLastTitleH || !last.FLastTopVisible;
}

TCaptionPlacement TTitleBanner::MarqueeStep(const TAppSettings& settings, int w, int h,
                                            const TTextMeasurer& measurer)
{
    // Directions outside the list move like "Right to left", the one
    // without a special start or step.
    const int style = settings.LEDStyle;
    if (MarqueeRestartDue(settings, w, h)) {
        FState.FLEDScrollX = style == lsLeftToRight ? float(w) : 0.0f;
        FState.FLEDScrollY = 0.0f;
        FState.FFittedTitleText = FitTitleToWidth(measurer, settings.Title, float(w));
    }
    PrepareMarqueeText(style == lsBottomToTop ? FState.FFittedTitleText : settings.Title, style,
                       measurer);

    TCaptionPlacement p;
    p.Text = FMarquee.Text;
    p.Width = FMarquee.Width;
    p.Height = FMarquee.Height;
    const float tw = p.Width;
    const float th = p.Height;
    switch (style) {
    case lsLeftToRight:
        p.X = FState.FLEDScrollX - tw;
        p.Y = (float(h) - th) / 2;
        break;
    case lsBottomToTop:
        p.X = (float(w) - tw) / 2;
        p.Y = float(h) - FState.FLEDScrollY;
        break;
    default:
        p.X = float(w) - FState.FLEDScrollX;
        p.Y = (float(h) - th) / 2;
        break;
    }

    if (style == lsBottomToTop) {
        FState.FLEDScrollY += VerticalMarqueeStep;
        if (FState.FLEDScrollY >= float(h) + th)
            FState.FLEDScrollY = 0.0f;
    } else {
        FState.FLEDScrollX += HorizontalMarqueeStep;
        if (FState.FLEDScrollX >= float(w) + tw)
            FState.FLEDScrollX = 0.0f;
    }
    return p;
}

void TTitleBanner::PrepareMarqueeText(const QString& source, int style,
                                      const TTextMeasurer& measurer)
{
    const bool horizontal = style != lsBottomToTop;
    TMarqueeText& m = FMarquee;
    // Only the horizontal styles draw the mirrored text and the shaped strip.
    const int kind =
        horizontal ? (style == lsLeftToRight ? lsLeftToRight : lsRightToLeft) : lsBottomToTop;
    if (m.Valid && m.Style == kind && m.Font == FCaptionFont &&
        m.Scale == FBitmap.devicePixelRatio() && m.Source == source)
        return;
    m.Valid = true;
    ++m.Generation;
    m.Source = source;
    m.Style = kind;
    m.Font = FCaptionFont;
    m.Scale = FBitmap.devicePixelRatio();
    m.Text = kind == lsLeftToRight ? MirrorTitle(source) : source;
    m.Width = MeasureTitleWidth(measurer, m.Text);
    m.Height = measurer.Height(m.Text);
    if (horizontal)
        m.Strip.Shape(m.Text, FCaptionFont, &FBitmap);
    else
        m.Strip.Clear();
}

void TTitleBanner::RecordInputs(const TAppSettings& settings, int w, int h, float scale)
{
    FState.FLastTitleW = w;
    FState.FLastTitleH = h;
    FState.FLastTitleScale = scale;
    FState.FLastLED = settings.LED;
    FState.FLastLEDStyle = settings.LEDStyle;
    FState.FLastTopVisible = true;
    FState.FLastTitleFontName = settings.TitleFontName;
    FState.FLastTitleFontSize = settings.TitleFontSize;
    FState.FLastTitleFontBold = settings.TitleFontBold;
    FState.FLastTitleFontItalic = settings.TitleFontItalic;
    FState.FLastTitleFontUnderline = settings.TitleFontUnderline;
    FState.FLastTitleFontStrikeout = settings.TitleFontStrikeout;
    FState.FLastTitleColor = settings.TitleFontColor;
}
