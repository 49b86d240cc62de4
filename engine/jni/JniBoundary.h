#pragma once

// The one guard of every native method the Java layer calls (JNIEXPORT): the JVM cannot
// unwind C++ frames, so a C++ exception that left a native would abort the process. The
// body runs inside a catch-all; an exception makes the native take its failure path, the
// fallback result (nothing for a void native), the same result a failed call gives.
//
//   JNIEXPORT jstring JNICALL Java_..._getCachesDirectoryPath(JNIEnv* env, jclass) {
//       return stage::jniBoundary(nullptr, [&] { return javaText(env, ...); });
//   }
//
// Any thread; it adds nothing to the body's own thread rule.

#include <utility>

namespace stage {

// Runs the body of a native method that returns a value; `fallback` when it throws.
template <class Fallback, class Body>
auto jniBoundary(Fallback&& fallback, Body&& body) noexcept -> decltype(body()) {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        return std::forward<Fallback>(fallback);
    }
}

// Runs the body of a void native method; an exception ends it and is dropped.
template <class Body>
void jniBoundary(Body&& body) noexcept {
    try {
        std::forward<Body>(body)();
    } catch (...) {
    }
}

}  // namespace stage
