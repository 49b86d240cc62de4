/*
 * Bundles one target with a pause and a resume operation, each with its own argument, for later
 * calls. Nothing is retained, so the target and both arguments must outlive their use here.
 */
#include "shell/core/XobResumeFunc.h"

XobResumeFunc::XobResumeFunc(stage::Ref* target, stage::SEL_CallFuncO pauseSelector,
                             stage::SEL_CallFuncO resumeSelector, stage::Ref* pauseArgument,
                             stage::Ref* resumeArgument)
    : target_(target),
      pauseSelector_(pauseSelector),
      resumeSelector_(resumeSelector),
      pauseArgument_(pauseArgument),
      resumeArgument_(resumeArgument) {}

XobResumeFunc* XobResumeFunc::create(stage::Ref* target, stage::SEL_CallFuncO pauseSelector,
                                     stage::SEL_CallFuncO resumeSelector, stage::Ref* pauseArgument,
                                     stage::Ref* resumeArgument) {
    auto* func =
        new XobResumeFunc(target, pauseSelector, resumeSelector, pauseArgument, resumeArgument);
    func->autorelease();
    return func;
}

void XobResumeFunc::pause() {
    // The two operations are tested separately, so a record may handle pausing without resuming or
    // the reverse. A null argument is passed on as it is.
    if (target_ && pauseSelector_) (target_->*pauseSelector_)(pauseArgument_);
}

void XobResumeFunc::resume() {
    if (target_ && resumeSelector_) (target_->*resumeSelector_)(resumeArgument_);
}
