#pragma once

#include "app/AppSettings.h"

#include <QImage>

// What the banner reads from the image control that shows it.
struct TBannerControl
{
    bool Visible = false;
    double Width = 0;  // logical units
    double Height = 0; // logical units
    double Scale = 1;  // bitmap pixels per logical unit
};

// The caption across the top of the scene, still or as a marquee.
class TTitleBanner
{
public:
    // Whether this frame must redraw the banner.
    bool TitleRefreshDue(const TAppSettings& settings, const TBannerControl& control) const;

    // Draws the banner for the current settings and advances the marquee.
    void UpdateTitlePanels(const TAppSettings& settings, const TBannerControl& control);

    const QImage& Bitmap() const { return FBitmap; }

private:
    QImage FBitmap;
};
