#pragma once

#include <string>

namespace stage {
class Node;
}

namespace kiro {

// The runner's dump: a node tree as JSON (class, tag, z, x, y, scaleX, scaleY, rotation,
// opacity, visible, anchor, size, texture file and rect for sprites, children). Texture
// files below the resource root are given relative to it. GL thread.
class SceneDump {
  public:
    static std::string toJson(const stage::Node* node);
    // Writes the running scene's tree to the file; false when there is no scene or the
    // file cannot be written.
    static bool writeRunningScene(const std::string& path);
    // The class name of a node without namespaces ("KiroMainLayer", "Sprite"): the node's own
    // getClassName(), empty for null.
    static std::string className(const stage::Node* node);
    // A JSON string literal of the text, the one escaper of dumps and traces.
    static std::string quoted(const std::string& text);
};

}  // namespace kiro
