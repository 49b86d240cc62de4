#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "engine/render/UploadBudget.h"

namespace stage {
namespace {

using std::chrono::milliseconds;

// Uploads of the given lengths offered to frames of a 3 ms budget one after the other:
// how many each frame takes.
std::vector<int> uploadsPerFrame(const std::vector<int>& lengthsMs) {
    UploadBudget budget(milliseconds(3));
    std::vector<int> frames;
    size_t next = 0;
    while (next < lengthsMs.size()) {
        budget.startFrame();
        while (next < lengthsMs.size() && budget.mayUpload())
            budget.spend(milliseconds(lengthsMs[next++]));
        frames.push_back(budget.getUploadCount());
    }
    return frames;
}

TEST(UploadBudgetTest, AFrameTakesUploadsUntilItsBudgetIsSpentAndAlwaysOne) {
    struct Case {
        std::vector<int> lengthsMs;
        std::vector<int> perFrame;
    };
    const Case cases[] = {
        {{1, 1, 1, 1}, {3, 1}},  // the third fills the budget: the fourth waits
        {{2, 0, 0, 5}, {4}},     // under budget before the 5 ms one: it still goes
        {{9, 9, 1}, {1, 1, 1}},  // each over budget alone: one a frame, none starves
        {{3, 1}, {1, 1}},        // exactly the budget is spent
        {{0, 0, 0}, {3}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(uploadsPerFrame(c.lengthsMs), c.perFrame);
    }
}

}  // namespace
}  // namespace stage
