// The common utilities: texts, paths, files and time stamps, and a label for the screen.
#include <string>
#include <vector>

#include "engine/scene/LabelTTF.h"
#include "framework/util/VokCommonUtil.h"
#include "framework/util/VokLabelUtils.h"
#include "framework/util/VokUtil.h"

// "1.10.3" compares as text once each part is padded: "001.010.003".
bool isNewerVersion(const std::string& offered, const std::string& installed) {
    return VokUtil::suppressVersionZero(offered) > VokUtil::suppressVersionZero(installed);
}

// Keeps a line of the day's play in a log file of the download cache.
bool logPlay(const std::string& picture) {
    std::vector<std::string> parts;
    VokCommonUtil::vec_split(picture, "/", &parts);
    const std::string name = parts.back();
    const std::string line = VokCommonUtil::getTimeYmdHis() + " " + name;
    const std::string path = VokCommonUtil::getDownloadCacheDirPath() + "play.log";
    return VokCommonUtil::text2FullPath(path.c_str(), line.c_str());
}

// A size-20 label in the framework's font, autoreleased: add it to a node to keep it.
stage::LabelTTF* makeTitle(const std::string& text) {
    return VokLabelUtils::createTitleLabel(text.c_str());
}
