/*
 * Checks which thread counts as the GL thread and, in debug builds, that guarded entry points end
 * the process when another thread calls them. Each guarded call runs in a death test's child
 * process, so the abort does not take the test program with it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "engine/audio/AudioEngine.h"
#include "engine/base/RefPtr.h"
#include "engine/core/BackgroundWork.h"
#include "engine/core/GLThread.h"
#include "engine/core/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"

namespace stage {
namespace {

TEST(GLThreadTest, IsTheThreadThatRunsTheMainLoop) {
    Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_TRUE(isOnGLThread());
    bool elsewhere = true;
    // Joined at once, so the plain bool is written before it is read.
    std::thread([&] { elsewhere = isOnGLThread(); }).join();
    EXPECT_FALSE(elsewhere);
}

// Debug builds stop a GL-thread-only entry point called from another thread, naming it.
TEST(GLThreadTest, DebugBuildsStopEntryPointsCalledOffTheGLThread) {
#ifdef NDEBUG
    GTEST_SKIP() << "the check is compiled into debug builds only";
#else
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    struct Case {
        const char* entryPoint;
        // Called on another thread with a node made on the GL thread.
        std::function<void(Node*)> call;
    };
    const Case cases[] = {
        {"replaceScene", [](Node*) { Director::getInstance()->replaceScene(nullptr); }},
        {"getInstance", [](Node*) { TextureCache::getInstance(); }},
        {"addChild", [](Node* node) { node->addChild(Node::create()); }},
        {"getInstance", [](Node*) { AudioEngine::getInstance(); }},
        {"deliverFinished", [](Node*) { BackgroundWork::deliverFinished(); }},
    };
    for (const Case& c : cases) {
        // The threadsafe style starts the program afresh for the child, so the statement itself
        // binds the GL thread and makes the node before the second thread calls in. The pattern is
        // matched against the child's error output, which must name the entry point.
        EXPECT_DEATH(
            {
                Scheduler::getMain()->bindToCurrentThread();
                RefPtr<Node> node(Node::create());
                std::thread([&] { c.call(node.get()); }).join();
            },
            std::string(c.entryPoint) + " is GL thread only")
            << c.entryPoint;
    }
#endif
}

}  // namespace
}  // namespace stage
