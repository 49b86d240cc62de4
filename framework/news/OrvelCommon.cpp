/*
 * Keeps one instance, created on demand, and apart from it a URL string that purging leaves alone.
 */
#include "framework/news/OrvelCommon.h"

namespace {

OrvelCommon* s_instance = nullptr;

std::string& newsListURL() {
    static std::string url;
    return url;
}

}  // namespace

OrvelCommon* OrvelCommon::instance() {
    if (!s_instance) s_instance = new OrvelCommon();
    return s_instance;
}

void OrvelCommon::purgeInstance() {
    // Cleared before the release, so s_instance does not point to a deleted object.
    OrvelCommon* old = s_instance;
    s_instance = nullptr;
    if (old) old->release();
}

void OrvelCommon::setNewsListURL(const std::string& url) {
    newsListURL() = url;
}

const std::string& OrvelCommon::getNewsListURL() {
    return newsListURL();
}
