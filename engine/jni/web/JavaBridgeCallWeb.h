#pragma once

// Only the browser build has this backend; natively JavaBridgeCall.h is the JNI one.
#ifdef __EMSCRIPTEN__

#include <string>

#include "engine/base/String.h"

namespace stage {

// The browser's backend of the one native-to-Java call (JavaBridgeCall.h has the JNI one):
// the same class, method and signature, answered by the page's bridge object
// (Module.kiroBridge, web/page/bridge.js) on the page's main thread. A call the page does not
// answer is not found and gives the fallback, as a missing Java method does; a JavaScript
// exception is a Java exception: the fallback, nothing pending. Arguments pass as JSON
// (text, int, float, bool); the answer comes back as text and is read as the result type.
// Any thread may call: a worker's call waits for the main thread's answer.
class JavaBridgeCall {
  public:
    JavaBridgeCall(const std::string& classSuffix, const char* method, const char* signature)
        : key_(classSuffix + "." + method + signature) {
        found_ = has(key_);
    }
    struct FullPath {};
    JavaBridgeCall(const char* classPath, const char* method, const char* signature, FullPath)
        : key_(std::string(classPath) + "." + method + signature) {
        found_ = has(key_);
    }
    JavaBridgeCall(const JavaBridgeCall&) = delete;
    JavaBridgeCall& operator=(const JavaBridgeCall&) = delete;

    bool isFound() const { return found_; }
    bool hasReturned() const { return returned_; }

    template <class... A>
    void callVoid(const A&... args) {
        std::string answer;
        call(answer, args...);
    }
    template <class... A>
    bool callBoolean(bool fallback, const A&... args) {
        std::string answer;
        if (!call(answer, args...)) return fallback;
        return answer == "true" || answer == "1";
    }
    template <class... A>
    int callInt(int fallback, const A&... args) {
        std::string answer;
        if (!call(answer, args...)) return fallback;
        return static_cast<int>(std::strtol(answer.c_str(), nullptr, 10));
    }
    template <class... A>
    float callFloat(float fallback, const A&... args) {
        std::string answer;
        if (!call(answer, args...)) return fallback;
        return std::strtof(answer.c_str(), nullptr);
    }
    template <class... A>
    const char* callString(const A&... args) {
        std::string answer;
        if (!call(answer, args...)) return "";
        String* holder = String::create(answer);
        return holder ? holder->getCString() : "";
    }

  private:
    template <class... A>
    bool call(std::string& answer, const A&... args) {
        if (!found_) return false;
        std::string json = "[";
        (add(json, args), ...);
        json += "]";
        returned_ = invoke(key_, json, answer);
        return returned_;
    }
    static void add(std::string& json, const char* text);
    static void add(std::string& json, const std::string& text) { add(json, text.c_str()); }
    static void add(std::string& json, bool b);
    static void add(std::string& json, int i);
    static void add(std::string& json, float f);
    static void add(std::string& json, double d);
    static bool has(const std::string& key);
    static bool invoke(const std::string& key, const std::string& arguments, std::string& answer);

    std::string key_;
    bool found_ = false;
    bool returned_ = false;
};

}  // namespace stage

#endif  // __EMSCRIPTEN__
