/*
 * Keeps one process-wide host string, and urlForPlace appends the tracking path and place number
 * to whichever host is set at the time of the call.
 */
#include "game/catalogue/KiroPartnerPage.h"

namespace {

// Built on first use from kDefaultHost, so it does not depend on static initialisation order.
std::string& host() {
    static std::string value = KiroPartnerPage::kDefaultHost;
    return value;
}

}  // namespace

const char* const KiroPartnerPage::kDefaultHost = "https://partner.example.com";

void KiroPartnerPage::setHost(const std::string& value) {
    host() = value;
}

const std::string& KiroPartnerPage::getHost() {
    return host();
}

std::string KiroPartnerPage::urlForPlace(int place) {
    return host() + "/adptg_count/r?adptg_aid=2452&adptg_mid=38&adptg_lid=" + std::to_string(place);
}
