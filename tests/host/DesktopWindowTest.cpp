// The desktop window on a real X server with no window manager (Xvfb, as on a bare X
// session or a build machine): F11's fullscreen and back, the mute sign and the mute the
// next start remembers, and displays that cannot be reached. The host runs `play` with the
// small test app (TestApp.cpp: red, blue once tapped); the test looks at the window through
// the X server as a user would see it, and presses keys and the mouse by sending the
// window X events. Waits poll for what the window shows, with a generous bound that only
// stops a hang.
#include <gtest/gtest.h>
// After GoogleTest: the X headers define None, Bool and more as macros.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

namespace {

constexpr int kScreenWidth = 1024, kScreenHeight = 768;
// Only a hang gets this far.
constexpr std::chrono::seconds kHangBound{120};

// Polls until the condition holds; false when the bound ran out.
bool eventually(const std::function<bool()>& condition) {
    const auto giveUp = std::chrono::steady_clock::now() + kHangBound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A window that goes away while it is read, or is not there yet, is no reason to stop.
int ignoreXErrors(Display*, XErrorEvent*) {
    return 0;
}

// An X server of the test's own on a free display, without a window manager.
class Xvfb {
  public:
    Xvfb() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            const std::string screen =
                std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // The server writes its display number once it listens.
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return;
        name_ = ":" + number;
        XSetErrorHandler(ignoreXErrors);
        display_ = XOpenDisplay(name_.c_str());
    }
    ~Xvfb() {
        if (display_) XCloseDisplay(display_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    Display* display() const { return display_; }
    const std::string& name() const { return name_; }

  private:
    pid_t pid_ = -1;
    std::string name_;
    Display* display_ = nullptr;
};

// `kiro-host play` on a display, with its own data folder and output files.
class WindowedHost {
  public:
    WindowedHost(const std::string& display, const std::string& dataFolder) {
        const std::string out = scratch_.file("stdout.txt"), err = scratch_.file("stderr.txt");
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            setenv("DISPLAY", display.c_str(), 1);
            unsetenv("WAYLAND_DISPLAY");
            // Every test process is given the offscreen driver (TestEnvironment.cpp).
            unsetenv("SDL_VIDEODRIVER");
            setenv("KIRO_DATA_DIR", dataFolder.c_str(), 1);
            if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr))
                _exit(126);
            const std::string host = std::string(KIRO_BINARY_DIR) + "/java/kiro-host";
            execl(host.c_str(), host.c_str(), "play", "--library", KIRO_TESTAPP_LIBRARY,
                  static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~WindowedHost() {
        if (pid_ > 0 && exitCode_ < 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    // The exit status once the host has ended; -1 (and the host killed) after the bound.
    int waitForExit() {
        int status = 0;
        if (!eventually([&] { return waitpid(pid_, &status, WNOHANG) == pid_; })) return -1;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return exitCode_;
    }
    bool hasEnded() {
        int status = 0;
        if (exitCode_ >= 0) return true;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
    }
    std::string errors() const { return readFile(scratch_.file("stderr.txt")); }

  private:
    kirotest::TempDir scratch_{"kiro-window"};
    pid_t pid_ = -1;
    int exitCode_ = -1;
};

struct Pixel {
    int r = 0, g = 0, b = 0;
    bool near(int red, int green, int blue) const {
        return std::abs(r - red) < 24 && std::abs(g - green) < 24 && std::abs(b - blue) < 24;
    }
};

// The host's window as the X server has it.
class KiroWindow {
  public:
    explicit KiroWindow(Display* display) : display_(display) {}

    // Finds the mapped top-level window of class "Kiro".
    bool find() {
        Window root = DefaultRootWindow(display_), parent = 0, *children = nullptr;
        unsigned count = 0;
        window_ = 0;
        if (!XQueryTree(display_, root, &root, &parent, &children, &count)) return false;
        for (unsigned i = 0; i < count && !window_; ++i) {
            XClassHint hint;
            if (!XGetClassHint(display_, children[i], &hint)) continue;
            const bool kiro = hint.res_class && std::strcmp(hint.res_class, "Kiro") == 0;
            XFree(hint.res_name);
            XFree(hint.res_class);
            XWindowAttributes a;
            if (kiro && XGetWindowAttributes(display_, children[i], &a) &&
                a.map_state == IsViewable)
                window_ = children[i];
        }
        if (children) XFree(children);
        return window_ != 0;
    }

    // Place and size: with no manager the window is a child of the root itself.
    bool hasGeometry(int x, int y, int width, int height) {
        XWindowAttributes a;
        return XGetWindowAttributes(display_, window_, &a) && a.x == x && a.y == y &&
               a.width == width && a.height == height;
    }
    int width() {
        XWindowAttributes a;
        return XGetWindowAttributes(display_, window_, &a) ? a.width : 0;
    }

    // The pixels of a rectangle of the window (top-left origin); empty when unreadable.
    std::vector<Pixel> pixels(int x, int y, int width, int height) {
        std::vector<Pixel> out;
        XImage* image = XGetImage(display_, window_, x, y, width, height, AllPlanes, ZPixmap);
        if (!image) return out;
        for (int j = 0; j < height; ++j) {
            for (int i = 0; i < width; ++i) {
                const unsigned long p = XGetPixel(image, i, j);
                out.push_back({int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255)});
            }
        }
        XDestroyImage(image);
        return out;
    }
    Pixel centre() {
        const std::vector<Pixel> p = pixels(width() / 2, heightNow() / 2, 1, 1);
        return p.empty() ? Pixel{} : p[0];
    }
    // White pixels in the bottom-right corner, where the mute sign goes: the test app is red.
    int whiteInTheCorner() {
        const int w = width(), h = heightNow(), size = 60;
        if (w < size || h < size) return 0;
        int white = 0;
        for (const Pixel& p : pixels(w - size, h - size, size, size))
            white += p.near(255, 255, 255);
        return white;
    }

    void key(KeySym symbol) {
        XKeyEvent e{};
        e.display = display_;
        e.window = window_;
        e.root = DefaultRootWindow(display_);
        e.same_screen = True;
        e.keycode = XKeysymToKeycode(display_, symbol);
        e.type = KeyPress;
        XSendEvent(display_, window_, True, KeyPressMask, reinterpret_cast<XEvent*>(&e));
        e.type = KeyRelease;
        XSendEvent(display_, window_, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&e));
        XFlush(display_);
    }
    // The left button pressed and let go at a point of the window.
    void click(int x, int y) {
        XEvent e{};
        e.xmotion = XMotionEvent{};
        e.xmotion.type = MotionNotify;
        e.xmotion.display = display_;
        e.xmotion.window = window_;
        e.xmotion.root = DefaultRootWindow(display_);
        e.xmotion.x = x, e.xmotion.y = y, e.xmotion.same_screen = True;
        XSendEvent(display_, window_, True, PointerMotionMask, &e);
        for (int type : {ButtonPress, ButtonRelease}) {
            XEvent b{};
            b.xbutton.type = type;
            b.xbutton.display = display_;
            b.xbutton.window = window_;
            b.xbutton.root = DefaultRootWindow(display_);
            b.xbutton.x = x, b.xbutton.y = y, b.xbutton.same_screen = True;
            b.xbutton.button = Button1;
            b.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
            XSendEvent(display_, window_, True,
                       type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &b);
        }
        XFlush(display_);
    }
    // What a window manager sends when the user closes the window.
    void close() {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = window_;
        e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, window_, False, NoEventMask, &e);
        XFlush(display_);
    }

  private:
    int heightNow() {
        XWindowAttributes a;
        return XGetWindowAttributes(display_, window_, &a) ? a.height : 0;
    }

    Display* display_;
    Window window_ = 0;
};

class DesktopWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(x_.display(), nullptr) << "Xvfb did not start"; }
    // Starts the host and waits for its window, 400 x 600 in the screen's middle, red.
    std::unique_ptr<WindowedHost> start(KiroWindow& window) {
        auto host = std::make_unique<WindowedHost>(x_.name(), data_.path());
        const bool shown = eventually([&] {
            return host->hasEnded() || (window.find() && window.hasGeometry(312, 84, 400, 600) &&
                                        window.centre().near(255, 0, 0));
        });
        EXPECT_TRUE(shown && !host->hasEnded()) << "no window: " << host->errors();
        return host;
    }

