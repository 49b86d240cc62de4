// kiro-host's own start: the JVM it finds and starts in its process, and the one line and exit
// status 1 when there is none or it does not start. Runs the build's kiro-host, and a build of
// it whose JDK is not there (KIRO_NO_JDK_HOST), against the test app.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/ScenarioRunner.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using kirotest::RunResult;
using kirotest::ScenarioRunner;

namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) out.push_back(line);
    return out;
}

ScenarioRunner testApp() {
    ScenarioRunner runner;
    runner.library(KIRO_TESTAPP_LIBRARY).seconds(0.5);
    return runner;
}

TEST(Launcher, RunsTheAppOnTheBuildsJdk) {
    RunResult run = testApp().run();
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_FALSE(run.events("scene").empty()) << run.errors;
    EXPECT_FALSE(run.events("exit").empty()) << run.errors;
}

TEST(Launcher, AVmThatDoesNotStartIsOneLineOfOursAndStatusOne) {
    // The VM refuses an option it does not know before it starts.
    RunResult run = testApp().environment("JAVA_TOOL_OPTIONS", "-XX:+KiroNoSuchVmOption").run();
    EXPECT_EQ(run.exitCode, 1) << run.errors;
    const std::vector<std::string> errors = lines(run.errors);
    ASSERT_FALSE(errors.empty());
    // The VM's own reasons come first; ours is the last line.
    EXPECT_EQ(errors.back().rfind("kiro: the Java VM ", 0), 0u) << run.errors;
    EXPECT_NE(errors.back().find("did not start"), std::string::npos) << run.errors;
    EXPECT_TRUE(run.trace.empty());
}

// Without the JDK it was built with, the host takes the java on the PATH, as a tree moved to
// another machine does; without either, it says so.
TEST(Launcher, WithoutTheBuildsJdkTheJavaOnThePathOrOneLine) {
    kirotest::TempDir root("kiro-launcher-path");
    ASSERT_FALSE(root.path().empty());
    fs::create_directories(root.file("linked"));
    fs::create_symlink(std::string(KIRO_JAVA_HOME) + "/bin/java", root.file("linked/java"));
    // A Java home whose VM is not a library.
    fs::create_directories(root.file("broken/bin"));
    fs::create_directories(root.file("broken/lib/server"));
    std::ofstream(root.file("broken/bin/java")) << "#!/bin/sh\n";
    fs::permissions(root.file("broken/bin/java"), fs::perms::owner_all);
    std::ofstream(root.file("broken/lib/server/libjvm.so")) << "not a library";
    fs::create_directories(root.file("empty"));

    RunResult onPath =
        testApp().host(KIRO_NO_JDK_HOST).environment("PATH", root.file("linked")).run();
    EXPECT_EQ(onPath.exitCode, 0) << onPath.errors;
    EXPECT_FALSE(onPath.events("exit").empty()) << onPath.errors;

    struct Case {
        const char* what;
        std::string path, says;
    } cases[] = {
        {"no java on the PATH", root.file("empty"), "kiro: no Java VM: "},
        {"a VM that is not a library", root.file("broken/bin"), "kiro: cannot load the Java VM "},
    };
    for (const Case& c : cases) {
        RunResult run = testApp().host(KIRO_NO_JDK_HOST).environment("PATH", c.path).run();
        EXPECT_EQ(run.exitCode, 1) << c.what << ": " << run.errors;
        const std::vector<std::string> errors = lines(run.errors);
        ASSERT_EQ(errors.size(), 1u) << c.what << ": " << run.errors;
        EXPECT_EQ(errors[0].rfind(c.says, 0), 0u) << c.what << ": " << errors[0];
        EXPECT_TRUE(run.trace.empty()) << c.what;
    }
}

// Another JDK of the machine's (a newer one, say) than the build's, or empty.
std::string anotherJdk() {
    std::error_code ignored;
    const fs::path ours = fs::canonical(KIRO_JAVA_HOME, ignored);
    for (const auto& entry : fs::directory_iterator("/usr/lib/jvm", ignored)) {
        const fs::path home = fs::canonical(entry.path(), ignored);
        if (!home.empty() && home != ours && fs::exists(home / "lib/server/libjvm.so") &&
            fs::exists(home / "bin/java"))
            return home.string();
    }
    return "";
}

// A tree on a machine with another JDK: the build's class-data archive does not fit that VM
// and a newer VM warns about native libraries unless told; neither may reach the user.
TEST(Launcher, OnAnotherJdkFromThePathTheHostRunsWithoutAWord) {
    const std::string jdk = anotherJdk();
    if (jdk.empty()) GTEST_SKIP() << "no JDK other than the build's in /usr/lib/jvm";
    kirotest::TempDir root("kiro-launcher-jdk");
    ASSERT_FALSE(root.path().empty());
    fs::create_symlink(jdk + "/bin/java", root.file("java"));
    RunResult run = testApp().host(KIRO_NO_JDK_HOST).environment("PATH", root.path()).run();
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_FALSE(run.events("exit").empty()) << run.errors;
    EXPECT_EQ(run.errors, "") << jdk;
}

}  // namespace
