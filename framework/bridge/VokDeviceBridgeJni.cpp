#include "framework/bridge/VokDeviceBridgeJni.h"

#include "engine/jni/JavaBridgeCall.h"

using stage::JavaBridgeCall;

namespace {

// Class names are written with slashes, as JNI expects. These, the method names and the signatures
// are matched at run time, so renaming something in Java breaks the call without a compile error.
const char* const kDeviceBridge = "lib/devicebridge/DeviceBridge";
const char* const kNoiseManager = "lib/devicebridge/sound/NoiseManager";
// What a transfer answers when Java cannot be asked.
const char* const kNoTransfer = "0:-1:-1:-1:-1";

// Returns a temporary that is used within the same statement. Its signature must fit the arguments
// given to the call: "(Ljava/lang/String;II)Z" stands for a string and two ints, with a boolean
// result.
JavaBridgeCall device(const char* method, const char* signature) {
    return JavaBridgeCall(kDeviceBridge, method, signature);
}

JavaBridgeCall noise(const char* method, const char* signature) {
    return JavaBridgeCall(kNoiseManager, method, signature);
}

}  // namespace

extern "C" {

// These functions have C linkage, so a name can be used only once; a variant with other parameters
// needs a name of its own.
void openURLJNI(const char* url) {
    device("openURL", "(Ljava/lang/String;)V").callVoid(url);
}

bool openURIJNI(const char* a, const char* b, const char* c) {
    return device("openURI", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Z")
        .callBoolean(false, a, b, c);
}

bool canOpenURIJNI(const char* a, const char* b) {
    return device("canOpenURI", "(Ljava/lang/String;Ljava/lang/String;)Z").callBoolean(false, a, b);
}

// The characters outlive the temporary call object but not the frame; whoever keeps them longer
// must copy them.
const char* getVersionNameJNI() {
    return device("getVersionName", "()Ljava/lang/String;").callString();
}
const char* getUUIDJNI() {
    return device("getUUID", "()Ljava/lang/String;").callString();
}
const char* getOSVerJNI() {
    return device("getOSVer", "()Ljava/lang/String;").callString();
}
const char* getDeviceNameJNI() {
    return device("getDeviceName", "()Ljava/lang/String;").callString();
}
const char* getPlatformJNI() {
    return device("getPlatform", "()Ljava/lang/String;").callString();
}
// Falls back to -1, which the engine hands to its caller unchanged.
int getNaturalOrientationJNI() {
    return device("getNaturalOrientation", "()I").callInt(-1);
}
bool checkNetworkConnectJNI() {
    return device("checkNetworkConnect", "()Z").callBoolean(false);
}
bool isExternalMediaMountedJNI() {
    return device("isExternalMediaMounted", "()Z").callBoolean(false);
}
// The Java methods are called enableIndicator and disableIndicator, without the "Native" of the
// functions here.
void enableNativeIndicatorJNI() {
    device("enableIndicator", "()V").callVoid();
}
void disableNativeIndicatorJNI() {
    device("disableIndicator", "()V").callVoid();
}
void showStatusBarJNI() {
    device("showStatusBar", "()V").callVoid();
}
void hideStatusBarJNI() {
    device("hideStatusBar", "()V").callVoid();
}
void showMessageJNI(const char* text) {
    device("showMessage", "(Ljava/lang/String;)V").callVoid(text);
}

// A failed call reads as "no match", so the caller cannot tell the two apart.
bool regexCheckJNI(const char* pattern, const char* text) {
    return device("regexCheck", "(Ljava/lang/String;Ljava/lang/String;)Z")
        .callBoolean(false, pattern, text);
}

// The fallback 0 is also the length of an empty text.
int mbStrLenJNI(const char* text) {
    return device("mbStrLen", "(Ljava/lang/String;)I").callInt(0, text);
}

const char* mbSubStrJNI(const char* text, int start, int length) {
    return device("mbSubStr", "(Ljava/lang/String;II)Ljava/lang/String;")
        .callString(text, start, length);
}

bool imageResizeJNI(const char* src, const char* dst, int width, int height) {
    return device("imageResize", "(Ljava/lang/String;Ljava/lang/String;II)Z")
        .callBoolean(false, src, dst, width, height);
}

// The fallback is -1 rather than 0, so a failure stays apart from a sound of no length; the engine
// divides it by 1000 like any other answer.
int getSoundTimeJNI(const char* path) {
    return device("getSoundTime", "(Ljava/lang/String;)I").callInt(-1, path);
}

// The Java answers of shortVibrate and callMediaScan mean nothing to the native side.
void shortVibrateJNI() {
    // The return type is part of a JNI signature. The method must be looked up with "I" and called
    // as an int method even though the value is dropped.
    device("shortVibrate", "()I").callInt(0);
}
void trackViewJNI(const char* view) {
    device("trackView", "(Ljava/lang/String;)V").callVoid(view);
}

void trackEventJNI(const char* category, const char* action, const char* label, int value) {
    device("trackEvent", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V")
        .callVoid(category, action, label, value);
}

// A failed call reads as "missing", which makes the engine's directory code go on to mkdir.
bool isFileExistsJNI(const char* path) {
    return device("isFileExists", "(Ljava/lang/String;)Z").callBoolean(false, path);
}

bool deleteDirectoryOrFileJNI(const char* path) {
    return device("deleteDirectoryOrFile", "(Ljava/lang/String;)Z").callBoolean(false, path);
}

void callMediaScanJni(const char* path, const char* mimeType) {
    device("callMediaScan", "(Ljava/lang/String;Ljava/lang/String;)I").callInt(0, path, mimeType);
}

// An empty answer has a meaning for the engine: it then creates no directories below this path.
const char* getExternalFilesDirJNI() {
    return device("getExternalFilesDir", "()Ljava/lang/String;").callString();
}
const char* getFilesDirJNI() {
    return device("getFilesDir", "()Ljava/lang/String;").callString();
}

// The recorder calls from here to isRecordJNI go to NoiseManager, not DeviceBridge.
void recordStartJNI() {
    noise("recordStart", "()V").callVoid();
}
void recordStopJNI() {
    noise("recordStop", "()V").callVoid();
}
void recordEndJNI() {
    noise("recordEnd", "()V").callVoid();
}
void setRecordFileNameJNI(const char* name) {
    noise("setRecordFileName", "(Ljava/lang/String;)V").callVoid(name);
}
void setRecordSoundRateJNI(float rate) {
    noise("setRecordSoundRate", "(F)V").callVoid(rate);
}
float getRecordLevelJNI() {
    return noise("getRecordLevel", "()F").callFloat(0.0f);
}
// For the three state queries a failed call reads as false.
bool isTalkingJNI() {
    return noise("isTalking", "()Z").callBoolean(false);
}
bool isStartJNI() {
    return noise("isStart", "()Z").callBoolean(false);
}
bool isRecordJNI() {
    return noise("isRecord", "()Z").callBoolean(false);
}

bool showDialogWithTitleJni(const char* title, const char* message, const char* button1,
                            const char* button2, const char* button3) {
    JavaBridgeCall call = device(
        "showDialogWithTitle",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/"
        "String;)I");
    call.callInt(0, title, message, button1, button2, button3);
    return call.hasReturned();
}
void showDialogRenzokuJni(const char* title, const char* message) {
    device("showDialogRenzoku", "(Ljava/lang/String;Ljava/lang/String;)I")
        .callInt(0, title, message);
}
void viewInputFormTextJni(int id, const char* title, const char* text, int maxLength) {
    device("viewInputFormText", "(ILjava/lang/String;Ljava/lang/String;I)I")
        .callInt(0, id, title, text, maxLength);
}
void viewInputFormDateYmdJni(int id, const char* title, const char* message, const char* date) {
    device("viewInputFormDateYmd", "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;)I")
        .callInt(0, id, title, message, date);
}
void viewInnerWebViewJni(const char* url) {
    device("viewInnerWebView", "(Ljava/lang/String;)I").callInt(0, url);
}
void viewInnerMovieViewJni(const char* path) {
    device("viewInnerMovieView", "(Ljava/lang/String;)I").callInt(0, path);
}
void viewInnerMailViewJni(const char* to, const char* cc, const char* subject, const char* body) {
    device("viewInnerMailView",
           "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)I")
        .callInt(0, to, cc, subject, body);
}
void viewMediaFolderJni() {
    device("viewMediaFolder", "()I").callInt(0);
}

// A missing method or a Java exception reads as a transfer that could not be made. A null
// or empty answer is an answer, if not a well-formed one: it reads as an error without
// values (URLResponse::fromBridgeResult).
const char* downloadURLGetJNI(const char* url, const char* bodyFile) {
    JavaBridgeCall call =
        device("downloadURLGet", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;");
    const char* result = call.callString(url, bodyFile);
    return call.hasReturned() ? result : kNoTransfer;
}

const char* downloadURLPostJNI(const char* url, const char* paramText, const char* bodyFile) {
    JavaBridgeCall call =
        device("downloadURLPost",
               "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;");
    const char* result = call.callString(url, paramText, bodyFile);
    return call.hasReturned() ? result : kNoTransfer;
}

const char* downloadURLWithFileJNI(const char* url, const char* paramText, const char* fileText,
                                   const char* bodyFile) {
    JavaBridgeCall call = device("downloadURLWithFile",
                                 "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/"
                                 "lang/String;)Ljava/lang/String;");
    const char* result = call.callString(url, paramText, fileText, bodyFile);
    return call.hasReturned() ? result : kNoTransfer;
}

}  // extern "C"
