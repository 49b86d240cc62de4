#pragma once

// Runs the desktop host headless (`kiro run --headless`) in a child process and reads
// back its trace, for scenario tests:
//
//   kirotest::ScenarioRunner runner;
//   runner.seconds(6).script("0.5 tap 160 240\n5 dump menu.json\n");
//   kirotest::RunResult run = runner.run();
//   ASSERT_EQ(run.exitCode, 0) << run.errors;
//   const kirotest::TraceEvent* title = run.first("scene", "layer", "KiroTitleCreditLayer");
//   ASSERT_NE(title, nullptr);
//   EXPECT_DOUBLE_EQ(title->t, 4.7);
//   picojson::value tree = run.json("menu.json");   // files the script wrote, by name
//
// Relative file names in a script (shot, dump) land in the run's own temporary folder
// (run.path(name)). Scripts of tests/scenarios/ are found with scenarioScript("name.txt").
// The game runs unless library() names an app library (or argument() passes --app).
//
// Without frame(), a run whose script takes no screenshot uses a 320x480 frame (the design
// size: llvmpipe rasterises a quarter of the pixels, and nothing the test sees changes, since
// touches, dumps and the trace are in design points); one that takes a shot uses the
// runner's own default, 640x960.

#include <fcntl.h>
#include <picojson.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace kirotest {

// One line of the trace: "t", "ev" and the rest of its members.
struct TraceEvent {
    double t = 0;
    std::string ev;
    picojson::object fields;

    bool has(const std::string& key) const { return fields.count(key) != 0; }
    // A member as text ("" when missing or not a string).
    std::string text(const std::string& key) const {
        auto it = fields.find(key);
        return it != fields.end() && it->second.is<std::string>() ? it->second.get<std::string>()
                                                                  : std::string();
    }
    double number(const std::string& key) const {
        auto it = fields.find(key);
        return it != fields.end() && it->second.is<double>() ? it->second.get<double>() : 0.0;
    }
    bool flag(const std::string& key) const {
        auto it = fields.find(key);
        return it != fields.end() && it->second.is<bool>() && it->second.get<bool>();
    }
};

struct RunResult {
    int exitCode = -1;
    std::string output;  // standard output
    std::string errors;  // standard error
    std::vector<TraceEvent> trace;
    std::string badTraceLine;  // the first line that was not a JSON object with t and ev
    std::filesystem::path directory;
    // Owns the run's folder: removed when the last copy of the result goes, unless
    // KIRO_KEEP_RUNS is set.
    std::shared_ptr<TempDir> scratch;

    std::filesystem::path path(const std::string& name) const { return directory / name; }

    // Events of one kind, in order.
    std::vector<TraceEvent> events(const std::string& ev) const {
        std::vector<TraceEvent> out;
        for (const TraceEvent& e : trace) {
            if (e.ev == ev) out.push_back(e);
        }
        return out;
    }
    // The first event of a kind, optionally with a text member of the given value.
    const TraceEvent* first(const std::string& ev, const std::string& key = "",
                            const std::string& value = "") const {
        for (const TraceEvent& e : trace) {
            if (e.ev == ev && (key.empty() || e.text(key) == value)) return &e;
        }
        return nullptr;
    }
    // A JSON file the run wrote (a dump); null when missing or malformed.
    picojson::value json(const std::string& name) const {
        std::ifstream in(path(name));
        picojson::value value;
        if (!in) return value;
        std::string error = picojson::parse(value, in);
        return error.empty() ? value : picojson::value();
    }
};

// The path of a script in tests/scenarios/.
inline std::string scenarioScript(const std::string& name) {
    return std::string(KIRO_SOURCE_DIR) + "/tests/scenarios/" + name;
}

class ScenarioRunner {
  public:
    ScenarioRunner& frame(int width, int height) {
        frame_ = std::to_string(width) + "x" + std::to_string(height);
        return *this;
    }
    ScenarioRunner& seconds(double s) {
        std::ostringstream text;
        text << s;
        seconds_ = text.str();
        return *this;
    }
    // The script's text.
    ScenarioRunner& script(const std::string& text) {
        scriptText_ = text;
        scriptFile_.clear();
        return *this;
    }
    // A script file (for instance scenarioScript("title.txt")).
    ScenarioRunner& scriptFile(const std::string& path) {
        scriptFile_ = path;
        scriptText_.clear();
        return *this;
    }
    // An app library to run in place of the game (--library PATH).
    ScenarioRunner& library(const std::string& path) {
        library_ = path;
        return *this;
    }
    ScenarioRunner& environment(const std::string& name, const std::string& value) {
        environment_[name] = value;
        return *this;
    }
    // Another build of kiro-host to run in place of the build's own.
    ScenarioRunner& host(const std::string& program) {
        host_ = program;
        return *this;
    }
    // Extra command-line arguments, as given.
    ScenarioRunner& argument(const std::string& arg) {
        extra_.push_back(arg);
        return *this;
    }

