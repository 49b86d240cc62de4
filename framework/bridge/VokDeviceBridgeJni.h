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

}  // extern "C"
