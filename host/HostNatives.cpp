// The natives of the desktop host's Java glue (app.kiro.stage.Surface and Host): the SDL
// surface, input, background and foreground, and the runner's screenshots, dumps, trace and
// network waits.
// All run on the host's GL thread.
#include <jni.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/core/BackgroundWork.h"
#include "engine/jni/JniBoundary.h"
#include "engine/jni/JniHelper.h"
#include "engine/platform/Application.h"
#include "engine/platform/BackKey.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/sdl/SdlSurface.h"
#include "engine/render/GpuResourceRegistry.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "host/FrameTimes.h"
#include "host/MuteSign.h"
#include "host/RunnerTrace.h"
#include "host/SceneDump.h"
#include "shell/entry/LibraryEntry.h"

namespace {

// Never destroyed at exit, on purpose: the host's GL thread may still draw into the
// surface while exit() runs static destructors; the process ending frees it.
std::unique_ptr<stage::SdlSurface>& surface() {
    static auto* instance = new std::unique_ptr<stage::SdlSurface>();
    return *instance;
}

using TouchHandler = void (stage::GLView::*)(int, const int[], const float[], const float[]);

void forwardTouches(JNIEnv* env, jintArray ids, jfloatArray xs, jfloatArray ys,
                    TouchHandler handler) {
    if (!ids || !xs || !ys) return;
    const jsize n =
        std::min({env->GetArrayLength(ids), env->GetArrayLength(xs), env->GetArrayLength(ys)});
    if (n <= 0) return;
    std::vector<jint> idValues(n);
    std::vector<jfloat> xValues(n), yValues(n);
    env->GetIntArrayRegion(ids, 0, n, idValues.data());
    env->GetFloatArrayRegion(xs, 0, n, xValues.data());
    env->GetFloatArrayRegion(ys, 0, n, yValues.data());
    if (stage::JniHelper::checkAndClearException(env)) return;
    std::vector<int> plainIds(idValues.begin(), idValues.end());
    (stage::GLView::getInstance()->*handler)(n, plainIds.data(), xValues.data(), yValues.data());
}

std::string toString(JNIEnv* env, jstring text) {
    return stage::JniHelper::jstring2string(env, text);
}

// Pictures, their GL copies and decoded sounds are blocks of 0.3 to 7 MB that come and go
// with every screen, on many threads (the GL thread, the decode workers, llvmpipe's). By
// default glibc raises its mapping threshold to the size of the first such block freed,
// after which freed pictures stay in the threads' arenas: over 50 pictures the host held
// some 40 MB more at its peak. A fixed threshold keeps the large blocks in their own
// mappings, returned to the system when freed. It sits just above a full-screen picture
// (640 x 960, 2.4 MB), whose blocks stay in the arenas for the next scene to reuse: mapped
// afresh each time, the GL thread faulted in their pages while it uploaded a scene's
// pictures, some 5 ms on the frame that enters a picture.
void keepLargeBlocksMapped() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 3 * 1024 * 1024);
#endif
}

}  // namespace

namespace {

// The game's icon for the desktop window; a missing or broken file leaves SDL's default.
constexpr const char* kWindowIcon = "Kiro/images/kiro_icon.png";

// The icon is decoded after the window's first frame is out: the frame does not show it.
bool gIconPending = false;

void setWindowIcon() {
    stage::Image* icon = stage::Image::create();
    std::string path = stage::FileUtils::getInstance()->fullPathForFilename(kWindowIcon);
    if (!icon->initWithFile(path)) return;
    // Files decode premultiplied; the window system wants straight alpha.
    std::vector<unsigned char> rgba(icon->getData(), icon->getData() + icon->getDataLen());
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        unsigned a = rgba[i + 3];
        if (a == 0 || a == 255) continue;
        for (int c = 0; c < 3; ++c)
            rgba[i + c] = static_cast<unsigned char>(std::min(255u, rgba[i + c] * 255u / a));
    }
    surface()->setIcon(rgba.data(), icon->getWidth(), icon->getHeight());
}

}  // namespace

