/*
 * Connects the app to its Java counterpart through four C wrappers and lays out the view from the
 * answers. An orientation change runs in sequence: ask Java to turn, read the surface size, choose
 * the design area, then apply both to the view and the director. The size travels as text and is
 * split and converted here.
 */
#include "shell/core/AppBridge.h"

#include <climits>
#include <cstdlib>
#include <vector>

#include "engine/director/Director.h"
#include "engine/jni/JavaBridgeCall.h"

namespace {

const char* kAppBridgeSuffix = "xobsupport/AppBridge";

// The standard decimal conversion, clamped to int instead of overflowing.
int toInt(const std::string& text) {
    // strtol stops at the first character that is not part of the number and gives 0 when there
    // are no digits, so "12px" is 12 and "" is 0. A value such as 99999999999 ends up as INT_MAX.
    long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

extern "C" void changeOrientationJNI(int mask) {
    // Java answers with an int that nothing needs.
    stage::JavaBridgeCall(kAppBridgeSuffix, "changeOrientation", "(I)I").callInt(0, mask);
}

extern "C" const char* getSurfaceFrameSizeJNI() {
    return stage::JavaBridgeCall(kAppBridgeSuffix, "getSurfaceFrameSize", "()Ljava/lang/String;")
        .callString();
}

extern "C" bool isTabletJNI() {
    return stage::JavaBridgeCall(kAppBridgeSuffix, "isTablet", "()Z").callBoolean(false);
}

extern "C" int getDeviceNativeOrientationJNI() {
    return stage::JavaBridgeCall(kAppBridgeSuffix, "getDeviceNativeOrientation", "()I").callInt(-1);
}

void AppBridge::changeOrientation(kInterfaceOrientationMask mask) {
    changeOrientationJNI(mask);
    // Read after the request to Java, so that the answer can already reflect the new orientation.
    stage::Size frame = getSurfaceFrameSize();
    // The mask is compared as a whole value, not bit by bit: 3 counts as portrait although it
    // combines 1 and 2.
    bool landscape = mask == 1 || mask == 2 || mask == 4;
    stage::Size design = landscape ? stage::Size(480, 320) : stage::Size(320, 480);
    changeViewSize(mask, design, stage::ResolutionPolicy::ShowAll, frame, 2.0f);
}

stage::Size AppBridge::getSurfaceFrameSize() {
    const char* answer = getSurfaceFrameSizeJNI();
    // A std::string must not be built from a null pointer, so null becomes "", which parses to a
    // single piece and thus to (0, 0).
    return parseSurfaceFrameSize(answer ? answer : "");
}

stage::Size AppBridge::parseSurfaceFrameSize(const std::string& answer) {
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    // Splits at every colon and keeps empty pieces: "480:800" gives 480 and 800, "480:" gives 480
    // and 0, and "480:800:" has three pieces and is rejected.
    for (;;) {
        std::string::size_type colon = answer.find(':', start);
        if (colon == std::string::npos) {
            pieces.push_back(answer.substr(start));
            break;
        }
        pieces.push_back(answer.substr(start, colon - start));
        start = colon + 1;
    }
    if (pieces.size() != 2) return stage::Size(0, 0);
    return stage::Size(static_cast<float>(toInt(pieces[0])), static_cast<float>(toInt(pieces[1])));
}

void AppBridge::changeViewSize(kInterfaceOrientationMask, const stage::Size& designSize,
                               stage::ResolutionPolicy policy, const stage::Size& frameSize,
                               float contentScale) {
    stage::GLView* view = stage::GLView::getInstance();
    view->setFrameSize(frameSize.width, frameSize.height);
    view->setDesignResolutionSize(designSize.width, designSize.height, policy);
    stage::Director::getInstance()->setContentScaleFactor(contentScale);
}

bool AppBridge::is4inchDisplay() {
    return false;
}

bool AppBridge::isTablet() {
    return isTabletJNI();
}

int AppBridge::getDeviceNativeOrientation() {
    return getDeviceNativeOrientationJNI();
}
