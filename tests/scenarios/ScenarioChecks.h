#pragma once

#include <gtest/gtest.h>
#include <picojson.h>

#include <functional>
#include <string>
#include <vector>

#include "host/ScenarioRunner.h"

// Small readers of a headless run's trace and dumps for the title and menu scenarios.
// The trace stamps an event with the runner's clock at the start of the frame in which
// it happens, so a step d seconds after an event shows up to a frame early.
namespace kirotest {

constexpr double kScenarioFrame = 1.0 / 60.0;
constexpr double kScenarioSlack = 1.5 * kScenarioFrame;

inline RunResult runScenario(const std::string& script, double seconds) {
    return ScenarioRunner().seconds(seconds).scriptFile(scenarioScript(script)).run();
}

inline std::string fileOf(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

// Times of the events of one kind whose text member `key` ends with `tail`.
inline std::vector<double> timesWhere(const RunResult& run, const std::string& ev,
                                      const std::string& key, const std::string& tail) {
    std::vector<double> out;
    for (const TraceEvent& e : run.events(ev)) {
        const std::string value = e.text(key);
        if (value.size() >= tail.size() &&
            value.compare(value.size() - tail.size(), tail.size(), tail) == 0)
            out.push_back(e.t);
    }
    return out;
}
inline std::vector<double> effectTimes(const RunResult& run, const std::string& file) {
    return timesWhere(run, "effect", "path", "/" + file);
}
// Effects whose file name starts with `prefix`, in order; only those from `from` seconds on
// when given.
inline std::vector<TraceEvent> effectsStarting(const RunResult& run, const std::string& prefix,
                                               double from = 0) {
    std::vector<TraceEvent> out;
    for (const TraceEvent& e : run.events("effect")) {
        if (e.t >= from && fileOf(e.text("path")).rfind(prefix, 0) == 0) out.push_back(e);
    }
    return out;
}
// The file names of those effects.
inline std::vector<std::string> effectFiles(const RunResult& run, const std::string& prefix) {
    std::vector<std::string> out;
    for (const TraceEvent& e : effectsStarting(run, prefix)) out.push_back(fileOf(e.text("path")));
    return out;
}
inline std::vector<double> timesOf(const std::vector<TraceEvent>& events) {
    std::vector<double> out;
    for (const TraceEvent& e : events) out.push_back(e.t);
    return out;
}
inline std::vector<TraceEvent> musicOps(const RunResult& run, const std::string& op) {
    std::vector<TraceEvent> out;
    for (const TraceEvent& e : run.events("music")) {
        if (e.text("op") == op) out.push_back(e);
    }
    return out;
}
// Times the scenes whose layer is of class `layer` entered, in order.
inline std::vector<double> sceneTimes(const RunResult& run, const std::string& layer) {
    std::vector<double> out;
    for (const TraceEvent& e : run.events("scene")) {
        if (e.text("layer") == layer) out.push_back(e.t);
    }
    return out;
}

// Each actual time lies within a frame and a half of its expected time.
inline void expectTimes(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], kScenarioSlack) << "#" << i;
}

// The layer of a dumped scene (its first child) if it is of the class, else null.
inline const picojson::value* layerOf(const picojson::value& dump, const std::string& layerClass) {
    if (!dump.is<picojson::object>() || !dump.contains("children")) return nullptr;
    const picojson::value& children = dump.get("children");
    if (!children.is<picojson::array>() || children.get<picojson::array>().empty()) return nullptr;
    const picojson::value& layer = children.get(0);
    if (!layer.is<picojson::object>() || layer.get("class").to_str() != layerClass) return nullptr;
    return &layer;
}

// The dumped layer of the scene (its first child), checked to be of the class.
inline picojson::value sceneLayer(const RunResult& run, const std::string& dump,
                                  const std::string& layerClass) {
    picojson::value tree = run.json(dump);
    if (!tree.is<picojson::object>()) {
        ADD_FAILURE() << "no dump " << dump;
        return picojson::value();
    }
    picojson::value layer = tree.get("children").get(0);
    EXPECT_EQ(layer.get("class").to_str(), layerClass) << dump;
    return layer;
}

// The children of a dumped node whose class is `cls` (all of them when empty), in drawing
// order.
inline std::vector<picojson::value> childrenOf(const picojson::value& node,
                                               const std::string& cls = "") {
    std::vector<picojson::value> out;
    if (!node.contains("children")) return out;
    for (const picojson::value& child : node.get("children").get<picojson::array>()) {
        if (cls.empty() || child.get("class").to_str() == cls) out.push_back(child);
    }
    return out;
}

inline double num(const picojson::value& node, const char* key) {
    return node.get(key).get<double>();
}
inline bool visible(const picojson::value& node) {
    return node.get("visible").get<bool>();
}

// The first node of the tree (depth first) for which `match` holds, or null.
inline const picojson::value* findNode(const picojson::value& node,
                                       const std::function<bool(const picojson::value&)>& match) {
    if (!node.is<picojson::object>()) return nullptr;
    if (match(node)) return &node;
    const picojson::value& children = node.get("children");
    if (!children.is<picojson::array>()) return nullptr;
    for (const picojson::value& child : children.get<picojson::array>())
        if (const picojson::value* found = findNode(child, match)) return found;
    return nullptr;
}
inline bool hasClass(const picojson::value& node, const std::string& name) {
    return node.get("class").is<std::string>() && node.get("class").get<std::string>() == name;
}

// Whether any node below `node` shows a texture whose file ends with `file`.
inline bool showsTexture(const picojson::value& node, const std::string& file) {
    if (node.contains("texture") && fileOf(node.get("texture").to_str()) == file) return true;
    if (!node.contains("children")) return false;
    for (const picojson::value& child : node.get("children").get<picojson::array>()) {
        if (showsTexture(child, file)) return true;
    }
    return false;
}

}  // namespace kirotest
