/*
 * Serialises a node tree to JSON by appending to one string, depth first. toJson() handles a null
 * root and leaves the rest to appendNode(), which calls itself for the children;
 * writeRunningScene() feeds it the director's current scene and stores the result. quoted() and
 * className() are public because the trace code shares them.
 */
#include "host/SceneDump.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace kiro {
namespace {

void appendString(std::string& out, const std::string& text) {
    out += SceneDump::quoted(text);
}

// Non-finite values become null to keep the JSON valid. With %.6g even a long result such as
// -1.23457e+308 takes 13 characters, well within the buffer.
void appendNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    out += buffer;
}

// The slash is added before comparing so that only whole directory names match: with root /a/res,
// /a/res/img/x.png becomes img/x.png, while /a/res2/x.png stays as it is. An empty root leaves
// each path unchanged.
std::string relativeToResources(const std::string& path) {
    std::string root = stage::FileUtils::getInstance()->getResourceRoot();
    if (!root.empty() && root.back() != '/') root += '/';
    if (!root.empty() && path.compare(0, root.size(), root) == 0) return path.substr(root.size());
    return path;
}

// Appends one complete object for the node and its subtree, so the recursion is as deep as the
// tree. The node must not be null, since it is dereferenced at once.
void appendNode(std::string& out, const stage::Node* node) {
    out += "{\"class\":";
    appendString(out, SceneDump::className(node));
    out += ",\"tag\":" + std::to_string(node->getTag());
    out += ",\"z\":" + std::to_string(node->getZOrder());
    out += ",\"x\":";
    appendNumber(out, node->getPosition().x);
    out += ",\"y\":";
    appendNumber(out, node->getPosition().y);
    out += ",\"scaleX\":";
    appendNumber(out, node->getScaleX());
    out += ",\"scaleY\":";
    appendNumber(out, node->getScaleY());
    out += ",\"rotation\":";
    appendNumber(out, node->getRotation());
    out += ",\"opacity\":" + std::to_string(node->getOpacity());
    out += std::string(",\"visible\":") + (node->isVisible() ? "true" : "false");
    out += ",\"anchor\":[";
    appendNumber(out, node->getAnchorPoint().x);
    out += ',';
    appendNumber(out, node->getAnchorPoint().y);
    out += "],\"size\":[";
    appendNumber(out, node->getContentSize().width);
    out += ',';
    appendNumber(out, node->getContentSize().height);
    out += ']';
    if (const auto* sprite = dynamic_cast<const stage::Sprite*>(node)) {
        // A sprite without a texture gets neither the texture nor the rect member, so readers of
        // the dump must treat both as optional.
        if (sprite->getTexture()) {
            out += ",\"texture\":";
            appendString(out, relativeToResources(sprite->getTexture()->getPath()));
            const stage::Rect& r = sprite->getTextureRect();
            out += ",\"rect\":[";
            appendNumber(out, r.origin.x);
            out += ',';
            appendNumber(out, r.origin.y);
            out += ',';
            appendNumber(out, r.size.width);
            out += ',';
            appendNumber(out, r.size.height);
            out += ']';
        }
    }
    if (const auto* label = dynamic_cast<const stage::LabelTTF*>(node)) {
        out += ",\"text\":";
        appendString(out, label->getString());
    }
    out += ",\"children\":[";
    bool first = true;
    for (const stage::Node* child : node->getChildren()) {
        // The comma goes before each child but the first, because JSON allows no trailing comma; a
        // leaf ends with an empty array.
        if (!first) out += ',';
        first = false;
        appendNode(out, child);
    }
    out += "]}";
}

}  // namespace

std::string SceneDump::quoted(const std::string& text) {
    std::string out = "\"";
    // Unsigned char matters here: with a signed char, UTF-8 bytes from 0x80 up would be negative,
    // pass the c < 0x20 test and be escaped as control characters. As it is, they are copied
    // unchanged.
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                    out += buffer;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + '"';
}

std::string SceneDump::className(const stage::Node* node) {
    return node ? node->getClassName() : std::string();
}

std::string SceneDump::toJson(const stage::Node* node) {
    std::string out;
    if (node)
        appendNode(out, node);
    else
        out = "null";
    return out;
}

bool SceneDump::writeRunningScene(const std::string& path) {
    const stage::Scene* scene = stage::Director::getInstance()->getRunningScene();
    // Checked before the file is opened, because opening truncates: without a running scene an
    // existing dump keeps its contents.
    if (!scene) return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file << toJson(scene) << '\n';
    // Flushing pushes buffered data out before the result is taken. Stream errors stick, so a
    // failure in the earlier write also yields false.
    return static_cast<bool>(file.flush());
}

}  // namespace kiro
