/*
 * Checks where the resource manager keeps its version file, what it writes there and reads back,
 * and which of the offered packs it picks for an app. Managers share state through that file
 * alone, so the fixture removes it around each test, and a second manager plays the part of the
 * next start of the app. Offers are handed over as a list in place of the server's answer.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/jni/JvmEnvironment.h"
#include "framework/bridge/VokDeviceBridgeEngine.h"
#include "framework/net/VokResManager.h"
#include "framework/net/VokResMetadata.h"
#include "framework/util/VokUtil.h"

namespace fs = std::filesystem;
using VokLib::VokResManager;
using VokLib::VokResMetadata;
using VokLib::VokResVersionBean;

namespace {

// Binary mode keeps the bytes as they are for an exact comparison. A missing file reads as an
// empty string.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A manager over the app's real Java layer, with no version file to start from.
class ResManager : public ::testing::Test {
  protected:
    void SetUp() override {
        VokLib::VokDeviceBridgeEngine::sharedEngine();
        // Spelled out here and not asked of the manager, so that the first test has something
        // independent to compare with.
        file = kirotest::Jvm::dataDirectory() +
               "/external/files/Library/Caches/apps_resource/dlversionv2.xml";
        fs::remove(file);
    }
    void TearDown() override {
        fs::remove(file);
        stage::AutoreleasePool::current().drain();
    }

    // Offered packs: (app code, version, sort key); the padded version is made as the
    // server's reader would, with VokUtil::suppressVersionZero.
    static stage::Array* offered(
        std::initializer_list<std::tuple<const char*, const char*, const char*>> packs) {
        stage::Array* list = stage::Array::create();
        for (const auto& p : packs) {
            const std::string version = std::get<1>(p);
            auto* metadata = new VokResMetadata(
                std::get<0>(p), version, 1, std::string("https://packs/") + std::get<2>(p),
                VokUtil::suppressVersionZero(version), std::get<2>(p));
            list->addObject(metadata);
            // The list holds its own reference, so the one from new is given up here.
            metadata->release();
        }
        return list;
    }

    std::string file;
};

}  // namespace

TEST_F(ResManager, TheVersionFileLivesInTheAppResourcesDirectory) {
    auto* manager = new VokResManager();
    EXPECT_EQ(manager->getSaveFilePath(), file);
    EXPECT_EQ(manager->getSaveDirPath(), fs::path(file).parent_path().string() + "/");
    EXPECT_TRUE(manager->getVersions().empty());
    manager->release();
}

TEST_F(ResManager, OneSaveOnAFreshManagerWritesFourLinesThatTheNextManagerReads) {
    auto* manager = new VokResManager();
    ASSERT_TRUE(manager->saveInfo(VokResVersionBean("game", "1.00", "https://packs/x")));
    EXPECT_EQ(readAll(file),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n"
              "<version app_code=\"game\" client_version=\"1.00\" />\n</root>\n");
    EXPECT_TRUE(manager->isExecutable("game", "1.00"));
    // The address is known to the manager that saved it but is not in the text above, so the next
    // manager has an empty one.
    EXPECT_EQ(manager->getVersions().at("game").getFileUrl(), "https://packs/x");
    manager->release();

    auto* next = new VokResManager();
    EXPECT_TRUE(next->isExecutable("game", "1.00"));
    EXPECT_FALSE(next->isExecutable("game", "1.0"));  // exact text
    EXPECT_FALSE(next->isExecutable("other", "1.00"));
    EXPECT_EQ(next->getVersions().at("game").getFileUrl(), "");  // not kept in the file
    next->release();
}

TEST_F(ResManager, AppCodesWithQuotesAndMarkupRoundTrip) {
    auto* manager = new VokResManager();
    ASSERT_TRUE(manager->saveInfo(VokResVersionBean("say \"<hi>\" & go", "2.0\"", "")));
    // The second save must keep the first entry; the count of 2 below shows that it does.
    ASSERT_TRUE(manager->saveInfo(VokResVersionBean("plain", "1.2", "")));
    manager->release();
    auto* next = new VokResManager();
    EXPECT_EQ(next->getVersions().size(), 2u);
    EXPECT_TRUE(next->isExecutable("say \"<hi>\" & go", "2.0\""));
    EXPECT_TRUE(next->isExecutable("plain", "1.2"));
    next->release();
}

TEST_F(ResManager, ADamagedVersionFileLeavesNothingInstalled) {
    // Without the directory the stream could not create the file, and the test would pass merely
    // because no file was there.
    fs::create_directories(fs::path(file).parent_path());
    // The first entry is complete and the damage comes after it, so this pins that a broken file
    // counts as a whole and not up to the break.
    std::ofstream(file) << "<root><version app_code=\"a\" client_version=\"1\"/><vers";
    auto* manager = new VokResManager();
    EXPECT_TRUE(manager->getVersions().empty());
    manager->release();
}

TEST_F(ResManager, ChoosingThePackToFetch) {
    struct Case {
        const char* label;
        const char* installed;  // nullptr: none
        const char* requested;
        stage::Array* offered;
        const char* expected;  // the chosen pack's version, "" for none
    };
    // With nothing installed, the last match by sort key wins whatever its version: k1, k3, k9
    // gives 1.0 although 9.0 is offered, and k99 belongs to another app. With 1.2 installed, older
    // and equal packs drop out first, so of 1.1, 1.3 and 1.5 the last one left is 1.5. The lists
    // come from the pool, so it must not be drained before the loop is done.
    const Case cases[] = {
        {"nothing installed: the last match of the sorted list", nullptr, "2.0",
         offered({{"app", "9.0", "k3"},
                  {"app", "1.0", "k9"},
                  {"zzz", "5.0", "k99"},
                  {"app", "3.0", "k1"}}),
         "1.0"},
        {"installed 1.2 asks for 2.0", "1.2", "2.0",
         offered({{"app", "1.1", "a"}, {"app", "1.3", "b"}, {"app", "1.5", "c"}}), "1.5"},
        {"only newer packs qualify", "1.2", "2.0",
         offered({{"app", "1.5", "a"}, {"app", "1.1", "b"}, {"app", "1.2", "c"}}), "1.5"},
        {"1.10 is newer than 1.2", "1.2", "2.0", offered({{"app", "1.10", "a"}}), "1.10"},
        {"nothing newer", "1.5", "2.0", offered({{"app", "1.1", "a"}, {"app", "1.5", "b"}}), ""},
        {"installed greater than requested counts as absent", "3.0", "2.0",
         offered({{"app", "1.0", "a"}, {"app", "0.5", "b"}}), "0.5"},
        {"no pack for the app", nullptr, "1.0", offered({{"other", "1.0", "a"}}), ""},
        {"nothing offered", nullptr, "1.0", offered({}), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Otherwise the new manager would read the version installed by the row before.
        fs::remove(file);
        auto* manager = new VokResManager();
        if (c.installed) {
            ASSERT_TRUE(manager->saveInfo(VokResVersionBean("app", c.installed, "")));
        }
        manager->setServerMetadatas(c.offered);
        VokResVersionBean chosen = manager->getResourceURL("app", c.requested);
        EXPECT_EQ(chosen.getClientVersion(), c.expected);
        // Tests the first character: an empty text means that no pack is expected, and the result
        // must then equal a default bean.
        if (*c.expected) {
            EXPECT_EQ(chosen.getAppCode(), "app");
            // The installed entry was saved without an address, so this shows that the bean came
            // from the offer.
            EXPECT_EQ(chosen.getFileUrl().rfind("https://packs/", 0), 0u);
        } else {
            EXPECT_EQ(chosen, VokResVersionBean());
        }
        manager->release();
    }
}
