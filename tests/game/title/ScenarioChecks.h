#pragma once

#include <gtest/gtest.h>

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
inline std::vector<TraceEvent> musicOps(const RunResult& run, const std::string& op) {
    std::vector<TraceEvent> out;
    for (const TraceEvent& e : run.events("music")) {
        if (e.text("op") == op) out.push_back(e);
    }
    return out;
}
inline std::vector<double> sceneTimes(const RunResult& run, const std::string& layer) {
    return timesWhere(run, "scene", "layer", layer);
}

// Each actual time lies within a frame and a half of its expected time.
inline void expectTimes(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], kScenarioSlack) << "#" << i;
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

// The children of a dumped node whose class is `cls`, in drawing order.
inline std::vector<picojson::value> childrenOf(const picojson::value& node,
                                               const std::string& cls) {
    std::vector<picojson::value> out;
    if (!node.contains("children")) return out;
    for (const picojson::value& child : node.get("children").get<picojson::array>()) {
        if (child.get("class").to_str() == cls) out.push_back(child);
    }
    return out;
}

inline double num(const picojson::value& node, const char* key) {
    return node.get(key).get<double>();
}
inline bool visible(const picojson::value& node) {
    return node.get("visible").get<bool>();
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
