// The guard of the native methods: what a body that throws gives back to Java.
#include <gtest/gtest.h>
#include <jni.h>

#include <new>
#include <stdexcept>
#include <string>

#include "engine/jni/JniBoundary.h"

TEST(JniBoundary, AThrowingBodyGivesTheFallbackAndAnyOtherItsResult) {
    struct Case {
        const char* name;
        void (*body)();
        jint expected;
    } cases[] = {
        {"returns", [] {}, 7},
        {"standard exception", [] { throw std::overflow_error("1e999"); }, -1},
        {"out of memory", [] { throw std::bad_alloc(); }, -1},
        {"not an exception class", [] { throw 42; }, -1},
    };
    for (const Case& c : cases) {
        const jint result = stage::jniBoundary(-1, [&]() -> jint {
            c.body();
            return 7;
        });
        EXPECT_EQ(result, c.expected) << c.name;

        bool finished = false;
        stage::jniBoundary([&] {
            c.body();
            finished = true;
        });
        EXPECT_EQ(finished, c.expected == 7) << c.name;
    }
    // A null fallback for natives that return a Java reference.
    jstring text = stage::jniBoundary(nullptr, []() -> jstring { throw std::runtime_error("x"); });
    EXPECT_EQ(text, nullptr);
}
