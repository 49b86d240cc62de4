#include "host/launcher/JvmLocator.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <string_view>

namespace kiro::launcher {

std::string libjvmOf(const std::string& javaHome) {
    return javaHome + "/lib/server/libjvm.so";
}

namespace {

bool isFile(const std::string& path) {
    return access(path.c_str(), R_OK) == 0;
}

std::string parentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

// The libjvm.so of the first java on the path that has one, by java's real file HOME/bin/java
// (a wrapper script elsewhere on the path has none and is passed over).
std::string libjvmOnPath(std::string_view searchPath) {
    while (true) {
        const std::size_t colon = searchPath.find(':');
        std::string folder(searchPath.substr(0, colon));
        // An empty entry is the working folder, as for the shell.
        if (folder.empty()) folder = ".";
        const std::string java = folder + "/java";
        char real[PATH_MAX];
        if (access(java.c_str(), X_OK) == 0 && realpath(java.c_str(), real)) {
            const std::string libjvm = libjvmOf(parentOf(parentOf(real)));
            if (isFile(libjvm)) return libjvm;
        }
        if (colon == std::string_view::npos) return "";
        searchPath.remove_prefix(colon + 1);
    }
}

}  // namespace

std::string findLibjvm(const std::string& builtWith, const char* searchPath) {
    if (!builtWith.empty() && isFile(libjvmOf(builtWith))) return libjvmOf(builtWith);
    if (!searchPath || !*searchPath) return "";
    return libjvmOnPath(searchPath);
}

}  // namespace kiro::launcher
