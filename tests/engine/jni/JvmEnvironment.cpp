/*
 * Boots one JVM for the whole test process and hands it to the tests through the Jvm functions. A
 * GoogleTest environment registered before main does the work in a fixed order: enter the fake
 * root if asked, create the data directory, start the VM, load the native library. The VM pointer
 * and the list of directories to delete are plain globals without a lock.
 */
#include "engine/jni/JvmEnvironment.h"

#include <gtest/gtest.h>
#include <jni.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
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
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kiro-jvm-test-XXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so it needs a writable, null-terminated
    // copy; the real path is then in buffer, not in pattern.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
    gTempDirectories.emplace_back(buffer.data());
    return buffer.data();
}

// With root "/r" and dir "/usr" the target is "/r/usr". An error creating it is not checked here,
// because the mount then fails on the absent target.
bool bindInto(const std::string& root, const std::string& dir) {
    std::error_code error;
    if (!std::filesystem::is_directory(dir, error)) return true;  // not on this system
    const std::string target = root + dir;
    std::filesystem::create_directories(target, error);
    return mount(dir.c_str(), target.c_str(), nullptr, MS_BIND | MS_REC, nullptr) == 0;
}

bool writeFile(const char* path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    // Flushing before the test exposes a write the kernel rejects, as /proc files do; left to the
    // destructor, that error would be lost.
    return static_cast<bool>(out.flush());
}

// Makes root the process's "/" in a private mount namespace (a user namespace too when
// not run as root), with the system folders, the checkout and the build bound in.
bool enterFakeRoot(const std::string& root) {
    // Read both ids before unshare: in a new user namespace without a mapping they come back as
    // the overflow id.
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (uid != 0) {
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        // The kernel refuses an unprivileged gid_map until setgroups is denied. For uid 1000 the
        // map "0 1000 1" makes that one user root inside.
        if (!writeFile("/proc/self/setgroups", "deny") ||
            !writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
            return false;
        }
    } else if (unshare(CLONE_NEWNS) != 0) {
        return false;
    }
    // If "/" were still shared, the bind mounts below would propagate to the namespace just left.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    const std::string binaryDir = std::filesystem::path(KIRO_LIBRARY).parent_path().string();
    for (const std::string& dir : std::vector<std::string>{
             "/usr", "/lib", "/lib64", "/lib32", "/bin", "/sbin", "/etc", "/proc", "/dev", "/sys",
             std::string(KIRO_SOURCE_DIR), binaryDir}) {
        if (!bindInto(root, dir)) return false;
    }
    std::error_code error;
    std::filesystem::create_directories(root + "/tmp", error);
    // chroot leaves the working directory in the old tree, so chdir must follow.
    return chroot(root.c_str()) == 0 && chdir("/") == 0;
}

class JvmEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        // Before the JVM: a process with threads cannot enter a new user namespace.
        if (const char* fakeRoot = std::getenv("KIRO_FAKE_ROOT")) {
            if (!enterFakeRoot(fakeRoot)) std::_Exit(kNoFakeRoot);
        }
        // Comes after the chroot, or the path would not resolve in the new root.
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
        // The whole value becomes one option; it is not split at spaces.
        if (extra && *extra) options.emplace_back(extra);
        std::vector<JavaVMOption> vmOptions;
        // Each entry points into a string of options, which must stay unchanged until the VM is
        // created.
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
        // A Java exception does not unwind C++ code; it stays pending until checked.
        if (env->ExceptionCheck()) {
            env->ExceptionDescribe();
            FAIL() << "System.load(" << KIRO_LIBRARY << ") failed";
        }
        // This thread never returns to a Java caller, so nothing else would free these references
        // soon.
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

// The initializer does the registering; GoogleTest owns and deletes the object.
[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

}  // namespace

JavaVM* Jvm::vm() {
    return gVm;
}

// Gives null before the VM exists and on a thread not attached to it; it does not attach the
// caller.
JNIEnv* Jvm::env() {
    JNIEnv* env = nullptr;
    if (gVm) gVm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    return env;
}

const std::string& Jvm::dataDirectory() {
    return gDataDirectory;
}

std::string Jvm::makeTempDirectory() {
    return tempDirectory();
}

}  // namespace kirotest
