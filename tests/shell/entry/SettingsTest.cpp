/*
 * Checks that the settings readers follow their environment variables, fall back in a fixed order,
 * and reach the engine and the partner page through handDown(). Each test alters the process
 * environment through a ScopedEnvironment, which restores it when the test returns. Readers are
 * called again after each change within one test, so a reader that cached its first answer would
 * fail here. The last test also changes process-wide engine state, which the environment guard
 * does not cover, so it restores that by hand at its end.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/jni/JniHelper.h"
#include "engine/platform/FileUtils.h"
#include "game/catalogue/KiroPartnerPage.h"
#include "shell/entry/Settings.h"
#include "support/TempDir.h"

namespace {

namespace settings = kiro::settings;
using kirotest::TempDir;
using stage::AudioEngine;
using stage::FileUtils;

// Sets (or, with nullopt, removes) environment variables and puts the old values back.
class ScopedEnvironment {
  public:
    // Also runs when an ASSERT returns from the test early. A variable that was absent is removed
    // again, since getenv tells an absent variable from an empty one.
    ~ScopedEnvironment() {
        for (const auto& [name, old] : old_) {
            if (old)
                setenv(name.c_str(), old->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    void set(const std::string& name, std::optional<std::string> value) {
        // The first change of a name alone records the old value. XDG_DATA_HOME is changed three
        // times in one test; recording again would save the test's own value.
        if (!old_.count(name)) {
            const char* old = getenv(name.c_str());
            // Copied at once, because a later setenv or unsetenv may invalidate the pointer getenv
            // returned.
            old_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }

  private:
    // A nullopt entry means the variable was unset before; a name without an entry was not
    // touched.
    std::map<std::string, std::optional<std::string>> old_;
};

// Outside a JVM the environment is the only place a setting comes from.
TEST(Settings, EachEnvironmentVariableOverridesItsDefault) {
    struct Case {
        const char* variable;
        std::string (*read)();
        const char* value;
    } cases[] = {
        {"KIRO_JAVA_PACKAGE", settings::javaPackageRoot, "org.example.dots"},
        {"KIRO_RESOURCES", settings::resourceRoot, "/opt/kiro/res"},
        {"KIRO_DATA_DIR", settings::dataDirectory, "/srv/kiro-data"},
        {"KIRO_PARTNER_HOST", settings::partnerHost, "https://partner.test.example"},
        {"KIRO_NEWS_HOST", settings::newsHost, "https://news.test.example"},
    };
    for (const Case& c : cases) {
        // A new guard per row, so one row's override is gone before the next row runs.
        ScopedEnvironment env;
        // Removed first, so the caller's own environment cannot pass for the default. The data
        // directory's default still depends on XDG_DATA_HOME and HOME, hence the check for a
        // non-empty, repeatable value rather than a fixed one.
        env.set(c.variable, std::nullopt);
        const std::string fallback = c.read();
        EXPECT_NE(fallback, "") << c.variable;
        env.set(c.variable, std::string(c.value));
        EXPECT_EQ(c.read(), c.value) << c.variable;
        env.set(c.variable, std::string());  // empty counts as unset
        EXPECT_EQ(c.read(), fallback) << c.variable;
    }
    ScopedEnvironment env;
    env.set("KIRO_JAVA_PACKAGE", std::nullopt);
    env.set("KIRO_PARTNER_HOST", std::nullopt);
    EXPECT_EQ(settings::javaPackageRoot(), "app.kiro");
    EXPECT_EQ(settings::partnerHost(), KiroPartnerPage::kDefaultHost);
}

TEST(Settings, DataDirectoryFallsBackToXdgThenHome) {
    TempDir dir;
    ScopedEnvironment env;
    env.set("KIRO_DATA_DIR", std::nullopt);
    // TempDir paths start with /tmp, so this one is absolute and is accepted.
    env.set("XDG_DATA_HOME", dir.file("xdg"));
    EXPECT_EQ(settings::dataDirectory(), dir.file("xdg/kiro"));
    // The XDG rule: a relative value is ignored.
    env.set("XDG_DATA_HOME", std::string("relative/ignored"));
    env.set("HOME", dir.file("home"));
    EXPECT_EQ(settings::dataDirectory(), dir.file("home/.local/share/kiro"));
    env.set("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(settings::dataDirectory(), dir.file("home/.local/share/kiro"));
    // Without $HOME, the account's home folder, as the Java layer's user.home.
    env.set("HOME", std::nullopt);
    const passwd* account = getpwuid(getuid());
    // An ASSERT, because pw_dir is read through this pointer next.
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(settings::dataDirectory(), std::string(account->pw_dir) + "/.local/share/kiro");
}

TEST(Settings, AudioIsSimulatedOnlyWhenAskedFor) {
    ScopedEnvironment env;
    // Near misses: the match is exact, with case and trailing space counting.
    for (const char* value : {"", "mixer", "Simulated", "simulated "}) {
        env.set("KIRO_AUDIO", std::string(value));
        EXPECT_FALSE(settings::simulatedAudio()) << '"' << value << '"';
    }
    env.set("KIRO_AUDIO", std::string("simulated"));
    EXPECT_TRUE(settings::simulatedAudio());
}

// What JNI_OnLoad does: every value reaches the part that uses it, and only through this.
TEST(Settings, HandDownGivesEachPartItsValue) {
    TempDir dir;
    ScopedEnvironment env;
    env.set("KIRO_JAVA_PACKAGE", std::string("org.example.dots"));
    env.set("KIRO_RESOURCES", dir.file("res"));
    env.set("KIRO_DATA_DIR", dir.file("data"));
    env.set("KIRO_AUDIO", std::string("simulated"));
    env.set("KIRO_PARTNER_HOST", std::string("https://partner.test.example"));
    const std::string oldRoot = stage::JniHelper::getPackageRoot();
    const std::string oldHost = KiroPartnerPage::getHost();
    // Drops instances left by earlier tests, so those examined below are made after this point.
    AudioEngine::end();
    FileUtils::destroyInstance();

    settings::handDown();
    EXPECT_EQ(stage::JniHelper::getPackageRoot(), "org.example.dots");
    EXPECT_EQ(stage::JniHelper::classPath("xobsupport/AppBridge"),
              "org/example/dots/xobsupport/AppBridge");
    EXPECT_EQ(FileUtils::getInstance()->getResourceRoot(), dir.file("res"));
    // The variable was set without a trailing slash; the writable path ends in one.
    EXPECT_EQ(FileUtils::getInstance()->getWritablePath(), dir.file("data/"));
    EXPECT_EQ(AudioEngine::getInstance()->getDeviceKind(), AudioEngine::DeviceKind::Simulated);
    EXPECT_EQ(KiroPartnerPage::urlForPlace(1),
              "https://partner.test.example/adptg_count/r?adptg_aid=2452&adptg_mid=38&adptg_lid=1");

    // EXPECT does not return on failure, so this clean-up is still reached; an ASSERT above would
    // skip it. The file utilities go too, since their paths lie in a folder that TempDir is about
    // to delete.
    AudioEngine::end();
    AudioEngine::setDeviceKind(AudioEngine::DeviceKind::Mixer);
    FileUtils::destroyInstance();
    stage::JniHelper::setPackageRoot(oldRoot);
    KiroPartnerPage::setHost(oldHost);
}

}  // namespace
