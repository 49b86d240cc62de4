#pragma once

// The GL thread: the thread that runs the director's main loop (the main scheduler binds
// it at every tick; before the first, it is the thread that made that scheduler).
// Everything in the engine is called there unless its declaration says otherwise.

namespace stage {

// Whether the caller is the GL thread. Any thread.
bool isOnGLThread();

// Names the entry point on standard error and aborts when the caller is not the GL
// thread. Any thread.
void requireGLThread(const char* entryPoint);

}  // namespace stage

// Debug builds check that a GL-thread-only entry point is called on the GL thread; release
// builds compile the check away.
#ifdef NDEBUG
#define STAGE_ASSERT_GL_THREAD() static_cast<void>(0)
#else
#define STAGE_ASSERT_GL_THREAD() ::stage::requireGLThread(__func__)
#endif
