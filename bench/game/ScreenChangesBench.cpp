// Frame times of every screen change through the real headless runner (JVM, libkiro.so,
// the game's Resources, the SDL_mixer device on SDL's dummy audio driver): the splash,
// the title, the menu, a flick of the grid, the play scene's entry, tapping the dots, the
// pause dialog, the completion and the result's way back to the title.
//
// A dry run of the same touches in this process (bench/game/ScriptRecorder) gives the
// runner's script and the frame each screen starts with; the runner then plays it with
// --frame-times, which writes, for every frame, the GL thread's CPU and wall time from
// the frame's start through input, update, visit and draw submission, and apart from it
// the time a glFinish after the frame waits for rasterisation. Per screen this prints the
// p50, p99 and max of the CPU, of the frame's wall time and of the raster apart.
//
// Each frame's wall time runs from its start until its picture is finished (glFinish), so
// it holds what the frame waits for on a small machine: other threads on the same CPUs,
// and the rasteriser's fill. The runner's census of textures alive against those drawn is
// printed for the last frame of every stretch. The targets go out as TARGET lines
// (bench/common/TargetLine.h).
//
//   SDL_VIDEODRIVER=offscreen ./build-bench/bench/screen_changes_bench [--cpus LIST] [keep-folder]
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/CpuPinning.h"
#include "common/TargetLine.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "game/GameStage.h"
#include "game/Pictures.h"
#include "game/ScriptRecorder.h"
#include "game/catalogue/KiroPosition.h"
#include "game/catalogue/KiroUtil.h"
#include "game/menu/KiroMenuCategoryLayer.h"
#include "game/menu/KiroMenuItem.h"
#include "game/menu/KiroMenuLayer.h"
#include "game/play/KiroMainLayer.h"
#include "game/play/KiroPauseLayer.h"
#include "game/title/KiroTitleCreditLayer.h"