    Xvfb x_;
    kirotest::TempDir data_{"kiro-window-data"};
};

TEST_F(DesktopWindowTest, F11CoversTheScreenWithoutAWindowManagerAndComesBack) {
    KiroWindow window(x_.display());
    auto host = start(window);
    ASSERT_FALSE(host->hasEnded());

    window.key(XK_F11);
    EXPECT_TRUE(eventually([&] {
        return window.hasGeometry(0, 0, kScreenWidth, kScreenHeight) &&
               window.centre().near(255, 0, 0);
    })) << "the window covers the screen and shows the picture, letterboxed";
    const std::vector<Pixel> bar = window.pixels(10, kScreenHeight / 2, 1, 1);
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_TRUE(bar[0].near(0, 0, 0)) << "the bars beside the 2:3 picture";

    // The frame loop runs on: a click in the middle reaches the app, which turns blue.
    window.click(kScreenWidth / 2, kScreenHeight / 2);
    EXPECT_TRUE(eventually([&] { return window.centre().near(0, 0, 255); }));

    window.key(XK_F11);
    EXPECT_TRUE(eventually([&] {
        return window.hasGeometry(312, 84, 400, 600) && window.centre().near(0, 0, 255);
    })) << "back to the window as it was, still drawn";

    window.close();
    EXPECT_EQ(host->waitForExit(), 0) << host->errors();
}

