#pragma once

// The free wrappers of the Java methods of DeviceBridge and NoiseManager. Each makes one
// Java bridge call (engine/jni/JavaBridgeCall.h) and gives its fallback when the Java method
// cannot be found or throws. Text results are characters of an autoreleased engine
// string, valid until the end of the frame. GL thread.

extern "C" {

void openURLJNI(const char* url);
bool openURIJNI(const char* a, const char* b, const char* c);
bool canOpenURIJNI(const char* a, const char* b);
const char* getVersionNameJNI();
const char* getUUIDJNI();
const char* getOSVerJNI();
const char* getDeviceNameJNI();
const char* getPlatformJNI();
int getNaturalOrientationJNI();
bool checkNetworkConnectJNI();
bool isExternalMediaMountedJNI();
void enableNativeIndicatorJNI();
void disableNativeIndicatorJNI();
void showStatusBarJNI();
void hideStatusBarJNI();
void showMessageJNI(const char* text);
bool regexCheckJNI(const char* pattern, const char* text);
int mbStrLenJNI(const char* text);
const char* mbSubStrJNI(const char* text, int start, int length);
bool imageResizeJNI(const char* src, const char* dst, int width, int height);
// Milliseconds; -1 when the method cannot be found.
int getSoundTimeJNI(const char* path);
void shortVibrateJNI();
void trackViewJNI(const char* view);
void trackEventJNI(const char* category, const char* action, const char* label, int value);
bool isFileExistsJNI(const char* path);
bool deleteDirectoryOrFileJNI(const char* path);
void callMediaScanJni(const char* path, const char* mimeType);
const char* getExternalFilesDirJNI();
const char* getFilesDirJNI();

void recordStartJNI();
void recordStopJNI();
void recordEndJNI();
void setRecordFileNameJNI(const char* name);
void setRecordSoundRateJNI(float rate);
float getRecordLevelJNI();
bool isTalkingJNI();
bool isStartJNI();
bool isRecordJNI();

// Dialogs, forms and views (answered later through the natives of DeviceBridge); the
// Java answers of these calls mean nothing to the native side. The targeted dialog tells
// whether Java took the request (false: the method is missing or threw, so no answer comes).
bool showDialogWithTitleJni(const char* title, const char* message, const char* button1,
                            const char* button2, const char* button3);
void showDialogRenzokuJni(const char* title, const char* message);
void viewInputFormTextJni(int id, const char* title, const char* text, int maxLength);
void viewInputFormDateYmdJni(int id, const char* title, const char* message, const char* date);
void viewInnerWebViewJni(const char* url);
void viewInnerMovieViewJni(const char* path);
void viewInnerMailViewJni(const char* to, const char* cc, const char* subject, const char* body);
void viewMediaFolderJni();

// HTTP transfers done by Java, the body written to bodyFile; the five-piece result
// text, "0:-1:-1:-1:-1" when the method cannot be found or throws.
const char* downloadURLGetJNI(const char* url, const char* bodyFile);
const char* downloadURLPostJNI(const char* url, const char* paramText, const char* bodyFile);
const char* downloadURLWithFileJNI(const char* url, const char* paramText, const char* fileText,
                                   const char* bodyFile);

}  // extern "C"
