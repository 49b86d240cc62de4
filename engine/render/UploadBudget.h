#pragma once

#include <chrono>

namespace stage {

// How much of one frame the GL thread gives to uploads that can wait: the first upload of a
// frame always goes, however long it takes, so nothing waits for ever; further ones go while
// the time spent on the frame's uploads is below the budget. The caller measures each
// upload and tells the budget. GL thread only.
class UploadBudget {
  public:
    using Duration = std::chrono::steady_clock::duration;

    explicit UploadBudget(Duration perFrame) : perFrame_(perFrame) {}

    // A new frame: nothing spent yet.
    void startFrame() {
        uploads_ = 0;
        spent_ = Duration::zero();
    }
    // Whether another upload may go in this frame.
    bool mayUpload() const { return uploads_ == 0 || spent_ < perFrame_; }
    // An upload of this frame took `time`.
    void spend(Duration time) {
        ++uploads_;
        spent_ += time;
    }
    int getUploadCount() const { return uploads_; }

  private:
    Duration perFrame_;
    int uploads_ = 0;
    Duration spent_{};
};

}  // namespace stage
