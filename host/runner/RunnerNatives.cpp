// The natives of the desktop host's runner (app.kiro.stage.Host): the script is read and its
// frames kept by the runner's shared code (host/runner/), the same the browser host uses.
// Touches, shots and dumps go to the host entries; every other command goes back to the
// Java host (Host.applyScriptCommand), which keeps the window's life-cycle and the user's
// prompts. All run on the host's GL thread.
#include <jni.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/jni/JavaBridgeCall.h"
#include "engine/jni/JniBoundary.h"
#include "engine/jni/JniHelper.h"
#include "host/HostEntries.h"
#include "host/runner/ScriptedRun.h"

namespace {

class JvmRunnerActions : public kiro::RunnerActions {
  public:
    void touch(TouchPhase phase, int id, float x, float y) override {
        // A script touch in design points, sent as the frame pixels a finger would give.
        const stage::Point at = kiro::host::designToFrame(x, y);
        const int ids[1] = {id};
        const float xs[1] = {at.x}, ys[1] = {at.y};
        const kiro::host::TouchPhase phases[] = {kiro::host::TouchPhase::Begin,
                                                 kiro::host::TouchPhase::Move,
                                                 kiro::host::TouchPhase::End};
        kiro::host::touches(phases[static_cast<int>(phase)], 1, ids, xs, ys);
    }
    void apply(const kiro::RunnerCommand& c) override {
        const auto text = [&c](size_t i) {
            return i < c.texts.size() ? c.texts[i] : std::string();
        };
        stage::JavaBridgeCall("stage/Host", "applyScriptCommand",
                              "(Ljava/lang/String;IZLjava/lang/String;Ljava/lang/String;"
                              "Ljava/lang/String;)V")
            .callVoid(c.name, c.id, c.ok, text(0), text(1), text(2));
    }
    bool writeShot(const kiro::RunnerCommand& shot) override {
        return kiro::host::saveScreenshot(shot.file);
    }
    bool writeDump(const kiro::RunnerCommand& dump) override {
        return kiro::host::dumpScene(dump.file);
    }
    bool hasEnded() override { return stage::Director::getInstance()->hasEnded(); }
};

std::unique_ptr<kiro::ScriptedRun>& run() {
    static auto* instance = new std::unique_ptr<kiro::ScriptedRun>();
    return *instance;
}

JvmRunnerActions& actions() {
    static auto* instance = new JvmRunnerActions();
    return *instance;
}

jobjectArray toJava(JNIEnv* env, const std::vector<std::string>& texts) {
    jclass stringClass = env->FindClass("java/lang/String");
    if (!stringClass) return nullptr;
    jobjectArray array =
        env->NewObjectArray(static_cast<jsize>(texts.size()), stringClass, nullptr);
    env->DeleteLocalRef(stringClass);
    if (!array) return nullptr;
    for (size_t i = 0; i < texts.size(); ++i) {
        jstring text = stage::JniHelper::newStringUTF(env, texts[i]);
        env->SetObjectArrayElement(array, static_cast<jsize>(i), text);
        if (text) env->DeleteLocalRef(text);
    }
    return array;
}

}  // namespace

extern "C" {

// Reads the script (path "" for none) and starts its run; "" when it is a script, else the
// one line that says why not.
JNIEXPORT jstring JNICALL Java_app_kiro_stage_Host_nativeLoadScript(JNIEnv* env, jclass,
                                                                    jstring path, jdouble seconds,
                                                                    jboolean headless) {
    return stage::jniBoundary(static_cast<jstring>(nullptr), [&]() -> jstring {
        const std::string file = stage::JniHelper::jstring2string(env, path);
        kiro::RunnerScript script;
        std::string error;
        if (!file.empty() && !kiro::RunnerScript::load(file, file, script, error))
            return stage::JniHelper::newStringUTF(env, error);
        run() = std::make_unique<kiro::ScriptedRun>(script, seconds, headless == JNI_TRUE);
        return stage::JniHelper::newStringUTF(env, "");
    });
}

JNIEXPORT jlong JNICALL Java_app_kiro_stage_Host_nativeScriptLastFrame(JNIEnv*, jclass) {
    return stage::jniBoundary(static_cast<jlong>(0), [&]() -> jlong {
        return run() ? static_cast<jlong>(run()->lastFrame()) : 0;
    });
}

JNIEXPORT jobjectArray JNICALL Java_app_kiro_stage_Host_nativeScriptLateLines(JNIEnv* env, jclass) {
    return stage::jniBoundary(static_cast<jobjectArray>(nullptr), [&]() -> jobjectArray {
        return toJava(env, run() ? run()->lateLines() : std::vector<std::string>());
    });
}

// The frame's commands: 0 when the frame can be drawn, 1 when it waits for the network
// (wait, then call again), 2 when the run is over.
JNIEXPORT jint JNICALL Java_app_kiro_stage_Host_nativeScriptBeginFrame(JNIEnv*, jclass) {
    return stage::jniBoundary(2, [&]() -> jint {
        if (!run()) return 2;
        switch (run()->beginFrame(actions())) {
            case kiro::ScriptedRun::Step::Drawn:
                return 0;
            case kiro::ScriptedRun::Step::WaitingNetwork:
                return 1;
            default:
                return 2;
        }
    });
}

// The frame is drawn: its shots and dumps; those that could not be written, one line each.
JNIEXPORT jobjectArray JNICALL Java_app_kiro_stage_Host_nativeScriptEndFrame(JNIEnv* env, jclass) {
    return stage::jniBoundary(static_cast<jobjectArray>(nullptr), [&]() -> jobjectArray {
        if (!run()) return toJava(env, {});
        const size_t before = run()->failures().size();
        run()->endFrame(actions());
        const std::vector<std::string>& all = run()->failures();
        return toJava(env, std::vector<std::string>(all.begin() + before, all.end()));
    });
}

JNIEXPORT jint JNICALL Java_app_kiro_stage_Host_nativeScriptLine(JNIEnv*, jclass) {
    return stage::jniBoundary(0, [&]() -> jint { return run() ? run()->lastLine() : 0; });
}

}  // extern "C"
