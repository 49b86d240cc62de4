#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "framework/net/VokXMLLoader.h"
#include "framework/net/loaders/LoaderDeaths.h"
#include "support/TempDir.h"

using VokLib::elementvalue;
using VokLib::VokXMLLoader;

namespace {

// One event a target saw: what, for which loader, on which thread and in which frame.
struct Event {
    std::string what;
    VokXMLLoader* loader = nullptr;
    std::thread::id thread;
    unsigned frame = 0;
};

// Records handler calls as "<name a=1", "'text", ">name" and listener calls as
// "complete" / "error". The handler events arrive on the worker in asynchronous loads;
// they are read by the test only after the listener ran on this thread.
class Recorder : public stage::Ref {
  public:
    // Names and values alternate in attributes, so {"a", "1", "b", "2"} becomes " a=1 b=2".
    // Writing the condition as i + 1 < size() also covers an empty list, where size() - 1 would
    // wrap around.
    void onStart(stage::Node* sender, void* data) {
        auto* value = static_cast<elementvalue*>(data);
        std::string line = "<" + value->name;
        for (size_t i = 0; i + 1 < value->attributes.size(); i += 2)
            line += " " + value->attributes[i] + "=" + value->attributes[i + 1];
        add(line, sender);
    }
    void onText(stage::Node* sender, void* data) {
        auto* value = static_cast<elementvalue*>(data);
        // Text arrives in the name field, and length has to be its size in bytes.
        EXPECT_EQ(value->length, static_cast<int>(value->name.size()));
        add("'" + value->name, sender);
    }
    void onEnd(stage::Node* sender, void* data) {
        add(">" + static_cast<elementvalue*>(data)->name, sender);
    }
    void onComplete(stage::Ref* sender) { listened("complete", sender); }
    void onError(stage::Ref* sender) { listened("error", sender); }

    // One recorder may be attached to several loaders; their events then share the same lists in
    // the order they arrive. The flags leave out one group of callbacks to show that the other
    // works alone.
    void attach(VokXMLLoader* loader, bool handlers = true, bool listeners = true) {
        loader->setCallbackTarget(this);
        if (handlers) {
            loader->setStartElement(STAGE_CALLFUNCND(Recorder::onStart));
            loader->setTextHandler(STAGE_CALLFUNCND(Recorder::onText));
            loader->setEndElement(STAGE_CALLFUNCND(Recorder::onEnd));
        }
        if (listeners) {
            loader->setCompleteEventListener(STAGE_CALLFUNCO(Recorder::onComplete));
            loader->setErrorEventListener(STAGE_CALLFUNCO(Recorder::onError));
        }
    }

    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const Event& e : events) out.push_back(e.what);
        return out;
    }

    std::vector<Event> events;
    std::vector<Event> listens;
    // Called at the end of listened, after the outcome was stored, so the callback already finds
    // its own event counted in listens.
    std::function<void(VokXMLLoader*)> then;

  private:
    void add(const std::string& what, stage::Node* sender) {
        // Handlers may run on the worker, which must not read the director's frame count.
        events.push_back({what, static_cast<VokXMLLoader*>(sender), std::this_thread::get_id(), 0});
    }
    void listened(const std::string& what, stage::Ref* sender) {
        auto* loader = static_cast<VokXMLLoader*>(sender);
        // Thread and frame are taken during the call itself, since afterwards nothing would tell
        // where the listener ran.
        listens.push_back({what, loader, std::this_thread::get_id(),
                           stage::Director::getInstance()->getTotalFrames()});
        if (then) then(loader);
    }
};