namespace {

using bench::runningLayer;
using bench::ScriptRecorder;
using bench::worldPosition;

// The pause dialog's No button (back to the picture), design points.
const stage::Point kPauseNoButton(160, 480 - 256 - 34);

bool fail(const char* what) {
    std::fprintf(stderr, "dry run: %s\n", what);
    return false;
}

// The first picture of the first menu page whose thumbnail is below the grid's first two
// rows, so that reaching it takes a flick and no page change. Its index on the page in
// `index`.
bool pickPicture(KiroMenuLayer* menu, bench::Picture& picked, int& index) {
    auto* grid = menu->getPages()->at<KiroMenuCategoryLayer>(0);
    for (const bench::Picture& p : bench::menuPictures()) {
        if (p.categoryId != grid->getCategoryId()) continue;
        for (std::size_t k = 0; k < grid->getItems()->count(); ++k) {
            if (grid->getItems()->at<KiroMenuItem>(k)->getItemCode() == p.itemCode && k >= 4) {
                picked = p;
                index = static_cast<int>(k);
                return true;
            }
        }
    }
    return false;
}

bool hasPauseDialog(KiroMainLayer* play) {
    for (stage::Node* child : play->getChildren())
        if (dynamic_cast<KiroPauseLayer*>(child)) return true;
    return false;
}

// Plays title, menu, flick, one picture with a pause, the result and the way back.
bool dryRun(ScriptRecorder& rec, bench::Picture& picture) {
    rec.mark("title");
    stage::Director::getInstance()->runWithScene(KiroTitleCreditLayer::scene());
    rec.wait(static_cast<int>(bench::kTitleReady / bench::GameStage::kStep + 0.5));

    rec.mark("menu");
    rec.tap(bench::kLevelButtons[0]);
    KiroMenuLayer* menu = nullptr;
    if (!rec.waitFor([&] { return (menu = runningLayer<KiroMenuLayer>()) != nullptr; }, 5, 1.0))
        return fail("the menu never came");
    int index = 0;
    if (!pickPicture(menu, picture, index)) return fail("no picture below the first rows");
    auto* grid = menu->getPages()->at<KiroMenuCategoryLayer>(0);
    KiroMenuItem* thumbnail = grid->getItems()->at<KiroMenuItem>(static_cast<std::size_t>(index));

    rec.mark("grid flick");
    for (int row = 2; row <= index / 2; ++row) {
        const float y = worldPosition(thumbnail).y;
        rec.flick(stage::Point(160, 240), stage::Point(160, 300));
        if (!rec.waitFor([&] { return worldPosition(thumbnail).y != y && !menu->getIsLockMove(); },
                         3, 0.3))
            return fail("the grid never scrolled");
    }

    rec.mark("play entry");
    rec.tap(worldPosition(thumbnail));
    KiroMainLayer* play = nullptr;
    if (!rec.waitFor([&] { return (play = runningLayer<KiroMainLayer>()) != nullptr; }, 5, 0) ||
        !rec.waitFor([&] { return play->isTouchEnabled(); }, 10, 0.5))
        return fail("the picture never took touches");
    // The layout is autoreleased: keep its points, frames drain the pool.
    std::vector<stage::Point> dots;
    for (stage::Ref* entry : *KiroUtil::getPositionList(picture.itemCode))
        dots.push_back(static_cast<KiroPosition*>(entry)->getDotPosition());
    auto tapDots = [&](unsigned from, unsigned to) {
        for (unsigned i = from; i < to; ++i) {
            rec.tap(dots[i]);
            if (!rec.waitFor([&] { return play->getNextIndex() > i; }, 3, 0.2)) return false;
        }
        return true;
    };
    const unsigned half = static_cast<unsigned>(dots.size() / 2);
    rec.mark("taps");
    if (!tapDots(0, half)) return fail("a dot was not taken");

    rec.mark("pause");
    rec.tap(worldPosition(play->getPauseButton()));
    if (!rec.waitFor([&] { return hasPauseDialog(play); }, 3, 1.0)) return fail("no pause dialog");
    rec.tap(kPauseNoButton);
    if (!rec.waitFor([&] { return !hasPauseDialog(play) && play->isTouchEnabled(); }, 3, 0.5))
        return fail("the pause dialog never closed");

    rec.mark("taps");
    if (!tapDots(half, static_cast<unsigned>(dots.size() - 1))) return fail("a dot was not taken");

    rec.mark("completion");
    if (!tapDots(static_cast<unsigned>(dots.size() - 1), static_cast<unsigned>(dots.size())))
        return fail("the last dot was not taken");
    if (!rec.waitFor([&] { return play->getResultMenu()->isVisible(); }, 15, 0.5))
        return fail("no result buttons");

    rec.mark("result -> title");
    rec.tap(worldPosition(play->getTitleButton()));
    if (!rec.waitFor([] { return runningLayer<KiroTitleCreditLayer>() != nullptr; }, 5,
                     bench::kTitleReady))
        return fail("the title never came back");
    rec.mark("end");
    return true;
}

struct FrameTime {
    long frame = 0;
    double cpu = 0, wall = 0, finish = 0;
    long alive = 0, drawn = 0;
    double aliveBytes = 0, drawnBytes = 0;
    // The frame from its start until its picture is finished: the GL thread's work, its
    // waits for other threads, and the rasteriser's fill after the submission.
    double frameWall() const { return wall + finish; }
};

std::vector<FrameTime> readFrameTimes(const std::string& path) {
    std::vector<FrameTime> times;
    std::ifstream in(path);
    std::string header;
    std::getline(in, header);
    FrameTime t;
    long millis = 0;
    while (in >> t.frame >> millis >> t.cpu >> t.wall >> t.finish >> t.alive >> t.aliveBytes >>
           t.drawn >> t.drawnBytes)
        times.push_back(t);
    return times;
}

// The runner's time of the first scene event for the layer, in seconds; -1 if none.
double sceneTime(const std::string& tracePath, const std::string& layer) {
    std::ifstream in(tracePath);
    std::string line;
    const std::string wanted = "\"ev\":\"scene\",\"layer\":\"" + layer + "\"";
    while (std::getline(in, line)) {
        if (line.find(wanted) == std::string::npos) continue;
        const std::size_t t = line.find("\"t\":");
        if (t != std::string::npos) return std::strtod(line.c_str() + t + 4, nullptr);
    }
    return -1;
}

struct Percentiles {
    double p50 = 0, p99 = 0, max = 0;
};

Percentiles percentiles(std::vector<double> v) {
    Percentiles p;
    if (v.empty()) return p;
    std::sort(v.begin(), v.end());
    auto at = [&](double q) {
        std::size_t rank = static_cast<std::size_t>(std::ceil(q * double(v.size())));
        return v[std::min(v.size() - 1, rank > 0 ? rank - 1 : 0)];
    };
    p.p50 = at(0.50);
    p.p99 = at(0.99);
    p.max = v.back();
    return p;
}

std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The screen a stretch of frames ends on, for the texture census.
std::string screenAtEnd(const std::string& stretch) {
    if (stretch == "grid flick") return "menu";
    if (stretch == "play entry" || stretch == "taps" || stretch == "pause") return "play";
    if (stretch == "completion") return "result";
    if (stretch == "result -> title") return "title";
    return stretch;
}

// Bytes of textures alive for each byte drawn; infinite when the frame drew no texture.
double aliveToDrawn(const FrameTime& t) {
    return t.drawnBytes > 0 ? t.aliveBytes / t.drawnBytes : HUGE_VAL;
}

}  // namespace