TEST_F(DesktopWindowTest, MShowsTheMuteSignAndTheNextStartIsMutedToo) {
    const std::string settings = data_.file("desktop.properties");
    {
        KiroWindow window(x_.display());
        auto host = start(window);
        ASSERT_FALSE(host->hasEnded());
        EXPECT_EQ(window.whiteInTheCorner(), 0) << "no sign while the sound is on";
        window.key(XK_m);
        EXPECT_TRUE(eventually([&] { return window.whiteInTheCorner() > 20; }))
            << "the sign shows once M has muted the sound";
        window.close();
        EXPECT_EQ(host->waitForExit(), 0) << host->errors();
        EXPECT_NE(readFile(settings).find("muted=true"), std::string::npos) << readFile(settings);
    }
    {
        KiroWindow window(x_.display());
        auto host = start(window);
        ASSERT_FALSE(host->hasEnded());
        EXPECT_GT(window.whiteInTheCorner(), 20) << "the next start is muted from the first frame";
        window.key(XK_m);
        EXPECT_TRUE(eventually([&] { return window.whiteInTheCorner() == 0; }))
            << "M again: the sound is on, the sign gone";
        window.close();
        EXPECT_EQ(host->waitForExit(), 0) << host->errors();
        EXPECT_NE(readFile(settings).find("muted=false"), std::string::npos) << readFile(settings);
    }
}

// Lines of a text, without the empty last one.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A display number nobody serves here: no X server's lock file or socket, and not
// xvfb-run's 99.
std::string unusedDisplay() {
    for (int n = 60; n < 99; ++n) {
        const std::string number = std::to_string(n);
        if (!std::filesystem::exists("/tmp/.X" + number + "-lock") &&
            !std::filesystem::exists("/tmp/.X11-unix/X" + number))
            return ":" + number;
    }
    return "";
}

TEST(DesktopDisplay, ADisplayNothingServesStopsWithOneLine) {
    const std::string display = unusedDisplay();
    ASSERT_FALSE(display.empty());
    kirotest::TempDir data("kiro-window-data");
    WindowedHost host(display, data.path());
    EXPECT_EQ(host.waitForExit(), 1);
    const std::vector<std::string> lines = linesOf(host.errors());
    ASSERT_EQ(lines.size(), 1u) << host.errors();
    EXPECT_NE(lines[0].find("cannot open a window"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(display + " (DISPLAY)"), std::string::npos) << lines[0];
}

// An address where a connection is taken but never answered (a server that hangs, a
// network that swallows the reply): the host gives up after its own 5 s.
TEST(DesktopDisplay, ADisplayThatNeverAnswersStopsWithOneLine) {
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    int number = -1;
    for (int n = 60; n < 99 && number < 0; ++n) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(6000 + n));
        if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) number = n;
    }
    ASSERT_GE(number, 0) << "no free port from 6060 to 6098";
    ASSERT_EQ(listen(listener, 4), 0);
    const std::string display = "127.0.0.1:" + std::to_string(number);
    kirotest::TempDir data("kiro-window-data");
    WindowedHost host(display, data.path());
    EXPECT_EQ(host.waitForExit(), 1);
    close(listener);
    const std::vector<std::string> lines = linesOf(host.errors());
    ASSERT_EQ(lines.size(), 1u) << host.errors();
    EXPECT_NE(lines[0].find("does not answer"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(display + " (DISPLAY)"), std::string::npos) << lines[0];
}

}  // namespace
