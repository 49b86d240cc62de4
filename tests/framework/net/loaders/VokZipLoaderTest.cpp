/*
 * Exercises unpacking and writing of zip archives end to end, on real files in a temporary folder
 * per test. An archive is made by Python, by RawZip, by VokZipArchive or taken from a fixture,
 * then handed to a VokZipLoader whose outcome reaches a Listener, and the test compares that
 * outcome and the resulting folder tree with what it expects. Synchronous loads report before
 * zipload returns, so extract() can check them at once. Asynchronous loads report from the
 * director's main loop, so those tests must run frames on their own thread before they read what
 * was heard. RawZip supplies the archives whose headers contradict their data, which ordinary zip
 * tools would not write.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "framework/net/VokZipArchive.h"
#include "framework/net/VokZipLoader.h"
#include "framework/net/loaders/LoaderDeaths.h"
#include "framework/net/loaders/RawZip.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using kirotest::RawZip;
using kirotest::RawZipEntry;
using VokLib::VokZipArchive;
using VokLib::VokZipLoader;

namespace {

// What the listeners heard: the loader, the outcome, the thread and the frame.
class Listener : public stage::Ref {
  public:
    // The tag and path are kept as strings because the loader may be destroyed soon after its
    // listener returns. After that the loader pointer serves only for comparing addresses.
    struct Heard {
        VokZipLoader* loader;
        bool complete;
        std::thread::id thread;
        unsigned frame;
        std::string tag;
        std::string zipPath;
    };
    void onComplete(stage::Ref* sender) { add(sender, true); }
    void onError(stage::Ref* sender) { add(sender, false); }
    std::vector<Heard> heard;
    // Called after each listener, when set.
    std::function<void()> then;

  private:
    // Records first and calls then last, so a callback that counts heard or starts another load
    // already sees this outcome. The loader is still alive here, which is why its tag and path are
    // read now and not in the test body.
    void add(stage::Ref* sender, bool complete) {
        auto* loader = static_cast<VokZipLoader*>(sender);
        heard.push_back({loader, complete, std::this_thread::get_id(),
                         stage::Director::getInstance()->getTotalFrames(), loader->getStrTag(),
                         loader->getDownloadZippath()});
        if (then) then();
    }
};

// A file that cannot be opened gives an empty string, the same as an empty file. Where that
// difference matters, the caller has to check that the file exists first.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every path below root, relative, folders ending in "/".
std::set<std::string> tree(const std::string& root) {
    // Errors end the walk instead of throwing, so a missing root gives an empty set. Tests that
    // expect an empty tree therefore also pass when the folder was not created.
    std::set<std::string> out;
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(root, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        std::string rel = fs::relative(it->path(), root).string();
        // is_directory() follows links, so a link to a folder is singled out and listed without
        // the "/". The iterator does not descend into linked folders by default, so files behind a
        // link do not appear in the set.
        if (it->is_directory() && !it->is_symlink()) rel += "/";
        out.insert(rel);
    }
    return out;
}

// The standard fixes the sequence of mt19937, so the same size and seed give the same bytes on any
// platform. Tests rely on this to rebuild expected contents from the seed instead of keeping a
// copy.
std::string randomBytes(size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string out(size, '\0');
    for (char& c : out) c = static_cast<char>(generator() & 0xff);
    return out;
}

// Runs a Python script with arguments; true when it exits with 0.
bool python(const std::string& script, const std::vector<std::string>& args,
            const std::string& scratch) {
    const std::string file = scratch + "/script.py";
    // The temporary stream is closed at the end of this statement, so the script is complete on
    // disk before python3 starts. A later call with the same scratch folder overwrites it.
    std::ofstream(file) << script;
    std::string command = "python3 '" + file + "'";
    // Single quotes keep spaces in a path from splitting the argument, so the arguments must not
    // contain a single quote themselves.
    for (const std::string& a : args) command += " '" + a + "'";
    return std::system(command.c_str()) == 0;
}

// GoogleTest builds a new fixture object for each test, so the temporary folder starts empty every
// time. The director is shared by the whole process, hence the purge both before and after a test.
// The listener is released after that purge and the pool is drained last.
class ZipLoader : public ::testing::Test {
  protected:
    void SetUp() override {
        stage::Director::getInstance()->purge();
        listener = new Listener();
    }
    void TearDown() override {
        stage::Director::getInstance()->purge();
        listener->release();
        stage::AutoreleasePool::current().drain();
    }
    // Returns a borrowed pointer: the reference from new is already given up, so callers must not
    // release it. In an asynchronous load the pointer may dangle once the listener has run.
    VokZipLoader* makeLoader() {
        auto* loader = new VokZipLoader(listener);
        loader->setCompleteEventListener(STAGE_CALLFUNCO(Listener::onComplete));
        loader->setErrorEventListener(STAGE_CALLFUNCO(Listener::onError));
        loader->release();  // the hand-back schedule keeps it
        return loader;
    }
    // Extracts synchronously; the listener must have heard exactly one outcome.
    bool extract(const std::string& zip, const std::string& destination) {
        // Clearing first makes the count below refer to this load alone, so a test may call
        // extract() repeatedly. No frame is run in here, which means the listener has to be called
        // from within zipload() for the count to be 1.
        listener->heard.clear();
        VokZipLoader* loader = makeLoader();
        bool result = loader->zipload(zip, destination);
        EXPECT_EQ(listener->heard.size(), 1u);
        // The count check above does not stop the function, so reading heard[0] needs its own
        // guard.
        if (!listener->heard.empty()) {
            EXPECT_EQ(listener->heard[0].complete, result);
        }
        return result;
    }
    // Does nothing to a folder that already exists and leaves its contents in place. Tests that
    // ask for the same name in a loop get the same folder back, with whatever an earlier case left
    // there.
    std::string folder(const std::string& name) {
        fs::create_directories(dir.file(name));
        return dir.file(name);
    }

    kirotest::TempDir dir{"kiro-zip"};
    Listener* listener = nullptr;
};

const char* const kMakeExample = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('img/', '')
    z.writestr('img/a.PNG', b'png data')
    z.writestr('img/._a.png', b'resource fork')
    z.writestr('notes.doc', b'doc')
    z.writestr('._top.png', b'top')
    z.writestr('data.tar.gz', b'gz')
    z.writestr('README', b'readme')
    z.writestr('map.tmx', b'<map/>')
)";

}  // namespace

TEST_F(ZipLoader, ExtractsListedExtensionsAndSkipsHiddenFilesInFolders) {
    ASSERT_TRUE(python(kMakeExample, {dir.file("example.zip")}, dir.path()));
    const std::string out = folder("out");
    ASSERT_TRUE(extract(dir.file("example.zip"), out));
    // The ".PNG" shows that case is ignored, and the ".doc", ".gz" and extensionless entries are
    // dropped without failing the archive. A "._" name is dropped inside a folder but kept at the
    // top level, so "img/._a.png" is missing while "._top.png" is present.
    EXPECT_EQ(tree(out), (std::set<std::string>{"img/", "img/a.PNG", "._top.png", "map.tmx"}));
    EXPECT_EQ(readAll(out + "/img/a.PNG"), "png data");
    EXPECT_EQ(readAll(out + "/map.tmx"), "<map/>");
}

TEST_F(ZipLoader, EveryListedExtensionInAnyCaseIsExtracted) {
    const std::vector<std::string> listed = {
        "png", "jpg", "jpeg", "bmp",  "gif",  "htm", "html",  "xml", "txt",     "plist",
        "csv", "tsv", "wav",  "wave", "mp3",  "ogg", "caf",   "aac", "m4v",     "mp4",
        "mov", "avi", "ts",   "tmx",  "ccbi", "dat", "pvrtc", "db",  "hogehoge"};
    RawZip zip;
    std::set<std::string> expected;
    for (size_t i = 0; i < listed.size(); ++i) {
        std::string ext = listed[i];
        // Odd positions get a capital first letter, so "jpg" at index 1 becomes "f1.Jpg" while
        // "png" at index 0 stays "f0.png". The written name keeps that capital, as the expected
        // set demands.
        if (i % 2) ext[0] = static_cast<char>(std::toupper(ext[0]));
        zip.add("f" + std::to_string(i) + "." + ext, ext);
        expected.insert("f" + std::to_string(i) + "." + ext);
    }
    // The whole text after the last dot decides: "f.jpg.sh" counts as "sh", "c.pngx" does not pass
    // for "png", and "d." and "e" have no extension at all. Skipping them is no failure, since the
    // extraction below must still return true.
    for (const char* skipped : {"a.gz", "b.exe", "c.pngx", "d.", "e", "f.jpg.sh", "g.tmx~"})
        zip.add(skipped, "x");
    zip.save(dir.file("all.zip"));
    const std::string out = folder("out");
    ASSERT_TRUE(extract(dir.file("all.zip"), out));
    EXPECT_EQ(tree(out), expected);
}

TEST_F(ZipLoader, EmptyDestinationUnpacksNextToTheArchive) {
    const std::string home = folder("home");
    RawZip zip;
    zip.add("a.png", "A");
    zip.save(home + "/pack.zip");
    ASSERT_TRUE(extract(home + "/pack.zip", ""));
    EXPECT_EQ(readAll(home + "/a.png"), "A");
}

TEST_F(ZipLoader, PythonArchivesExtractByteForByte) {
    // The remainders of i mix the properties: multiples of 4 are stored, multiples of 3 hold
    // repeated "ab" and odd numbers go to the deeper folder. So f8 is random bytes stored in
    // pics/, and f9 is repetitive text deflated in pics/deep/. The sizes include 0 and the two
    // sides of 4096, and the plain copies written beside the archive are the reference.
    const char* make = R"(
import sys, zipfile, random
random.seed(7)
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    z.writestr('pics/', '')
    z.writestr('pics/deep/', '')
    for i in range(40):
        size = random.choice([0, 1, 100, 4096, 4097, 70000, 300000])
        data = bytes(random.getrandbits(8) for _ in range(size)) if i % 3 else b'ab' * size
        method = zipfile.ZIP_STORED if i % 4 == 0 else zipfile.ZIP_DEFLATED
        folder = 'pics/deep/' if i % 2 else 'pics/'
        z.writestr(zipfile.ZipInfo(folder + 'f%d.png' % i), data, compress_type=method)
        open(sys.argv[2] + '/f%d.png' % i, 'wb').write(data)
)";
    const std::string expected = folder("expected");
    ASSERT_TRUE(python(make, {dir.file("py.zip"), expected}, dir.path()));
    const std::string out = folder("out");
    ASSERT_TRUE(extract(dir.file("py.zip"), out));
    for (int i = 0; i < 40; ++i) {
        const std::string name = "f" + std::to_string(i) + ".png";
        const std::string got = out + (i % 2 ? "/pics/deep/" : "/pics/") + name;
        // Some of the files may be empty, and readAll() gives an empty string for a missing file
        // too, so without this check a file that was not extracted could pass the comparison.
        ASSERT_TRUE(fs::exists(got)) << name;
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing two binary files of up to
        // 600,000 bytes.
        EXPECT_TRUE(readAll(got) == readAll(expected + "/" + name)) << name;
    }
}

TEST_F(ZipLoader, ArchivesWrittenByVokZipArchiveAreReadByPythonAndUnzip) {
    std::ofstream(dir.file("one.txt"), std::ios::binary) << "hello";
    std::ofstream(dir.file("two.bin"), std::ios::binary) << randomBytes(200000, 3);
    std::ofstream(dir.file("empty"), std::ios::binary);
    auto* archive = new VokZipArchive();
    ASSERT_TRUE(archive->init());
    EXPECT_FALSE(archive->addFileToZip(dir.file("one.txt"), "x"));  // nothing open yet
    ASSERT_TRUE(archive->CreateZipFile2(dir.file("ours.zip")));
    EXPECT_TRUE(archive->addFileToZip(dir.file("one.txt"), "docs/one.txt"));
    EXPECT_TRUE(archive->addFileToZip(dir.file("two.bin"), "two.bin"));
    EXPECT_TRUE(archive->addFileToZip(dir.file("empty"), "empty.dat"));
    EXPECT_TRUE(archive->CloseZipFile2());
    // The first close ended the archive, so a second one has nothing to close and reports false.
    EXPECT_FALSE(archive->CloseZipFile2());
    archive->release();

    // testzip() returns the name of the first entry with a bad checksum, or None. A zip time is
    // local and has no zone, so the tuple is filled up to nine fields, with -1 letting mktime
    // decide on daylight saving, and one day of difference is allowed.
    const char* check = R"(
import sys, zipfile, time
with zipfile.ZipFile(sys.argv[1]) as z:
    assert z.testzip() is None
    assert z.namelist() == ['docs/one.txt', 'two.bin', 'empty.dat'], z.namelist()
    assert z.read('docs/one.txt') == b'hello'
    assert z.read('two.bin') == open(sys.argv[2], 'rb').read()
    assert z.read('empty.dat') == b''
    for info in z.infolist():
        assert info.compress_type == zipfile.ZIP_DEFLATED
        assert abs(time.mktime(info.date_time + (0, 0, -1)) - time.time()) < 3600 * 24
)";
    EXPECT_TRUE(python(check, {dir.file("ours.zip"), dir.file("two.bin")}, dir.path()));
    const std::string unzipTest = "unzip -tq '" + dir.file("ours.zip") + "' >/dev/null";
    // A nonzero status also covers a machine without unzip, since the shell then exits with 127.
    // The test needs both python3 and unzip installed.
    EXPECT_EQ(std::system(unzipTest.c_str()), 0);
}

TEST_F(ZipLoader, ArchiveOpenAndCloseForReading) {
    auto* archive = new VokZipArchive();
    EXPECT_TRUE(archive->UnzipCloseFile());  // nothing open
    EXPECT_FALSE(archive->UnzipOpenFile(dir.file("missing.zip")));
    RawZip zip;
    zip.add("a.png", "A");
    zip.save(dir.file("a.zip"));
    EXPECT_TRUE(archive->UnzipOpenFile(dir.file("a.zip")));
    // Both calls return false although an archive is open at this point, with a real folder as
    // well as with an empty path. Unpacking in these tests goes through VokZipLoader.
    EXPECT_FALSE(archive->UnzipFileTo(dir.path(), true));
    EXPECT_FALSE(archive->UnzipFileTo("", false));
    EXPECT_TRUE(archive->UnzipCloseFile());
    // The two closes differ when there is nothing to close: CloseZipFile2 reports false, while
    // UnzipCloseFile returned true at the start of this test.
    EXPECT_FALSE(archive->CloseZipFile2());
    archive->release();
}

TEST_F(ZipLoader, MkdirsMakesWhatIsMissing) {
    // mkdirs() needs no archive, so this loader is not given one and its listeners play no part.
    auto* loader = makeLoader();
    const std::string existing = folder("existing");
    EXPECT_TRUE(loader->mkdirs(existing + "/"));
    EXPECT_TRUE(tree(existing).empty());
    EXPECT_TRUE(loader->mkdirs(dir.file("a/b/c/")));
    EXPECT_TRUE(fs::is_directory(dir.file("a/b/c")));
    // A path without the trailing "/" is a file's: its folders are made, not itself.
    EXPECT_TRUE(loader->mkdirs(dir.file("x/y/file.png")));
    EXPECT_TRUE(fs::is_directory(dir.file("x/y")));
    EXPECT_FALSE(fs::exists(dir.file("x/y/file.png")));
    std::ofstream(dir.file("plain")) << "f";
    // "plain" is a regular file, so it can be neither used nor replaced as the parent of "sub".
    EXPECT_FALSE(loader->mkdirs(dir.file("plain/sub/")));
}

// Archives often list "a/b/c.txt" without "a/" or "a/b/" entries.
TEST_F(ZipLoader, FoldersTheArchiveDoesNotListAreMade) {
    const char* make = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('a/b/c.txt', b'deep')
    z.writestr('a/top.png', b'top')
    z.writestr('hidden/._a.png', b'skipped')
    z.writestr('other/notes.doc', b'skipped')
)";
    ASSERT_TRUE(python(make, {dir.file("loose.zip")}, dir.path()));
    const std::string out = folder("out");
    ASSERT_TRUE(extract(dir.file("loose.zip"), out));
    // Skipped entries leave no folder behind.
    EXPECT_EQ(tree(out), (std::set<std::string>{"a/", "a/b/", "a/b/c.txt", "a/top.png"}));
    EXPECT_EQ(readAll(out + "/a/b/c.txt"), "deep");

    // A file standing where a folder is needed fails the archive.
    const char* blocked = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    z.writestr('plain.txt', b'file')
    z.writestr('plain.txt/inner.txt', b'x')
)";
    ASSERT_TRUE(python(blocked, {dir.file("blocked.zip")}, dir.path()));
    const std::string second = folder("second");
    EXPECT_FALSE(extract(dir.file("blocked.zip"), second));
    // The first entry was already unpacked when the second one needed "plain.txt" as a folder. A
    // failure met during unpacking does not undo earlier entries, unlike names that are refused
    // before anything is written.
    EXPECT_EQ(tree(second), (std::set<std::string>{"plain.txt"}));
}

// Entries that would land outside the destination: the archive fails and nothing at all
// is written, neither outside nor (for names refused up front) inside.
TEST_F(ZipLoader, EntriesPointingOutsideTheDestinationFailTheArchive) {
    const std::string outside = folder("outside");
    // The destination lies two folders deep so that an escaping file has a known place to turn up.
    // From a/b/dest both "../../x.png" and "img/../../../x.png" lead to a/x.png, which the walk
    // over "a" in the loop would show.
    const std::string destination = folder("a/b/dest");
    struct Case {
        const char* label;
        std::string name;
    };
    const Case cases[] = {
        {"parent folders", "../../x.png"},
        {"parent folders inside", "img/../../../x.png"},
        {"absolute", outside + "/x.png"},
        {"backslashes", "a\\..\\..\\x.png"},
        {"backslash absolute", "\\x.png"},
        {"drive letter", "C:x.png"},
        {"drive letter with slash", "c:/x.png"},
        {"NUL inside", std::string("x.png\0/../../../../outside/y.png", 31)},
        {"parent folder entry", "../../evil/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RawZip zip;
        // This harmless entry stands before the bad one on purpose: if names were checked one by
        // one while unpacking, first.png would already be in the destination when the archive
        // fails.
        zip.add("first.png", "fine");
        zip.add(c.name, "evil");
        zip.add("last.png", "fine");
        zip.save(dir.file("slip.zip"));
        EXPECT_FALSE(extract(dir.file("slip.zip"), destination));
        EXPECT_TRUE(tree(destination).empty());
        EXPECT_TRUE(tree(outside).empty());
        EXPECT_EQ(tree(dir.file("a")), (std::set<std::string>{"b/", "b/dest/"}));
    }
}

TEST_F(ZipLoader, SymbolicLinksOnTheWayFailTheEntry) {
    const std::string outside = folder("outside");
    const std::string destination = folder("dest");
    fs::create_directory_symlink(outside, destination + "/link");
    // The link's target does not exist. Opening file.png for writing through the link would create
    // outside/target.png, and the check that "outside" stays empty would notice it.
    fs::create_symlink(outside + "/target.png", destination + "/file.png");
    const char* names[] = {"link/x.png", "link/", "link/sub/", "link/new/x.png", "file.png"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        RawZip zip;
        zip.add(name, "evil");
        zip.save(dir.file("link.zip"));
        EXPECT_FALSE(extract(dir.file("link.zip"), destination));
        EXPECT_TRUE(tree(outside).empty());
    }
}

TEST_F(ZipLoader, EntriesThatLieAboutTheirDataFailAndLeaveNoFile) {
    const std::string zeros(50 * 1024 * 1024, '\0');
    const std::string text = randomBytes(100000, 9);
    struct Case {
        const char* label;
        RawZipEntry entry;
    };
    auto entry = [](std::string data, bool deflate) {
        RawZipEntry e;
        // "dat" is one of the extracted extensions. With an unlisted one the entry would be
        // skipped, the extraction would succeed and none of the cases would reach the data checks.
        e.name = "big.dat";
        e.data = std::move(data);
        e.deflate = deflate;
        return e;
    };
    std::vector<Case> cases;
    {
        // 50 MB of zeros in about 50 kB that declares 1000 bytes, with the checksum of
        // those first 1000 bytes, so that only the size can tell.
        RawZipEntry bomb = entry(zeros, true);
        bomb.lieAboutSize = true;
        bomb.declaredSize = 1000;
        bomb.lieAboutCrc = true;
        bomb.declaredCrc = RawZip::trueCrc(zeros.substr(0, 1000));
        cases.push_back({"bomb", bomb});
    }
    {
        RawZipEntry huge = entry(text, true);
        huge.lieAboutSize = true;
        huge.declaredSize = 1u << 26;  // 64 MB declared (within the bound on an archive)
        cases.push_back({"declares 64 MB", huge});
    }
    {
        RawZipEntry stored = entry(text, false);
        stored.lieAboutSize = true;
        // The entry holds 100000 stored bytes but declares 10. Its checksum is left correct for
        // the full data, so the size is the contradiction.
        stored.declaredSize = 10;
        cases.push_back({"stored, declares less", stored});
    }
    {
        RawZipEntry crc = entry(text, true);
        crc.lieAboutCrc = true;
        // Flipping one bit guarantees a value that differs from the true checksum while the sizes
        // stay correct.
        crc.declaredCrc = RawZip::trueCrc(text) ^ 1;
        cases.push_back({"wrong checksum", crc});
    }
    const std::string destination = folder("dest");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RawZip zip;
        zip.add(c.entry);
        zip.save(dir.file("lie.zip"));
        EXPECT_FALSE(extract(dir.file("lie.zip"), destination));
        EXPECT_TRUE(tree(destination).empty());
    }
}

// An entry that fails its checks, or a disk that fills, leaves the file that was installed
// before byte for byte (and its mode), with no temporary beside it; a good entry replaces it.
TEST_F(ZipLoader, AFailedEntryLeavesTheInstalledFileAsItWas) {
    const std::string installed = randomBytes(70000, 11);
    const std::string update = randomBytes(200000, 12);
    auto entry = [&] {
        RawZipEntry e;
        e.name = "img/a.png";
        e.data = update;
        return e;
    };
    struct Case {
        const char* label;
        RawZipEntry entry;
        rlim_t fileSizeLimit;  // 0: none
    };
    std::vector<Case> cases;
    {
        RawZipEntry e = entry();
        e.lieAboutCrc = true;
        e.declaredCrc = RawZip::trueCrc(update) ^ 0x80;
        cases.push_back({"wrong checksum", e, 0});
    }
    {
        RawZipEntry e = entry();
        e.lieAboutSize = true;
        // The real data is 200000 bytes, so this case ends too late and the next one, which
        // declares 300000, ends too early. The checksum is true in both, which leaves the size as
        // the one thing that is wrong.
        e.declaredSize = 1000;
        cases.push_back({"inflates to more than it declares", e, 0});
    }
    {
        RawZipEntry e = entry();
        e.lieAboutSize = true;
        e.declaredSize = 300000;
        cases.push_back({"inflates to less than it declares", e, 0});
    }
    // The entry itself is correct here. Its 200000 bytes pass the limit of 100000 half way, so
    // some data has already been written when the write fails.
    cases.push_back({"the disk fills (file size limit)", entry(), 100000});

    struct sigaction ignore {};
    // Going over RLIMIT_FSIZE raises SIGXFSZ, which by default kills the process. With the signal
    // ignored, write() fails with EFBIG instead and the loader gets an error to handle.
    ignore.sa_handler = SIG_IGN;
    struct sigaction previousAction {};
    sigaction(SIGXFSZ, &ignore, &previousAction);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        kirotest::TempDir out{"kiro-zip"};
        ASSERT_EQ(::mkdir(out.file("img").c_str(), 0755), 0);
        std::ofstream(out.file("img/a.png"), std::ios::binary) << installed;
        // chmod is not subject to the umask, so the mode is exactly 0640. New files commonly get
        // 0644, so a replacement that lost the old mode would be seen below.
        ASSERT_EQ(::chmod(out.file("img/a.png").c_str(), 0640), 0);
        RawZip zip;
        zip.add(c.entry);
        // The archive has to be saved before the limit is set: its random data hardly compresses,
        // so at about 200000 bytes it would itself exceed the 100000 allowed.
        zip.save(dir.file("update.zip"));
        rlimit previous{};
        getrlimit(RLIMIT_FSIZE, &previous);
        if (c.fileSizeLimit) {
            rlimit limited = previous;
            // Lowering just the soft limit lets the process raise it again afterwards. An
            // unprivileged process could not undo a lowered hard limit.
            limited.rlim_cur = c.fileSizeLimit;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        }
        const bool result = extract(dir.file("update.zip"), out.path());
        // The limit is lifted before anything is checked, because good.zip and the updated image
        // further down are both larger than it.
        setrlimit(RLIMIT_FSIZE, &previous);
        EXPECT_FALSE(result);
        EXPECT_TRUE(readAll(out.file("img/a.png")) == installed);
        EXPECT_EQ(fs::status(out.file("img/a.png")).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        EXPECT_EQ(tree(out.path()), (std::set<std::string>{"img/", "img/a.png"}));

        // The good entry goes into the same folder the failed one was aimed at, so this also shows
        // that the failure left nothing behind that blocks a later update. The contents change
        // while the mode stays 0640.
        RawZip good;
        good.add(entry());
        good.save(dir.file("good.zip"));
        ASSERT_TRUE(extract(dir.file("good.zip"), out.path()));
        EXPECT_TRUE(readAll(out.file("img/a.png")) == update);
        EXPECT_EQ(fs::status(out.file("img/a.png")).permissions(),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        EXPECT_EQ(tree(out.path()), (std::set<std::string>{"img/", "img/a.png"}));
    }
    sigaction(SIGXFSZ, &previousAction, nullptr);
}

// Central entries that point at data another entry already uses: sixteen names for one
// local entry, and an entry whose data lies inside another's. Such an archive fails
// before anything is written.
TEST_F(ZipLoader, EntriesSharingTheirDataFailTheArchive) {
    // Sixteen entries of 4 MiB come to 64 MiB, far below the default bound of 512 MiB, so the size
    // bound alone would not refuse this archive.
    const std::string zeros(4 * 1024 * 1024, '\0');
    RawZip shared;
    for (int i = 0; i < 16; ++i) {
        RawZipEntry e;
        e.name = "f" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".png";
        e.data = zeros;
        // The first entry brings its own local record at offset 0, and the other fifteen point
        // their central entries at it.
        e.sharesData = i > 0;
        e.sharedOffset = 0;
        shared.add(e);
    }
    // The inner entry's local header and data are the outer entry's stored data.
    RawZipEntry inner;
    inner.name = "inner.png";
    inner.data = zeros;
    RawZipEntry outer;
    outer.name = "outer.dat";
    // The complete local record of the inner entry becomes the outer entry's contents. It is taken
    // before inner is switched to shared data below, and the outer entry is stored, since
    // deflating would change the bytes and hide the inner header.
    outer.data = RawZip::localRecord(inner);
    outer.deflate = false;
    RawZip nested;
    nested.add(outer);
    inner.sharesData = true;
    // A local header has 30 fixed bytes followed by the name. With the 9 letters of "outer.dat"
    // the outer data, and so the inner header, starts at offset 39.
    inner.sharedOffset = 30 + static_cast<uint32_t>(outer.name.size());
    nested.add(inner);
    const struct {
        const char* label;
        std::string bytes;
    } cases[] = {{"sixteen names for one entry", shared.bytes()},
                 {"one entry inside another", nested.bytes()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::ofstream(dir.file("overlap.zip"), std::ios::binary) << c.bytes;
        const std::string destination = folder("dest");
        EXPECT_FALSE(extract(dir.file("overlap.zip"), destination));
        EXPECT_TRUE(tree(destination).empty());
    }
}

// The bound on the bytes one archive may write: declared sizes over it fail before anything
// is written; an entry whose size is given nowhere is cut off where the bound ends.
TEST_F(ZipLoader, AnArchiveWritesNoMoreThanItsBound) {
    EXPECT_EQ(makeLoader()->getMaxExtractedBytes(), uint64_t{512} << 20);
    // The two entries declare 1200 bytes together. A bound of 1200 is just enough, while 1199
    // fails and must leave no a.png either, although that file alone would fit.
    RawZip two;
    two.add("a.png", std::string(600, 'a'));
    two.add("b.png", std::string(600, 'b'));
    two.save(dir.file("two.zip"));
    RawZipEntry unsized;
    unsized.name = "c.png";
    unsized.data = std::string(300000, 'c');
    unsized.sizes = RawZipEntry::Sizes::kNowhere;
    RawZip one;
    one.add(unsized);
    one.save(dir.file("unsized.zip"));
    const struct {
        const char* zip;
        uint64_t bound;
        bool extracts;
    } cases[] = {
        {"two.zip", 1200, true},       {"two.zip", 1199, false},       {"two.zip", 100, false},
        {"unsized.zip", 300000, true}, {"unsized.zip", 299999, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zip) + " " + std::to_string(c.bound));
        // The bounds in the table are all different, so each case gets a folder of its own and
        // cannot see files from another.
        const std::string destination = dir.file("dest" + std::to_string(c.bound));
        fs::create_directories(destination);
        listener->heard.clear();
        // extract() makes its loader internally, so the load is spelled out here to set the bound
        // before it starts.
        VokZipLoader* loader = makeLoader();
        loader->setMaxExtractedBytes(c.bound);
        EXPECT_EQ(loader->zipload(dir.file(c.zip), destination), c.extracts);
        if (c.extracts)
            EXPECT_FALSE(tree(destination).empty());
        else
            EXPECT_TRUE(tree(destination).empty());
    }
}

// Sizes that only a ZIP64 extra field gives (as `zip -fz` writes them) are read from
// there; an entry whose size is given nowhere is checked by its checksum and the end of
// its data.
TEST_F(ZipLoader, Zip64SizesAreReadFromTheExtraField) {
    // A committed archive made by Info-ZIP's `zip -fz` (two deflated entries, one stored).
    const std::string out = folder("zip");
    ASSERT_TRUE(extract(KIRO_SOURCE_DIR "/tests/framework/net/loaders/fixtures/zip64-fz.zip", out));
    std::string notes = "<notes>";
    for (int i = 0; i < 50; ++i) notes += "<n>connect the dots</n>";
    notes += "</notes>";
    std::string bytes;
    // Holds each byte value from 0 to 255 once, so any text conversion or stop at a zero byte
    // would show in the stored entry.
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    std::string dots;
    for (int i = 0; i < 300; ++i) dots += "kiro dots ";
    EXPECT_EQ(tree(out), (std::set<std::string>{"img/", "img/a.png", "notes.xml", "stored.txt"}));
    EXPECT_EQ(readAll(out + "/img/a.png"), dots);
    EXPECT_EQ(readAll(out + "/notes.xml"), notes);
    EXPECT_EQ(readAll(out + "/stored.txt"), bytes);

    const std::string data = randomBytes(100000, 21);
    using Sizes = RawZipEntry::Sizes;
    // Deflated data marks its own end, so it can be unpacked without a size and then judged by its
    // checksum. Stored data has no such mark, which is why the last case must fail even though its
    // checksum is right.
    const struct {
        const char* label;
        Sizes sizes;
        bool deflate;
        bool wrongCrc;
        bool extracts;
    } cases[] = {
        {"both sizes in ZIP64, deflated", Sizes::kZip64, true, false, true},
        {"both sizes in ZIP64, stored", Sizes::kZip64, false, false, true},
        {"uncompressed size in ZIP64", Sizes::kZip64UnpackedOnly, true, false, true},
        {"ZIP64 with a wrong checksum", Sizes::kZip64, true, true, false},
        {"no size anywhere, deflated", Sizes::kNowhere, true, false, true},
        {"no size anywhere, wrong checksum", Sizes::kNowhere, true, true, false},
        {"no size anywhere, stored (no end to find)", Sizes::kNowhere, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        RawZipEntry e;
        e.name = "big.dat";
        e.data = data;
        e.deflate = c.deflate;
        e.sizes = c.sizes;
        e.lieAboutCrc = c.wrongCrc;
        // Set in every case but used only where lieAboutCrc is true, since cases without that flag
        // must extract despite this wrong value.
        e.declaredCrc = RawZip::trueCrc(data) ^ 1;
        RawZip zip;
        zip.add(e);
        // The second entry shows that reading goes on correctly after an entry whose size came
        // from the extra field or from the end of its own data.
        zip.add("after.png", "after");
        zip.save(dir.file("z64.zip"));
        // Subtracting the start of the array gives the index of the case, so the folders are z64-0
        // to z64-6. This works because c is a reference into the array and not a copy.
        const std::string destination = dir.file(std::string("z64-") + std::to_string(&c - cases));
        fs::create_directories(destination);
        EXPECT_EQ(extract(dir.file("z64.zip"), destination), c.extracts);
        if (c.extracts) {
            EXPECT_TRUE(readAll(destination + "/big.dat") == data);
            EXPECT_EQ(readAll(destination + "/after.png"), "after");
        } else {
            EXPECT_FALSE(fs::exists(destination + "/big.dat"));
        }
    }
}

// Archives made on Windows separate folders with backslashes: they are folders here, and
// the same checks apply to the names they make.
TEST_F(ZipLoader, BackslashesInNamesAreFolderSeparators) {
    RawZip zip;
    zip.add("img\\", "");
    zip.add("img\\a.png", "A");
    zip.add("img\\sub\\b.xml", "<b/>");
    // This name is hidden only if the backslash counts as a separator. Read as one long file name
    // it would begin with "img" and be extracted.
    zip.add("img\\._hidden.png", "skipped");
    zip.add("loose\\deep\\c.txt", "C");
    zip.add("top.png", "T");
    zip.save(dir.file("windows.zip"));
    const std::string out = folder("out");
    ASSERT_TRUE(extract(dir.file("windows.zip"), out));
    EXPECT_EQ(tree(out),
              (std::set<std::string>{"img/", "img/a.png", "img/sub/", "img/sub/b.xml", "loose/",
                                     "loose/deep/", "loose/deep/c.txt", "top.png"}));
    EXPECT_EQ(readAll(out + "/img/sub/b.xml"), "<b/>");
    EXPECT_EQ(readAll(out + "/loose/deep/c.txt"), "C");
}

TEST_F(ZipLoader, BrokenArchivesFail) {
    RawZip zip;
    // The seeds 1 and 2 are what the loop below uses to regenerate the contents of a.png and
    // b.png.
    zip.add("a.png", randomBytes(50000, 1));
    zip.add("b.png", randomBytes(50000, 2));
    const std::string good = zip.bytes();
    struct Case {
        const char* label;
        std::string bytes;
    };
    std::string flipped = good;
    flipped[1000] = static_cast<char>(flipped[1000] ^ 0x55);  // inside a's data
    const Case cases[] = {
        {"empty", ""},
        {"garbage", randomBytes(5000, 4)},
        {"cut in the middle", good.substr(0, good.size() / 2)},
        {"cut before the end record", good.substr(0, good.size() - 10)},
        {"damaged data", flipped},
    };
    const std::string destination = folder("dest");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::ofstream(dir.file("broken.zip"), std::ios::binary) << c.bytes;
        EXPECT_FALSE(extract(dir.file("broken.zip"), destination));
        // The folder need not be empty, because an entry unpacked before the damage was met may
        // remain. Whatever remains must match the original bytes in full. Any name other than
        // a.png is compared with the data of b.png, so a stray file fails too.
        for (const std::string& left : tree(destination))  // only whole, correct files
            EXPECT_EQ(readAll(destination + "/" + left),
                      randomBytes(50000, left == "a.png" ? 1 : 2));
    }
    EXPECT_FALSE(extract(dir.file("missing.zip"), destination));
}

TEST_F(ZipLoader, LongNamesAreRefused) {
    RawZip zip;
    // The name comes to 3004 characters. The extension is a listed one, so it is the length that
    // counts, and the whole archive fails instead of the entry being skipped.
    zip.add(std::string(3000, 'n') + ".png", "x");
    zip.save(dir.file("long.zip"));
    const std::string destination = folder("dest");
    EXPECT_FALSE(extract(dir.file("long.zip"), destination));
    EXPECT_TRUE(tree(destination).empty());
}

// A write that fails half way (here the file size limit, as a full disk would) fails
// the extraction and leaves no truncated file.
TEST_F(ZipLoader, AFailingWriteFailsTheExtraction) {
    RawZip zip;
    zip.add("small.png", "small");
    zip.add("large.png", randomBytes(1 << 20, 5));
    // Saved before the limit is set, since the archive holds 1 MiB of random data and the limit is
    // 256 KiB.
    zip.save(dir.file("large.zip"));
    const std::string destination = folder("dest");

    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previousAction {};
    sigaction(SIGXFSZ, &ignore, &previousAction);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limited = previous;
    limited.rlim_cur = 256 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The result is kept in a variable so that the limit and the signal action are restored before
    // any check runs.
    const bool result = extract(dir.file("large.zip"), destination);
    setrlimit(RLIMIT_FSIZE, &previous);
    sigaction(SIGXFSZ, &previousAction, nullptr);

    EXPECT_FALSE(result);
    // small.png was finished before the failing entry and stays, while large.png leaves neither a
    // partial file nor a temporary one.
    EXPECT_EQ(tree(destination), (std::set<std::string>{"small.png"}));
}

TEST_F(ZipLoader, AsyncLoadsRunOneAtATimeInOrderAndListenOnTheGLThread) {
    std::vector<std::string> zips;
    for (int i = 0; i < 4; ++i) {
        RawZip zip;
        zip.add("f" + std::to_string(i) + ".png", randomBytes(300000, static_cast<unsigned>(i)));
        // The escaping name makes the third archive fail before anything is written, so f2.png is
        // missing from the final tree although its own entry is good. The fourth load must still
        // run.
        if (i == 2) zip.add("../escape.png", "x");
        zips.push_back(dir.file("z" + std::to_string(i) + ".zip"));
        zip.save(zips.back());
    }
    const std::string destination = folder("dest");
    stage::Director::getInstance()->mainLoop(1.0f / 60);
    const unsigned startFrame = stage::Director::getInstance()->getTotalFrames();
    // Compared as addresses only: each loader is gone after its listener ran.
    std::vector<VokZipLoader*> loaders;
    for (size_t i = 0; i < zips.size(); ++i) {
        VokZipLoader* loader = makeLoader();
        loader->setStrTag("t" + std::to_string(i));
        ASSERT_EQ(loader->ziploadAsync(zips[i], destination), 0);
        loaders.push_back(loader);
    }
    // The worker may already have finished a load, but listeners wait for a frame, and no frame
    // has run since the loads were queued.
    EXPECT_TRUE(listener->heard.empty());
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (listener->heard.size() < zips.size() && std::chrono::steady_clock::now() < deadline) {
        stage::Director::getInstance()->mainLoop(1.0f / 60);
        std::this_thread::yield();
    }
    ASSERT_EQ(listener->heard.size(), zips.size());
    unsigned previous = startFrame;  // frames already finished when the listener ran
    for (size_t i = 0; i < zips.size(); ++i) {
        SCOPED_TRACE(i);
        const Listener::Heard& h = listener->heard[i];
        EXPECT_EQ(h.loader, loaders[i]);
        EXPECT_EQ(h.tag, "t" + std::to_string(i));
        EXPECT_EQ(h.zipPath, zips[i]);
        EXPECT_EQ(h.complete, i != 2);
        EXPECT_EQ(h.thread, std::this_thread::get_id());
        // Equal frame numbers are allowed, since several finished loads can be handed back within
        // one frame. What may not happen is a number lower than the one before.
        EXPECT_GE(h.frame, previous);
        previous = h.frame;
    }
    EXPECT_EQ(tree(destination), (std::set<std::string>{"f0.png", "f1.png", "f3.png"}));
}

// Once the worker reports itself idle, every extraction has been handed back: the next
// frame runs all their listeners (the runner's network wait relies on this).
TEST_F(ZipLoader, OnceTheWorkerIsIdleTheNextFrameRunsEveryListener) {
    RawZip zip;
    zip.add("a.png", randomBytes(100000, 1));
    zip.save(dir.file("a.zip"));
    const std::string destination = folder("dest");
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(
            makeLoader()->ziploadAsync(dir.file(i == 1 ? "missing.zip" : "a.zip"), destination), 0);
    while (VokZipLoader::pendingCount() > 0) std::this_thread::yield();
    // The wait above runs no frames, so nothing has been heard although the three loads are
    // finished. The single frame that follows must deliver them together, including the failed one
    // in the middle.
    EXPECT_TRUE(listener->heard.empty());
    stage::Director::getInstance()->mainLoop(1.0f / 60);
    ASSERT_EQ(listener->heard.size(), 3u);
    EXPECT_FALSE(listener->heard[1].complete);
    EXPECT_TRUE(listener->heard[2].complete);
}

// The worker never holds the last reference to a loader, however the threads interleave:
// each one dies on the GL thread, after its listener. (When the worker dropped its
// reference after the hand-back, hundreds of 10,000 died on the worker on two cores.)
TEST_F(ZipLoader, EveryAsyncLoaderIsDestroyedOnTheGLThread) {
    RawZip zip;
    zip.add("a.png", "png");
    zip.save(dir.file("a.zip"));
    const std::string destination = folder("dest");
    constexpr int kLoaders = 10000;
    // Declared before the loaders are made because they report their destruction through this
    // object, so it has to outlive them.
    kirotest::LoaderDeaths deaths;
    int started = 0;
    auto start = [&] {
        auto* loader = new kirotest::RecordedLoader<VokZipLoader>(&deaths, listener);
        loader->setCompleteEventListener(STAGE_CALLFUNCO(Listener::onComplete));
        loader->setErrorEventListener(STAGE_CALLFUNCO(Listener::onError));
        loader->ziploadAsync(dir.file("a.zip"), destination);
        // Released only after the load is queued, unlike in makeLoader(). From here on the test
        // holds no reference, so the thread that drops the last one decides where the loader dies.
        loader->release();  // the queue and the hand-back schedule hold it
        ++started;
    };
    // One at a time keeps the frames short, so the GL thread often takes a loader back
    // while the worker still holds it.
    listener->then = [&] {
        // Each outcome starts the next load until 10000 have been started, so a single start()
        // outside sets off the whole chain.
        if (started < kLoaders) start();
    };
    start();
    // Frames back to back, without the real-time stepper's pause: the GL thread must be
    // quick to take each loader back. The wall clock only ends a broken test.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // Waits for deaths and not for listener calls, because a loader dies after its listener has
    // returned and the last one would otherwise be missed.
    while (deaths.count() < kLoaders && std::chrono::steady_clock::now() < deadline)
        stage::Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(listener->heard.size(), static_cast<size_t>(kLoaders));
    ASSERT_EQ(deaths.count(), kLoaders);
    EXPECT_EQ(deaths.offGLThread(), 0);
}
