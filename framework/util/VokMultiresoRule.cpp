/*
 * Stretches one edge of a fixed base area to suit the frame's shape and reports how far the base
 * sits inside the result. apply picks one of four fits from the orientation and from whether the
 * frame's ratio is under 1.5, computes the stretched edge with truncatedLength and caps it. It
 * then sets the design size on the view and halves the surplus along the stretched edge.
 */
#include "framework/util/VokMultiresoRule.h"

#include "engine/platform/GLView.h"

namespace {

// Whole points of the design edge, truncated toward zero.
int truncatedLength(float along, float across, float designAcross) {
    // The inner division gives frame pixels per design point. A 1080 x 1920 portrait frame has
    // 1080 / 320 = 3.375, so its height is 1920 / 3.375 = 568.9, cut to 568.
    double length = static_cast<double>(along) / (static_cast<double>(across) / designAcross);
    return static_cast<int>(length);
}

}  // namespace

stage::Point VokMultiresoRule::apply(int orientation, NarrowPortrait narrow) {
    stage::GLView* view = stage::GLView::getInstance();
    const stage::Size frame = view->getFrameSize();
    const float w = frame.width;
    const float h = frame.height;
    const bool portrait = orientation == 1;

    // Without a measured surface no ratio can be formed: keep the base design area.
    if (!(w > 0) || !(h > 0)) {
        stage::Size design = portrait ? stage::Size(320, 480) : stage::Size(480, 320);
        view->setDesignResolutionSize(design.width, design.height,
                                      stage::ResolutionPolicy::ShowAll);
        return stage::Point(0, 0);
    }

    // Remembers the branch taken, because the offset's axis depends on it but can be computed only
    // after the design size is set.
    enum class Fit { NarrowPortrait, TallPortrait, NarrowLandscape, WideLandscape };
    Fit fit;
    stage::Size design;
    if (portrait) {
        if (h / w < 1.5f) {
            fit = Fit::NarrowPortrait;
            design = stage::Size(320, 480);
            if (narrow == NarrowPortrait::Widen) {
                int length = truncatedLength(w, h, 480);
                if (length > 360) length = 360;
                design = stage::Size(static_cast<float>(length), 480);
            }
        } else {
            fit = Fit::TallPortrait;
            int length = truncatedLength(h, w, 320);
            if (length > 568) length = 568;
            design = stage::Size(320, static_cast<float>(length));
        }
    } else if (w / h < 1.5f) {
        fit = Fit::NarrowLandscape;
        // A 1000 x 800 frame gives 384, capped to 360, which leaves a vertical offset of 20 when
        // 360 points are visible.
        int length = truncatedLength(h, w, 480);
        if (length > 360) length = 360;
        design = stage::Size(480, static_cast<float>(length));
    } else {
        fit = Fit::WideLandscape;
        int length = truncatedLength(w, h, 320);
        if (length > 568) length = 568;
        design = stage::Size(static_cast<float>(length), 320);
    }

    view->setDesignResolutionSize(design.width, design.height, stage::ResolutionPolicy::ShowAll);
    // Read after the call above, so that the offset is measured against the new design area.
    const stage::Size visible = view->getVisibleSize();

    switch (fit) {
        case Fit::NarrowPortrait:
            return stage::Point(static_cast<int>((visible.width - 320) * 0.5f), 0);
        case Fit::TallPortrait:
            return stage::Point(0, static_cast<int>((visible.height - 480) * 0.5f));
        case Fit::NarrowLandscape:
            return stage::Point(0, static_cast<int>((visible.height - 320) * 0.5f));
        case Fit::WideLandscape:
            break;
    }
    // WideLandscape breaks out of the switch to this return.
    return stage::Point(static_cast<int>((visible.width - 480) * 0.5f), 0);
}
