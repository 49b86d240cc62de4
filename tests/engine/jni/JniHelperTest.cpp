/*
 * Exercises the JNI helper against a running Java VM: looking up the environment and attaching
 * threads, converting strings in both directions, and finding static methods with or without an
 * exception pending. The string tests build or inspect the Java side with plain JNI calls, so a
 * mistake in one conversion cannot cancel out a mistake in the other. The tests share the VM and
 * the environment of the test thread, so a test must leave no exception pending, and one that
 * clears the helper's VM pointer must put it back.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/jni/JniHelper.h"
#include "engine/jni/JvmEnvironment.h"

using stage::JniHelper;
using stage::JniMethodInfo;

namespace {

// Every Java call is followed by a check, as -Xcheck:jni demands.
void noException(JNIEnv* env) {
    // A fatal assertion returns only from this helper, so the calling test carries on after a
    // failure here.
    ASSERT_FALSE(JniHelper::checkAndClearException(env));
}

// Java's own view of a string: its code points as "U+XXXX" words.
std::string codePointsInJava(JNIEnv* env, jstring s) {
    jclass cls = env->FindClass("java/lang/String");
    jmethodID codePoints = env->GetMethodID(cls, "codePoints", "()Ljava/util/stream/IntStream;");
    // Java itself splits the string, through codePoints().toArray(), so a surrogate pair counts as
    // one value: U+1F600 and not U+D83D U+DE00.
    jobject stream = env->CallObjectMethod(s, codePoints);
    noException(env);
    jclass streamClass = env->FindClass("java/util/stream/IntStream");
    jmethodID toArray = env->GetMethodID(streamClass, "toArray", "()[I");
    auto array = static_cast<jintArray>(env->CallObjectMethod(stream, toArray));
    noException(env);
    std::string out;
    jsize n = env->GetArrayLength(array);
    std::vector<jint> values(n);
    // Copies the values out, so the array needs no release call, only the deletion of its local
    // reference.
    env->GetIntArrayRegion(array, 0, n, values.data());
    for (jint v : values) {
        char word[16];
        // At least four hex digits: 'a' gives U+0061, while U+1F600 keeps its five. The longest
        // word, a space, "U+" and eight digits, takes 12 of the 16 bytes with its nul.
        std::snprintf(word, sizeof word, "%sU+%04X", out.empty() ? "" : " ",
                      static_cast<unsigned>(v));
        out += word;
    }
    // The VM drops local references when native code returns to Java. The tests loop over many
    // strings without returning, so the references are deleted by hand.
    env->DeleteLocalRef(array);
    env->DeleteLocalRef(streamClass);
    env->DeleteLocalRef(stream);
    env->DeleteLocalRef(cls);
    return out;
}

jstring javaStringFromUtf16(JNIEnv* env, std::u16string units) {
    // Passes the units with an explicit length and without conversion, so an embedded nul or a
    // lone surrogate reaches Java unchanged.
    return env->NewString(reinterpret_cast<const jchar*>(units.data()),
                          static_cast<jsize>(units.size()));
}

int liveJavaThreads(JNIEnv* env) {
    jclass threadClass = env->FindClass("java/lang/Thread");
    // getAllStackTraces lists live threads, attached native ones included. The VM's own threads
    // are in it too, so only the difference between two counts says something.
    jmethodID all = env->GetStaticMethodID(threadClass, "getAllStackTraces", "()Ljava/util/Map;");
    jobject map = env->CallStaticObjectMethod(threadClass, all);
    noException(env);
    jclass mapClass = env->FindClass("java/util/Map");
    jint size = env->CallIntMethod(map, env->GetMethodID(mapClass, "size", "()I"));
    noException(env);
    env->DeleteLocalRef(mapClass);
    env->DeleteLocalRef(map);
    env->DeleteLocalRef(threadClass);
    return size;
}

}  // namespace

TEST(JniHelper, OnLoadHandedTheVmOver) {
    ASSERT_NE(kirotest::Jvm::vm(), nullptr);
    EXPECT_EQ(JniHelper::getJavaVM(), kirotest::Jvm::vm());
    EXPECT_EQ(JniHelper::getEnv(), kirotest::Jvm::env());
}

TEST(JniHelper, Utf8ReachesJavaAsTheSameCodePoints) {
    JNIEnv* env = JniHelper::getEnv();
    // A broken sequence gives one U+FFFD as a whole, not one for each byte: C0 AF gives one, and
    // so do the four bytes F4 90 80 80. A sequence cut short by z gives one and leaves the z in
    // place.
    struct Case {
        // A hex escape takes in all hex digits that follow it, so the literal with a b after \x80
        // is split in two; "\x80b" would be a single escape.
        const char* utf8;
        const char* codePoints;
    } cases[] = {
        {"", ""},
        {"abc", "U+0061 U+0062 U+0063"},
        {"\xC3\xA9", "U+00E9"},           // é, two bytes
        {"\xE4\xB8\xAD", "U+4E2D"},       // 中, three bytes
        {"\xF0\x9F\x98\x80", "U+1F600"},  // 😀, four bytes: a surrogate pair in Java
        {"a\xF0\x9F\x98\x80"
         "b",
         "U+0061 U+1F600 U+0062"},
        {"x\0y", "U+0078"},              // a C string ends at its nul
        {"\xFF", "U+FFFD"},              // not UTF-8
        {"\xC0\xAF", "U+FFFD"},          // overlong '/'
        {"\xED\xA0\x80", "U+FFFD"},      // a surrogate written as UTF-8
        {"\xE4\xB8", "U+FFFD"},          // cut short
        {"\xF4\x90\x80\x80", "U+FFFD"},  // beyond U+10FFFF
        {"\xC3\xA9\xE4\xB8"
         "z",
         "U+00E9 U+FFFD U+007A"},
    };
    for (const Case& c : cases) {
        jstring s = JniHelper::newStringUTF(env, c.utf8);
        ASSERT_NE(s, nullptr) << c.utf8;
        EXPECT_EQ(codePointsInJava(env, s), c.codePoints) << "for bytes of " << c.codePoints;
        env->DeleteLocalRef(s);
    }
}

TEST(JniHelper, JavaStringsComeBackAsUtf8) {
    JNIEnv* env = JniHelper::getEnv();
    // The nul row spells out its lengths, because a string made from a plain literal stops at the
    // first nul. The nul must come back as one 00 byte, not as the C0 80 of modified UTF-8. Each
    // lone surrogate becomes EF BF BD, which is U+FFFD in UTF-8, and the a after one is kept.
    struct Case {
        std::u16string units;
        std::string utf8;
    } cases[] = {
        {u"", ""},
        {u"plain", "plain"},
        {u"\u00e9\u4e2d", "\xC3\xA9\xE4\xB8\xAD"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},  // not the 6-byte modified UTF-8 form
        {std::u16string(1, u'\0') + u"z", std::string("\0z", 2)},  // Java's nul is a real character
        {std::u16string(1, char16_t(0xD83D)), "\xEF\xBF\xBD"},     // lone high surrogate
        {std::u16string(1, char16_t(0xDE00)) + u"a",
         "\xEF\xBF\xBD"
         "a"},
    };
    for (const Case& c : cases) {
        jstring s = javaStringFromUtf16(env, c.units);
        EXPECT_EQ(JniHelper::jstring2string(env, s), c.utf8);
        env->DeleteLocalRef(s);
    }
    // A null Java string reads as empty, so callers can pass on a null result without a check.
    EXPECT_EQ(JniHelper::jstring2string(env, nullptr), "");
}

TEST(JniHelper, MissingClassOrMethodFailsWithoutPendingException) {
    JNIEnv* env = JniHelper::getEnv();
    struct Case {
        const char* classPath;
        const char* method;
        const char* signature;
    } cases[] = {
        {"no/such/Class", "getUUID", "()Ljava/lang/String;"},
        {"app/kiro/lib/devicebridge/DeviceBridge", "noSuchMethod", "()V"},
        {"app/kiro/lib/devicebridge/DeviceBridge", "getUUID", "()I"},  // wrong signature
        {"app/kiro/lib/devicebridge/DeviceBridge", "getUUID", "not a signature"},
        {"app.kiro.lib.devicebridge.DeviceBridge", "getUUID", "()Ljava/lang/String;"},  // dots
        {nullptr, "getUUID", "()Ljava/lang/String;"},
    };
    for (const Case& c : cases) {
        JniMethodInfo info;
        EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, c.classPath, c.method, c.signature))
            << (c.classPath ? c.classPath : "null") << " " << c.method << c.signature;
        // A failed class or method lookup in JNI raises a Java exception, and most JNI calls are
        // forbidden while one is pending, so the helper has to clear it before it returns.
        EXPECT_FALSE(env->ExceptionCheck());
        // Null also in the rows where the class exists and only the method is missing, so after a
        // failure the caller has no reference to delete.
        EXPECT_EQ(info.classID, nullptr);
    }
    JniMethodInfo info;
    // The same class and method with the right signature are found after all the failures. On
    // success classID is a local reference that the caller has to delete.
    ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, "app/kiro/lib/devicebridge/DeviceBridge",
                                               "getUUID", "()Ljava/lang/String;"));
    EXPECT_EQ(info.env, env);
    env->DeleteLocalRef(info.classID);
}

TEST(JniHelper, ClearsAPendingException) {
    JNIEnv* env = JniHelper::getEnv();
    EXPECT_FALSE(JniHelper::checkAndClearException(env));
    jclass error = env->FindClass("java/lang/IllegalStateException");
    env->ThrowNew(error, "pending");
    env->DeleteLocalRef(error);
    EXPECT_TRUE(JniHelper::checkAndClearException(env));
    EXPECT_FALSE(env->ExceptionCheck());
    // A lookup with an exception already pending still works and leaves none.
    error = env->FindClass("java/lang/IllegalStateException");
    env->ThrowNew(error, "pending again");
    env->DeleteLocalRef(error);
    JniMethodInfo info;
    // JNI does not allow FindClass with an exception pending, so the helper must clear the old one
    // before it looks anything up.
    EXPECT_TRUE(JniHelper::getStaticMethodInfo(info, "app/kiro/lib/devicebridge/DeviceBridge",
                                               "getUUID", "()Ljava/lang/String;"));
    EXPECT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(info.classID);
}

TEST(JniHelper, NativeThreadIsAttachedAndDetachedWhenItEnds) {
    JNIEnv* env = JniHelper::getEnv();
    const int before = liveJavaThreads(env);
    int during = 0;
    std::string uuid;
    // The worker never attaches itself; its first getEnv() call does that, and the second must
    // find the same environment.
    std::thread worker([&] {
        JNIEnv* workerEnv = JniHelper::getEnv();
        // A fatal assertion leaves only the lambda. The test goes on after the join and then fails
        // on the empty uuid as well.
        ASSERT_NE(workerEnv, nullptr);
        EXPECT_NE(workerEnv, env);
        EXPECT_EQ(JniHelper::getEnv(), workerEnv);  // attached once
        JniMethodInfo info;
        ASSERT_TRUE(JniHelper::getStaticMethodInfo(info, "app/kiro/lib/devicebridge/DeviceBridge",
                                                   "getUUID", "()Ljava/lang/String;"));
        auto s =
            static_cast<jstring>(workerEnv->CallStaticObjectMethod(info.classID, info.methodID));
        noException(workerEnv);
        uuid = JniHelper::jstring2string(workerEnv, s);
        workerEnv->DeleteLocalRef(s);
        workerEnv->DeleteLocalRef(info.classID);
        // Counted while the worker is still attached, so it includes the worker itself.
        during = liveJavaThreads(workerEnv);
    });
    // join() returns after the thread's own clean-up has run, so a detach tied to the end of the
    // thread is done before the last count.
    worker.join();
    // A UUID in text form has 32 hex digits and 4 hyphens.
    EXPECT_EQ(uuid.size(), 36u);
    EXPECT_EQ(during, before + 1);
    EXPECT_EQ(liveJavaThreads(env), before);
}

TEST(JniHelper, WithoutAVmEveryLookupFails) {
    // The helper's VM pointer is shared by the whole process. Between clearing it and putting it
    // back only EXPECT checks may stand, because an ASSERT that failed would return early and
    // leave the tests after this one without a VM.
    JavaVM* vm = JniHelper::getJavaVM();
    JniHelper::setJavaVM(nullptr);
    JniMethodInfo info;
    EXPECT_EQ(JniHelper::getEnv(), nullptr);
    EXPECT_FALSE(JniHelper::getStaticMethodInfo(info, "app/kiro/lib/devicebridge/DeviceBridge",
                                                "getUUID", "()Ljava/lang/String;"));
    JniHelper::setJavaVM(vm);
    // The pointer alone is enough to recover: the lookup works again without any other set-up.
    EXPECT_NE(JniHelper::getEnv(), nullptr);
}
