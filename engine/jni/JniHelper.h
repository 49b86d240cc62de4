#pragma once

#include <jni.h>

#include <string>

namespace stage {

// What a static method lookup yields: the calling thread's environment, a local
// reference to the class (the caller deletes it) and the method id.
struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

// The engine's JNI support: holds the VM handed over by JNI_OnLoad and makes the
// calls into Java safe from any thread. Every function may be called from any thread.
class JniHelper {
  public:
    // Remembers the VM (null forgets it; every lookup then fails).
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();
    // The dotted package root of the app's Java classes ("app.kiro"), set once when the
    // library is loaded; empty until then.
    static void setPackageRoot(const std::string& root);
    static std::string getPackageRoot();
    // Slash-separated class path below the package root: "xobsupport/AppBridge" gives
    // "app/kiro/xobsupport/AppBridge" (just the suffix while the root is empty).
    static std::string classPath(const std::string& suffix);
    // The calling thread's environment; attaches the thread when needed and detaches
    // it again when the thread ends. Null when there is no VM or attaching fails.
    static JNIEnv* getEnv();
    // Finds a static method by slash-separated class path, name and JNI signature.
    // False (with any Java exception cleared) when the class or method is missing.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* classPath,
                                    const char* methodName, const char* signature);
    // Java string → UTF-8 (supplementary characters included); null gives "".
    static std::string jstring2string(JNIEnv* env, jstring text);
    // UTF-8 → new local Java string; malformed bytes become U+FFFD. Null on failure.
    static jstring newStringUTF(JNIEnv* env, const std::string& text);
    // Clears a pending Java exception; true when there was one.
    static bool checkAndClearException(JNIEnv* env);
};

}  // namespace stage
