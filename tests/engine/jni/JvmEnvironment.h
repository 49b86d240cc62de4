#pragma once

#include <jni.h>

#include <cstdlib>
#include <string>

#include "engine/jni/JniHelper.h"

// A real JVM in the test process, created once by a global test environment: the
// project's jar (and the test jar, if the executable defines KIRO_TEST_JAR) on the class
// path, -Xcheck:jni, a fresh temporary data directory, URLs recorded instead of opened.
// The JVM then loads libkiro.so with System.load, so JNI_OnLoad runs as on a device.
// With KIRO_FAKE_ROOT=dir the process first makes dir its root directory (a private mount
// namespace with the system folders bound in), so tests may write below "/" safely.
// Build such a test with kiro_add_jvm_test (tests/engine/jni/JvmTest.cmake).
namespace kirotest {

// Exit status of a test process that was asked to run inside a fake root
// (KIRO_FAKE_ROOT=dir) but could not enter one.
constexpr int kNoFakeRoot = 77;

class Jvm {
  public:
    static JavaVM* vm();
    static JNIEnv* env();
    // The data directory the Java layer uses (kiro.dataDir), removed at exit.
    static const std::string& dataDirectory();
    // A new empty temporary directory, removed at exit.
    static std::string makeTempDirectory();
};

// Points the library's Java package root somewhere else while it lives.
class ScopedPackageRoot {
  public:
    explicit ScopedPackageRoot(const char* root) : old_(stage::JniHelper::getPackageRoot()) {
        stage::JniHelper::setPackageRoot(root);
    }
    ~ScopedPackageRoot() { stage::JniHelper::setPackageRoot(old_); }

  private:
    std::string old_;
};

}  // namespace kirotest
