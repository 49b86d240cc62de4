#pragma once

#ifdef __EMSCRIPTEN__
// In the browser the same calls are answered from a JavaScript object.
#include "engine/jni/web/JavaBridgeCallWeb.h"
#else

#include <jni.h>

#include <string>
#include <vector>

#include "engine/base/String.h"
#include "engine/jni/JniHelper.h"

namespace stage {

// One call of a static Java method of the app's Java layer, the way every native-to-Java
// call of the library is made:
//
//   bool found = JavaBridgeCall("lib/devicebridge/DeviceBridge", "isFileExists",
//                               "(Ljava/lang/String;)Z").callBoolean(false, path);
//
// The class is looked up below the Java package root (JniHelper::setPackageRoot). When the class or
// method is missing, or the Java method throws, the call gives the fallback and leaves no Java
// exception pending. Text arguments (const char*, std::string) become Java strings; int,
// float and bool pass as primitives. A text result is held by an autoreleased engine string
// (valid until the end of the frame); a null Java string gives "".
// Any thread may call (an unattached thread is attached and later detached); the bridge
// itself keeps to the GL thread because of the autorelease pool.
class JavaBridgeCall {
  public:
    JavaBridgeCall(const std::string& classSuffix, const char* method, const char* signature)
        : JavaBridgeCall(JniHelper::classPath(classSuffix).c_str(), method, signature, FullPath{}) {
    }
    // For a class path that is not under the package root (slash separated).
    struct FullPath {};
    JavaBridgeCall(const char* classPath, const char* method, const char* signature, FullPath) {
        found_ = JniHelper::getStaticMethodInfo(info_, classPath, method, signature);
    }
    ~JavaBridgeCall() { releaseClass(); }
    JavaBridgeCall(const JavaBridgeCall&) = delete;
    JavaBridgeCall& operator=(const JavaBridgeCall&) = delete;

    // Whether the VM accepted the class, name and signature.
    bool isFound() const { return found_; }
    // Whether the call was made and the Java method returned without throwing (false
    // before any call).
    bool hasReturned() const { return returned_; }

    template <class... A>
    void callVoid(const A&... args) {
        if (!isReady()) return;
        Arguments arguments(info_.env, args...);
        info_.env->CallStaticVoidMethodA(info_.classID, info_.methodID, arguments.values());
        releaseClass();
        returned_ = !JniHelper::checkAndClearException(info_.env);
    }

    template <class... A>
    bool callBoolean(bool fallback, const A&... args) {
        if (!isReady()) return fallback;
        Arguments arguments(info_.env, args...);
        jboolean result =
            info_.env->CallStaticBooleanMethodA(info_.classID, info_.methodID, arguments.values());
        releaseClass();
        if (JniHelper::checkAndClearException(info_.env)) return fallback;
        returned_ = true;
        return result == JNI_TRUE;
    }

    template <class... A>
    int callInt(int fallback, const A&... args) {
        if (!isReady()) return fallback;
        Arguments arguments(info_.env, args...);
        jint result =
            info_.env->CallStaticIntMethodA(info_.classID, info_.methodID, arguments.values());
        releaseClass();
        if (JniHelper::checkAndClearException(info_.env)) return fallback;
        returned_ = true;
        return result;
    }

    template <class... A>
    float callFloat(float fallback, const A&... args) {
        if (!isReady()) return fallback;
        Arguments arguments(info_.env, args...);
        jfloat result =
            info_.env->CallStaticFloatMethodA(info_.classID, info_.methodID, arguments.values());
        releaseClass();
        if (JniHelper::checkAndClearException(info_.env)) return fallback;
        returned_ = true;
        return result;
    }

    // A Java string result as characters of an autoreleased engine string; "" as fallback.
    template <class... A>
    const char* callString(const A&... args) {
        if (!isReady()) return "";
        JNIEnv* env = info_.env;
        jobject result;
        {
            Arguments arguments(env, args...);
            result =
                env->CallStaticObjectMethodA(info_.classID, info_.methodID, arguments.values());
            releaseClass();
        }
        if (JniHelper::checkAndClearException(env)) {
            if (result) env->DeleteLocalRef(result);
            return "";
        }
        returned_ = true;
        std::string text = JniHelper::jstring2string(env, static_cast<jstring>(result));
        if (result) env->DeleteLocalRef(result);
        String* holder = String::create(text);
        return holder ? holder->getCString() : "";
    }

  private:
    // A call object makes one call: the class reference goes with it.
    bool isReady() const { return found_ && info_.classID; }
    // The class reference goes right after the call, before the Java strings.
    void releaseClass() {
        if (info_.classID) info_.env->DeleteLocalRef(info_.classID);
        info_.classID = nullptr;
    }

    // Java values of the arguments; the Java strings it made are released in argument
    // order when it goes out of scope.
    class Arguments {
      public:
        template <class... A>
        Arguments(JNIEnv* env, const A&... args) : env_(env) {
            values_.reserve(sizeof...(A) + 1);
            (add(args), ...);
            values_.push_back(jvalue{});  // keeps values() valid for no arguments
        }
        ~Arguments() {
            for (jstring s : strings_) {
                if (s) env_->DeleteLocalRef(s);
            }
        }
        const jvalue* values() const { return values_.data(); }

      private:
        void add(const char* text) {
            jvalue v{};
            v.l = text ? JniHelper::newStringUTF(env_, text) : nullptr;
            strings_.push_back(static_cast<jstring>(v.l));
            values_.push_back(v);
        }
        void add(const std::string& text) { add(text.c_str()); }
        void add(bool b) {
            jvalue v{};
            v.z = b ? JNI_TRUE : JNI_FALSE;
            values_.push_back(v);
        }
        void add(int i) {
            jvalue v{};
            v.i = i;
            values_.push_back(v);
        }
        void add(float f) {
            jvalue v{};
            v.f = f;
            values_.push_back(v);
        }
        void add(double d) {
            jvalue v{};
            v.d = d;
            values_.push_back(v);
        }
        JNIEnv* env_;
        std::vector<jvalue> values_;
        std::vector<jstring> strings_;
    };

    JniMethodInfo info_;
    bool found_ = false;
    bool returned_ = false;
};

}  // namespace stage

#endif  // __EMSCRIPTEN__
