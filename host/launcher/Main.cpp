// kiro-host, the desktop host's start: ./kiro-host play [options] | run --headless [options].
// It runs the Java host (app.kiro.stage.Host) in this process through the JVM's invocation
// API, and meanwhile, on a thread of its own, loads libkiro.so and starts SDL's video and the
// GL driver (EarlyVideo): the two slowest parts of the start, the JVM's and Mesa's, overlap.
// Which options there are and what they do is the Java host's business; this only looks for
// --headless, which decides the surface and the environment.
#include <limits.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "host/launcher/EarlyVideo.h"
#include "host/launcher/JavaMain.h"
#include "host/launcher/JvmLocator.h"

// What the host runs on: the build's own paths, or, for the installed tree, paths relative
// to the folder of this program (bin/ of the prefix), so that the tree can be moved.
#ifndef KIRO_LAUNCHER_LIBRARY
#error "KIRO_LAUNCHER_LIBRARY, _JAR, _APPS, _RESOURCES and _JAVA_HOME come from the build"
#endif

#if defined(KIRO_LAUNCHER_WITH_ASAN)
// A sanitizer build: the JVM keeps its own SIGSEGV handling (it faults on purpose), and
// what the JVM never frees is not a leak of ours. ASAN_OPTIONS adds to these.
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0";
}
#endif
#if defined(KIRO_LAUNCHER_WITH_TSAN)
extern "C" const char* __tsan_default_options() {
    return "handle_segv=0";
}
#endif

namespace {

// How long a window system may take to answer before the host gives up on the display,
// as the Java host does when it opens the window itself.
constexpr int kDisplayWaitSeconds = 5;
// The Java host runs its GL thread, Mesa's work included, on this thread.
constexpr std::size_t kMainThreadStack = 8u << 20;

std::string folderOfThisProgram() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    std::string program(path, static_cast<std::size_t>(n));
    return program.substr(0, program.find_last_of('/'));
}

std::string resolved(const std::string& folder, const char* path) {
    return path[0] == '/' ? path : folder + "/" + path;
}

std::string settingOr(const char* variable, const std::string& fallback) {
    const char* value = getenv(variable);
    return value && *value ? value : fallback;
}

// The window system the Java host will ask for: x11 where DISPLAY is set, else wayland; none
// when neither is (the host then says there is no display).
std::string windowSystemOfTheDisplay() {
    const char* x11 = getenv("DISPLAY");
    const char* wayland = getenv("WAYLAND_DISPLAY");
    if (x11 && *x11) return "x11";
    if (wayland && *wayland) return "wayland";
    return "";
}

// Set before any thread starts, as the start script set them: the JVM's threads read the
// environment, and changing it under them is not safe.
void setEnvironment(bool headless, const std::string& resources) {
    if (headless) {
        // No display, no sound card: offscreen GL, a silent device, sounds on the simulated
        // clock, and URLs only reported to the trace.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("KIRO_AUDIO", "simulated", 0);
        setenv("KIRO_OPEN_URL", "record", 0);
    } else {
        // SDL's X11 driver gives a GLES context only through EGL.
        setenv("SDL_VIDEO_X11_FORCE_EGL", "1", 0);
    }
    // The surface's start sets this one when it is unset; set now, it has nothing to change.
    setenv("SDL_VIDEO_X11_WMCLASS", "Kiro", 0);
    setenv("KIRO_RESOURCES", resources.c_str(), 0);
}

struct Launch {
    kiro::launcher::JavaProgram program;
    kiro::launcher::EarlyVideo* video = nullptr;
    bool headless = false;
    int status = 1;
};

