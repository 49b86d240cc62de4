#include "engine/jni/JvmEnvironment.h"

#include <gtest/gtest.h>
#include <jni.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "engine/jni/JniHelper.h"

// The JVM handles SIGSEGV itself (implicit null checks); the sanitizer must let it.
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0:handle_sigbus=0";
}

namespace kirotest {
namespace {

JavaVM* gVm = nullptr;
std::string gDataDirectory;
std::vector<std::string> gTempDirectories;

std::string tempDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kiro-jvm-test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
    gTempDirectories.emplace_back(buffer.data());
    return buffer.data();
}

class JvmEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        gDataDirectory = tempDirectory();
        setenv("KIRO_DATA_DIR", gDataDirectory.c_str(), 1);
        unsetenv("KIRO_JAVA_PACKAGE");
        std::string classPath = std::string("-Djava.class.path=") + KIRO_JAR;
#ifdef KIRO_TEST_JAR
        classPath += std::string(":") + KIRO_TEST_JAR;
#endif
        std::vector<std::string> options = {
            classPath,
            "-Xcheck:jni",
            "-Xrs",  // leave SIGINT/SIGTERM to the test runner
            "-XX:-UsePerfData",
            "-Djava.awt.headless=true",
            "-Dkiro.dataDir=" + gDataDirectory,
            "-Dkiro.resources=" + std::string(KIRO_SOURCE_DIR) + "/Resources",
            "-Dkiro.openUrl=record",
        };
        const char* extra = std::getenv("KIRO_TEST_JVM_OPTION");
        if (extra && *extra) options.emplace_back(extra);
        std::vector<JavaVMOption> vmOptions;
        for (std::string& o : options) vmOptions.push_back(JavaVMOption{o.data(), nullptr});
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = static_cast<jint>(vmOptions.size());
        args.options = vmOptions.data();
        args.ignoreUnrecognized = JNI_FALSE;
        JNIEnv* env = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&gVm, reinterpret_cast<void**>(&env), &args), JNI_OK);

        // The JVM loads the library this test links, which runs JNI_OnLoad.
        jclass loader = env->FindClass("app/kiro/stage/NativeLibrary");
        ASSERT_NE(loader, nullptr);
        jmethodID load = env->GetStaticMethodID(loader, "load", "(Ljava/lang/String;)V");
        ASSERT_NE(load, nullptr);
        jstring path = env->NewStringUTF(KIRO_LIBRARY);
        env->CallStaticVoidMethod(loader, load, path);
        if (env->ExceptionCheck()) {
            env->ExceptionDescribe();
            FAIL() << "System.load(" << KIRO_LIBRARY << ") failed";
        }
        env->DeleteLocalRef(path);
        env->DeleteLocalRef(loader);
    }

    void TearDown() override {
        // The VM is not destroyed (DestroyJavaVM waits for every Java thread); the
        // process ends right after.
        std::error_code ignored;
        for (const std::string& dir : gTempDirectories) std::filesystem::remove_all(dir, ignored);
    }
};

[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

}  // namespace

JavaVM* Jvm::vm() { return gVm; }

JNIEnv* Jvm::env() {
    JNIEnv* env = nullptr;
    if (gVm) gVm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    return env;
}

const std::string& Jvm::dataDirectory() { return gDataDirectory; }

std::string Jvm::makeTempDirectory() { return tempDirectory(); }

}  // namespace kirotest
