#include "scene/TitleBanner.h"

bool TTitleBanner::TitleRefreshDue(const TAppSettings&, const TBannerControl&) const
{
    return false;
}

void TTitleBanner::UpdateTitlePanels(const TAppSettings&, const TBannerControl&) {}
