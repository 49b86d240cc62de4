// The native methods of the Java class DeviceBridge: the answers of dialogs, forms and
// views, and the paths of the app's directory layout. Java calls them on the GL thread
// (answers from other Java threads go through the host's queue first), and nothing here
// hands work to another thread. No C++ exception leaves them (a throwing delegate included):
// an answer then ends there, and a path is null.
#include <jni.h>

#include <string>

#include "engine/jni/JniBoundary.h"
#include "engine/jni/JniHelper.h"
#include "framework/bridge/VokAlertDialogManager.h"
#include "framework/bridge/VokDeviceBridgeEngine.h"
#include "framework/bridge/VokInputForm.h"
#include "framework/bridge/VokUIView.h"

namespace {

// The result is a separate std::string, so it stays valid after the native method returns and Java
// drops its local reference to value.
std::string text(JNIEnv* env, jstring value) {
    return stage::JniHelper::jstring2string(env, value);
}

// Only the characters up to the first zero byte are passed on, because c_str() carries no length.
// The value is read during this call alone, so a temporary may be passed.
jstring javaText(JNIEnv* env, const std::string& value) {
    return stage::JniHelper::newStringUTF(env, value.c_str());
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_app_kiro_lib_devicebridge_DeviceBridge_showDialogWithTitleCallback(
    JNIEnv*, jclass, jint button) {
    stage::jniBoundary(
        [&] { VokLib::VokAlertDialogManager::sharedManager()->alertViewCallback(button); });
}

JNIEXPORT void JNICALL Java_app_kiro_lib_devicebridge_DeviceBridge_viewInputFormTextCallback(
    JNIEnv* env, jclass, jint ok, jint id, jstring value) {
    stage::jniBoundary([&] {
        VokLib::VokInputForm::instance()->callBackviewInputFormText(ok != 0, id, text(env, value));
    });
}

JNIEXPORT void JNICALL Java_app_kiro_lib_devicebridge_DeviceBridge_viewInputFormDateYmdCallback(
    JNIEnv* env, jclass, jint ok, jint id, jstring year, jstring month, jstring day) {
    stage::jniBoundary([&] {
        VokLib::VokInputForm::instance()->callBackviewInputFormDateYmd(
            ok != 0, id, text(env, year), text(env, month), text(env, day));
    });
}

JNIEXPORT void JNICALL
Java_app_kiro_lib_devicebridge_DeviceBridge_viewInnerWebViewCallback(JNIEnv*, jclass) {
    stage::jniBoundary([&] { VokLib::VokUIView::instance()->callBackviewBrowser(); });
}

JNIEXPORT void JNICALL
Java_app_kiro_lib_devicebridge_DeviceBridge_viewInnerMovieViewCallback(JNIEnv*, jclass) {
    stage::jniBoundary([&] { VokLib::VokUIView::instance()->callBackviewMovie(); });
}

JNIEXPORT void JNICALL
Java_app_kiro_lib_devicebridge_DeviceBridge_viewInnerMailViewCallback(JNIEnv*, jclass) {
    stage::jniBoundary([&] { VokLib::VokUIView::instance()->callBackviewMail(); });
}

JNIEXPORT void JNICALL Java_app_kiro_lib_devicebridge_DeviceBridge_viewMediaFolderCallback(
    JNIEnv* env, jclass, jstring path) {
    stage::jniBoundary(
        [&] { VokLib::VokUIView::instance()->callBackviewMediaFolder(text(env, path)); });
}

JNIEXPORT jstring JNICALL
Java_app_kiro_lib_devicebridge_DeviceBridge_getDocumentDirectoryPath(JNIEnv* env, jclass) {
    return stage::jniBoundary(nullptr, [&] {
        return javaText(env,
                        VokLib::VokDeviceBridgeEngine::sharedEngine()->getDocumentDirectoryPath());
    });
}

JNIEXPORT jstring JNICALL
Java_app_kiro_lib_devicebridge_DeviceBridge_getPreferencePanesDirectoryPath(JNIEnv* env, jclass) {
    return stage::jniBoundary(nullptr, [&] {
        return javaText(
            env, VokLib::VokDeviceBridgeEngine::sharedEngine()->getPreferencePanesDirectoryPath());
    });
}

JNIEXPORT jstring JNICALL
Java_app_kiro_lib_devicebridge_DeviceBridge_getCachesDirectoryPath(JNIEnv* env, jclass) {
    return stage::jniBoundary(nullptr, [&] {
        return javaText(env,
                        VokLib::VokDeviceBridgeEngine::sharedEngine()->getCachesDirectoryPath());
    });
}

JNIEXPORT jstring JNICALL
Java_app_kiro_lib_devicebridge_DeviceBridge_getTemporaryDirectoryPath(JNIEnv* env, jclass) {
    return stage::jniBoundary(nullptr, [&] {
        return javaText(env,
                        VokLib::VokDeviceBridgeEngine::sharedEngine()->getTemporaryDirectoryPath());
    });
}

JNIEXPORT jstring JNICALL
Java_app_kiro_lib_devicebridge_DeviceBridge_getDownloadCacheDirPath(JNIEnv* env, jclass) {
    return stage::jniBoundary(nullptr, [&] {
        return javaText(env,
                        VokLib::VokDeviceBridgeEngine::sharedEngine()->getDownloadCacheDirPath());
    });
}

JNIEXPORT jstring JNICALL
Java_app_kiro_lib_devicebridge_DeviceBridge_getDownloadCacheFileNameWithoutExt(JNIEnv* env,
                                                                               jclass) {
    return stage::jniBoundary(nullptr, [&] {
        return javaText(
            env,
            VokLib::VokDeviceBridgeEngine::sharedEngine()->getDownloadCacheFileNameWithoutExt());
    });
}

JNIEXPORT jstring JNICALL
Java_app_kiro_lib_devicebridge_DeviceBridge_getDownloadCacheFileName(JNIEnv* env, jclass) {
    return stage::jniBoundary(nullptr, [&] {
        return javaText(env,
                        VokLib::VokDeviceBridgeEngine::sharedEngine()->getDownloadCacheFileName());
    });
}

}  // extern "C"
