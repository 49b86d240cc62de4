#pragma once

#include <string>

#include "engine/scene/Node.h"

class ShowcaseOutput;

namespace stage {
class Menu;
}  // namespace stage

// One page of the showcase: a column of buttons, each running one framework service and
// telling the shared output panel what it answered. ShowcaseLayer shows one page at a time
// (a hidden page's menu takes no touches). Subclasses add their buttons in their init.
// GL thread only.
class ShowcasePage : public stage::Node {
  public:
    // Rows of buttons a page has room for, and where they lie: row 0's centre is at
    // (kColumnX, kFirstRowY), each further row kRowPitch lower (design points).
    static constexpr int kRows = 6;
    static constexpr float kColumnX = 160;
    static constexpr float kFirstRowY = 390;
    static constexpr float kRowPitch = 42;

    // A new autoreleased page of type T reporting to the output (not retained: the layer
    // holds both), or null when its init fails.
    template <class T>
    static T* create(ShowcaseOutput* output) {
        T* page = new T();
        page->output_ = output;
        if (!page->init()) {
            delete page;
            return nullptr;
        }
        page->autorelease();
        return page;
    }

    bool init() override;
    // The tab's name in the layer's tab bar.
    virtual const char* tabName() const = 0;

  protected:
    ShowcasePage() = default;
    // Adds a button in the next free row.
    void addButton(const std::string& title, const std::string& caption,
                   stage::SEL_MenuHandler handler);
    ShowcaseOutput* output() const { return output_; }

  private:
    ShowcaseOutput* output_ = nullptr;
    stage::Menu* menu_ = nullptr;
    int rows_ = 0;
};