int main(int argc, char** argv) {
    // screen_changes_bench [--cpus LIST] [folder]: the script, trace and frame times go to
    // the folder (kept), else to a temporary one (removed).
    if (!bench::pinFromArguments(argc, argv)) return 1;
    const int cpus = bench::allowedCpuCount();
    std::string folder;
    bool keep = argc > 1;
    if (keep) {
        folder = argv[1];
        std::error_code made;
        if (!std::filesystem::create_directories(folder, made) && made) {
            std::fprintf(stderr, "cannot make %s: %s\n", folder.c_str(), made.message().c_str());
            return 1;
        }
    } else {
        char pattern[] = "/tmp/kiro-screen-changes-XXXXXX";
        if (!mkdtemp(pattern)) {
            std::perror("mkdtemp");
            return 1;
        }
        folder = pattern;
    }
    const std::string scriptPath = folder + "/script.txt";
    const std::string tracePath = folder + "/trace.jsonl";
    const std::string timesPath = folder + "/frames.tsv";

    bench::Picture picture;
    std::vector<std::pair<std::string, long>> marks;
    long endFrame = 0;
    {
        bench::GameStage stage;
        if (!stage.open()) {
            std::fprintf(stderr, "no GL surface: %s\n", stage.error().c_str());
            return 1;
        }
        std::FILE* script = std::fopen(scriptPath.c_str(), "w");
        if (!script) {
            std::perror(scriptPath.c_str());
            return 1;
        }
        std::fprintf(script, "# Screen changes: generated by screen_changes_bench.\n");
        ScriptRecorder rec(stage, script);
        const bool played = dryRun(rec, picture);
        std::fclose(script);
        if (!played) return 1;
        marks = rec.marks();
        endFrame = marks.back().second;
        marks.pop_back();
        marks.insert(marks.begin(), {"splash", 0});
    }

    // The real app: mixer on the dummy driver, its own data folder in the scratch one.
    setenv("KIRO_AUDIO", "mixer", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("KIRO_DATA_DIR", (folder + "/data").c_str(), 1);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", (endFrame + 1) / 60.0);
    const std::string command = shellQuoted(std::string(KIRO_BINARY_DIR) + "/java/kiro-host") +
                                " run --headless --seconds " + seconds + " --script " +
                                shellQuoted(scriptPath) + " --trace " + shellQuoted(tracePath) +
                                " --frame-times " + shellQuoted(timesPath);
    const int status = std::system(command.c_str());
    if (status != 0) {
        std::fprintf(stderr, "the runner failed (status %d): %s\n", status, command.c_str());
        return 1;
    }
    const double titleAt = sceneTime(tracePath, "KiroTitleCreditLayer");
    const double playAt = sceneTime(tracePath, "KiroMainLayer");
    if (std::fabs(titleAt - bench::kSplashFrames / 60.0) > 0.001 || playAt < 0) {
        std::fprintf(stderr,
                     "the runner's title came at %.3f s (expected %.3f), the picture at %.3f s: "
                     "the script is out of step\n",
                     titleAt, bench::kSplashFrames / 60.0, playAt);
        return 1;
    }
    std::vector<FrameTime> times = readFrameTimes(timesPath);
    if (times.size() < static_cast<std::size_t>(endFrame)) {
        std::fprintf(stderr, "the runner wrote %zu frame lines of %ld\n", times.size(), endFrame);
        return 1;
    }

    // Each frame belongs to the last stretch that started at or before it. The first
    // frame is the start-up's (the first shaders, the splash's upload): startup_bench
    // times it, and it is left out here.
    std::vector<std::string> order;
    std::map<std::string, std::vector<FrameTime>> byScreen;
    // The last frame of each stretch, in order: the screen as it stands before the next
    // touch, for the texture census.
    // The last frame of each stretch: the screen as it stands before the next touch, which
    // the texture census is taken on.
    std::vector<FrameTime> lastOf(marks.size());
    for (const auto& m : marks)
        if (!byScreen.count(m.first)) order.push_back(m.first), byScreen[m.first];
    std::size_t stretch = 0;
    for (const FrameTime& t : times) {
        if (t.frame >= endFrame) break;
        while (stretch + 1 < marks.size() && marks[stretch + 1].second <= t.frame) ++stretch;
        lastOf[stretch] = t;
        if (t.frame > 0) byScreen[marks[stretch].first].push_back(t);
    }

    std::printf(
        "screen changes through the runner on %d CPU%s: picture %d (%d dots), %zu frames at "
        "640x960, sounds on SDL_mixer (dummy driver)\n",
        cpus, cpus == 1 ? "" : "s", picture.itemCode, picture.dots, times.size());
    std::printf(
        "ms a frame: the GL thread's CPU; the frame's wall time from its start until its\n"
        "picture is finished (input, update, visit, submission, waits, and the GL raster);\n"
        "of that the GL raster apart (glFinish after the submission). The first frame (the\n"
        "start-up's) is left out.\n");
    std::printf("%-16s %6s | %-22s | %-22s | %-22s\n", "screen", "frames", "CPU p50 / p99 / max",
                "frame wall p50/p99/max", "GL raster p50 / p99 / max");
    // A dropped frame: one over a 60 Hz frame's time on two CPUs or more; on one CPU, where
    // the rasteriser shares the GL thread's core, a screen change may take two (30 Hz).
    const double frameBudget = 16.7;
    const double changeBudget = cpus == 1 ? 33.0 : frameBudget;
    bool met = true;
    std::vector<std::pair<std::string, double>> worstWall;
    int playFrames = 0, playFramesOver = 0;
    double playWorst = 0;
    for (const std::string& screen : order) {
        const std::vector<FrameTime>& frames = byScreen[screen];
        std::vector<double> cpu, wall, finish;
        for (const FrameTime& t : frames) {
            cpu.push_back(t.cpu);
            wall.push_back(t.frameWall());
            finish.push_back(t.finish);
            // Play: the dots being tapped, the pause dialog between them.
            if (screen == "taps" || screen == "pause") {
                ++playFrames;
                playWorst = std::max(playWorst, t.frameWall());
                if (t.frameWall() > frameBudget) ++playFramesOver;
            }
        }
        Percentiles c = percentiles(cpu), w = percentiles(wall), f = percentiles(finish);
        std::printf("%-16s %6zu | %6.2f %6.2f %8.2f | %6.2f %6.2f %8.2f | %6.2f %6.2f %8.2f\n",
                    screen.c_str(), frames.size(), c.p50, c.p99, c.max, w.p50, w.p99, w.max, f.p50,
                    f.p99, f.max);
        worstWall.push_back({screen, w.max});
    }

    std::printf(
        "textures alive against those drawn, as each stretch ends (before the next touch):\n");
    std::printf("%-16s %-7s | %-18s | %-18s | %s\n", "stretch", "screen", "alive", "drawn",
                "alive / drawn bytes");
    std::vector<std::string> censusScreens;
    std::map<std::string, FrameTime> worstCensus;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const FrameTime& t = lastOf[i];
        const std::string screen = screenAtEnd(marks[i].first);
        std::printf("%-16s %-7s | %3ld, %8.2f MB | %3ld, %8.2f MB | %.2fx\n",
                    marks[i].first.c_str(), screen.c_str(), t.alive, t.aliveBytes / 1e6, t.drawn,
                    t.drawnBytes / 1e6, aliveToDrawn(t));
        // The splash ends fading to black with the title's sheets decoded ahead: no
        // screen a child looks at.
        if (screen == "splash") continue;
        auto known = worstCensus.find(screen);
        if (known == worstCensus.end()) {
            censusScreens.push_back(screen);
            worstCensus[screen] = t;
        } else if (aliveToDrawn(t) > aliveToDrawn(known->second)) {
            known->second = t;
        }
    }

    for (const auto& w : worstWall) {
        const bool ok = w.second <= changeBudget;
        met = met && ok;
        bench::printTarget("worst frame wall, " + w.first, bench::format("%.1f ms", w.second),
                           bench::format("<= %.1f ms", changeBudget), ok);
    }
    const bool playOk = playFramesOver == 0;
    met = met && playOk;
    bench::printTarget(
        "play frames over 16.7 ms (taps, pause)",
        bench::format("%d of %d (worst %.1f ms)", playFramesOver, playFrames, playWorst), "0",
        playOk);
    for (const std::string& screen : censusScreens) {
        const FrameTime& t = worstCensus[screen];
        const double ratio = aliveToDrawn(t);
        const bool ok = ratio <= 1.3;
        met = met && ok;
        bench::printTarget("textures alive / drawn by bytes, " + screen,
                           t.drawnBytes > 0
                               ? bench::format("%.2fx (%.1f / %.1f MB)", ratio, t.aliveBytes / 1e6,
                                               t.drawnBytes / 1e6)
                               : bench::format("none drawn (%.1f MB alive)", t.aliveBytes / 1e6),
                           "<= 1.3x", ok);
    }
    if (keep) {
        std::printf("script, trace and frame times in %s\n", folder.c_str());
    } else {
        std::system(("rm -rf " + shellQuoted(folder)).c_str());
    }
    return met ? 0 : 2;
}
