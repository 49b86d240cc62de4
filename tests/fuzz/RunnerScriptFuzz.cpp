// The runner's script reader (both runners read scripts with it): any file either loads or
// is refused with a message that names the file and a line of it. A loaded script has its
// commands in frame order, each at a frame of its time (not negative) and on a line of the
// file.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzChecks.h"
#include "FuzzScratch.h"
#include "host/runner/RunnerScript.h"

namespace {

// Lines as the reader counts them: split at line feeds, none after a final one.
long lineCount(const uint8_t* data, size_t size) {
    long lines = 0;
    for (size_t i = 0; i < size; ++i) lines += data[i] == '\n';
    return size > 0 && data[size - 1] != '\n' ? lines + 1 : lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = kirotest::writeInput("script.txt", data, size);
    const long lines = lineCount(data, size);
    kiro::RunnerScript script;
    std::string error;
    if (!kiro::RunnerScript::load(path, "s.txt", script, error)) {
        kirotest::require(error.rfind("s.txt:", 0) == 0, "a refusal names the file");
        const long line = std::strtol(error.c_str() + 6, nullptr, 10);
        kirotest::require(line >= 1 && line <= lines, "a refusal names a line of the file");
        kirotest::require(script.commands().empty(), "a refused script has no commands");
        return 0;
    }
    long previous = -1;
    for (const kiro::RunnerCommand& c : script.commands()) {
        kirotest::require(c.frame >= 0 && c.frame >= previous, "commands in frame order");
        kirotest::require(c.line >= 1 && c.line <= lines, "a command on a line of the file");
        previous = c.frame;
    }
    kirotest::require(script.lastFrame() == previous, "the last frame");
    return 0;
}
