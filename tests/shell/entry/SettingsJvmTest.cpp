#include <gtest/gtest.h>
#include <jni.h>
#include <stdlib.h>

#include <string>

#include "engine/jni/JniHelper.h"
#include "engine/jni/JvmEnvironment.h"
#include "shell/entry/Settings.h"

namespace {

using stage::JniHelper;

// System.setProperty(name, value), or clearProperty with a null value.
void setJavaProperty(const char* name, const char* value) {
    JNIEnv* env = JniHelper::getEnv();
    ASSERT_NE(env, nullptr);
    jclass system = env->FindClass("java/lang/System");
    ASSERT_NE(system, nullptr);
    jstring key = env->NewStringUTF(name);
    if (value) {
        jmethodID set = env->GetStaticMethodID(system, "setProperty",
                                               "(Ljava/lang/String;Ljava/lang/String;)"
                                               "Ljava/lang/String;");
        jstring text = env->NewStringUTF(value);
        jobject old = env->CallStaticObjectMethod(system, set, key, text);
        if (old) env->DeleteLocalRef(old);
        env->DeleteLocalRef(text);
    } else {
        jmethodID clear = env->GetStaticMethodID(system, "clearProperty",
                                                 "(Ljava/lang/String;)Ljava/lang/String;");
        jobject old = env->CallStaticObjectMethod(system, clear, key);
        if (old) env->DeleteLocalRef(old);
    }
    env->DeleteLocalRef(key);
    env->DeleteLocalRef(system);
    ASSERT_FALSE(env->ExceptionCheck());
}

// In a JVM the native side reads a setting where the Java layer does: the system property
// first, then the environment variable, so both sides agree on one value.
TEST(SettingsInJvm, JavaPropertyComesBeforeTheEnvironment) {
    setenv("KIRO_PARTNER_HOST", "https://from-environment.example", 1);
    EXPECT_EQ(kiro::settings::partnerHost(), "https://from-environment.example");
    setJavaProperty("kiro.partnerHost", "https://from-property.example");
    EXPECT_EQ(kiro::settings::partnerHost(), "https://from-property.example");
    setJavaProperty("kiro.partnerHost", "");  // empty counts as unset
    EXPECT_EQ(kiro::settings::partnerHost(), "https://from-environment.example");
    setJavaProperty("kiro.partnerHost", nullptr);
    unsetenv("KIRO_PARTNER_HOST");

    // The tests' JVM gets its data folder both ways; the property wins when they differ.
    const std::string dataDir = kirotest::Jvm::dataDirectory();
    EXPECT_EQ(kiro::settings::dataDirectory(), dataDir);
    setJavaProperty("kiro.dataDir", "/srv/from-property");
    EXPECT_EQ(kiro::settings::dataDirectory(), "/srv/from-property");
    setJavaProperty("kiro.dataDir", dataDir.c_str());
}

}  // namespace
