#pragma once

#include <picojson.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/jni/JavaBridgeCall.h"
#include "support/TempDir.h"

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

// The Java layer's trace (app.kiro.stage.Trace), written to a scratch file while this
// object lives: what the runner would record of the requests the Java side received.
class JavaTrace {
  public:
    JavaTrace() : dir_("kiro-trace"), path_(dir_.file("trace.jsonl")) {
        stage::JavaBridgeCall("app/kiro/stage/Trace", "open", "(Ljava/lang/String;)V",
                              stage::JavaBridgeCall::FullPath{})
            .callVoid(path_);
    }
    ~JavaTrace() {
        stage::JavaBridgeCall("app/kiro/stage/Trace", "close", "()V",
                              stage::JavaBridgeCall::FullPath{})
            .callVoid();
    }
    JavaTrace(const JavaTrace&) = delete;
    JavaTrace& operator=(const JavaTrace&) = delete;

    // The events of one kind so far, oldest first, without "t" and "ev".
    std::vector<picojson::object> events(const std::string& ev) const {
        std::vector<picojson::object> out;
        std::ifstream in(path_);
        std::string line;
        while (std::getline(in, line)) {
            picojson::value value;
            if (!picojson::parse(value, line).empty() || !value.is<picojson::object>()) continue;
            picojson::object event = value.get<picojson::object>();
            if (!event.count("ev") || !event["ev"].is<std::string>() ||
                event["ev"].get<std::string>() != ev)
                continue;
            event.erase("t");
            event.erase("ev");
            out.push_back(event);
        }
        return out;
    }

  private:
    TempDir dir_;
    std::string path_;
};

// A member of a trace event as text ("" when it is not a string), and an array member
// as its texts.
inline std::string member(const picojson::object& event, const std::string& key) {
    auto it = event.find(key);
    return it != event.end() && it->second.is<std::string>() ? it->second.get<std::string>() : "";
}
inline std::vector<std::string> texts(const picojson::object& event, const std::string& key) {
    std::vector<std::string> out;
    auto it = event.find(key);
    if (it == event.end() || !it->second.is<picojson::array>()) return out;
    for (const picojson::value& v : it->second.get<picojson::array>())
        out.push_back(v.is<std::string>() ? v.get<std::string>() : "?");
    return out;
}

}  // namespace kirotest