    RunResult run() const {
        RunResult result;
        result.scratch = std::make_shared<TempDir>("kiro-run");
        if (std::getenv("KIRO_KEEP_RUNS")) result.scratch->keep();
        if (result.scratch->path().empty()) {
            result.errors = "cannot make a scratch folder under /tmp";
            return result;
        }
        result.directory = result.scratch->path();
        std::vector<std::string> args = {host_, "run", "--headless"};
        if (!frame_.empty()) {
            args.insert(args.end(), {"--frame", frame_});
        } else if (std::find(extra_.begin(), extra_.end(), "--frame") == extra_.end() &&
                   !takesShot(scriptText_.empty() ? readFile(scriptFile_) : scriptText_)) {
            args.insert(args.end(), {"--frame", kSmallFrame});
        }
        if (!seconds_.empty()) args.insert(args.end(), {"--seconds", seconds_});
        std::string script = scriptFile_;
        if (!scriptText_.empty()) {
            script = (result.directory / "script.txt").string();
            std::ofstream(script) << scriptText_;
        }
        if (!script.empty()) args.insert(args.end(), {"--script", script});
        const std::string trace = (result.directory / "trace.jsonl").string();
        args.insert(args.end(), {"--trace", trace});
        if (!library_.empty()) args.insert(args.end(), {"--library", library_});
        args.insert(args.end(), extra_.begin(), extra_.end());

        // The data directory is the run's own, so runs do not share files.
        std::map<std::string, std::string> env = environment_;
        if (!env.count("KIRO_DATA_DIR"))
            env["KIRO_DATA_DIR"] = (result.directory / "data").string();
        result.exitCode = spawn(args, env, result.directory);
        result.output = readFile(result.directory / "stdout.txt");
        result.errors = readFile(result.directory / "stderr.txt");
        parseTrace(readFile(trace), result);
        return result;
    }

  private:
    static constexpr const char* kSmallFrame = "320x480";

    // Whether a script has a shot command (a line "T shot ..." outside comments).
    static bool takesShot(const std::string& script) {
        std::istringstream lines(script);
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream words(line.substr(0, line.find('#')));
            std::string time, command;
            if (words >> time >> command && command == "shot") return true;
        }
        return false;
    }

    static std::string readFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    // Runs the host in dir (so relative shot and dump files land there); its exit status.
    static int spawn(const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env,
                     const std::filesystem::path& dir) {
        std::vector<std::string> envText;
        for (char** e = environ; *e; ++e) {
            std::string entry = *e;
            if (!env.count(entry.substr(0, entry.find('=')))) envText.push_back(entry);
        }
        for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
        std::vector<char*> argv, envp;
        std::vector<std::string> argsCopy = args;
        for (std::string& a : argsCopy) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : envText) envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string out = (dir / "stdout.txt").string(), err = (dir / "stderr.txt").string();
        const std::string cwd = dir.string();
        pid_t child = fork();
        if (child < 0) return -1;
        if (child == 0) {
            int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (o < 0 || e < 0 || dup2(o, 1) < 0 || dup2(e, 2) < 0 || chdir(cwd.c_str()) != 0)
                _exit(126);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        int status = 0;
        if (waitpid(child, &status, 0) != child) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    static void parseTrace(const std::string& text, RunResult& result) {
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.empty()) continue;
            picojson::value value;
            std::string error = picojson::parse(value, line);
            if (!error.empty() || !value.is<picojson::object>() || !value.contains("t") ||
                !value.contains("ev") || !value.get("t").is<double>() ||
                !value.get("ev").is<std::string>()) {
                if (result.badTraceLine.empty()) result.badTraceLine = line;
                continue;
            }
            TraceEvent event;
            event.fields = value.get<picojson::object>();
            event.t = value.get("t").get<double>();
            event.ev = value.get("ev").get<std::string>();
            event.fields.erase("t");
            event.fields.erase("ev");
            result.trace.push_back(std::move(event));
        }
    }

    std::string host_ = std::string(KIRO_BINARY_DIR) + "/java/kiro-host";
    std::string frame_, seconds_, scriptText_, scriptFile_, library_;
    std::map<std::string, std::string> environment_;
    std::vector<std::string> extra_;
};

}  // namespace kirotest
