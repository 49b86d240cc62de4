/*
 * Exercises the JNI wrapper functions one level below the engine, and defines the static-field
 * helpers that the shared test header declares. One table lists wrappers with their expected log
 * line, answer and fallback, and several tests walk it under different package roots: a recording
 * double, a missing package and classes that throw. Other tests use the app's own Java classes and
 * check real effects, such as files deleted, images resized and links filtered. Text results live
 * in the autorelease pool, so the fixture drains it after each test, and a wrapper must not leave
 * a Java exception pending.
 */
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "engine/audio/simulated/SoundLength.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/jni/JniHelper.h"
#include "engine/jni/JvmEnvironment.h"
#include "engine/render/Image.h"
#include "framework/bridge/BridgeTestSupport.h"
#include "framework/bridge/VokDeviceBridgeJni.h"

namespace fs = std::filesystem;
using kirotest::ScopedPackageRoot;

namespace kirotest {

namespace {
// A failed FindClass leaves a Java exception pending, and few JNI calls are allowed in that state,
// so it is cleared and null tells the caller. On success the caller owns the local reference and
// has to delete it.
jclass findClass(JNIEnv* env, const char* classPath) {
    jclass cls = env->FindClass(classPath);
    if (!cls) env->ExceptionClear();
    return cls;
}
}  // namespace

// ASSERT_NE returns from this helper alone; the calling test goes on, with the failure recorded.
// classPath is a full path with slashes, which the package root does not affect.
void setStaticBoolean(const char* classPath, const char* field, bool value) {
    JNIEnv* env = stage::JniHelper::getEnv();
    jclass cls = findClass(env, classPath);
    ASSERT_NE(cls, nullptr) << classPath;
    env->SetStaticBooleanField(cls, env->GetStaticFieldID(cls, field, "Z"),
                               value ? JNI_TRUE : JNI_FALSE);
    env->DeleteLocalRef(cls);
}

// The fatal ASSERT macros cannot be used in a function that returns a value, so a missing class
// answers -1, which a test that compares with a count will notice.
int getStaticInt(const char* classPath, const char* field) {
    JNIEnv* env = stage::JniHelper::getEnv();
    jclass cls = findClass(env, classPath);
    if (!cls) return -1;
    int value = env->GetStaticIntField(cls, env->GetStaticFieldID(cls, field, "I"));
    // The thread stays attached, so no return to Java would free this reference; it is deleted by
    // hand.
    env->DeleteLocalRef(cls);
    return value;
}

void setStaticInt(const char* classPath, const char* field, int value) {
    JNIEnv* env = stage::JniHelper::getEnv();
    jclass cls = findClass(env, classPath);
    ASSERT_NE(cls, nullptr) << classPath;
    env->SetStaticIntField(cls, env->GetStaticFieldID(cls, field, "I"), value);
    env->DeleteLocalRef(cls);
}

}  // namespace kirotest

