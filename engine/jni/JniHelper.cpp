/*
 * Holds the process-wide Java VM pointer and package root, gives each calling thread its JNI
 * environment, looks up static Java methods and converts text between UTF-8 and the UTF-16 of Java
 * strings. Method lookups go through getEnv, so they fail until setJavaVM has stored a VM.
 * Failures come back as null, false or an empty string, and the Java exceptions behind them are
 * cleared on the way, because most JNI calls are not allowed while one is pending.
 */
#include "engine/jni/JniHelper.h"

#include <pthread.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <vector>

#include "engine/base/Utf8.h"

namespace stage {
namespace {

std::atomic<JavaVM*> javaVM{nullptr};
// Set at load; a lock because Java calls may come from any thread.
std::mutex packageRootMutex;
std::string packageRoot;
// Valid only once makeThreadKey has run, so users go through threadKeyOnce first.
pthread_key_t threadKey;
pthread_once_t threadKeyOnce = PTHREAD_ONCE_INIT;

// Runs when a thread that we attached ends: the VM must not keep a dead thread.
void detachThread(void* vm) {
    if (vm) static_cast<JavaVM*>(vm)->DetachCurrentThread();
}

void makeThreadKey() {
    pthread_key_create(&threadKey, detachThread);
}

// Appends one code point as UTF-16.
void appendUtf16(std::u16string& out, char32_t c) {
    // Code points above U+FFFF need a surrogate pair. U+1F600 less 0x10000 is 0xF600: the top bits
    // 0x3D give 0xD83D, the low ten bits 0x200 give 0xDE00.
    if (c >= 0x10000) {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(c));
    }
}

// Six bits go into each continuation byte and the rest into the lead byte: U+20AC becomes E2 82
// AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Strict UTF-8 decoding: each malformed sequence becomes one U+FFFD.
std::u16string utf8ToUtf16(const std::string& text) {
    std::u16string out;
    // Enough for any input: a UTF-8 sequence never has fewer bytes than its UTF-16 form has units.
    out.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const Utf8Sequence c = decodeUtf8At(text, i);
        if (c.length > 0) {
            appendUtf16(out, c.codePoint);
            i += c.length;
        } else {
            out.push_back(0xFFFD);
            // Stepping over the bad byte first guarantees progress even when no continuation byte
            // follows it.
            ++i;
            // Skip the continuation bytes of the broken sequence.
            while (i < n && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
        }
    }
    return out;
}

}  // namespace

void JniHelper::setJavaVM(JavaVM* vm) {
    // The key exists before the VM is published, and pthread_once makes repeated calls harmless.
    pthread_once(&threadKeyOnce, makeThreadKey);
    javaVM.store(vm);
}

JavaVM* JniHelper::getJavaVM() {
    return javaVM.load();
}

void JniHelper::setPackageRoot(const std::string& root) {
    std::lock_guard<std::mutex> lock(packageRootMutex);
    packageRoot = root;
}

std::string JniHelper::getPackageRoot() {
    std::lock_guard<std::mutex> lock(packageRootMutex);
    return packageRoot;
}

std::string JniHelper::classPath(const std::string& suffix) {
    std::string path = getPackageRoot();
    if (path.empty()) return suffix;
    // Works on the copy getPackageRoot returned, so the stored root keeps its dots.
    for (char& c : path) {
        if (c == '.') c = '/';
    }
    return path + "/" + suffix;
}

JNIEnv* JniHelper::getEnv() {
    JavaVM* vm = javaVM.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint state = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    // A thread that is already attached leaves here without a key value, so detachThread never
    // detaches a thread that Java or other code attached.
    if (state == JNI_OK) return env;
    if (state != JNI_EDETACHED) return nullptr;
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
    pthread_once(&threadKeyOnce, makeThreadKey);
    // The key's destructor runs at thread exit only for a non-null value; storing the VM is what
    // arranges the detach.
    pthread_setspecific(threadKey, vm);
    return env;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* classPath,
                                    const char* methodName, const char* signature) {
    // Reset first, so that after a false return the caller holds no stale class reference.
    info = JniMethodInfo{};
    if (!classPath || !methodName || !signature) return false;
    JNIEnv* env = getEnv();
    if (!env) return false;
    // An exception left over from earlier code would make FindClass illegal and be mistaken for a
    // failed lookup.
    checkAndClearException(env);
    jclass cls = env->FindClass(classPath);
    // The exception check stands first so that it also runs, and clears, when cls is null.
    if (checkAndClearException(env) || !cls) {
#ifndef NDEBUG
        std::fprintf(stderr, "stage: Java class %s not found\n", classPath);
#endif
        return false;
    }
    jmethodID method = env->GetStaticMethodID(cls, methodName, signature);
    if (checkAndClearException(env) || !method) {
#ifndef NDEBUG
        std::fprintf(stderr, "stage: Java method %s.%s%s not found\n", classPath, methodName,
                     signature);
#endif
        // The caller gets no reference on failure, so the class is released here.
        env->DeleteLocalRef(cls);
        return false;
    }
    info.env = env;
    info.classID = cls;
    info.methodID = method;
    return true;
}

std::string JniHelper::jstring2string(JNIEnv* env, jstring text) {
    if (!env || !text) return std::string();
    // The VM's own UTF-8 is modified UTF-8 (surrogates as two 3-byte forms), so we
    // read UTF-16 and encode it ourselves.
    const jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) {
        checkAndClearException(env);
        return std::string();
    }
    std::string out;
    out.reserve(static_cast<size_t>(length));
    for (jsize i = 0; i < length; ++i) {
        char32_t c = chars[i];
        // The bound on i + 1 is tested before the next unit is read, so a high surrogate at the
        // very end counts as lone. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && chars[i + 1] >= 0xDC00 &&
            chars[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;  // a lone surrogate has no UTF-8 form
        }
        appendUtf8(out, c);
    }
    env->ReleaseStringChars(text, chars);
    return out;
}

jstring JniHelper::newStringUTF(JNIEnv* env, const std::string& text) {
    if (!env) return nullptr;
    const std::u16string units = utf8ToUtf16(text);
    static_assert(sizeof(jchar) == sizeof(char16_t), "jchar is UTF-16");
    // NewString takes a length, so the units need no terminator and embedded zeros survive.
    jstring result = env->NewString(reinterpret_cast<const jchar*>(units.data()),
                                    static_cast<jsize>(units.size()));
    if (checkAndClearException(env)) return nullptr;
    return result;
}

bool JniHelper::checkAndClearException(JNIEnv* env) {
    if (!env || !env->ExceptionCheck()) return false;
#ifndef NDEBUG
    env->ExceptionDescribe();  // prints and clears
#endif
    // Needed on its own, since NDEBUG builds leave out the describe call.
    env->ExceptionClear();
    return true;
}

}  // namespace stage
