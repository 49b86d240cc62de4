#pragma once

// The free wrappers of the Java methods of DeviceBridge and NoiseManager. Each makes one
// Java bridge call (engine/jni/JavaBridgeCall.h) and gives its fallback when the Java method
// cannot be found or throws. Text results are characters of an autoreleased engine
// string, valid until the end of the frame. GL thread.

extern "C" {

// DeviceBridge.openURL (VokDeviceBridgeEngine::openURL).
void openURLJNI(const char* url);
// DeviceBridge.openURI; false when it cannot be called.
bool openURIJNI(const char* a, const char* b, const char* c);
// DeviceBridge.canOpenURI; false when it cannot be called.
bool canOpenURIJNI(const char* a, const char* b);
// DeviceBridge.getVersionName: the app's version name; "" when it cannot be called.
const char* getVersionNameJNI();
// DeviceBridge.getUUID: a new UUID; "" when it cannot be called.
const char* getUUIDJNI();
// DeviceBridge.getOSVer; "" when it cannot be called.
const char* getOSVerJNI();
// DeviceBridge.getDeviceName; "" when it cannot be called.
const char* getDeviceNameJNI();
// DeviceBridge.getPlatform; "" when it cannot be called.
const char* getPlatformJNI();
// DeviceBridge.getNaturalOrientation; -1 when it cannot be called.
int getNaturalOrientationJNI();
// DeviceBridge.checkNetworkConnect; false when it cannot be called.
bool checkNetworkConnectJNI();
// DeviceBridge.isExternalMediaMounted; false when it cannot be called.
bool isExternalMediaMountedJNI();
// DeviceBridge.enableIndicator: shows the busy indicator.
void enableNativeIndicatorJNI();
// DeviceBridge.disableIndicator: hides it.
void disableNativeIndicatorJNI();
// DeviceBridge.showStatusBar.
void showStatusBarJNI();
// DeviceBridge.hideStatusBar.
void hideStatusBarJNI();
// DeviceBridge.showMessage: a short message.
void showMessageJNI(const char* text);
// DeviceBridge.regexCheck: whether the whole text matches; false when it cannot be called.
bool regexCheckJNI(const char* pattern, const char* text);
// DeviceBridge.mbStrLen: length in characters; 0 when it cannot be called.
int mbStrLenJNI(const char* text);
// DeviceBridge.mbSubStr: a character-counted piece; "" when it cannot be called.
const char* mbSubStrJNI(const char* text, int start, int length);
// DeviceBridge.imageResize: writes src resized to width x height pixels to dst; false when it
// cannot be called.
bool imageResizeJNI(const char* src, const char* dst, int width, int height);
// Milliseconds; -1 when the method cannot be found.
int getSoundTimeJNI(const char* path);
// DeviceBridge.shortVibrate (its answer is dropped).
void shortVibrateJNI();
// DeviceBridge.trackView.
void trackViewJNI(const char* view);
// DeviceBridge.trackEvent.
void trackEventJNI(const char* category, const char* action, const char* label, int value);
// DeviceBridge.isFileExists: a file or directory at the path; false when it cannot be called.
bool isFileExistsJNI(const char* path);
// DeviceBridge.deleteDirectoryOrFile: removes the file or the whole directory; false when it cannot
// be called.
bool deleteDirectoryOrFileJNI(const char* path);
// DeviceBridge.callMediaScan (its answer is dropped).
void callMediaScanJni(const char* path, const char* mimeType);
// DeviceBridge.getExternalFilesDir: the base of documents and caches; "" without external storage
// or when it cannot be called.
const char* getExternalFilesDirJNI();
// DeviceBridge.getFilesDir: the base of the preferences directory; "" when it cannot be called.
const char* getFilesDirJNI();

// NoiseManager.recordStart.
void recordStartJNI();
// NoiseManager.recordStop.
void recordStopJNI();
// NoiseManager.recordEnd.
void recordEndJNI();
// NoiseManager.setRecordFileName.
void setRecordFileNameJNI(const char* name);
// NoiseManager.setRecordSoundRate.
void setRecordSoundRateJNI(float rate);
// NoiseManager.getRecordLevel; 0 when it cannot be called.
float getRecordLevelJNI();
// NoiseManager.isTalking; false when it cannot be called.
bool isTalkingJNI();
// NoiseManager.isStart; false when it cannot be called.
bool isStartJNI();
// NoiseManager.isRecord; false when it cannot be called.
bool isRecordJNI();

// Dialogs, forms and views (answered later through the natives of DeviceBridge); the
// Java answers of these calls mean nothing to the native side. The targeted dialog tells
// whether Java took the request (false: the method is missing or threw, so no answer comes).
bool showDialogWithTitleJni(const char* title, const char* message, const char* button1,
                            const char* button2, const char* button3);
// DeviceBridge.showDialogRenzoku: an untargeted dialog with an OK button.
void showDialogRenzokuJni(const char* title, const char* message);
// DeviceBridge.viewInputFormText; answered through the text form native.
void viewInputFormTextJni(int id, const char* title, const char* text, int maxLength);
// DeviceBridge.viewInputFormDateYmd; answered through the date form native.
void viewInputFormDateYmdJni(int id, const char* title, const char* message, const char* date);
// DeviceBridge.viewInnerWebView; closing is reported through a native.
void viewInnerWebViewJni(const char* url);
// DeviceBridge.viewInnerMovieView; closing is reported through a native.
void viewInnerMovieViewJni(const char* path);
// DeviceBridge.viewInnerMailView; closing is reported through a native.
void viewInnerMailViewJni(const char* to, const char* cc, const char* subject, const char* body);
// DeviceBridge.viewMediaFolder; the picked path comes back through a native.
void viewMediaFolderJni();

// HTTP transfers done by Java, the body written to bodyFile; the five-piece result
// text, "0:-1:-1:-1:-1" when the method cannot be found or throws.
const char* downloadURLGetJNI(const char* url, const char* bodyFile);
// DeviceBridge.downloadURLPost: a form POST of paramText.
const char* downloadURLPostJNI(const char* url, const char* paramText, const char* bodyFile);
// DeviceBridge.downloadURLWithFile: a multipart POST of paramText and the files of fileText.
const char* downloadURLWithFileJNI(const char* url, const char* paramText, const char* fileText,
                                   const char* bodyFile);

}  // extern "C"
