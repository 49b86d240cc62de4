#pragma once

#include <string>

#include "engine/base/Ref.h"

// What every news overlay of a run shares: whether one has already entered the stage
// (the news is shown at most once per run) and where the news list is fetched from.
// GL thread only.
class OrvelCommon : public stage::Ref {
  public:
    // The run's one instance, created (flag clear) on first use.
    static OrvelCommon* instance();
    // Deletes the instance; the next instance() starts with the flag clear.
    static void purgeInstance();

    // Full URL of the news list (an http or https URL ending in "/news/pemmo_meta.plist").
    // The app's entry hands it down from its settings before the first overlay sends;
    // it outlives purgeInstance. Empty: every overlay fails silently.
    static void setNewsListURL(const std::string& url);
    // The news list's URL, "" until set.
    static const std::string& getNewsListURL();

    // Whether an overlay of this run has entered the stage.
    bool isShown() const { return shown_; }
    // Sets or clears that flag (an overlay sets it when it enters).
    void setShown(bool shown) { shown_ = shown; }

  private:
    OrvelCommon() = default;
    bool shown_ = false;
};