namespace {

std::string text(bool b) {
    return b ? "true" : "false";
}
std::string text(int i) {
    return std::to_string(i);
}
// std::to_string writes six decimals, so 0.5 becomes "0.500000"; the table builds its float
// entries with this same function.
std::string text(float f) {
    return std::to_string(f);
}
// The quotes keep empty text apart from null: empty text becomes '' and a null pointer becomes
// null. Without this overload a char pointer would convert to bool and print "true".
std::string text(const char* s) {
    return s ? std::string("'") + s + "'" : "null";
}

// Every wrapper, what the recording bridge logs for it, what it answers there and the
// fallback when the Java method is missing or throws.
struct WrapperCase {
    const char* name;
    std::function<std::string()> call;
    const char* recorded;
    std::string recordingAnswer;
    std::string fallback;
};

const std::vector<WrapperCase>& wrapperCases() {
    // Built on the first call and shared by the tests; the lambdas capture nothing, so they can
    // outlive this call.
    static const std::vector<WrapperCase> cases = {
        {"openURLJNI",
         [] {
             // Void wrappers have nothing to compare, so both expected answers are empty. Under
             // the recording root the log line proves the call; under the broken roots the check
             // is that no exception stays pending.
             openURLJNI("https://a.example/x");
             return std::string();
         },
         "openURL(https://a.example/x)", "", ""},
        {"openURIJNI", [] { return text(openURIJNI("s", "p", "u")); }, "openURI(s,p,u)", "true",
         "false"},
        {"canOpenURIJNI", [] { return text(canOpenURIJNI("s", "p")); }, "canOpenURI(s,p)", "true",
         "false"},
        {"getVersionNameJNI", [] { return text(getVersionNameJNI()); }, "getVersionName()",
         "'answer-getVersionName'", "''"},
        {"getUUIDJNI", [] { return text(getUUIDJNI()); }, "getUUID()", "'answer-getUUID'", "''"},
        {"getOSVerJNI", [] { return text(getOSVerJNI()); }, "getOSVer()", "'answer-getOSVer'",
         "''"},
        {"getDeviceNameJNI", [] { return text(getDeviceNameJNI()); }, "getDeviceName()",
         "'answer-getDeviceName'", "''"},
        {"getPlatformJNI", [] { return text(getPlatformJNI()); }, "getPlatform()",
         "'answer-getPlatform'", "''"},
        {"getNaturalOrientationJNI", [] { return text(getNaturalOrientationJNI()); },
         "getNaturalOrientation()", "7", "-1"},
        {"checkNetworkConnectJNI", [] { return text(checkNetworkConnectJNI()); },
         "checkNetworkConnect()", "true", "false"},
        {"isExternalMediaMountedJNI", [] { return text(isExternalMediaMountedJNI()); },
         "isExternalMediaMounted()", "true", "false"},
        {"enableNativeIndicatorJNI",
         [] {
             enableNativeIndicatorJNI();
             return std::string();
         },
         "enableIndicator()", "", ""},
        {"disableNativeIndicatorJNI",
         [] {
             disableNativeIndicatorJNI();
             return std::string();
         },
         "disableIndicator()", "", ""},
        {"showStatusBarJNI",
         [] {
             showStatusBarJNI();
             return std::string();
         },
         "showStatusBar()", "", ""},
        {"hideStatusBarJNI",
         [] {
             hideStatusBarJNI();
             return std::string();
         },
         "hideStatusBar()", "", ""},
        {"showMessageJNI",
         [] {
             showMessageJNI("hi");
             return std::string();
         },
         "showMessage(hi)", "", ""},
        {"regexCheckJNI", [] { return text(regexCheckJNI(".*.png", "a.png")); },
         "regexCheck(.*.png,a.png)", "true", "false"},
        {"mbStrLenJNI", [] { return text(mbStrLenJNI("abc")); }, "mbStrLen(abc)", "7", "0"},
        {"mbSubStrJNI", [] { return text(mbSubStrJNI("abc", -2, 9)); }, "mbSubStr(abc,-2,9)",
         "'answer-mbSubStr'", "''"},
        {"imageResizeJNI", [] { return text(imageResizeJNI("a.png", "b.png", 10, 20)); },
         "imageResize(a.png,b.png,10,20)", "true", "false"},
        {"getSoundTimeJNI", [] { return text(getSoundTimeJNI("se/a.mp3")); },
         "getSoundTime(se/a.mp3)", "7", "-1"},
        {"shortVibrateJNI",
         [] {
             shortVibrateJNI();
             return std::string();
         },
         "shortVibrate()", "", ""},
        {"trackViewJNI",
         [] {
             trackViewJNI("title");
             return std::string();
         },
         "trackView(title)", "", ""},
        {"trackEventJNI",
         [] {
             trackEventJNI("c", "a", "l", 3);
             return std::string();
         },
         "trackEvent(c,a,l,3)", "", ""},
        {"isFileExistsJNI", [] { return text(isFileExistsJNI("/x")); }, "isFileExists(/x)", "true",
         "false"},
        {"deleteDirectoryOrFileJNI", [] { return text(deleteDirectoryOrFileJNI("/x")); },
         "deleteDirectoryOrFile(/x)", "true", "false"},
        {"callMediaScanJni",
         [] {
             callMediaScanJni("/x.png", "image/png");
             return std::string();
         },
         "callMediaScan(/x.png,image/png)", "", ""},
        {"getExternalFilesDirJNI", [] { return text(getExternalFilesDirJNI()); },
         "getExternalFilesDir()", "'answer-getExternalFilesDir'", "''"},
        {"getFilesDirJNI", [] { return text(getFilesDirJNI()); }, "getFilesDir()",
         "'answer-getFilesDir'", "''"},
        {"recordStartJNI",
         [] {
             recordStartJNI();
             return std::string();
         },
         "recordStart()", "", ""},
        {"recordStopJNI",
         [] {
             recordStopJNI();
             return std::string();
         },
         "recordStop()", "", ""},
        {"recordEndJNI",
         [] {
             recordEndJNI();
             return std::string();
         },
         "recordEnd()", "", ""},
        {"setRecordFileNameJNI",
         [] {
             setRecordFileNameJNI("r.wav");
             return std::string();
         },
         "setRecordFileName(r.wav)", "", ""},
        {"setRecordSoundRateJNI",
         [] {
             setRecordSoundRateJNI(0.25f);
             return std::string();
         },
         "setRecordSoundRate(0.25)", "", ""},
        {"getRecordLevelJNI", [] { return text(getRecordLevelJNI()); }, "getRecordLevel()",
         text(0.5f), text(0.0f)},
        {"isTalkingJNI", [] { return text(isTalkingJNI()); }, "isTalking()", "true", "false"},
        {"isStartJNI", [] { return text(isStartJNI()); }, "isStart()", "true", "false"},
        {"isRecordJNI", [] { return text(isRecordJNI()); }, "isRecord()", "true", "false"},
    };
    return cases;
}

class BridgeWrappers : public ::testing::Test {
  protected:
    void TearDown() override { stage::AutoreleasePool::current().drain(); }
    JNIEnv* env() { return stage::JniHelper::getEnv(); }
};

}  // namespace