// The stream is closed when the statement ends, so a loader started next sees the whole text.
void write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class XMLLoader : public ::testing::Test {
  protected:
    void SetUp() override {
        stage::Director::getInstance()->purge();
        recorder = new Recorder();
    }
    void TearDown() override {
        // Purged while the recorder is still alive, because a loader left waiting in the director
        // would have it as its target.
        stage::Director::getInstance()->purge();
        recorder->release();
        stage::AutoreleasePool::current().drain();
    }
    // Runs frames until the recorder has heard `count` listeners. The parse is real
    // work on another thread, so the bound is generous wall-clock time, not frames.
    void stepUntilListened(size_t count) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        // Ends at the wanted count or at the deadline. The steady clock keeps a change of the
        // system time from cutting the wait short or stretching it.
        while (recorder->listens.size() < count && std::chrono::steady_clock::now() < deadline) {
            stage::Director::getInstance()->mainLoop(1.0f / 60);
            // Gives the worker a chance to run when the frames themselves have nothing to do.
            std::this_thread::yield();
        }
        // Fails after a timeout and also when more listeners were heard than asked for.
        ASSERT_EQ(recorder->listens.size(), count);
    }

    kirotest::TempDir dir{"kiro-xml"};
    Recorder* recorder = nullptr;
};

// The entity reference splits the text: "fish &amp; chips" is delivered as "fish ", "&" and "
// chips". The empty tag yields a start and an end event, and the line break before the root yields
// none.
const char* const kDocument =
    "<?xml version=\"1.0\"?>\n<root a=\"1\" b=\"2\"><item>fish &amp; chips</item><e/></root>";
const std::vector<std::string> kDocumentEvents = {
    "<root a=1 b=2", "<item", "'fish ", "'&", "' chips", ">item", "<e", ">e", ">root"};

}  // namespace

TEST_F(XMLLoader, FileLoadForwardsTagsAttributesAndSplitTextThenCompletes) {
    write(dir.file("doc.xml"), kDocument);
    VokXMLLoader* loader = new VokXMLLoader();
    recorder->attach(loader);
    // The whole parse and the listener call happen inside this call, so the lists can be checked
    // at once.
    loader->xmlload(dir.file("doc.xml"));
    EXPECT_EQ(recorder->texts(), kDocumentEvents);
    ASSERT_EQ(recorder->listens.size(), 1u);
    EXPECT_EQ(recorder->listens[0].what, "complete");
    EXPECT_EQ(recorder->listens[0].loader, loader);
    EXPECT_TRUE(loader->getResult());
    loader->release();
}

TEST_F(XMLLoader, BufferLoadForwardsTheSameEvents) {
    VokXMLLoader* loader = new VokXMLLoader();
    recorder->attach(loader);
    std::string xml = kDocument;
    // The length is passed separately, so the loader is told where the buffer ends.
    loader->xmlload(xml.data(), static_cast<unsigned>(xml.size()));
    EXPECT_EQ(recorder->texts(), kDocumentEvents);
    ASSERT_EQ(recorder->listens.size(), 1u);
    EXPECT_EQ(recorder->listens[0].what, "complete");
    loader->release();
}

TEST_F(XMLLoader, HandlersRunWithoutListeners) {
    write(dir.file("doc.xml"), "<a x=\"y\">t</a>");
    VokXMLLoader* loader = new VokXMLLoader();
    recorder->attach(loader, true, false);
    loader->xmlload(dir.file("doc.xml"));
    EXPECT_EQ(recorder->texts(), (std::vector<std::string>{"<a x=y", "'t", ">a"}));
    EXPECT_TRUE(recorder->listens.empty());
    loader->release();
}

