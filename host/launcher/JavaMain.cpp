#include "host/launcher/JavaMain.h"

#include <dlfcn.h>
#include <jni.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

namespace kiro::launcher {

namespace {

using CreateJavaVM = jint (*)(JavaVM**, void**, void*);

// A Java string from the bytes of a command-line argument, decoded as the VM decodes file
// names (its default charset), as the java command does: a UTF-8 conversion of our own
// would take bytes that are not UTF-8 apart.
jstring platformString(JNIEnv* env, const std::string& text) {
    jbyteArray bytes = env->NewByteArray(static_cast<jsize>(text.size()));
    if (!bytes) return nullptr;
    env->SetByteArrayRegion(bytes, 0, static_cast<jsize>(text.size()),
                            reinterpret_cast<const jbyte*>(text.data()));
    jclass stringClass = env->FindClass("java/lang/String");
    jmethodID fromBytes = stringClass ? env->GetMethodID(stringClass, "<init>", "([B)V") : nullptr;
    jstring result =
        fromBytes ? static_cast<jstring>(env->NewObject(stringClass, fromBytes, bytes)) : nullptr;
    env->DeleteLocalRef(bytes);
    if (stringClass) env->DeleteLocalRef(stringClass);
    return result;
}

jobjectArray argumentArray(JNIEnv* env, const std::vector<std::string>& args) {
    jclass stringClass = env->FindClass("java/lang/String");
    if (!stringClass) return nullptr;
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(args.size()), stringClass, nullptr);
    for (std::size_t i = 0; array && i < args.size(); ++i) {
        jstring arg = platformString(env, args[i]);
        if (!arg) return nullptr;
        env->SetObjectArrayElement(array, static_cast<jsize>(i), arg);
        env->DeleteLocalRef(arg);
    }
    return array;
}

}  // namespace

int runJavaMain(const JavaProgram& program, const std::function<void()>& beforeMain) {
    // As the java command loads it: its symbols for the VM's own libraries (libjava.so).
    void* vm = dlopen(program.libjvm.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!vm) {
        fprintf(stderr, "kiro: cannot load the Java VM %s: %s\n", program.libjvm.c_str(),
                dlerror());
        return 1;
    }
    auto create = reinterpret_cast<CreateJavaVM>(dlsym(vm, "JNI_CreateJavaVM"));
    if (!create) {
        fprintf(stderr, "kiro: %s is not a Java VM (it has no JNI_CreateJavaVM)\n",
                program.libjvm.c_str());
        return 1;
    }
    std::vector<JavaVMOption> options(program.vmOptions.size());
    for (std::size_t i = 0; i < options.size(); ++i)
        options[i].optionString = const_cast<char*>(program.vmOptions[i].c_str());
    JavaVMInitArgs init{};
    init.version = JNI_VERSION_1_8;
    init.nOptions = static_cast<jint>(options.size());
    init.options = options.data();
    init.ignoreUnrecognized = JNI_FALSE;
    JavaVM* javaVm = nullptr;
    JNIEnv* env = nullptr;
    const jint created = create(&javaVm, reinterpret_cast<void**>(&env), &init);
    if (created != JNI_OK) {
        // The VM has said why on standard error before this.
        fprintf(stderr, "kiro: the Java VM %s did not start (JNI error %d)\n",
                program.libjvm.c_str(), static_cast<int>(created));
        return 1;
    }
    beforeMain();

    std::string className = program.mainClass;
    std::replace(className.begin(), className.end(), '.', '/');
    jclass mainClass = env->FindClass(className.c_str());
    jmethodID main =
        mainClass ? env->GetStaticMethodID(mainClass, "main", "([Ljava/lang/String;)V") : nullptr;
    if (!main) {
        env->ExceptionClear();
        const std::string prefix = "-Djava.class.path=";
        std::string classPath = "(none)";
        for (const std::string& option : program.vmOptions)
            if (option.compare(0, prefix.size(), prefix) == 0)
                classPath = option.substr(prefix.size());
        fprintf(stderr, "kiro: no %s.main on the Java class path %s\n", program.mainClass.c_str(),
                classPath.c_str());
        return 1;
    }
    jobjectArray args = argumentArray(env, program.args);
    int status = 0;
    if (args) env->CallStaticVoidMethod(mainClass, main, args);
    if (!args || env->ExceptionCheck()) {
        // As the java command: the stack trace, then status 1.
        env->ExceptionDescribe();
        status = 1;
    }
    // Waits for the threads that are not daemons, as the java command does.
    javaVm->DetachCurrentThread();
    javaVm->DestroyJavaVM();
    return status;
}

}  // namespace kiro::launcher
