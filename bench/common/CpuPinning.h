#pragma once

#include <string>

namespace bench {

// Every benchmark takes `--cpus LIST` (as taskset's: "11", "11-12", "0,2-3") and runs on
// those CPUs alone, it and every thread and program it starts afterwards, so that one
// binary measures a one-, two- or four-core machine. Call first thing in main, before any
// thread exists: takes the option out of argv (the program's own arguments keep their
// places) and pins the process. False, with a message on stderr, when the list is
// malformed or the system refuses it.
bool pinFromArguments(int& argc, char** argv);

// Pins the calling thread (and what it starts from now on) to the CPUs of the list.
bool pinToCpus(const std::string& list, std::string& error);

// How many CPUs the calling thread may run on now (its affinity mask), at least 1.
int allowedCpuCount();

}  // namespace bench
