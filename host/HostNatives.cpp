// The natives of the desktop host's Java glue (app.kiro.stage.Surface and Host): thin JNI
// wrappers over the host's entries (host/HostEntries.h), which the browser host calls
// directly, and over the runner's frame times, trace and app loading.
// All run on the host's GL thread.
#include <jni.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/jni/JniBoundary.h"
#include "engine/jni/JniHelper.h"
#include "engine/platform/sdl/SdlSurface.h"
#include "host/FrameTimes.h"
#include "host/HostEntries.h"
#include "host/RunnerTrace.h"
#include "shell/entry/LibraryEntry.h"

namespace {

// Copies the three Java arrays into native memory and hands the fingers to touches() in one call.
// The arrays run in parallel: ids[i] is the finger at (xs[i], ys[i]). The four touch natives below
// differ only in the phase they pass here.
void forwardTouches(JNIEnv* env, jintArray ids, jfloatArray xs, jfloatArray ys,
                    kiro::host::TouchPhase phase) {
    // JNI does not allow GetArrayLength on a null reference, so a missing array drops the whole
    // event before any length is read.
    if (!ids || !xs || !ys) return;
    // The shortest array decides the count, so that no copy below reads past an array's end: with
    // 3 ids, 2 xs and 2 ys, n is 2 and the third id is ignored.
    const jsize n =
        std::min({env->GetArrayLength(ids), env->GetArrayLength(xs), env->GetArrayLength(ys)});
    // With no fingers touches() is not called at all, whatever the phase; a Cancel with empty
    // arrays therefore cancels nothing.
    if (n <= 0) return;
    // Sized, not just reserved: the region calls write straight through data().
    std::vector<jint> idValues(n);
    std::vector<jfloat> xValues(n), yValues(n);
    // The region calls copy into our own vectors, so there are no array elements to release on any
    // of the ways out.
    env->GetIntArrayRegion(ids, 0, n, idValues.data());
    env->GetFloatArrayRegion(xs, 0, n, xValues.data());
    env->GetFloatArrayRegion(ys, 0, n, yValues.data());
    // After a failed copy the vectors may still hold their initial zeros, which would pass for a
    // finger with id 0 at (0, 0), so the event is dropped.
    if (stage::JniHelper::checkAndClearException(env)) return;
    // touches() takes plain int, while jint is whatever the platform's jni.h makes it; copying the
    // elements avoids casting the pointer. jfloat is float, so the coordinates go through as they
    // are.
    std::vector<int> plainIds(idValues.begin(), idValues.end());
    // The pointers are good only during this call, as the vectors end with this function.
    kiro::host::touches(phase, n, plainIds.data(), xValues.data(), yValues.data());
}

// Called inside the jniBoundary lambdas, so that a throw during the conversion starts within the
// boundary too.
std::string toString(JNIEnv* env, jstring text) {
    return stage::JniHelper::jstring2string(env, text);
}

jboolean toJava(bool value) {
    return value ? JNI_TRUE : JNI_FALSE;
}

}  // namespace

