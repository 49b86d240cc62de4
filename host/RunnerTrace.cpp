/*
 * Turns scene changes and audio events into trace events for the Java side. After start() has
 * installed the two observers, each callback builds a string of JSON members and passes it with an
 * event name to emit(), which makes the Java call. Text goes through SceneDump::quoted, so dumps
 * and traces escape alike.
 */
#include "host/RunnerTrace.h"

#include <cmath>
#include <cstdio>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioEvent.h"
#include "engine/director/Director.h"
#include "engine/jni/JavaBridgeCall.h"
#include "engine/scene/Scene.h"
#include "host/SceneDump.h"

namespace kiro {
namespace {

std::string quoted(const std::string& text) {
    return SceneDump::quoted(text);
}

// JSON has no NaN or infinity, so those become null. Six significant digits are kept: 0.1f gives
// 0.1 and 123456.789 gives 123457.
std::string number(float value) {
    if (!std::isfinite(value)) return "null";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    return buffer;
}

const char* boolean(bool b) {
    return b ? "true" : "false";
}

// Names the scene by the class of its first child. A null scene or one without children still
// produces an event, with "layer":"".
void onScene(stage::Scene* scene) {
    std::string layer;
    if (scene && !scene->getChildren().empty())
        layer = SceneDump::className(scene->getChildren().front());
    RunnerTrace::emit("scene", "\"layer\":" + quoted(layer));
}

void onAudio(const stage::AudioEvent& e) {
    using Kind = stage::AudioEvent::Kind;
    using Op = stage::AudioEvent::MusicOp;
    switch (e.kind) {
        case Kind::Effect:
            RunnerTrace::emit("effect", "\"path\":" + quoted(e.path) + ",\"id\":" +
                                            std::to_string(e.id) + ",\"loop\":" + boolean(e.loop));
            break;
        case Kind::EffectStop:
            RunnerTrace::emit("effect-stop", "\"id\":" + std::to_string(e.id));
            break;
        // The members depend on the operation: Play carries op, path and loop, Preload op and
        // path, Volume op and value, and the others op alone.
        case Kind::Music: {
            std::string fields = "\"op\":" + quoted(stage::AudioEvent::musicOpName(e.op));
            if (e.op == Op::Preload || e.op == Op::Play) fields += ",\"path\":" + quoted(e.path);
            if (e.op == Op::Play) fields += std::string(",\"loop\":") + boolean(e.loop);
            if (e.op == Op::Volume) fields += ",\"value\":" + number(e.value);
            RunnerTrace::emit("music", fields);
            break;
        }
        default:
            break;  // pauses, preloads and volumes of effects are not traced
    }
}

}  // namespace

void RunnerTrace::start() {
    stage::Director::getInstance()->setSceneEnterObserver(onScene);
    stage::AudioEngine::setObserver(onAudio);
}

void RunnerTrace::emit(const char* ev, const std::string& fields) {
    stage::JavaBridgeCall("stage/Trace", "emit", "(Ljava/lang/String;Ljava/lang/String;)V")
        .callVoid(ev, fields);
}

}  // namespace kiro
