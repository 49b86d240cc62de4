#include "shell/entry/LibraryEntry.h"

#include <dlfcn.h>
#include <jni.h>
#include <link.h>
#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "engine/core/NotificationCenter.h"
#include "engine/director/Director.h"
#include "engine/jni/JniBoundary.h"
#include "engine/jni/JniHelper.h"
#include "engine/platform/Application.h"
#include "engine/platform/GLView.h"
#include "engine/render/GpuResourceRegistry.h"
#include "framework/news/OrvelCommon.h"
#include "shell/entry/AppDelegate.h"
#include "shell/entry/AppEntry.h"
#include "shell/entry/Settings.h"
#include "shell/entry/SplashLayer.h"

namespace kiro {

namespace {

// A function-local static is built on first use, so registering works even during static
// initialisation. Until one is set the factory is empty and tests false.
ApplicationFactory& applicationFactory() {
    static ApplicationFactory factory;
    return factory;
}

// The loaded app's first-frame hook (null: none, or no app loaded).
void (*gPrepareFirstFrame)() = nullptr;
bool gStarted = false;

// Turns a fault inside an app library's loading or entry into one line and exit status 1,
// instead of the JVM's crash report. Faults of other threads (the JVM takes SIGSEGV on its
// own threads) go on to the handlers that were there before.
class AppFaultGuard {
  public:
    explicit AppFaultGuard(const std::string& path)
        : loading_("kiro: the app library " + path + " crashed while loading ("),
          entry_("kiro: the app library " + path + " crashed in kiro_app_entry (") {
        line_ = &loading_;
        thread_ = pthread_self();
        struct sigaction action {};
        action.sa_sigaction = &AppFaultGuard::onFault;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        for (int sig : kFaults) sigaction(sig, &action, &previous_[sig]);
        active_ = 1;
    }
    ~AppFaultGuard() {
        active_ = 0;
        for (int sig : kFaults) sigaction(sig, &previous_[sig], nullptr);
    }
    void enteringEntry() { line_ = &entry_; }

  private:
    static constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

    static const char* name(int sig) {
        switch (sig) {
            case SIGSEGV:
                return "SIGSEGV";
            case SIGBUS:
                return "SIGBUS";
            case SIGFPE:
                return "SIGFPE";
            case SIGILL:
                return "SIGILL";
            default:
                return "SIGABRT";
        }
    }

    // Only async-signal-safe calls: write and _exit.
    static void onFault(int sig, siginfo_t* info, void* context) {
        if (active_ && pthread_equal(pthread_self(), thread_)) {
            const char* n = name(sig);
            const char end[] = ")\n";
            ssize_t ignored = write(2, line_->data(), line_->size());
            ignored = write(2, n, std::strlen(n));
            ignored = write(2, end, sizeof end - 1);
            (void)ignored;
            _exit(1);
        }
        const struct sigaction& previous = previous_[sig];
        if (previous.sa_flags & SA_SIGINFO) {
            previous.sa_sigaction(sig, info, context);
        } else if (previous.sa_handler != SIG_IGN && previous.sa_handler != SIG_DFL) {
            previous.sa_handler(sig);
        } else {
            // Back to the old disposition; the faulting instruction runs again under it.
            sigaction(sig, &previous, nullptr);
        }
    }

    std::string loading_, entry_;
    static inline const std::string* line_ = nullptr;
    static inline pthread_t thread_{};
    static inline volatile sig_atomic_t active_ = 0;
    static inline struct sigaction previous_[NSIG] = {};
};

// Whether a symbol found through the handle is the library's own, not one of the libraries
// it depends on.
bool definedIn(void* handle, void* symbol) {
    link_map* map = nullptr;
    Dl_info info{};
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map) return false;
    if (dladdr(symbol, &info) == 0 || !info.dli_fname) return false;
    return std::strcmp(info.dli_fname, map->l_name) == 0;
}

}  // namespace

std::string loadApp(const std::string& path) {
    if (access(path.c_str(), R_OK) != 0)
        return "the app library " + path + " does not exist or cannot be read";
    AppFaultGuard guard(path);
    // RTLD_LOCAL: the app's own symbols stay its own; it shares libkiro.so with the host
    // because the loader finds that library already loaded by its name.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        return "cannot load the app library " + path + ": " + (why ? why : "unknown error");
    }
    void* symbol = dlsym(handle, "kiro_app_entry");
    if (!symbol || !definedIn(handle, symbol)) {
        return "the app library " + path +
               " has no kiro_app_entry (an app names its application with KIRO_APP, "
               "shell/entry/AppEntry.h)";
    }
    guard.enteringEntry();
    const KiroAppEntry* entry = reinterpret_cast<const KiroAppEntry* (*)()>(symbol)();
    const std::string problem = useApp(entry);
    // The library stays loaded for the whole process.
    return problem.empty() ? problem : "the app library " + path + " " + problem;
}

std::string useApp(const KiroAppEntry* entry) {
    if (!entry || !entry->createApplication) {
        return std::string("names no application (kiro_app_entry gave ") +
               (entry ? "no factory)" : "no entry)");
    }
    if (!entry->abi || std::strcmp(entry->abi, KIRO_APP_ABI) != 0) {
        return std::string("was built for \"") + (entry->abi ? entry->abi : "(no stamp)") +
               "\", this host's library is \"" + KIRO_APP_ABI +
               "\": rebuild it against this library's headers";
    }
    setApplicationFactory(entry->createApplication);
    gPrepareFirstFrame = entry->prepareFirstFrame;
    return "";
}

bool appStarted() {
    return gStarted;
}

void setApplicationFactory(ApplicationFactory factory) {
    applicationFactory() = std::move(factory);
}

void prepareFirstFrame() {
    if (gPrepareFirstFrame) {
        gPrepareFirstFrame();
        return;
    }
    // The game opens on the splash; another app has its own first scene.
    if (applicationFactory()) return;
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
    } else {
        app = new AppDelegate();
    }
    // The delegate lives for the whole process.
    if (app) gStarted = app->run() == 0;
}

void rendererResize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    stage::GLView::getInstance()->setFrameSize(static_cast<float>(width),
                                               static_cast<float>(height));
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
    stage::jniBoundary([&] { kiro::rendererResize(width, height); });
}

}  // extern "C"