TEST_F(XMLLoader, MissingOrMalformedInputCallsTheErrorListener) {
    // Well formed up to the point where the input stops, with two tags still open.
    write(dir.file("cut.xml"), "<root><a>text");
    // The explicit length of 7 keeps the leading NUL in the string.
    write(dir.file("garbage.xml"), std::string("\x00\xff\xfe<<>>", 7));
    write(dir.file("empty.xml"), "");
    // Each bracket is right, but b is still open when a is closed.
    write(dir.file("mismatch.xml"), "<a><b></a></b>");
    // An entity that doubles ten times a level, 2^40 bytes in all: refused early.
    std::string bomb = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e0 \"xxxxxxxxxx\">";
    for (int i = 1; i <= 12; ++i) {
        bomb += "<!ENTITY e" + std::to_string(i) + " \"";
        for (int j = 0; j < 10; ++j) bomb += "&e" + std::to_string(i - 1) + ";";
        bomb += "\">";
    }
    bomb += "]><r>&e12;</r>";
    write(dir.file("bomb.xml"), bomb);
    for (const char* name :
         {"missing.xml", "cut.xml", "garbage.xml", "empty.xml", "mismatch.xml", "bomb.xml"}) {
        // Cleared for each file, so that a count of 1 means one call for this load alone.
        recorder->listens.clear();
        VokXMLLoader* loader = new VokXMLLoader();
        recorder->attach(loader);
        loader->xmlload(dir.file(name));
        ASSERT_EQ(recorder->listens.size(), 1u) << name;
        EXPECT_EQ(recorder->listens[0].what, "error") << name;
        EXPECT_FALSE(loader->getResult()) << name;
        loader->release();
    }
}

// UTF-16 bytes of text (ASCII and Latin-1 characters only), with or without a BOM.
std::string utf16(const std::string& latin1, bool littleEndian, bool bom) {
    std::string out = bom ? (littleEndian ? "\xff\xfe" : "\xfe\xff") : "";
    for (char c : latin1) {
        out += littleEndian ? c : '\0';
        out += littleEndian ? '\0' : c;
    }
    return out;
}

