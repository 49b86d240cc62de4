/*
 * Keeps no thread id of its own: both functions rely on the main scheduler, which
 * Director::mainLoop binds to its calling thread.
 */
#include "engine/core/GLThread.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/Scheduler.h"

namespace stage {

bool isOnGLThread() {
    return Scheduler::getMain()->isMainThread();
}

void requireGLThread(const char* entryPoint) {
    if (isOnGLThread()) return;
    std::fprintf(stderr, "stage: %s is GL thread only and was called on another thread\n",
                 entryPoint);
    std::abort();
}

}  // namespace stage
