#pragma once

#include <string>

// The screens' sheets: every image the title, menu, play scene, dialog, splash, partner
// banners and news overlay cut from, laid out at the rectangles the screens use.
// Each returns false when a file could not be written.
bool writeTitleSheets(const std::string& imageDir);
bool writeMenuSheets(const std::string& imageDir);
bool writePlaySheets(const std::string& imageDir);
bool writePartnerImages(const std::string& partnerDir);
bool writeSplashImages(const std::string& resourceDir);
bool writeNewsImages(const std::string& newsImageDir);
// The three thumbnail sheets, made from the finished pictures.
bool writeThumbnailSheets(const std::string& imageDir);
// The installable web page's icons, icon-192.png and icon-512.png: the desktop window's icon
// drawn at those sizes.
bool writeWebIcons(const std::string& dir);