// The parser reads a document in the encoding it declares (UTF-8 when it declares none)
// and hands every text on as UTF-8; a declaration its bytes contradict fails the load.
TEST_F(XMLLoader, DocumentsAreReadInTheEncodingTheyDeclare) {
    const std::string body = "<r>caf\xe9</r>";  // Latin-1 e acute
    struct Case {
        const char* label;
        std::string bytes;
        const char* text;  // the text the handler gets, null for a failed load
    };
    const Case cases[] = {
        {"UTF-8 declared", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>caf\xc3\xa9</r>",
         "caf\xc3\xa9"},
        {"no declaration is UTF-8", "<r>caf\xc3\xa9</r>", "caf\xc3\xa9"},
        {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + body, "caf\xc3\xa9"},
        {"iso-8859-1 in lower case", "<?xml version='1.0' encoding='iso-8859-1'?>" + body,
         "caf\xc3\xa9"},
        {"US-ASCII", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><r>cafe</r>", "cafe"},
        {"UTF-16 little-endian with BOM",
         utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + body, true, true), "caf\xc3\xa9"},
        {"UTF-16 big-endian with BOM, undeclared", utf16(body, false, true), "caf\xc3\xa9"},
        {"Latin-1 bytes declared UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + body,
         nullptr},
        {"8-bit bytes declared UTF-16", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><r>x</r>",
         nullptr},
        {"UTF-16 bytes declared ISO-8859-1",
         utf16("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>x</r>", true, true), nullptr},
        {"an encoding the parser does not know",
         "<?xml version=\"1.0\" encoding=\"x-no-such\"?><r>x</r>", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        write(dir.file("doc.xml"), c.bytes);
        for (bool fromFile : {true, false}) {
            SCOPED_TRACE(fromFile ? "file" : "buffer");
            recorder->events.clear();
            recorder->listens.clear();
            VokXMLLoader* loader = new VokXMLLoader();
            recorder->attach(loader);
            if (fromFile)
                loader->xmlload(dir.file("doc.xml"));
            else
                loader->xmlload(c.bytes.data(), static_cast<unsigned>(c.bytes.size()));
            ASSERT_EQ(recorder->listens.size(), 1u);
            EXPECT_EQ(recorder->listens[0].what, c.text ? "complete" : "error");
            if (c.text) {
                std::string text;
                for (const std::string& e : recorder->texts())
                    if (e[0] == '\'') text += e.substr(1);
                EXPECT_EQ(text, c.text);
            }
            loader->release();
        }
    }
}

TEST_F(XMLLoader, WithoutTargetNothingIsParsedAndNoListenerRuns) {
    write(dir.file("good.xml"), "<a/>");
    write(dir.file("bad.xml"), "<a>");
    VokXMLLoader* loader = new VokXMLLoader();
    recorder->attach(loader);
    // Sets the result to true first, so that the loads without a target have something they could
    // change.
    loader->xmlload(dir.file("good.xml"));
    ASSERT_TRUE(loader->getResult());

    // The bad file would turn the result false if it were parsed.
    loader->setCallbackTarget(nullptr);
    loader->xmlload(dir.file("bad.xml"));
    EXPECT_TRUE(loader->getResult());
    // The buffer version follows the same rule. Parsed, these 3 bytes would fail for the missing
    // end tag.
    loader->xmlload("<a>", 3);
    EXPECT_TRUE(loader->getResult());
    EXPECT_EQ(recorder->listens.size(), 1u);
    EXPECT_EQ(recorder->events.size(), 2u);  // only the good file's <a> and </a>
    loader->release();
}

TEST_F(XMLLoader, AsyncLoadsParseInOrderOnTheWorkerAndListenLaterOnTheGLThread) {
    write(dir.file("one.xml"), "<one>1</one>");
    write(dir.file("two.xml"), "<two/>");
    write(dir.file("bad.xml"), "<three>");
    stage::Director::getInstance()->mainLoop(1.0f / 60);
    const unsigned startFrame = stage::Director::getInstance()->getTotalFrames();
    std::vector<VokXMLLoader*> loaders;
    // Queued back to back without running a frame, with the failing file last, so the order of
    // parsing and of reporting can both be compared with this list.
    for (const char* name : {"one.xml", "two.xml", "bad.xml"}) {
        VokXMLLoader* loader = new VokXMLLoader();
        recorder->attach(loader);
        loader->xmlloadAsync(dir.file(name));
        loaders.push_back(loader);
        loader->release();  // the queue and then the scheduler keep it
    }
    // Holds even if the worker is done already, because outcomes are handed over by the main loop
    // and no frame has run since.
    EXPECT_TRUE(recorder->listens.empty());
    stepUntilListened(3);

    // The start of "three" was delivered before the parser reached the missing end tag, so it
    // appears without a matching end.
    EXPECT_EQ(recorder->texts(),
              (std::vector<std::string>{"<one", "'1", ">one", "<two", ">two", "<three"}));
    const std::thread::id gl = std::this_thread::get_id();
    for (const Event& e : recorder->events) EXPECT_NE(e.thread, gl) << e.what;
    const char* outcomes[] = {"complete", "complete", "error"};
    unsigned previous = startFrame;
    for (size_t i = 0; i < 3; ++i) {
        const Event& heard = recorder->listens[i];
        EXPECT_EQ(heard.what, outcomes[i]);
        // The pointers serve as addresses only. These loaders were released above and may be gone
        // by now.
        EXPECT_EQ(heard.loader, loaders[i]);
        EXPECT_EQ(heard.thread, gl);
        // Equal frames are allowed, as more than one outcome may be handed over in the same frame.
        EXPECT_GE(heard.frame, previous) << i;
        previous = heard.frame;
    }
    // Each listener ran inside a frame of the main loop after the start (the frame count
    // read during a frame is that of the frames already finished).
    EXPECT_GE(recorder->listens[0].frame, startFrame);
}

// Once the worker reports itself idle, every load has been handed back: the next frame
// runs all their listeners (the runner's network wait relies on this).
TEST_F(XMLLoader, OnceTheWorkerIsIdleTheNextFrameRunsEveryListener) {
    write(dir.file("a.xml"), "<a/>");
    for (int i = 0; i < 3; ++i) {
        VokXMLLoader* loader = new VokXMLLoader();
        recorder->attach(loader);
        loader->xmlloadAsync(dir.file(i == 1 ? "missing.xml" : "a.xml"));
        loader->release();
    }
    while (VokXMLLoader::pendingCount() > 0) std::this_thread::yield();
    EXPECT_TRUE(recorder->listens.empty());
    stage::Director::getInstance()->mainLoop(1.0f / 60);
    ASSERT_EQ(recorder->listens.size(), 3u);
    EXPECT_EQ(recorder->listens[1].what, "error");
}

TEST_F(XMLLoader, AListenerMayStartTheNextAsyncLoad) {
    write(dir.file("a.xml"), "<a/>");
    write(dir.file("b.xml"), "<b/>");
    VokXMLLoader* first = new VokXMLLoader();
    recorder->attach(first);
    const std::string next = dir.file("b.xml");
    // The path is captured by value and the fixture by pointer; the fixture outlives the recorder
    // that stores this function.
    recorder->then = [this, next](VokXMLLoader*) {
        // The function runs again after the second load, when listens holds 2. Without this line
        // each outcome would start another load and the chain would go on.
        if (recorder->listens.size() != 1) return;
        VokXMLLoader* second = new VokXMLLoader();
        recorder->attach(second);
        second->xmlloadAsync(next);
        second->release();
    };
    first->xmlloadAsync(dir.file("a.xml"));
    first->release();
    stepUntilListened(2);
    EXPECT_EQ(recorder->texts(), (std::vector<std::string>{"<a", ">a", "<b", ">b"}));
    // Strictly later: the second load was queued while the first outcome was being handled, so its
    // own outcome needs another frame.
    EXPECT_LT(recorder->listens[0].frame, recorder->listens[1].frame);
}

// The worker never holds the last reference to a loader, however the threads interleave:
// each one the caller let go of at once dies on the GL thread, after its listener. (When
// the worker dropped its reference after the hand-back, hundreds of 20,000 died on the
// worker on two cores.)
TEST_F(XMLLoader, EveryAsyncLoaderIsDestroyedOnTheGLThread) {
    write(dir.file("a.xml"), "<a/>");
    constexpr int kLoaders = 20000;
    kirotest::LoaderDeaths deaths;
    int started = 0;
    auto start = [&] {
        auto* loader = new kirotest::RecordedLoader<VokXMLLoader>(&deaths);
        recorder->attach(loader, false, true);
        loader->xmlloadAsync(dir.file("a.xml"));
        loader->release();
        ++started;
    };
    // One at a time keeps the frames short, so the GL thread often takes a loader back
    // while the worker still holds it.
    recorder->then = [&](VokXMLLoader*) {
        if (started < kLoaders) start();
    };
    start();
    // Frames back to back, without the real-time stepper's pause: the GL thread must be
    // quick to take each loader back. The wall clock only ends a broken test.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (deaths.count() < kLoaders && std::chrono::steady_clock::now() < deadline)
        stage::Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(recorder->listens.size(), static_cast<size_t>(kLoaders));
    ASSERT_EQ(deaths.count(), kLoaders);
    EXPECT_EQ(deaths.offGLThread(), 0);
}

// The shared workers are stopped and joined when the process ends: a program that used
// both and returns from main exits normally.
TEST(LoaderWorkers, AreStoppedAndJoinedAtExit) {
    kirotest::TempDir dir("kiro-exit");
    // The quotes keep each path a single argument for the shell.
    const std::string command = std::string(KIRO_BINARY_DIR) +
                                "/tests/framework/net/loaders/loader_worker_exit '" +
                                dir.file("a.xml") + "' '" + dir.file("none.zip") + "'";
    // std::system gives 0 only when the program ran and exited with code 0. A crash while the
    // workers are being joined would show up as another value.
    EXPECT_EQ(std::system(command.c_str()), 0);
}
