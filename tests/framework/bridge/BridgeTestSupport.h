#pragma once

#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/jni/JavaBridgeCall.h"

// Small probes of the Java side for the bridge tests, made through the bridge call itself.
namespace kirotest {

inline std::string javaString(const char* classPath, const char* method) {
    return stage::JavaBridgeCall(classPath, method, "()Ljava/lang/String;",
                                 stage::JavaBridgeCall::FullPath{})
        .callString();
}

inline int javaInt(const char* classPath, const char* method) {
    return stage::JavaBridgeCall(classPath, method, "()I", stage::JavaBridgeCall::FullPath{})
        .callInt(-12345);
}

inline bool javaBoolean(const char* classPath, const char* method) {
    return stage::JavaBridgeCall(classPath, method, "()Z", stage::JavaBridgeCall::FullPath{})
        .callBoolean(false);
}

// The recording bridge's log (tests/framework/bridge/java/kirotest/recording).
inline std::string lastRecordedCall() {
    return javaString("kirotest/recording/Log", "last");
}
inline int recordedCallCount() {
    return javaInt("kirotest/recording/Log", "count");
}

// Sets a static boolean field of a test class.
void setStaticBoolean(const char* classPath, const char* field, bool value);
// Reads and writes a static int field of a test class.
int getStaticInt(const char* classPath, const char* field);
void setStaticInt(const char* classPath, const char* field, int value);

}  // namespace kirotest