void* runHost(void* argument) {
    auto* launch = static_cast<Launch*>(argument);
    launch->status = kiro::launcher::runJavaMain(launch->program, [launch] {
        if (launch->video->waitUntilDone(launch->headless ? 0 : kDisplayWaitSeconds)) return;
        // Named as the Java host names it (only a display that is set is ever waited for).
        const std::string display = windowSystemOfTheDisplay() == "x11"
                                        ? settingOr("DISPLAY", "") + " (DISPLAY)"
                                        : settingOr("WAYLAND_DISPLAY", "") + " (WAYLAND_DISPLAY)";
        fprintf(stderr, "kiro: cannot open a window: the display %s does not answer (%d s)\n",
                display.c_str(), kDisplayWaitSeconds);
        fflush(stderr);
        // The video thread is stuck inside the window system's connect: no orderly exit.
        _exit(1);
    });
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    for (int i = 1; i < argc; ++i)
        if (strcmp(argv[i], "--headless") == 0) headless = true;

    const std::string here = folderOfThisProgram();
    const std::string ownLibrary = resolved(here, KIRO_LAUNCHER_LIBRARY);
    const std::string library = settingOr("KIRO_LIBRARY", ownLibrary);
    const std::string jar = resolved(here, KIRO_LAUNCHER_JAR);
    const std::string apps = settingOr("KIRO_APPS", resolved(here, KIRO_LAUNCHER_APPS));
    setEnvironment(headless, resolved(here, KIRO_LAUNCHER_RESOURCES));

    // The JDK the tree was built with, else the java on the PATH (a tree moved to another
    // machine).
    Launch launch;
    launch.headless = headless;
    launch.program.libjvm = kiro::launcher::findLibjvm(KIRO_LAUNCHER_JAVA_HOME, getenv("PATH"));
    if (launch.program.libjvm.empty()) {
        fprintf(stderr,
                "kiro: no Java VM: neither %s (the JDK Kiro was built with) nor a java on the "
                "PATH has lib/server/libjvm.so\n",
                KIRO_LAUNCHER_JAVA_HOME);
        return 1;
    }
    // The serial collector: the Java side keeps a small heap, and the default collector's
    // start (its threads and regions for every core) costs the first frame some 25-35 ms.
    // The host loads its library by design: newer JDKs warn about System.load without the
    // native access.
    launch.program.vmOptions = {
        "-Xshare:auto",
        "-XX:+UseSerialGC",
        "--enable-native-access=ALL-UNNAMED",
        "-Djava.library.path=" + ownLibrary.substr(0, ownLibrary.find_last_of('/')),
        "-Dkiro.library=" + library,
        "-Dkiro.apps=" + apps,
        "-Djava.class.path=" + jar};
    // The build's class-data archive beside the jar (host/launcher/write-class-archive.sh).
    // One that does not fit (another JDK, a newer jar) is passed over without a word.
    const std::string archive = jar.substr(0, jar.rfind('.')) + ".jsa";
    struct stat archiveFile;
    if (stat(archive.c_str(), &archiveFile) == 0 && archiveFile.st_size > 0) {
        launch.program.vmOptions.insert(
            launch.program.vmOptions.end(),
            {"-XX:SharedArchiveFile=" + archive, "-Xlog:cds=off", "-Xlog:cds+dynamic=off"});
    }
    // Headless, Java2D (image resizing) needs no display and no Swing window opens: the
    // script answers dialogs and forms. In a window they are Swing dialogs on the same display.
    if (headless) launch.program.vmOptions.push_back("-Djava.awt.headless=true");
    launch.program.mainClass = "app.kiro.stage.Host";
    launch.program.args.assign(argv + 1, argv + argc);

    kiro::launcher::EarlyVideo video(library, headless, windowSystemOfTheDisplay());
    launch.video = &video;
    // Only a command that opens a surface; anything else is the Java host's usage error.
    const bool opensSurface =
        argc > 1 && (strcmp(argv[1], "play") == 0 || strcmp(argv[1], "run") == 0);
    if (opensSurface) video.start();

    // The VM's main thread is a thread of our own with a known stack, as the java command's.
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, kMainThreadStack);
    pthread_t host;
    if (pthread_create(&host, &attributes, runHost, &launch) != 0) {
        fprintf(stderr, "kiro: cannot start the host's thread\n");
        return 1;
    }
    pthread_attr_destroy(&attributes);
    pthread_join(host, nullptr);
    // A VM that did not start leaves the video thread perhaps still inside Mesa: the process
    // ends after it, not under it.
    if (!video.waitUntilDone(kDisplayWaitSeconds)) _exit(launch.status);
    return launch.status;
}
