/*
 * Builds text labels in one shared font and wraps them in tappable menu items. Text passes through
 * textOf on its way to LabelTTF::create, and the shorter overloads only fill in a size of 16 or
 * the colour white before calling a longer one. A menu item is made from a finished label that has
 * already been coloured.
 */
#include "framework/util/VokLabelUtils.h"

#include "engine/scene/MenuItemLabel.h"

// Built during static initialisation, so call the factories only once that has finished.
const std::string VokLabelUtils::fontName = "Helvetica";

namespace {

// Constructing a std::string from a null pointer is undefined behaviour, so null becomes an empty
// string first.
std::string textOf(const char* text) {
    return text ? std::string(text) : std::string();
}

}  // namespace

stage::LabelTTF* VokLabelUtils::createTitleLabel(const char* text) {
    return stage::LabelTTF::create(textOf(text), fontName, 20);
}

stage::LabelTTF* VokLabelUtils::createEtcLabel(const char* text) {
    return createEtcLabel(text, 16);
}

stage::LabelTTF* VokLabelUtils::createEtcLabel(const char* text, int size) {
    return stage::LabelTTF::create(textOf(text), fontName, static_cast<float>(size));
}

stage::LabelTTF* VokLabelUtils::createEtcLabel(const char* text, int size,
                                               const stage::Size& dimensions,
                                               stage::TextAlignment alignment) {
    return stage::LabelTTF::create(textOf(text), fontName, static_cast<float>(size), dimensions,
                                   alignment);
}

stage::MenuItemLabel* VokLabelUtils::createMenuItemLabel(const char* text, stage::Ref* target,
                                                         stage::SEL_MenuHandler selector,
                                                         const stage::Color3B& color) {
    stage::LabelTTF* label = createEtcLabel(text, 16);
    // Stop before setColor would dereference null; the caller then receives null as well.
    if (!label) return nullptr;
    label->setColor(color);
    return stage::MenuItemLabel::create(label, target, selector);
}

stage::MenuItemLabel* VokLabelUtils::createMenuItemLabel(const char* text, stage::Ref* target,
                                                         stage::SEL_MenuHandler selector) {
    return createMenuItemLabel(text, target, selector, stage::Color3B(255, 255, 255));
}
