/*
 * Feeds XML property lists to PlistLoader, from memory and from a file, and checks the tree of
 * Array, Dictionary and String objects that comes back, or the null that stands for a failed read.
 * Leaves of every kind arrive as String, so numbers and booleans are checked both as text and
 * through the String's own conversions. Most results are not released by hand: the fixture drains
 * the autorelease pool after each test. The last test differs, since it retains its trees, drains
 * the pool itself and releases them on a thread with a small stack.
 */
#include <gtest/gtest.h>
#include <pthread.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/xml/PlistLoader.h"
#include "support/TempDir.h"

using stage::Array;
using stage::Dictionary;
using stage::PlistLoader;
using stage::String;

namespace {

// The blanks around 12 and the line break inside the data are there for the loader to remove: the
// tests expect "12" and "SGVsbG8=".
const char kNewsList[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<array>
	<dict>
		<key>app_code</key>
		<string>kiro &amp; friends</string>
		<key>news_number</key>
		<integer> 12 </integer>
		<key>ratio</key>
		<real>0.75</real>
		<key>is_appstore</key>
		<true/>
		<key>hidden</key>
		<false/>
		<key>when</key>
		<date>2026-12-23T10:00:00Z</date>
		<key>blob</key>
		<data>
		SGVs
		bG8=
		</data>
		<key>empty</key>
		<string></string>
		<key>nested</key>
		<array><string>a</string><array/><dict/></array>
	</dict>
	<string>second</string>
</array>
</plist>
)";

class PlistLoaderTest : public ::testing::Test {
  protected:
    void TearDown() override { stage::AutoreleasePool::current().drain(); }
};

// A missing key and a value that is not a String both give "<absent>", because dynamic_cast yields
// null for either. A present but empty string gives "", so the two cases stay distinct.
std::string text(Dictionary* d, const char* key) {
    auto* s = dynamic_cast<String*>(d->objectForKey(key));
    return s ? s->getString() : std::string("<absent>");
}

}  // namespace

TEST_F(PlistLoaderTest, ReadsEveryKindIntoContainersAndStrings) {
    // sizeof counts the array's terminating NUL, which is not part of the XML, hence the minus
    // one.
    Array* list = PlistLoader::arrayWithContentsOfData(kNewsList, sizeof kNewsList - 1);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2u);
    auto* entry = dynamic_cast<Dictionary*>(list->objectAtIndex(0));
    ASSERT_NE(entry, nullptr);
    const std::vector<std::string> keys = {"app_code",    "news_number", "ratio",
                                           "is_appstore", "hidden",      "when",
                                           "blob",        "empty",       "nested"};
    EXPECT_EQ(entry->allKeys(), keys);  // document order
    EXPECT_EQ(text(entry, "app_code"), "kiro & friends");
    EXPECT_EQ(text(entry, "news_number"), "12");
    EXPECT_EQ(entry->get<String>("news_number")->intValue(), 12);
    EXPECT_EQ(text(entry, "ratio"), "0.75");
    EXPECT_EQ(text(entry, "is_appstore"), "true");
    EXPECT_TRUE(entry->get<String>("is_appstore")->boolValue());
    EXPECT_EQ(text(entry, "hidden"), "false");
    EXPECT_FALSE(entry->get<String>("hidden")->boolValue());
    EXPECT_EQ(text(entry, "when"), "2026-12-23T10:00:00Z");
    // Data stays base64 text: the pieces SGVs and bG8= are joined without the white space between
    // them and are not decoded.
    EXPECT_EQ(text(entry, "blob"), "SGVsbG8=");
    EXPECT_EQ(text(entry, "empty"), "");
    auto* nested = dynamic_cast<Array*>(entry->objectForKey("nested"));
    ASSERT_NE(nested, nullptr);
    ASSERT_EQ(nested->count(), 3u);
    // Empty containers must come back as objects of their own kind, not as null or as empty
    // strings.
    EXPECT_NE(dynamic_cast<Array*>(nested->objectAtIndex(1)), nullptr);
    EXPECT_NE(dynamic_cast<Dictionary*>(nested->objectAtIndex(2)), nullptr);
    EXPECT_EQ(dynamic_cast<String*>(list->objectAtIndex(1))->getString(), "second");
}

TEST_F(PlistLoaderTest, RootKindMustMatch) {
    const std::string dict = "<plist><dict><key>k</key><string>v</string></dict></plist>";
    // Both methods get the same bytes. The one whose container differs from the root returns null
    // rather than an empty container.
    EXPECT_EQ(PlistLoader::arrayWithContentsOfData(dict.data(), dict.size()), nullptr);
    Dictionary* d = PlistLoader::dictionaryWithContentsOfData(dict.data(), dict.size());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(text(d, "k"), "v");
    EXPECT_EQ(PlistLoader::dictionaryWithContentsOfData(kNewsList, sizeof kNewsList - 1), nullptr);
    // A bare root without the plist wrapper is read as well.
    const std::string bare = "<array><integer>1</integer></array>";
    EXPECT_NE(PlistLoader::arrayWithContentsOfData(bare.data(), bare.size()), nullptr);
}