extern "C" {

// The JVM finds each native by its exported name, here nativeCreate of app.kiro.stage.Surface, so
// a rename of the package, class or method has to be made on both sides. The jclass parameter
// means the Java methods are static.
JNIEXPORT jboolean JNICALL Java_app_kiro_stage_Surface_nativeCreate(JNIEnv* env, jclass, jint width,
                                                                    jint height, jboolean headless,
                                                                    jstring title) {
    // A C++ exception must not unwind into the JVM's frames, so a native's whole body belongs
    // inside jniBoundary, argument conversions included.
    return stage::jniBoundary(JNI_FALSE, [&]() -> jboolean {
        // Only the value 1 counts as headless; comparing with JNI_TRUE turns any other jboolean
        // into false.
        return toJava(
            kiro::host::createSurface(width, height, headless == JNI_TRUE, toString(env, title)));
    });
}

JNIEXPORT void JNICALL Java_app_kiro_stage_Host_nativeBack(JNIEnv*, jclass) {
    stage::jniBoundary([&] { kiro::host::back(); });
}

JNIEXPORT jboolean JNICALL Java_app_kiro_stage_Surface_nativeRecreateContext(JNIEnv*, jclass) {
    return stage::jniBoundary(JNI_FALSE,
                              [&]() -> jboolean { return toJava(kiro::host::recreateContext()); });
}

JNIEXPORT void JNICALL Java_app_kiro_stage_Surface_nativeSetWindowSystems(JNIEnv* env, jclass,
                                                                          jstring drivers) {
    stage::jniBoundary([&] { kiro::host::setWindowSystems(toString(env, drivers)); });
}

JNIEXPORT void JNICALL Java_app_kiro_stage_Surface_nativeSwap(JNIEnv*, jclass) {
    stage::jniBoundary([&] { kiro::host::swapSurface(); });
}

// Flattens the events into one float array, so that Java gets them all in a single call. Without
// events the array has length 0 and is not null. Each poll gives only what came since the last
// one, so there should be one reader.
JNIEXPORT jfloatArray JNICALL Java_app_kiro_stage_Surface_nativePollEvents(JNIEnv* env, jclass) {
    return stage::jniBoundary(nullptr, [&]() -> jfloatArray {
        std::vector<stage::InputEvent> events;
        kiro::host::pollEvents(events);
        // Six floats an event: kind, id, x, y, width, height (kinds in InputEvent order).
        std::vector<jfloat> packed;
        // Three events need 18 floats; reserving them up front saves regrowing the vector.
        packed.reserve(events.size() * 6);
        for (const stage::InputEvent& e : events) {
            // Java reads by position: the second event's x is at index 1 * 6 + 2 = 8. Changing the
            // field order, the stride or the order of the event kinds needs the same change there.
            // The casts are required because a braced list refuses to narrow int to float. A float
            // holds each whole number exactly only up to 16777216, which bounds usable ids.
            packed.insert(packed.end(),
                          {static_cast<jfloat>(static_cast<int>(e.type)), static_cast<jfloat>(e.id),
                           e.x, e.y, static_cast<jfloat>(e.width), static_cast<jfloat>(e.height)});
        }
        jfloatArray result = env->NewFloatArray(static_cast<jsize>(packed.size()));
        // A null array comes with a pending OutOfMemoryError, and the region call below must not
        // be made with either.
        if (!result) return nullptr;
        env->SetFloatArrayRegion(result, 0, static_cast<jsize>(packed.size()), packed.data());
        return result;
    });
}

JNIEXPORT void JNICALL Java_app_kiro_stage_Surface_nativeSetMuted(JNIEnv*, jclass, jboolean muted) {
    stage::jniBoundary([&] { kiro::host::setMuted(muted == JNI_TRUE); });
}

JNIEXPORT jboolean JNICALL Java_app_kiro_stage_Surface_nativeIsMuted(JNIEnv*, jclass) {
    return stage::jniBoundary(JNI_FALSE,
                              [&]() -> jboolean { return toJava(kiro::host::isMuted()); });
}

// Without a surface the width reads as 0, and likewise the height below. The pointer is fetched
// twice, which relies on both calls running on the GL thread, where nothing can replace the
// surface in between.
JNIEXPORT jint JNICALL Java_app_kiro_stage_Surface_nativeWidth(JNIEnv*, jclass) {
    return stage::jniBoundary(
        0, [&]() -> jint { return kiro::host::surface() ? kiro::host::surface()->getWidth() : 0; });
}

JNIEXPORT jint JNICALL Java_app_kiro_stage_Surface_nativeHeight(JNIEnv*, jclass) {
    return stage::jniBoundary(0, [&]() -> jint {
        return kiro::host::surface() ? kiro::host::surface()->getHeight() : 0;
    });
}

JNIEXPORT void JNICALL Java_app_kiro_stage_Surface_nativeDestroy(JNIEnv*, jclass) {
    stage::jniBoundary([&] { kiro::host::destroySurface(); });
}

JNIEXPORT jstring JNICALL Java_app_kiro_stage_Surface_nativeError(JNIEnv* env, jclass) {
    return stage::jniBoundary(nullptr, [&]() -> jstring {
        return stage::JniHelper::newStringUTF(env, kiro::host::surfaceError());
    });
}

JNIEXPORT void JNICALL Java_app_kiro_stage_Host_nativeTouchesBegin(JNIEnv* env, jclass,
                                                                   jintArray ids, jfloatArray xs,
                                                                   jfloatArray ys) {
    stage::jniBoundary([&] { forwardTouches(env, ids, xs, ys, kiro::host::TouchPhase::Begin); });
}

JNIEXPORT void JNICALL Java_app_kiro_stage_Host_nativeTouchesMove(JNIEnv* env, jclass,
                                                                  jintArray ids, jfloatArray xs,
                                                                  jfloatArray ys) {
    stage::jniBoundary([&] { forwardTouches(env, ids, xs, ys, kiro::host::TouchPhase::Move); });
}

JNIEXPORT void JNICALL Java_app_kiro_stage_Host_nativeTouchesEnd(JNIEnv* env, jclass, jintArray ids,
                                                                 jfloatArray xs, jfloatArray ys) {
    stage::jniBoundary([&] { forwardTouches(env, ids, xs, ys, kiro::host::TouchPhase::End); });
}

JNIEXPORT void JNICALL Java_app_kiro_stage_Host_nativeTouchesCancel(JNIEnv* env, jclass,
                                                                    jintArray ids, jfloatArray xs,
                                                                    jfloatArray ys) {
    stage::jniBoundary([&] { forwardTouches(env, ids, xs, ys, kiro::host::TouchPhase::Cancel); });
}

// No state is kept here to pair pause with resume: a repeated or unmatched call goes on to the
// host's entry as it is.
JNIEXPORT void JNICALL Java_app_kiro_stage_Host_nativeOnPause(JNIEnv*, jclass) {
    stage::jniBoundary([&] { kiro::host::enterBackground(); });
}

JNIEXPORT void JNICALL Java_app_kiro_stage_Host_nativeOnResume(JNIEnv*, jclass) {
    stage::jniBoundary([&] { kiro::host::enterForeground(); });
}

// Returns {x, y} in the same frame pixels the touch natives take, so Java can pass the result on
// as a finger's position.
JNIEXPORT jfloatArray JNICALL Java_app_kiro_stage_Host_nativeDesignToFrame(JNIEnv* env, jclass,
                                                                           jfloat x, jfloat y) {
    return stage::jniBoundary(nullptr, [&]() -> jfloatArray {
        const stage::Point frame = kiro::host::designToFrame(x, y);
        const jfloat values[2] = {frame.x, frame.y};
        jfloatArray result = env->NewFloatArray(2);
        // When the allocation fails, the null goes back to Java with the OutOfMemoryError still
        // pending.
        if (result) env->SetFloatArrayRegion(result, 0, 2, values);
        return result;
    });
}

JNIEXPORT jboolean JNICALL Java_app_kiro_stage_Host_nativeSaveScreenshot(JNIEnv* env, jclass,
                                                                         jstring path) {
    return stage::jniBoundary(JNI_FALSE, [&]() -> jboolean {
        return toJava(kiro::host::saveScreenshot(toString(env, path)));
    });
}

JNIEXPORT jboolean JNICALL Java_app_kiro_stage_Host_nativeDumpScene(JNIEnv* env, jclass,
                                                                    jstring path) {
    return stage::jniBoundary(JNI_FALSE, [&]() -> jboolean {
        return toJava(kiro::host::dumpScene(toString(env, path)));
    });
}

JNIEXPORT jstring JNICALL Java_app_kiro_stage_Host_nativeLoadApp(JNIEnv* env, jclass,
                                                                 jstring path) {
    return stage::jniBoundary(static_cast<jstring>(nullptr), [&]() -> jstring {
        return stage::JniHelper::newStringUTF(env, kiro::loadApp(toString(env, path)));
    });
}

JNIEXPORT jboolean JNICALL Java_app_kiro_stage_Host_nativeAppStarted(JNIEnv*, jclass) {
    return stage::jniBoundary(JNI_FALSE, [&]() -> jboolean { return toJava(kiro::appStarted()); });
}

JNIEXPORT jint JNICALL Java_app_kiro_stage_Host_nativeDeliverNetworkResults(JNIEnv*, jclass) {
    return stage::jniBoundary(0, [&]() -> jint { return kiro::host::deliverNetworkResults(); });
}

JNIEXPORT void JNICALL Java_app_kiro_stage_Host_nativePrepareFirstFrame(JNIEnv*, jclass) {
    stage::jniBoundary([&] { kiro::prepareFirstFrame(); });
}

// The observers are installed by this call, so it has to come before the first scene or sound that
// the trace should show.
JNIEXPORT void JNICALL Java_app_kiro_stage_Host_nativeStartTrace(JNIEnv*, jclass) {
    stage::jniBoundary([&] { kiro::RunnerTrace::start(); });
}

// Java gets no handle back, only success or failure. The order is the caller's to keep: open, then
// nativeFrameBegin and nativeFrameEnd around a frame, then nativeCloseFrameTimes; nothing here
// checks it.
JNIEXPORT jboolean JNICALL Java_app_kiro_stage_Host_nativeOpenFrameTimes(JNIEnv* env, jclass,
                                                                         jstring path) {
    return stage::jniBoundary(JNI_FALSE, [&]() -> jboolean {
        return toJava(kiro::FrameTimes::open(toString(env, path)));
    });
}

JNIEXPORT void JNICALL Java_app_kiro_stage_Host_nativeFrameBegin(JNIEnv*, jclass) {
    stage::jniBoundary([&] { kiro::FrameTimes::begin(); });
}

JNIEXPORT void JNICALL Java_app_kiro_stage_Host_nativeFrameEnd(JNIEnv*, jclass, jlong frame,
                                                               jlong millis) {
    // jlong is 64 bits wide and long is too on 64-bit Linux, so both values arrive whole; where
    // long has 32 bits, anything above 2147483647 would not fit.
    stage::jniBoundary(
        [&] { kiro::FrameTimes::end(static_cast<long>(frame), static_cast<long>(millis)); });
}

JNIEXPORT jboolean JNICALL Java_app_kiro_stage_Host_nativeCloseFrameTimes(JNIEnv*, jclass) {
    return stage::jniBoundary(JNI_FALSE,
                              [&]() -> jboolean { return toJava(kiro::FrameTimes::close()); });
}

}  // extern "C"
