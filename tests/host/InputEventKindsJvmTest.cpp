#include <gtest/gtest.h>
#include <jni.h>

#include "engine/jni/JniHelper.h"
#include "engine/jni/JvmEnvironment.h"
#include "engine/platform/sdl/InputEvent.h"

namespace {

using Type = stage::InputEvent::Type;

// The host's natives hand events to Java as plain numbers (HostNatives.cpp); the Java
// host reads them with app.kiro.stage.Surface's constants. The two lists must agree.
TEST(InputEventKinds, JavaConstantsMatchTheNativeKinds) {
    JNIEnv* env = stage::JniHelper::getEnv();
    ASSERT_NE(env, nullptr);
    jclass surface = env->FindClass("app/kiro/stage/Surface");
    ASSERT_NE(surface, nullptr);
    struct Case {
        const char* field;
        Type type;
    } cases[] = {
        {"TOUCH_BEGAN", Type::TouchBegan}, {"TOUCH_MOVED", Type::TouchMoved},
        {"TOUCH_ENDED", Type::TouchEnded}, {"TOUCH_CANCELLED", Type::TouchCancelled},
        {"RESIZED", Type::Resized},        {"BACKGROUND", Type::Background},
        {"FOREGROUND", Type::Foreground},  {"QUIT", Type::Quit},
    };
    for (const Case& c : cases) {
        jfieldID id = env->GetStaticFieldID(surface, c.field, "I");
        ASSERT_NE(id, nullptr) << c.field;
        EXPECT_EQ(env->GetStaticIntField(surface, id), static_cast<int>(c.type)) << c.field;
    }
    // Six floats an event: kind, id, x, y, width, height.
    jfieldID size = env->GetStaticFieldID(surface, "EVENT_SIZE", "I");
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(env->GetStaticIntField(surface, size), 6);
    env->DeleteLocalRef(surface);
}

}  // namespace