extern "C" {

JNIEXPORT jboolean JNICALL Java_app_kiro_stage_Surface_nativeCreate(JNIEnv* env, jclass, jint width,
                                                                    jint height, jboolean headless,
                                                                    jstring title) {
    return stage::jniBoundary(JNI_FALSE, [&]() -> jboolean {
        keepLargeBlocksMapped();
        // A new surface replaces one that has a context: as when the context is re-created,
        // what only the GPU holds is read back while the old context is still current, and
        // every resource is rebuilt in the new one. Otherwise textures and the renderer's
        // program would keep names of a context that no longer exists.
        const bool replacing = surface() && surface()->hasContext();
        if (replacing) stage::GpuResourceRegistry::getInstance().contextAboutToBeLost();
        surface() = std::make_unique<stage::SdlSurface>();
        if (!surface()->create(width, height, headless == JNI_TRUE, toString(env, title)))
            return JNI_FALSE;
        if (replacing) stage::GpuResourceRegistry::getInstance().contextRecreated();
        gIconPending = headless != JNI_TRUE;
        return JNI_TRUE;
    });
}

JNIEXPORT void JNICALL Java_app_kiro_stage_Host_nativeBack(JNIEnv*, jclass) {
    stage::jniBoundary([&] { stage::BackKey::press(); });
}

JNIEXPORT jboolean JNICALL Java_app_kiro_stage_Surface_nativeRecreateContext(JNIEnv*, jclass) {
    return stage::jniBoundary(JNI_FALSE, [&]() -> jboolean {
        if (!surface()) return JNI_FALSE;
        // The old context is still current: render textures read their pixels back now.
        stage::GpuResourceRegistry::getInstance().contextAboutToBeLost();
        return surface()->recreateContext() ? JNI_TRUE : JNI_FALSE;
    });
}

JNIEXPORT void JNICALL Java_app_kiro_stage_Surface_nativeSetWindowSystems(JNIEnv* env, jclass,
                                                                          jstring drivers) {
    stage::jniBoundary([&] { stage::SdlSurface::setWindowSystems(toString(env, drivers)); });
}

JNIEXPORT void JNICALL Java_app_kiro_stage_Surface_nativeSwap(JNIEnv*, jclass) {
    stage::jniBoundary([&] {
        if (!surface()) return;
        // The window shows that M has muted it; headless frames are the game's alone.
        if (!surface()->isHeadless() && stage::AudioEngine::isMuted())
            kiro::drawMuteSign(surface()->getWidth(), surface()->getHeight());
        surface()->swap();
        if (gIconPending) {
            gIconPending = false;
            setWindowIcon();
        }
    });
}

JNIEXPORT jfloatArray JNICALL Java_app_kiro_stage_Surface_nativePollEvents(JNIEnv* env, jclass) {
    return stage::jniBoundary(nullptr, [&]() -> jfloatArray {
        std::vector<stage::InputEvent> events;
        if (surface()) surface()->pollEvents(events);
        // Six floats an event: kind, id, x, y, width, height (kinds in InputEvent order).
        std::vector<jfloat> packed;
        packed.reserve(events.size() * 6);
        for (const stage::InputEvent& e : events) {
            packed.insert(packed.end(),
                          {static_cast<jfloat>(static_cast<int>(e.type)), static_cast<jfloat>(e.id),
                           e.x, e.y, static_cast<jfloat>(e.width), static_cast<jfloat>(e.height)});
        }
        jfloatArray result = env->NewFloatArray(static_cast<jsize>(packed.size()));
        if (!result) return nullptr;
        env->SetFloatArrayRegion(result, 0, static_cast<jsize>(packed.size()), packed.data());
        return result;
    });
}

JNIEXPORT void JNICALL Java_app_kiro_stage_Surface_nativeSetMuted(JNIEnv*, jclass, jboolean muted) {
    stage::jniBoundary([&] { stage::AudioEngine::setMuted(muted == JNI_TRUE); });
}

JNIEXPORT jboolean JNICALL Java_app_kiro_stage_Surface_nativeIsMuted(JNIEnv*, jclass) {
    return stage::jniBoundary(JNI_FALSE, [&]() -> jboolean {
        return stage::AudioEngine::isMuted() ? JNI_TRUE : JNI_FALSE;
    });
}

JNIEXPORT jint JNICALL Java_app_kiro_stage_Surface_nativeWidth(JNIEnv*, jclass) {
    return stage::jniBoundary(0, [&]() -> jint { return surface() ? surface()->getWidth() : 0; });
}

JNIEXPORT jint JNICALL Java_app_kiro_stage_Surface_nativeHeight(JNIEnv*, jclass) {
    return stage::jniBoundary(0, [&]() -> jint { return surface() ? surface()->getHeight() : 0; });
}

JNIEXPORT void JNICALL Java_app_kiro_stage_Surface_nativeDestroy(JNIEnv*, jclass) {
    stage::jniBoundary([&] {
        if (surface()) stage::GpuResourceRegistry::getInstance().contextLost();
        surface().reset();
    });
}

JNIEXPORT jstring JNICALL Java_app_kiro_stage_Surface_nativeError(JNIEnv* env, jclass) {
    return stage::jniBoundary(nullptr, [&]() -> jstring {
        return stage::JniHelper::newStringUTF(env,
                                              surface() ? surface()->getError() : "no surface");
    });
}

JNIEXPORT void JNICALL Java_app_kiro_stage_Host_nativeTouchesBegin(JNIEnv* env, jclass,
                                                                   jintArray ids, jfloatArray xs,
                                                                   jfloatArray ys) {
    stage::jniBoundary(
        [&] { forwardTouches(env, ids, xs, ys, &stage::GLView::handleTouchesBegin); });
}

JNIEXPORT void JNICALL Java_app_kiro_stage_Host_nativeTouchesMove(JNIEnv* env, jclass,
                                                                  jintArray ids, jfloatArray xs,
                                                                  jfloatArray ys) {
    stage::jniBoundary(
        [&] { forwardTouches(env, ids, xs, ys, &stage::GLView::handleTouchesMove); });
}

JNIEXPORT void JNICALL Java_app_kiro_stage_Host_nativeTouchesEnd(JNIEnv* env, jclass, jintArray ids,
                                                                 jfloatArray xs, jfloatArray ys) {
    stage::jniBoundary([&] { forwardTouches(env, ids, xs, ys, &stage::GLView::handleTouchesEnd); });
}

JNIEXPORT void JNICALL Java_app_kiro_stage_Host_nativeTouchesCancel(JNIEnv* env, jclass,
                                                                    jintArray ids, jfloatArray xs,
                                                                    jfloatArray ys) {
    stage::jniBoundary(
        [&] { forwardTouches(env, ids, xs, ys, &stage::GLView::handleTouchesCancel); });
}

JNIEXPORT void JNICALL Java_app_kiro_stage_Host_nativeOnPause(JNIEnv*, jclass) {
    stage::jniBoundary([&] {
        // A finger held down does not come back up after the app returns.
        stage::GLView::getInstance()->cancelAllTouches();
        if (stage::Application* app = stage::Application::getInstance())
            app->applicationDidEnterBackground();
    });
}

JNIEXPORT void JNICALL Java_app_kiro_stage_Host_nativeOnResume(JNIEnv*, jclass) {
    stage::jniBoundary([&] {
        if (stage::Application* app = stage::Application::getInstance())
            app->applicationWillEnterForeground();
    });
}

JNIEXPORT jfloatArray JNICALL Java_app_kiro_stage_Host_nativeDesignToFrame(JNIEnv* env, jclass,
                                                                           jfloat x, jfloat y) {
    return stage::jniBoundary(nullptr, [&]() -> jfloatArray {
        const stage::Point frame =
            stage::GLView::getInstance()->convertDesignToFrame(stage::Point(x, y));
        const jfloat values[2] = {frame.x, frame.y};
        jfloatArray result = env->NewFloatArray(2);
        if (result) env->SetFloatArrayRegion(result, 0, 2, values);
        return result;
    });
}

JNIEXPORT jboolean JNICALL Java_app_kiro_stage_Host_nativeSaveScreenshot(JNIEnv* env, jclass,
                                                                         jstring path) {
    return stage::jniBoundary(JNI_FALSE, [&]() -> jboolean {
        return stage::Renderer::getInstance()->saveScreenshot(toString(env, path)) ? JNI_TRUE
                                                                                   : JNI_FALSE;
    });
}

JNIEXPORT jboolean JNICALL Java_app_kiro_stage_Host_nativeDumpScene(JNIEnv* env, jclass,
                                                                    jstring path) {
    return stage::jniBoundary(JNI_FALSE, [&]() -> jboolean {
        return kiro::SceneDump::writeRunningScene(toString(env, path)) ? JNI_TRUE : JNI_FALSE;
    });
}

JNIEXPORT jstring JNICALL Java_app_kiro_stage_Host_nativeLoadApp(JNIEnv* env, jclass,
                                                                 jstring path) {
    return stage::jniBoundary(static_cast<jstring>(nullptr), [&]() -> jstring {
        return stage::JniHelper::newStringUTF(env, kiro::loadApp(toString(env, path)));
    });
}

JNIEXPORT jboolean JNICALL Java_app_kiro_stage_Host_nativeAppStarted(JNIEnv*, jclass) {
    return stage::jniBoundary(
        JNI_FALSE, [&]() -> jboolean { return kiro::appStarted() ? JNI_TRUE : JNI_FALSE; });
}

JNIEXPORT jint JNICALL Java_app_kiro_stage_Host_nativeDeliverNetworkResults(JNIEnv*, jclass) {
    return stage::jniBoundary(0, [&]() -> jint {
        // Hands every background service's finished answers to the app now, while the
        // runner holds its clock; their call-backs may start more work, which counts. Work
        // whose answers arrive by themselves (the loaders' listeners) counts until it is
        // handed back: those run on the next frame.
        const size_t pending = stage::BackgroundWork::deliverFinished();
        return static_cast<jint>(std::min<size_t>(pending, std::numeric_limits<jint>::max()));
    });
}

JNIEXPORT void JNICALL Java_app_kiro_stage_Host_nativePrepareFirstFrame(JNIEnv*, jclass) {
    stage::jniBoundary([&] { kiro::prepareFirstFrame(); });
}

JNIEXPORT void JNICALL Java_app_kiro_stage_Host_nativeStartTrace(JNIEnv*, jclass) {
    stage::jniBoundary([&] { kiro::RunnerTrace::start(); });
}

JNIEXPORT jboolean JNICALL Java_app_kiro_stage_Host_nativeOpenFrameTimes(JNIEnv* env, jclass,
                                                                         jstring path) {
    return stage::jniBoundary(JNI_FALSE, [&]() -> jboolean {
        return kiro::FrameTimes::open(toString(env, path)) ? JNI_TRUE : JNI_FALSE;
    });
}

JNIEXPORT void JNICALL Java_app_kiro_stage_Host_nativeFrameBegin(JNIEnv*, jclass) {
    stage::jniBoundary([&] { kiro::FrameTimes::begin(); });
}

JNIEXPORT void JNICALL Java_app_kiro_stage_Host_nativeFrameEnd(JNIEnv*, jclass, jlong frame,
                                                               jlong millis) {
    stage::jniBoundary(
        [&] { kiro::FrameTimes::end(static_cast<long>(frame), static_cast<long>(millis)); });
}

JNIEXPORT jboolean JNICALL Java_app_kiro_stage_Host_nativeCloseFrameTimes(JNIEnv*, jclass) {
    return stage::jniBoundary(
        JNI_FALSE, [&]() -> jboolean { return kiro::FrameTimes::close() ? JNI_TRUE : JNI_FALSE; });
}

}  // extern "C"
