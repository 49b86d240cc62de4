#pragma once

#include <functional>
#include <string>
#include <vector>

namespace kiro::launcher {

// A Java program to run in this process through the JVM's invocation API, as the java
// command would: the VM library, the VM's options (-D..., -X..., -Djava.class.path=...),
// the main class (dots) and its arguments.
struct JavaProgram {
    std::string libjvm;
    std::vector<std::string> vmOptions;
    std::string mainClass;
    std::vector<std::string> args;
};

// Loads the VM, starts it, runs beforeMain, then the main class's main on the calling
// thread (which becomes the VM's main thread). Returns the exit status when main returns
// (System.exit ends the process itself): 0, or 1 after an uncaught exception. A VM that
// cannot be loaded or started, or a missing main class, is one line on standard error
// and status 1.
int runJavaMain(const JavaProgram& program, const std::function<void()>& beforeMain);

}  // namespace kiro::launcher
