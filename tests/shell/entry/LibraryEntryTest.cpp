/*
 * Drives the library's native entry points inside a JVM, by JNI calls to static Java methods, and
 * checks the engine singletons, the JVM's view of the library and the drawn pixels. The launch
 * test sets the application factory and the sprite's path, makes a surface and then calls the
 * renderer entry, which runs the factory's app. That order matters, because the launch reads both
 * settings and needs a GL context. Application, Director and GLView are process-wide, so what one
 * test leaves in them is still there for the next.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <jni.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/NotificationCenter.h"
#include "engine/director/Director.h"
#include "engine/jni/JavaBridgeCall.h"
#include "engine/jni/JniHelper.h"
#include "engine/jni/JvmEnvironment.h"
#include "engine/platform/Application.h"
#include "engine/platform/GLView.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "shell/entry/LibraryEntry.h"

// C linkage keeps the unmangled name the JVM looks up; the first test also calls it directly.
extern "C" jint JNI_OnLoad(JavaVM* vm, void* reserved);

namespace {

using stage::JniHelper;

// Calls a static Java method and fails the test on a Java exception.
void callStatic(const char* classPath, const char* method, const char* signature,
                const std::vector<jvalue>& args) {
    // The class path is written with slashes, as FindClass wants it. A failed ASSERT returns from
    // this helper only: the test is marked failed but its next lines still run.
    JNIEnv* env = JniHelper::getEnv();
    jclass cls = env->FindClass(classPath);
    ASSERT_NE(cls, nullptr) << classPath;
    jmethodID id = env->GetStaticMethodID(cls, method, signature);
    ASSERT_NE(id, nullptr) << method;
    // The arguments are read as the signature dictates, with no check of count or type, so args
    // must hold at least one matching entry per parameter.
    env->CallStaticVoidMethodA(cls, id, args.data());
    // Remembered before ExceptionDescribe, which prints the exception and also clears it. The
    // calls that follow therefore run with none pending, and the result is still there to assert
    // on.
    const bool thrown = env->ExceptionCheck();
    if (thrown) env->ExceptionDescribe();
    env->DeleteLocalRef(cls);
    ASSERT_FALSE(thrown) << classPath << "." << method;
}

// jvalue is a union: the member written has to match the signature letter, i for I, z for Z, l for
// an object.
jvalue intValue(int i) {
    jvalue v{};
    v.i = i;
    return v;
}

// Never reset, so the launch test's expected value of 1 holds for the whole process.
int gLaunches = 0;
// Has to name an existing image before the launch, or the app below reports failure.
std::string gSpritePath;

// A one-sprite app: a green square filling the design area.
class SpriteApp : public stage::Application {
  public:
    bool applicationDidFinishLaunching() override {
        ++gLaunches;
        stage::Director* director = stage::Director::getInstance();
        director->setOpenGLView(stage::GLView::getInstance());
        stage::GLView::getInstance()->setDesignResolutionSize(320, 480,
                                                              stage::ResolutionPolicy::ShowAll);
        stage::Scene* scene = stage::Scene::create();
        stage::Sprite* sprite = stage::Sprite::create(gSpritePath);
        if (!sprite) return false;
        // Stretches whatever size the picture has to 320 x 480: a content size of 16 x 16 gives
        // factors 20 and 30. The position is the middle of that area.
        sprite->setScaleX(320.0f / sprite->getContentSize().width);
        sprite->setScaleY(480.0f / sprite->getContentSize().height);
        sprite->setPosition(160, 240);
        scene->addChild(sprite);
        director->runWithScene(scene);
        return true;
    }
};

// Counts foreground notifications; a Ref, so it is given up with release() and not with delete.
class ForegroundCounter : public stage::Ref {
  public:
    void onForeground(stage::Ref*) { ++count; }
    int count = 0;
};

stage::Color4B centrePixel() {
    stage::Image* frame = stage::Renderer::getInstance()->readFramePixels();
    // Without a frame the result is transparent black, so a check for green 255 fails instead of
    // reading through null.
    if (!frame) return stage::Color4B(0, 0, 0, 0);
    // Four bytes per pixel, rows without padding: in a 64 x 96 frame the index is 48 * 64 + 32 =
    // 3104, byte offset 12416.
    const unsigned char* p =
        frame->getData() +
        (static_cast<size_t>(frame->getHeight() / 2) * frame->getWidth() + frame->getWidth() / 2) *
            4;
    return stage::Color4B(p[0], p[1], p[2], p[3]);
}

// JNI's name of a native method's implementation (short form, no overloads).
std::string jniSymbol(const std::string& className, const std::string& method) {
    // "app.kiro.stage.Host" with "a_b" gives Java_app_kiro_stage_Host_a_1b. An underscore becomes
    // "_1" so that it can't be taken for a separator. Other characters are copied unchanged, which
    // suits plain ASCII names without '$'.
    std::string out = "Java_";
    for (const std::string* part : {&className, &method}) {
        for (char c : *part) {
            if (c == '.')
                out += '_';
            else if (c == '_')
                out += "_1";
            else
                out += c;
        }
        // Compares addresses, not text, so the separator follows the class name only, even if both
        // strings were equal.
        if (part == &className) out += '_';
    }
    return out;
}

}  // namespace

TEST(LibraryEntry, OnLoadHandsTheVmOverAndAsksForJni14) {
    ASSERT_EQ(JniHelper::getJavaVM(), kirotest::Jvm::vm())
        << "the JVM ran JNI_OnLoad when it loaded the library";
    EXPECT_EQ(JNI_OnLoad(kirotest::Jvm::vm(), nullptr), 0x00010004);
    EXPECT_EQ(JniHelper::getJavaVM(), kirotest::Jvm::vm());
}

// Asks Java reflection for the declared methods, private ones included, so a native added on the
// Java side is checked without a list kept here. Where natives are bound by name, a missing symbol
// would otherwise show only at the first call, as an UnsatisfiedLinkError.
TEST(LibraryEntry, EveryNativeOfTheEngineGlueIsInTheLibrary) {
    JNIEnv* env = JniHelper::getEnv();
    jclass classClass = env->FindClass("java/lang/Class");
    jmethodID methods =
        env->GetMethodID(classClass, "getDeclaredMethods", "()[Ljava/lang/reflect/Method;");
    jclass methodClass = env->FindClass("java/lang/reflect/Method");
    jmethodID getName = env->GetMethodID(methodClass, "getName", "()Ljava/lang/String;");
    jmethodID getModifiers = env->GetMethodID(methodClass, "getModifiers", "()I");
    const int kNative = 0x100;  // java.lang.reflect.Modifier.NATIVE
    int natives = 0;
    for (const char* name :
         {"app.kiro.stage.Renderer", "app.kiro.stage.Surface", "app.kiro.stage.Host"}) {
        std::string path = name;
        for (char& c : path) {
            if (c == '.') c = '/';
        }
        jclass cls = env->FindClass(path.c_str());
        ASSERT_FALSE(JniHelper::checkAndClearException(env)) << name;
        auto list = static_cast<jobjectArray>(env->CallObjectMethod(cls, methods));
        ASSERT_FALSE(JniHelper::checkAndClearException(env));
        for (jsize i = 0; i < env->GetArrayLength(list); ++i) {
            jobject method = env->GetObjectArrayElement(list, i);
            const int modifiers = env->CallIntMethod(method, getModifiers);
            ASSERT_FALSE(JniHelper::checkAndClearException(env));
            auto methodName = static_cast<jstring>(env->CallObjectMethod(method, getName));
            ASSERT_FALSE(JniHelper::checkAndClearException(env));
            // Modifiers are a bit set: a public static native method has other bits on too, hence
            // the mask.
            if (modifiers & kNative) {
                ++natives;
                const std::string symbol =
                    jniSymbol(name, JniHelper::jstring2string(env, methodName));
                EXPECT_NE(dlsym(RTLD_DEFAULT, symbol.c_str()), nullptr) << symbol;
            }
            // Freed in each round, since local references otherwise pile up until the native frame
            // returns.
            env->DeleteLocalRef(methodName);
            env->DeleteLocalRef(method);
        }
        env->DeleteLocalRef(list);
        env->DeleteLocalRef(cls);
    }
    // Keeps the test from passing because the loops found nothing to check.
    EXPECT_GE(natives, 20);
    env->DeleteLocalRef(methodClass);
    env->DeleteLocalRef(classClass);
}

TEST(LibraryEntry, FirstSurfaceLaunchesOnceLaterSurfacesOnlyRestoreGl) {
    // A solid green picture for the sprite.
    const std::string dir = kirotest::Jvm::makeTempDirectory();
    gSpritePath = dir + "/green.png";
    std::vector<unsigned char> rgba(16 * 16 * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        // The buffer starts zeroed, so only green and alpha need setting.
        rgba[i + 1] = 255;
        rgba[i + 3] = 255;
    }
    stage::Image* image = stage::Image::create();
    ASSERT_TRUE(image->initWithRawData(rgba.data(), 16, 16, false));
    ASSERT_TRUE(image->saveToFile(gSpritePath));
    kiro::setApplicationFactory([] { return new SpriteApp(); });

    auto* counter = new ForegroundCounter();
    stage::NotificationCenter::getInstance()->addObserver(
        counter, STAGE_CALLFUNCO(ForegroundCounter::onForeground), "event_come_to_foreground",
        nullptr);

    jstring title = JniHelper::newStringUTF(JniHelper::getEnv(), "entry test");
    jvalue headless{};
    headless.z = JNI_TRUE;
    jvalue titleValue{};
    titleValue.l = title;
    callStatic("app/kiro/stage/Surface", "create", "(IIZLjava/lang/String;)V",
               {intValue(64), intValue(96), headless, titleValue});
    JniHelper::getEnv()->DeleteLocalRef(title);
    callStatic("app/kiro/stage/Renderer", "nativeInit", "(II)V", {intValue(64), intValue(96)});

    EXPECT_EQ(gLaunches, 1);
    ASSERT_NE(stage::Application::getInstance(), nullptr);
    stage::Application* app = stage::Application::getInstance();
    EXPECT_EQ(stage::GLView::getInstance()->getFrameSize().width, 64);
    EXPECT_EQ(stage::GLView::getInstance()->getFrameSize().height, 96);
    EXPECT_EQ(stage::Director::getInstance()->getOpenGLView(), stage::GLView::getInstance());
    EXPECT_EQ(counter->count, 0);
    // Draws a frame, without which there would be no sprite pixels to read.
    stage::Director::getInstance()->mainLoop(1.0f / 60);
    stage::Color4B before = centrePixel();
    EXPECT_EQ(before.g, 255);
    EXPECT_EQ(before.r, 0);

    // The GL context is lost and made anew; the renderer entry runs again.
    callStatic("app/kiro/stage/Surface", "recreateContext", "()V", {jvalue{}});
    callStatic("app/kiro/stage/Renderer", "nativeInit", "(II)V", {intValue(64), intValue(96)});
    EXPECT_EQ(gLaunches, 1) << "no second launch";
    EXPECT_EQ(stage::Application::getInstance(), app) << "no second delegate";
    EXPECT_EQ(counter->count, 1) << "event_come_to_foreground posted";
    stage::Director::getInstance()->mainLoop(1.0f / 60);
    stage::Color4B after = centrePixel();
    EXPECT_EQ(after.g, 255) << "the sprite's texture was reloaded";
    EXPECT_EQ(after.a, 255);

    // A new surface made over this one, with no renderer entry call: the renderer and the
    // sprite's texture are rebuilt in the new context instead of keeping the old names.
    title = JniHelper::newStringUTF(JniHelper::getEnv(), "entry test");
    titleValue.l = title;
    callStatic("app/kiro/stage/Surface", "create", "(IIZLjava/lang/String;)V",
               {intValue(64), intValue(96), headless, titleValue});
    JniHelper::getEnv()->DeleteLocalRef(title);
    stage::Director::getInstance()->mainLoop(1.0f / 60);
    stage::Color4B replaced = centrePixel();
    EXPECT_EQ(replaced.g, 255) << "drawn in the new surface's context";
    EXPECT_EQ(replaced.a, 255);

    // Unregistered first, so no later event is posted to an observer the test has released.
    stage::NotificationCenter::getInstance()->removeAllObservers(counter);
    counter->release();
    callStatic("app/kiro/stage/Surface", "destroy", "()V", {jvalue{}});
}

TEST(LibraryEntry, WindowResizeRefitsTheView) {
    stage::GLView* view = stage::GLView::getInstance();
    // Sets its own starting size, independent of what the launch test left.
    view->setFrameSize(640, 960);
    view->setDesignResolutionSize(320, 480, stage::ResolutionPolicy::ShowAll);
    callStatic("app/kiro/stage/Renderer", "nativeResize", "(II)V", {intValue(800), intValue(600)});
    EXPECT_EQ(view->getFrameSize().width, 800);
    EXPECT_EQ(view->getFrameSize().height, 600);
    // 800 / 320 = 2.5 and 600 / 480 = 1.25; the smaller one fits both ways. The picture is then
    // 320 * 1.25 = 400 wide, leaving (800 - 400) / 2 = 200 on each side.
    EXPECT_FLOAT_EQ(view->getScaleX(), 1.25f) << "show-all: the height limits the scale";
    EXPECT_FLOAT_EQ(view->getViewPortRect().origin.x, 200.0f) << "letterboxed at the sides";
    callStatic("app/kiro/stage/Renderer", "nativeResize", "(II)V", {intValue(0), intValue(600)});
    EXPECT_EQ(view->getFrameSize().width, 800) << "a minimised window keeps the last size";
}