TEST_F(PlistLoaderTest, DamagedDocumentsGiveNull) {
    // Both methods are tried on each text, so a mismatch of root kind cannot hide a wrong result:
    // for a dict it is the dictionary method that counts, for an array the array method. With two
    // roots, the first must not be returned as if the second were not there.
    const char* cases[] = {
        "",
        "<plist><array><string>cut off",
        "<plist><dict><string>value without key</string></dict></plist>",
        "<plist><dict><key>a</key><key>b</key><string>v</string></dict></plist>",
        "<plist><dict><key>dangling</key></dict></plist>",
        "<plist><array><unknown/></array></plist>",
        "<plist><array><string><b>markup</b></string></array></plist>",
        "<plist><array>stray text</array></plist>",
        "<plist><array/><array/></plist>",
        "<plist><string>only a leaf</string></plist>",
    };
    for (const char* xml : cases) {
        EXPECT_EQ(PlistLoader::arrayWithContentsOfData(xml, std::strlen(xml)), nullptr) << xml;
        EXPECT_EQ(PlistLoader::dictionaryWithContentsOfData(xml, std::strlen(xml)), nullptr) << xml;
    }
}

// A list in another encoding than UTF-8 is read in the one it declares, its texts handed
// on as UTF-8; a declaration its bytes contradict makes it unreadable.
TEST_F(PlistLoaderTest, ReadsTheEncodingTheListDeclares) {
    const std::string latin1 =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
        "<plist><array><string>caf\xe9</string></array></plist>";
    Array* list = PlistLoader::arrayWithContentsOfData(latin1.data(), latin1.size());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 1u);
    // Byte E9 is an e with acute accent in ISO-8859-1 and becomes the two bytes C3 A9 in UTF-8, so
    // an unconverted copy would fail here.
    EXPECT_EQ(static_cast<String*>(list->objectAtIndex(0))->getString(), "caf\xc3\xa9");
    // The text is one-byte ASCII throughout although it declares UTF-16.
    const std::string contradicted =
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?><plist><array/></plist>";
    EXPECT_EQ(PlistLoader::arrayWithContentsOfData(contradicted.data(), contradicted.size()),
              nullptr);
}

TEST_F(PlistLoaderTest, ReadsFiles) {
    kirotest::TempDir dir("kiro-plist");
    std::string file = dir.file("news.plist");
    // The stream is a temporary: it is closed, and so flushed, at the end of this statement,
    // before the loader opens the file.
    std::ofstream(file) << kNewsList;
    Array* list = PlistLoader::arrayWithContentsOfFile(file);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 2u);
    EXPECT_EQ(PlistLoader::arrayWithContentsOfFile(dir.file("missing.plist")), nullptr);
}

// A tree far deeper than any real list, read and destroyed on a thread with the 1 MiB
// stack a Java thread gets: the parse is iterative, and so must be the release of the
// nested containers (once recursive, it overflowed the stack at some thousand levels).
TEST_F(PlistLoaderTest, DeepTreesAreReadAndReleasedOnASmallStack) {
    const int depth = 60000;
    std::string dicts = "<plist><dict>";
    // Puts 60000 levels inside the outer dict, 60001 in all, each under the key k of the one
    // around it.
    for (int i = 0; i < depth; ++i) dicts += "<key>k</key><dict>";
    for (int i = 0; i < depth; ++i) dicts += "</dict>";
    dicts += "</dict></plist>";
    // The string takes index 0, so each nested array sits at index 1 and the innermost array holds
    // the string alone.
    std::string arrays = "<plist><array><string>x</string>";
    for (int i = 0; i < depth; ++i) arrays += "<array><string>x</string>";
    for (int i = 0; i < depth; ++i) arrays += "</array>";
    arrays += "</array></plist>";

    struct Job {
        const std::string* dicts;
        const std::string* arrays;
        int dictDepth = 0, arrayDepth = 0;
    } job{&dicts, &arrays};
    // The lambda captures nothing, as only such a lambda converts to the plain function pointer
    // pthread_create takes. Inputs and counts travel through the Job instead.
    auto run = [](void* argument) -> void* {
        auto* job = static_cast<Job*>(argument);
        Dictionary* d =
            PlistLoader::dictionaryWithContentsOfData(job->dicts->data(), job->dicts->size());
        Array* a = PlistLoader::arrayWithContentsOfData(job->arrays->data(), job->arrays->size());
        // The retains have to come before the drain, which would otherwise free both trees before
        // they are walked.
        STAGE_SAFE_RETAIN(d);
        STAGE_SAFE_RETAIN(a);
        stage::AutoreleasePool::current().drain();  // only the references above remain
        // Walks down in a loop, so the check needs no deep stack of its own. It ends at the
        // innermost dict, where the lookup of k gives null.
        for (Dictionary* level = d; level; ++job->dictDepth)
            level = dynamic_cast<Dictionary*>(level->objectForKey("k"));
        // In the innermost array index 1 is one past the end, and the loop relies on getting null
        // for it.
        for (Array* level = a; level; ++job->arrayDepth)
            level = dynamic_cast<Array*>(level->objectAtIndex(1));
        STAGE_SAFE_RELEASE(d);  // the whole tree goes here, on this thread's stack
        STAGE_SAFE_RELEASE(a);
        return nullptr;
    };
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 1 << 20);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, run, &job), 0);
    // The job and both texts live on this test's stack, so the thread must end before they do, and
    // the counts may be read only after the join.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    // A failed parse would leave the count at 0, and a tree with lost levels would leave it below
    // 60001.
    EXPECT_EQ(job.dictDepth, depth + 1);
    EXPECT_EQ(job.arrayDepth, depth + 1);
}
