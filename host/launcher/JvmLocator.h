#pragma once

#include <string>

namespace kiro::launcher {

// Where a Java home keeps its VM: lib/server/libjvm.so below it.
std::string libjvmOf(const std::string& javaHome);

// The VM the launcher loads: the JDK the tree was built with when its libjvm.so is there,
// else the one of the first java on the search path that has one (java's real file, links
// followed, is HOME/bin/java). Empty when neither has one. Any thread.
std::string findLibjvm(const std::string& builtWith, const char* searchPath);

}  // namespace kiro::launcher
