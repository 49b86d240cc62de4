// The host runs any app library (--library PATH, or --app NAME for NAME.so in the apps
// folder) and refuses a wrong one with one line and exit status 1, before any window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/ScenarioRunner.h"

namespace fs = std::filesystem;
using kirotest::RunResult;
using kirotest::ScenarioRunner;

namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty()) out.push_back(line);
    }
    return out;
}

std::string badApp(const std::string& kind) {
    return std::string(KIRO_BADAPP_DIR) + "/" + kind + ".so";
}

TEST(AppLibrary, AnAppInTheAppsFolderRunsByItsName) {
    const std::string folder = fs::path(KIRO_TESTAPP_LIBRARY).parent_path().string();
    RunResult run = ScenarioRunner()
                        .environment("KIRO_APPS", folder)
                        .argument("--app")
                        .argument(fs::path(KIRO_TESTAPP_LIBRARY).stem().string())
                        .seconds(1)
                        .script("0.5 tap 160 240\n")
                        .run();
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // The test app's launch effect and its report of the tap, not the game's splash.
    EXPECT_NE(run.first("effect", "path", "launch"), nullptr);
    EXPECT_NE(run.first("effect", "path", "down/0/160/240"), nullptr);
    EXPECT_EQ(run.first("scene", "layer", "SplashLayer"), nullptr);
}

TEST(AppLibrary, AWrongLibraryIsOneLineAndStatusOneBeforeAnyScene) {
    ScenarioRunner base;
    // Not a library at all: a text file with the name of one.
    RunResult scratch = base.seconds(0).run();
    const fs::path text = scratch.path("text.so");
    std::ofstream(text) << "not an ELF file\n";

    struct Case {
        std::string what;
        std::vector<std::string> args;
        std::string message;  // a part of the one line
    };
    const std::vector<Case> cases = {
        {"missing file",
         {"--library", "/nonexistent/app.so"},
         "/nonexistent/app.so does not exist"},
        {"no such app", {"--app", "nosuchapp"}, "no app named nosuchapp"},
        {"not a library", {"--library", text.string()}, "cannot load the app library"},
        {"no entry point", {"--library", badApp("no_entry")}, "has no kiro_app_entry"},
        {"entry gives nothing", {"--library", badApp("null_entry")}, "names no application"},
        {"entry without factory", {"--library", badApp("no_factory")}, "names no application"},
        {"another ABI", {"--library", badApp("other_abi")}, "was built for \"kiro-app-0"},
        {"crash in the entry", {"--library", badApp("crash")}, "crashed in kiro_app_entry"},
        {"factory makes nothing", {"--library", badApp("no_application")}, "did not start"},
        {"launch fails", {"--library", badApp("launch_fails")}, "did not start"},
    };
    for (const Case& c : cases) {
        ScenarioRunner runner;
        for (const std::string& a : c.args) runner.argument(a);
        RunResult run = runner.seconds(1).run();
        EXPECT_EQ(run.exitCode, 1) << c.what << ": " << run.errors;
        const std::vector<std::string> said = lines(run.errors);
        ASSERT_EQ(said.size(), 1u) << c.what << ": " << run.errors;
        EXPECT_EQ(said[0].rfind("kiro: ", 0), 0u) << c.what << ": " << said[0];
        EXPECT_NE(said[0].find(c.message), std::string::npos) << c.what << ": " << said[0];
        EXPECT_TRUE(run.events("scene").empty()) << c.what;
    }
}

}  // namespace
