#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "framework/bridge/URLResponse.h"
#include "framework/bridge/VokDeviceBridgeRecordDelegate.h"

namespace stage {
class Dictionary;
}

namespace VokLib {

class VokDeviceBridgeBrowserDelegate;
class VokDeviceBridgeDialogDelegate;
class VokDeviceBridgeInputformDelegate;
class VokDeviceBridgeMailDelegate;
class VokDeviceBridgeMediaFolderDelegate;
class VokDeviceBridgeMovieDelegate;

// The one native entry to the device services of the app's Java layer (DeviceBridge and
// NoiseManager), and the owner of the app's directory layout below the Java files
// directories: documents E/Documents, caches E/Library/Caches, temporary
// E/Library/Caches/tmp, preferences F/Library/Preferences. A node only for reference
// counting; never added to a scene. GL thread only (the path caches are not locked).
class VokDeviceBridgeEngine : public stage::Node, public VokDeviceBridgeRecordDelegate {
  public:
    // The single engine, created on first use (reads the external files directory).
    static VokDeviceBridgeEngine* sharedEngine();
    ~VokDeviceBridgeEngine() override;

    void openURL(const char* url);
    bool openURI(const char* a, const char* b, const char* c);
    bool canOpenURI(const char* a, const char* b);
    // Character results live until the end of the frame.
    const char* getAppVer();
    const char* getUUID();
    std::string getOSVer();
    std::string getDeviceName();
    std::string getPlatform();
    int getNaturalOrientation();
    bool checkNetworkConnect();
    bool isExternalMediaMounted();
    void enableNativeIndicator();
    void disableNativeIndicator();
    void showStatusBar();
    void hideStatusBar();
    void showMessage(const std::string& text);
    // Whether the whole text matches the regular expression.
    bool regexCheck(const char* pattern, const char* text);
    // Length in characters (code points), not bytes.
    int mbStrLen(const std::string& text);
    std::string mbSubStr(const std::string& text, int start, int length);
    // Writes a copy of src resized to size (truncated to whole pixels) to dst.
    bool imageResize(const std::string& src, const std::string& dst, const stage::Size& size);
    // Play length in seconds; -0.001 when Java cannot tell.
    double getSoundTime(const std::string& path);
    void shortVibrate();
    void trackView(const std::string& view);
    void trackEvent(const std::string& category, const std::string& action,
                    const std::string& label, int value);
    bool fileExists(const char* path);
    // Removes the file, or the directory with everything in it.
    bool deleteDirectoryOrFile(const char* path);
    void callMediaScan(const std::string& path, const std::string& mimeType);
    bool isCameraAvailable();
    // Status bar height in design points for the current view.
    int getStatusBarHeight();

    // The recorder.
    void recordInit();
    void recordStep();
    void recordStart();
    void recordStop();
    void recordEnd();
    void setRecordFileName(const std::string& name);
    void setRecordSoundRate(float rate);
    float getRecordLevel();

    // Directory layout; each directory is created when missing (no parents).
    std::string getDocumentDirectoryPath();
    std::string getPreferencePanesDirectoryPath();
    std::string getCachesDirectoryPath();
    std::string getTemporaryDirectoryPath();
    // The download cache: the temporary directory + "/downloadcache/", created (mode 0775)
    // on every call, failures ignored.
    std::string getDownloadCacheDirPath();
    // A fresh name in the download cache: its directory + a new UUID from Java.
    std::string getDownloadCacheFileNameWithoutExt();
    // getDownloadCacheFileNameWithoutExt() + ".tmp".
    std::string getDownloadCacheFileName();
    // Empties the temporary directory (removes it and creates it again).
    void cleanTemporaryDirectory();
    std::string getPemmoGallaryHomeDirectoryPath();

    // Dialogs, forms and views (VokAlertDialogManager, VokInputForm, VokUIView); answers
    // reach the delegates on the GL thread.
    void showDialog(const char* title, const char* message);
    // A targeted dialog; missing labels are "OK", "", "" (an empty label shows no button).
    void showDialogWithTarget(VokDeviceBridgeDialogDelegate* delegate, int tag, const char* title,
                              const char* message);
    void showDialogWithTarget(VokDeviceBridgeDialogDelegate* delegate, int tag, const char* title,
                              const char* message, const char* button1);
    void showDialogWithTarget(VokDeviceBridgeDialogDelegate* delegate, int tag, const char* title,
                              const char* message, const char* button1, const char* button2);
    void showDialogWithTarget(VokDeviceBridgeDialogDelegate* delegate, int tag, const char* title,
                              const char* message, const char* button1, const char* button2,
                              const char* button3);
    void viewInnerWebView(VokDeviceBridgeBrowserDelegate* delegate, const char* url);
    void viewInnerMovieView(VokDeviceBridgeMovieDelegate* delegate, const char* path);
    void viewInnerMailView(VokDeviceBridgeMailDelegate* delegate, const char* to, const char* cc,
                           const char* subject, const char* body);
    void choiceMediaFolderImage(VokDeviceBridgeMediaFolderDelegate* delegate);
    void viewInputFormText(VokDeviceBridgeInputformDelegate* delegate, int id, const char* title,
                           const char* text, int maxLength);
    void viewInputFormDateYmd(VokDeviceBridgeInputformDelegate* delegate, int id, const char* title,
                              const char* message, const char* date);

    // HTTP through the Java layer; each blocks until the transfer is over and leaves the
    // body in a fresh file of the download cache (URLResponse::filePath on success).
    // params and files map engine strings to engine strings, joined as key=value&key=value
    // (files: field name = path). Keys and values go as they are, already encoded ones too;
    // only what would break the form is escaped: space & = + #, control and non-ASCII
    // bytes, and a "%" that starts no escape.
    URLResponse httpRequestGet(const std::string& url);
    URLResponse httpRequestPost(const std::string& url, stage::Dictionary* params);
    URLResponse httpRequestPostWithFile(const std::string& url, stage::Dictionary* params,
                                        stage::Dictionary* files);

    // VokDeviceBridgeRecordDelegate: the queries ask Java; the setters only store.
    bool isTalking() override;
    bool isStart() override;
    bool isRecord() override;
    void setTalkFlg(bool flag) override;
    void setStartFlg(bool flag) override;
    void setRecordFlg(bool flag) override;

  private:
    VokDeviceBridgeEngine();
    // Creates the one directory when fileExists says it is missing; failures are ignored.
    void createDirectoryIfMissing(const std::string& path);
    // Creates the directory only when its base directory is known (not empty).
    void createDirectoryBelow(const std::string& base, const std::string& path);

    std::string externalFilesDirPath;
    std::string documentDirectoryPath;
    std::string preferencePanesDirectoryPath;
    std::string cachesDirectoryPath;
    bool recordFlg = false;
    bool startFlg = false;
    bool talkFlg = false;
};

}  // namespace VokLib
