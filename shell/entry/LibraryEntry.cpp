#include "shell/entry/LibraryEntry.h"

#include <jni.h>

#include "engine/core/NotificationCenter.h"
#include "engine/director/Director.h"
#include "engine/jni/JniBoundary.h"
#include "engine/jni/JniHelper.h"
#include "engine/platform/Application.h"
#include "engine/platform/GLView.h"
#include "engine/render/GpuResourceRegistry.h"
#include "framework/news/OrvelCommon.h"
#include "shell/entry/AppDelegate.h"
#include "shell/entry/Settings.h"
#include "shell/entry/SplashLayer.h"
#include "showcase/ShowcaseAppDelegate.h"

namespace kiro {

namespace {

ApplicationFactory& applicationFactory() {
    static ApplicationFactory factory;
    return factory;
}

std::string& selectedApp() {
    static std::string name;
    return name;
}

}  // namespace

void selectApp(const std::string& name) {
    selectedApp() = name;
}

void setApplicationFactory(ApplicationFactory factory) {
    applicationFactory() = std::move(factory);
}

void prepareFirstFrame() {
    // The game opens on the splash; another app has its own first scene.
    if (applicationFactory() || selectedApp() == "showcase") return;
    SplashLayer::prefetchFirstImage();
}

void rendererInit(int width, int height) {
    stage::Director* director = stage::Director::getInstance();
    if (director->getOpenGLView()) {
        // A new GL context: every GL object is gone, the scenes are not. The registry
        // drops the renderer's cached state and rebuilds its shaders, every texture and
        // every render target.
        stage::GpuResourceRegistry::getInstance().contextRecreated();
        stage::NotificationCenter::getInstance()->postNotification("event_come_to_foreground");
        director->setGLDefaultValues();
        return;
    }
    // Exactly one delegate, even when a failed launch never attached the view.
    if (stage::Application::getInstance()) return;
    stage::GLView::getInstance()->setFrameSize(static_cast<float>(width),
                                               static_cast<float>(height));
    // The news overlay's list lives on the news server named by the settings.
    OrvelCommon::setNewsListURL(settings::newsHost() + "/news/pemmo_meta.plist");
    stage::Application* app = nullptr;
    if (applicationFactory()) {
        app = applicationFactory()();
    } else if (selectedApp() == "showcase") {
        app = new ShowcaseAppDelegate();
    } else {
        app = new AppDelegate();
    }
    // The delegate lives for the whole process.
    if (app) app->run();
}

}  // namespace kiro

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    return stage::jniBoundary(JNI_ERR, [&]() -> jint {
        stage::JniHelper::setJavaVM(vm);
        kiro::settings::handDown();
        return JNI_VERSION_1_4;
    });
}

JNIEXPORT void JNICALL Java_app_kiro_stage_Renderer_nativeInit(JNIEnv*, jclass, jint width,
                                                               jint height) {
    stage::jniBoundary([&] { kiro::rendererInit(width, height); });
}

JNIEXPORT void JNICALL Java_app_kiro_stage_Renderer_nativeRender(JNIEnv*, jclass, jfloat dt) {
    stage::jniBoundary([&] { stage::Director::getInstance()->mainLoop(dt); });
}

JNIEXPORT jboolean JNICALL Java_app_kiro_stage_Renderer_nativeHasEnded(JNIEnv*, jclass) {
    return stage::jniBoundary(JNI_FALSE, [&]() -> jboolean {
        return stage::Director::getInstance()->hasEnded() ? JNI_TRUE : JNI_FALSE;
    });
}

JNIEXPORT void JNICALL Java_app_kiro_stage_Renderer_nativeResize(JNIEnv*, jclass, jint width,
                                                                 jint height) {
    stage::jniBoundary([&] {
        if (width > 0 && height > 0) {
            stage::GLView::getInstance()->setFrameSize(static_cast<float>(width),
                                                       static_cast<float>(height));
        }
    });
}

}  // extern "C"
