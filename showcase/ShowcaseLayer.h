#pragma once

#include <vector>

#include "engine/scene/Layer.h"

class ShowcaseOutput;
class ShowcasePage;

namespace stage {
class MenuItemSprite;
class Scene;
}  // namespace stage

// The showcase's one screen: a row of tabs, one page of service buttons under it (Ask,
// Views, Net, Data, Screen; see the Showcase*Page classes), and the output panel at the
// foot where each service shows what it answered. The news overlay sits on top and shows
// the local server's banner one second after the start. GL thread only.
class ShowcaseLayer : public stage::Layer {
  public:
    // Tags of the nodes a script or a test looks for in a dump (the output panel's own
    // are ShowcaseOutput::Tag).
    enum Tag { kTagTabs = 12, kTagNews = 13, kTagPages = 15 };
    // The tab bar's row (design points): tab i is centred at (kTabX0 + i * kTabPitch, kTabY).
    static constexpr float kTabY = 432;
    static constexpr float kTabX0 = 32;
    static constexpr float kTabPitch = 64;

    static stage::Scene* scene();
    static ShowcaseLayer* create();
    bool init() override;

    // What the output panel's status line shows.
    const std::string& getStatus() const;
    // Shows page i (0 the first) and marks its tab.
    void showPage(size_t index);

  private:
    ShowcaseLayer() = default;
    void btnTabCallback(stage::Ref* sender);

    ShowcaseOutput* output_ = nullptr;
    std::vector<ShowcasePage*> pages_;          // children of this layer
    std::vector<stage::MenuItemSprite*> tabs_;  // children of the tab menu
    std::vector<stage::Node*> chosenMarks_;     // one per tab, visible on the chosen one
};
