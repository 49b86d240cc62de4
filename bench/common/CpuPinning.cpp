/*
 * Reads a taskset-style CPU list, applies it to the calling thread with sched_setaffinity, and
 * reads the mask in force back as a count. The command-line entry cuts the option out of argv and
 * hands its list to the parser, which calls the kernel only once the whole list has been read. A
 * failed pin comes back as false with a message.
 */
#include "common/CpuPinning.h"

#include <sched.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace bench {

bool pinToCpus(const std::string& list, std::string& error) {
    cpu_set_t set;
    CPU_ZERO(&set);
    const char* p = list.c_str();
    while (*p) {
        char* end = nullptr;
        const long first = std::strtol(p, &end, 10);
        long last = first;
        if (end == p || first < 0) break;
        p = end;
        if (*p == '-') {
            const char* from = ++p;
            last = std::strtol(from, &end, 10);
            if (end == from || last < first) break;
            p = end;
        }
        // Checked before CPU_SET, since cpu_set_t holds only CPUs 0 to CPU_SETSIZE - 1; a number
        // too large for long is caught too, as strtol then gives LONG_MAX.
        if (last >= CPU_SETSIZE) break;
        for (long cpu = first; cpu <= last; ++cpu) CPU_SET(static_cast<int>(cpu), &set);
        if (*p == ',') ++p;
        if (*p == '\0') {
            if (sched_setaffinity(0, sizeof set, &set) == 0) return true;
            error = std::string("the system refuses CPUs ") + list + ": " + std::strerror(errno);
            return false;
        }
        if (*p < '0' || *p > '9') break;
    }
    error = "malformed CPU list '" + list + "' (as taskset -c takes: 11, 11-12, 0,2-3)";
    return false;
}

bool pinFromArguments(int& argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string list;
        int taken = 0;
        if (std::strcmp(argv[i], "--cpus") == 0 && i + 1 < argc) {
            list = argv[i + 1];
            taken = 2;
        } else if (std::strncmp(argv[i], "--cpus=", 7) == 0) {
            list = argv[i] + 7;
            taken = 1;
        } else if (std::strcmp(argv[i], "--cpus") == 0) {
            std::fprintf(stderr, "%s: --cpus needs a list of CPUs\n", argv[0]);
            return false;
        } else {
            continue;
        }
        std::string error;
        if (!pinToCpus(list, error)) {
            std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
            return false;
        }
        // Moves the null pointer at argv[argc] down too: with {prog, --cpus, 2, 100} argc goes
        // from 4 to 2 and argv[2] becomes null.
        for (int k = i; k + taken <= argc; ++k) argv[k] = argv[k + taken];
        argc -= taken;
        // The next argument now sits at i, so the loop must look there again.
        --i;
    }
    return true;
}

int allowedCpuCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    const int count = CPU_COUNT(&set);
    return count > 0 ? count : 1;
}

}  // namespace bench
