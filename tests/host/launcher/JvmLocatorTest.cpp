// Which libjvm.so the launcher loads, in fake Java homes and search paths in a scratch folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/launcher/JvmLocator.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using kiro::launcher::findLibjvm;
using kiro::launcher::libjvmOf;

namespace {

// A fake Java home below root/name: bin/java (an executable file) and, when hasVm,
// lib/server/libjvm.so. Returns the home.
std::string fakeHome(const kirotest::TempDir& root, const std::string& name, bool hasVm) {
    const fs::path home = fs::path(root.path()) / name;
    fs::create_directories(home / "bin");
    std::ofstream(home / "bin" / "java") << "#!/bin/sh\n";
    fs::permissions(home / "bin" / "java", fs::perms::owner_all);
    if (hasVm) {
        fs::create_directories(home / "lib" / "server");
        std::ofstream(home / "lib" / "server" / "libjvm.so") << "not a library";
    }
    return home.string();
}

TEST(JvmLocator, TheBuildsJdkFirstThenTheFirstJavaOnThePathThatHasAVm) {
    kirotest::TempDir root("kiro-jvm-locator");
    ASSERT_FALSE(root.path().empty());
    const std::string built = fakeHome(root, "built", true);
    const std::string other = fakeHome(root, "other", true);
    const std::string wrapper = fakeHome(root, "wrapper", false);
    const std::string gone = root.file("gone");
    // A java on the path that is a link into a home, as /usr/bin/java is.
    fs::create_directories(root.file("links"));
    fs::create_symlink(other + "/bin/java", root.file("links/java"));
    const std::string empty = root.file("empty");
    fs::create_directories(empty);

    struct Case {
        const char* what;
        std::string builtWith, searchPath, expected;
    } cases[] = {
        {"the build's JDK is there", built, other + "/bin", libjvmOf(built)},
        {"the build's JDK is gone: java on the path", gone, other + "/bin", libjvmOf(other)},
        {"java on the path through a link", gone, empty + ":" + root.file("links"),
         libjvmOf(other)},
        {"a java without a VM is passed over", gone, wrapper + "/bin:" + other + "/bin",
         libjvmOf(other)},
        {"no build JDK named", "", other + "/bin", libjvmOf(other)},
        {"no java anywhere", gone, empty + ":" + wrapper + "/bin", ""},
        {"an empty path", gone, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findLibjvm(c.builtWith, c.searchPath.c_str()), c.expected) << c.what;
    EXPECT_EQ(findLibjvm(gone, nullptr), "") << "no PATH at all";
}

}  // namespace