TEST_F(BridgeWrappers, EveryWrapperReachesItsJavaMethodWithItsArguments) {
    ScopedPackageRoot root("kirotest.recording");
    for (const WrapperCase& c : wrapperCases()) {
        // The log counts on across tests, so each row compares with the value just before its
        // call. Exactly one more means that the wrapper neither skips Java nor asks it twice.
        const int before = kirotest::recordedCallCount();
        EXPECT_EQ(c.call(), c.recordingAnswer) << c.name;
        EXPECT_EQ(kirotest::recordedCallCount(), before + 1) << c.name << " calls Java once";
        EXPECT_EQ(kirotest::lastRecordedCall(), c.recorded) << c.name;
        EXPECT_FALSE(env()->ExceptionCheck()) << c.name;
    }
}

TEST_F(BridgeWrappers, AppsClassesHaveEveryMethodWithItsSignature) {
    // The Java methods the wrappers call, as the bridge's contract names them; checked on
    // the app's own classes (the recording double declares the same).
    struct Method {
        // Completed with the package root in force, so "lib/devicebridge/DeviceBridge" under
        // "app.kiro" stands for app/kiro/lib/devicebridge/DeviceBridge.
        const char* classSuffix;
        const char* name;
        // JNI finds a method by its name and full signature, return type included, so the three
        // "download" overloads need a row each, and a changed Java return type fails here by name.
        const char* signature;
    } methods[] = {
        {"lib/devicebridge/DeviceBridge", "openURL", "(Ljava/lang/String;)V"},
        {"lib/devicebridge/DeviceBridge", "openURI",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Z"},
        {"lib/devicebridge/DeviceBridge", "canOpenURI", "(Ljava/lang/String;Ljava/lang/String;)Z"},
        {"lib/devicebridge/DeviceBridge", "getVersionName", "()Ljava/lang/String;"},
        {"lib/devicebridge/DeviceBridge", "getUUID", "()Ljava/lang/String;"},
        {"lib/devicebridge/DeviceBridge", "getOSVer", "()Ljava/lang/String;"},
        {"lib/devicebridge/DeviceBridge", "getDeviceName", "()Ljava/lang/String;"},
        {"lib/devicebridge/DeviceBridge", "getPlatform", "()Ljava/lang/String;"},
        {"lib/devicebridge/DeviceBridge", "getNaturalOrientation", "()I"},
        {"lib/devicebridge/DeviceBridge", "checkNetworkConnect", "()Z"},
        {"lib/devicebridge/DeviceBridge", "isExternalMediaMounted", "()Z"},
        {"lib/devicebridge/DeviceBridge", "enableIndicator", "()V"},
        {"lib/devicebridge/DeviceBridge", "disableIndicator", "()V"},
        {"lib/devicebridge/DeviceBridge", "showStatusBar", "()V"},
        {"lib/devicebridge/DeviceBridge", "hideStatusBar", "()V"},
        {"lib/devicebridge/DeviceBridge", "showMessage", "(Ljava/lang/String;)V"},
        {"lib/devicebridge/DeviceBridge", "regexCheck", "(Ljava/lang/String;Ljava/lang/String;)Z"},
        {"lib/devicebridge/DeviceBridge", "mbStrLen", "(Ljava/lang/String;)I"},
        {"lib/devicebridge/DeviceBridge", "mbSubStr", "(Ljava/lang/String;II)Ljava/lang/String;"},
        {"lib/devicebridge/DeviceBridge", "imageResize",
         "(Ljava/lang/String;Ljava/lang/String;II)Z"},
        {"lib/devicebridge/DeviceBridge", "getSoundTime", "(Ljava/lang/String;)I"},
        {"lib/devicebridge/DeviceBridge", "shortVibrate", "()I"},
        {"lib/devicebridge/DeviceBridge", "trackView", "(Ljava/lang/String;)V"},
        {"lib/devicebridge/DeviceBridge", "trackEvent",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V"},
        {"lib/devicebridge/DeviceBridge", "isFileExists", "(Ljava/lang/String;)Z"},
        {"lib/devicebridge/DeviceBridge", "deleteDirectoryOrFile", "(Ljava/lang/String;)Z"},
        {"lib/devicebridge/DeviceBridge", "callMediaScan",
         "(Ljava/lang/String;Ljava/lang/String;)I"},
        {"lib/devicebridge/DeviceBridge", "getExternalFilesDir", "()Ljava/lang/String;"},
        {"lib/devicebridge/DeviceBridge", "getFilesDir", "()Ljava/lang/String;"},
        {"lib/devicebridge/sound/NoiseManager", "recordStart", "()V"},
        {"lib/devicebridge/sound/NoiseManager", "recordStop", "()V"},
        {"lib/devicebridge/sound/NoiseManager", "recordEnd", "()V"},
        {"lib/devicebridge/sound/NoiseManager", "setRecordFileName", "(Ljava/lang/String;)V"},
        {"lib/devicebridge/sound/NoiseManager", "setRecordSoundRate", "(F)V"},
        {"lib/devicebridge/sound/NoiseManager", "getRecordLevel", "()F"},
        {"lib/devicebridge/sound/NoiseManager", "isTalking", "()Z"},
        {"lib/devicebridge/sound/NoiseManager", "isStart", "()Z"},
        {"lib/devicebridge/sound/NoiseManager", "isRecord", "()Z"},
        {"lib/devicebridge/http/DownloadBridge", "download",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;F)V"},
        {"lib/devicebridge/http/DownloadBridge", "download",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;FLjava/lang/String;)V"},
        {"lib/devicebridge/http/DownloadBridge", "download",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;FLjava/lang/String;Ljava/lang/"
         "String;)V"},
        {"lib/devicebridge/http/DownloadBridge", "getTotalByte", "(Ljava/lang/String;)F"},
        {"lib/devicebridge/http/DownloadBridge", "getCurrentByte", "(Ljava/lang/String;)F"},
        {"xobsupport/AppBridge", "changeOrientation", "(I)I"},
        {"xobsupport/AppBridge", "getSurfaceFrameSize", "()Ljava/lang/String;"},
        {"xobsupport/AppBridge", "isTablet", "()Z"},
        {"xobsupport/AppBridge", "getDeviceNativeOrientation", "()I"},
    };
    ScopedPackageRoot root("app.kiro");
    for (const Method& m : methods) {
        EXPECT_TRUE(stage::JavaBridgeCall(m.classSuffix, m.name, m.signature).isFound())
            << m.classSuffix << "." << m.name << m.signature;
    }
    EXPECT_FALSE(env()->ExceptionCheck());
}

TEST_F(BridgeWrappers, MissingJavaClassGivesEveryFallback) {
    ScopedPackageRoot root("kirotest.nosuchpackage");
    for (const WrapperCase& c : wrapperCases()) {
        // With no class to call, the wrappers have to answer by themselves: -1 where 0 could be a
        // real answer, such as the orientation, and empty text rather than a null pointer.
        EXPECT_EQ(c.call(), c.fallback) << c.name;
        EXPECT_FALSE(env()->ExceptionCheck()) << c.name;
    }
}

TEST_F(BridgeWrappers, ThrowingJavaMethodGivesTheFallbackAndNoPendingException) {
    ScopedPackageRoot root("kirotest.throwing");
    // Unlike the missing package, here the method is found and fails while running, so the
    // exception has to be cleared after the call and not after the lookup.
    for (const WrapperCase& c : wrapperCases()) {
        EXPECT_EQ(c.call(), c.fallback) << c.name;
        EXPECT_FALSE(env()->ExceptionCheck()) << c.name;
    }
    // The bridge still works afterwards.
    ScopedPackageRoot real("app.kiro");
    // A UUID in text form has 32 hex digits and 4 hyphens, which gives 36; the fallback, empty
    // text, would give 0.
    EXPECT_EQ(std::string(getUUIDJNI()).size(), 36u);
}

TEST_F(BridgeWrappers, NullJavaStringIsEmptyText) {
    ScopedPackageRoot root("kirotest.recording");
    // The flag is a static field in the JVM and lasts beyond this test, so it is put back at the
    // end. The check in the loop is an EXPECT, which does not leave the function early and skip
    // that.
    kirotest::setStaticBoolean("kirotest/recording/Log", "answerNull", true);
    for (const WrapperCase& c : wrapperCases()) {
        // rfind with position 0 matches at the very start alone, so this picks the rows whose
        // recorded answer is text, like 'answer-getUUID'. The rows with numbers, booleans or no
        // result are passed over.
        if (c.recordingAnswer.rfind("'answer-", 0) == 0) {
            // '' means a valid pointer to empty text; a null pointer would show as null.
            EXPECT_EQ(c.call(), "''") << c.name;
        }
    }
    kirotest::setStaticBoolean("kirotest/recording/Log", "answerNull", false);
}

TEST_F(BridgeWrappers, TextResultIsAnAutoreleasedEngineString) {
    ScopedPackageRoot root("kirotest.recording");
    stage::AutoreleasePool& pool = stage::AutoreleasePool::current();
    pool.drain();
    // The pointer leads into the pooled string, so it is good until the pool is drained; a caller
    // who keeps the text longer has to copy it.
    const char* uuid = getUUIDJNI();
    EXPECT_STREQ(uuid, "answer-getUUID");
    ASSERT_EQ(pool.size(), 1u);  // the string that holds the characters, until the frame ends
    pool.drain();
    EXPECT_EQ(pool.size(), 0u);
}

TEST_F(BridgeWrappers, JavaStringsOfACallAreReleasedAfterIt) {
    // The GL thread stays attached for the whole run, so a local reference the bridge
    // forgets keeps its Java string alive for good.
    ScopedPackageRoot root("kirotest.recording");
    const char* log = "kirotest/recording/Log";
    kirotest::javaInt(log, "watchedAlive");                     // forget what earlier tests left
    EXPECT_STREQ(mbSubStrJNI("abc", 1, 2), "answer-mbSubStr");  // one argument, one result
    EXPECT_TRUE(openURIJNI("s", "p", "u"));                     // three arguments
    // The two calls above involve five Java strings, four arguments and one result; a count above
    // 0 means that a reference to one of them was not deleted.
    EXPECT_EQ(kirotest::javaInt(log, "watchedAlive"), 0)
        << "a Java string of an argument or of the result is still referenced";
}

TEST_F(BridgeWrappers, NonAsciiAndSupplementaryCharactersSurviveBothWays) {
    ScopedPackageRoot root("app.kiro");
    // a, 😀 (outside the BMP: a surrogate pair in Java), é, 中
    const char* text = "a\xF0\x9F\x98\x80\xC3\xA9\xE4\xB8\xAD";
    // Characters are counted as code points: the text has 10 bytes in UTF-8 and 5 UTF-16 units in
    // Java, but a length of 4.
    EXPECT_EQ(mbStrLenJNI(text), 4);
    // Start and length count code points too, so start 1 and length 2 take the emoji whole plus
    // the accented e. In the next call length 10 runs past the end and is cut to the one character
    // left.
    EXPECT_STREQ(mbSubStrJNI(text, 1, 2), "\xF0\x9F\x98\x80\xC3\xA9");
    EXPECT_STREQ(mbSubStrJNI(text, 3, 10), "\xE4\xB8\xAD");
    EXPECT_TRUE(regexCheckJNI(".\xF0\x9F\x98\x80..", text));  // one dot per character
    // The text goes to Java here and comes back in the next check. JNI's own UTF functions use a
    // modified form that writes the emoji as two three-byte surrogates, so equal bytes show that
    // both directions use standard UTF-8.
    showMessageJNI(text);
    EXPECT_EQ(kirotest::javaString("app/kiro/lib/devicebridge/DeviceState", "getLastMessage"),
              text);
}

TEST_F(BridgeWrappers, DesktopAnswersOfTheAppsBridge) {
    ScopedPackageRoot root("app.kiro");
    const char* state = "app/kiro/lib/devicebridge/DeviceState";
    std::set<std::string> uuids;
    for (int i = 0; i < 5; ++i) uuids.insert(getUUIDJNI());
    EXPECT_EQ(uuids.size(), 5u) << "a fresh UUID on every call";
    EXPECT_EQ(uuids.begin()->size(), 36u);

    // The Java answer is compared with the kernel release that uname() reports to this process, so
    // the test is not tied to one machine.
    utsname names{};
    uname(&names);
    EXPECT_EQ(std::string(getOSVerJNI()), names.release);
    EXPECT_EQ(std::string(getPlatformJNI()), "Linux");
    EXPECT_STRNE(getDeviceNameJNI(), "");
    EXPECT_STRNE(getVersionNameJNI(), "");
    EXPECT_EQ(getNaturalOrientationJNI(), 0);
    EXPECT_TRUE(isExternalMediaMountedJNI());

    struct Regex {
        const char* pattern;
        const char* text;
        bool matches;
    } regexes[] = {
        {".*.png", "thumb.png", true},
        {".*.png", "thumb.png.tmp", false},  // the whole text must match
        {"a+", "caa", false},
        {"(", "(", false},  // bad pattern
        {"", "", true},
    };
    // The pattern has to cover the entire text: "a+" fails on "caa", although a part of it would
    // match. The bad pattern "(" gives false instead of an exception.
    for (const Regex& r : regexes)
        EXPECT_EQ(regexCheckJNI(r.pattern, r.text), r.matches) << r.pattern << " " << r.text;
    EXPECT_FALSE(regexCheckJNI(nullptr, "x"));

    // A length of -1 reads to the end of the text, so 2 and -1 on "abcdef" give "cdef"; a start
    // past the end gives empty text.
    EXPECT_STREQ(mbSubStrJNI("abcdef", 2, -1), "cdef");
    EXPECT_STREQ(mbSubStrJNI("abc", 5, 2), "");
    EXPECT_EQ(mbStrLenJNI(""), 0);

    enableNativeIndicatorJNI();
    // javaBoolean answers false when its call fails, so a check for false alone would prove
    // little; that is why both flags are also seen as true.
    EXPECT_TRUE(kirotest::javaBoolean(state, "isIndicatorVisible"));
    disableNativeIndicatorJNI();
    EXPECT_FALSE(kirotest::javaBoolean(state, "isIndicatorVisible"));
    hideStatusBarJNI();
    EXPECT_FALSE(kirotest::javaBoolean(state, "isStatusBarVisible"));
    showStatusBarJNI();
    EXPECT_TRUE(kirotest::javaBoolean(state, "isStatusBarVisible"));
    const int vibrations = kirotest::javaInt(state, "getVibrationCount");
    shortVibrateJNI();
    EXPECT_EQ(kirotest::javaInt(state, "getVibrationCount"), vibrations + 1);
    trackEventJNI("menu", "tap", "lv1", 2);
    EXPECT_EQ(kirotest::javaString(state, "getLastTracking"), "event:menu/tap/lv1/2");
    trackViewJNI("title");
    EXPECT_EQ(kirotest::javaString(state, "getLastTracking"), "view:title");
    // Recorded, not opened: the tests run with kiro.openUrl=record.
    openURLJNI("https://partner.example.com/?a=1&b=2");
    EXPECT_EQ(kirotest::javaString(state, "getLastUrl"), "https://partner.example.com/?a=1&b=2");

    EXPECT_EQ(std::string(getExternalFilesDirJNI()),
              kirotest::Jvm::dataDirectory() + "/external/files");
    EXPECT_EQ(std::string(getFilesDirJNI()), kirotest::Jvm::dataDirectory() + "/files");
    EXPECT_TRUE(fs::is_directory(getExternalFilesDirJNI()));
    EXPECT_TRUE(fs::is_directory(getFilesDirJNI()));

    // No microphone on a build machine: the recorder stays off, cleanly.
    setRecordFileNameJNI((kirotest::Jvm::dataDirectory() + "/r.wav").c_str());
    recordStartJNI();
    // On a machine with a microphone recording may start, and the block is skipped; the checks in
    // it hold just for a recorder that is off.
    if (!isRecordJNI()) {
        EXPECT_FALSE(isStartJNI());
        EXPECT_FALSE(isTalkingJNI());
        EXPECT_EQ(getRecordLevelJNI(), 0.0f);
    }
    recordStopJNI();
    recordEndJNI();
    // Holds in both cases: after recordEnd the recorder is off whether or not it had started.
    EXPECT_FALSE(isRecordJNI());
}

// What openURL hands to the desktop's browser: every well-formed web or mail link, made
// a valid URI; nothing of another scheme and nothing with control characters.
TEST_F(BridgeWrappers, UrlFilterPassesWebAndMailLinksOnly) {
    ScopedPackageRoot root("app.kiro");
    // In some rows the C++ string is cut in two because a hex escape takes in as many hex digits
    // as follow: "\xbc" directly before "cher" would read the c as part of the number.
    struct Case {
        const char* url;
        const char* opened;  // "" when refused
    } cases[] = {
        {"https://partner.example.com/?a=1&b=2", "https://partner.example.com/?a=1&b=2"},
        {"http://example.com", "http://example.com"},
        {"HTTPS://Example.com:8443/x#top", "https://Example.com:8443/x#top"},
        {"  https://example.com/  ", "https://example.com/"},
        {"https://b\xc3\xbc"
         "cher.example/",
         "https://xn--bcher-kva.example/"},
        {"https://\xe4\xbe\x8b\xe3\x81\x88.jp/\xe3\x83\x91\xe3\x82\xb9",
         "https://xn--r8jz45g.jp/%E3%83%91%E3%82%B9"},
        {"https://my_host.example.com/a_b", "https://my_host.example.com/a_b"},
        {"https://example.com/a picture.png?q=two words",
         "https://example.com/a%20picture.png?q=two%20words"},
        {"https://example.com/100%/done%20ok", "https://example.com/100%25/done%20ok"},
        {"https://example.com/a#b#c", "https://example.com/a#b%23c"},
        {"https://user@example.com/", "https://user@example.com/"},
        {"http://[::1]:8080/", "http://[::1]:8080/"},
        {"mailto:kiro@example.com?subject=Hello there",
         "mailto:kiro@example.com?subject=Hello%20there"},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"ftp://example.com/", ""},
        {"intent://x", ""},
        {"example.com/no-scheme", ""},
        {"https:/one-slash.example.com", ""},
        {"https://", ""},
        {"https:///path-only", ""},
        {"https://exa mple.com/", ""},
        {"https://example.com:port/", ""},
        {"https://example.com/\x01"
         "bell",
         ""},
        {"https://example.com/\nline", ""},
        {"https://example.com/\x7f", ""},
        {"mailto:", ""},
        {"", ""},
    };
    // Traced on two rows: in "100%/done%20ok" the first percent sign has no two hex digits after
    // it and becomes %25, while %20 stays; in "a#b#c" the first # starts the fragment and the
    // second becomes %23. Hosts outside ASCII go to their xn-- form, path characters to
    // percent-encoded UTF-8.
    for (const Case& c : cases) {
        std::string opened =
            stage::JavaBridgeCall("app/kiro/lib/devicebridge/DeviceBridge", "browsableUrl",
                                  "(Ljava/lang/String;)Ljava/lang/String;",
                                  stage::JavaBridgeCall::FullPath{})
                .callString(c.url);
        EXPECT_EQ(opened, c.opened) << c.url;
    }
    stage::AutoreleasePool::current().drain();
}

TEST_F(BridgeWrappers, FilesAreCheckedAndDeletedOnDisk) {
    ScopedPackageRoot root("app.kiro");
    const fs::path dir = kirotest::Jvm::makeTempDirectory();
    const fs::path tree = dir / "tree";
    fs::create_directories(tree / "a" / "b");
    std::ofstream(tree / "a" / "b" / "f.txt") << "x";
    std::ofstream(tree / "g.txt") << "y";
    const fs::path outside = dir / "keep";
    fs::create_directories(outside);
    std::ofstream(outside / "k.txt") << "k";
    // The link sits inside the tree but leads out of it; a delete that follows links would empty
    // "keep" along with the tree.
    fs::create_directory_symlink(outside, tree / "link");

    EXPECT_TRUE(isFileExistsJNI(tree.c_str()));
    EXPECT_TRUE(isFileExistsJNI((tree / "g.txt").c_str()));
    EXPECT_FALSE(isFileExistsJNI((tree / "none").c_str()));
    EXPECT_FALSE(isFileExistsJNI(""));

    EXPECT_TRUE(deleteDirectoryOrFileJNI((tree / "g.txt").c_str()));
    EXPECT_FALSE(fs::exists(tree / "g.txt"));
    EXPECT_TRUE(deleteDirectoryOrFileJNI(tree.c_str()));
    EXPECT_FALSE(fs::exists(tree));
    EXPECT_TRUE(fs::exists(outside / "k.txt")) << "a link in the tree is removed, not followed";
    // The tree is gone by now, so a second delete answers false, as does a null path: true means
    // that something was really removed.
    EXPECT_FALSE(deleteDirectoryOrFileJNI(tree.c_str()));
    EXPECT_FALSE(deleteDirectoryOrFileJNI(nullptr));
}

TEST_F(BridgeWrappers, SoundTimeIsTheFilesRealLength) {
    ScopedPackageRoot root("app.kiro");
    const fs::path dir = kirotest::Jvm::makeTempDirectory();
    // Half a second of 16-bit mono silence at 22050 Hz.
    const uint32_t frames = 11025, rate = 22050, bytes = frames * 2;
    std::ofstream wav(dir / "half.wav", std::ios::binary);
    // Writes the number's bytes as they lie in memory, which gives the little-endian order that
    // WAV needs on a little-endian machine.
    auto u32 = [&](uint32_t v) { wav.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { wav.write(reinterpret_cast<const char*>(&v), 2); };
    wav.write("RIFF", 4);
    // The RIFF size leaves out the file's first 8 bytes: 44 header bytes less 8 is 36, plus 22050
    // bytes of sound.
    u32(36 + bytes);
    wav.write("WAVEfmt ", 8);
    // Size of the format block, followed by its fields: format 1 (PCM), 1 channel, 22050 frames a
    // second, 44100 bytes a second, 2 bytes a frame and 16 bits a sample.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    wav.write("data", 4);
    u32(bytes);
    wav << std::string(bytes, '\0');
    // Flushes and closes the file before Java opens it; otherwise part of the data could still be
    // in the stream's buffer. 11025 frames at 22050 a second then give 500 ms.
    wav.close();
    EXPECT_EQ(getSoundTimeJNI((dir / "half.wav").c_str()), 500);

    for (const char* name : {"tone.mp3", "tone-cbr.mp3"}) {
        const std::string path =
            std::string(KIRO_SOURCE_DIR) + "/tests/engine/audio/fixtures/" + name;
        // The same length the engine's simulated audio plays it for.
        EXPECT_EQ(getSoundTimeJNI(path.c_str()),
                  static_cast<int>(std::lround(stage::SoundLength::ofFile(path) * 1000)))
            << name;
    }
    // The temporary stream closes at the end of the statement, so the file is complete when Java
    // reads it. Content that is not a sound gives -1, the same answer as a missing file.
    std::ofstream(dir / "noise.mp3") << "not a sound at all";
    EXPECT_EQ(getSoundTimeJNI((dir / "noise.mp3").c_str()), -1);
    EXPECT_EQ(getSoundTimeJNI((dir / "missing.mp3").c_str()), -1);
}

TEST_F(BridgeWrappers, ImageResizeWritesTheResizedCopy) {
    ScopedPackageRoot root("app.kiro");
    const fs::path dir = kirotest::Jvm::makeTempDirectory();
    // 40 by 20 pixels of 4 bytes, 3200 in all and zeroed. The loop sets red to 200 and alpha to
    // 255, which leaves one flat, opaque colour.
    std::vector<unsigned char> rgba(40 * 20 * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 200;
        rgba[i + 3] = 255;
    }
    stage::Image* source = stage::Image::create();
    ASSERT_TRUE(source->initWithRawData(rgba.data(), 40, 20, false));
    ASSERT_TRUE(source->saveToFile((dir / "src.png").string()));

    ASSERT_TRUE(imageResizeJNI((dir / "src.png").c_str(), (dir / "dst.png").c_str(), 10, 5));
    stage::Image* result = stage::Image::create();
    ASSERT_TRUE(result->initWithFile((dir / "dst.png").string()));
    EXPECT_EQ(result->getWidth(), 10);
    EXPECT_EQ(result->getHeight(), 5);
    // The first byte is the red of the first pixel. In a flat picture scaling mixes equal values,
    // so red stays near 200, with 2 allowed for rounding.
    EXPECT_NEAR(result->getData()[0], 200, 2);

    EXPECT_FALSE(imageResizeJNI((dir / "missing.png").c_str(), (dir / "out.png").c_str(), 10, 5));
    // A zero width is refused. Both failed calls name the same target, so the one check at the end
    // covers them both.
    EXPECT_FALSE(imageResizeJNI((dir / "src.png").c_str(), (dir / "out.png").c_str(), 0, 5));
    EXPECT_FALSE(fs::exists(dir / "out.png"));
}
