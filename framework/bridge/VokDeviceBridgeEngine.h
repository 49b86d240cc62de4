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

    // Opens the URL outside the app, in the device's browser (DeviceBridge.openURL).
    void openURL(const char* url);
    // Opens scheme://path (a, b) outside the app, else the fallback URL c; false when
    // neither can be opened or Java cannot tell.
    bool openURI(const char* a, const char* b, const char* c);
    // Whether scheme://path (a, b) could be opened; false when Java cannot tell.
    bool canOpenURI(const char* a, const char* b);
    // The app's version name (the desktop: the KIRO_APP_VERSION setting); "" when Java
    // cannot tell. Character results, this one's and getUUID's, live until the end of the
    // frame: copy them to keep them.
    const char* getAppVer();
    // A new UUID text on every call (it names fresh temporary files); "" when Java cannot
    // tell.
    const char* getUUID();
    // The operating system's version as the Java layer words it; "" when it cannot tell.
    std::string getOSVer();
    // The device's name (desktop: the KIRO_DEVICE_NAME setting); "" when Java cannot tell.
    std::string getDeviceName();
    // The platform's name as the Java layer words it; "" when it cannot tell.
    std::string getPlatform();
    // The screen's natural rotation as the Java layer reports it (the desktop: 0, never
    // turned); -1 when Java cannot tell.
    int getNaturalOrientation();
    // Whether the device has a network connection; false when Java cannot tell.
    bool checkNetworkConnect();
    // Whether external storage is present; false when Java cannot tell.
    bool isExternalMediaMounted();
    // Shows the platform's busy indicator.
    void enableNativeIndicator();
    // Hides the busy indicator.
    void disableNativeIndicator();
    // Shows the system status bar.
    void showStatusBar();
    // Hides the system status bar.
    void hideStatusBar();
    // Shows the text as a short message that goes away by itself (the desktop writes it to
    // standard error).
    void showMessage(const std::string& text);
    // Whether the whole text matches the regular expression.
    bool regexCheck(const char* pattern, const char* text);
    // Length in characters (code points), not bytes.
    int mbStrLen(const std::string& text);
    // Up to length characters (code points) of the text from character start (a negative
    // length: to the end); "" when Java cannot tell.
    std::string mbSubStr(const std::string& text, int start, int length);
    // Writes a copy of src resized to size (truncated to whole pixels) to dst.
    bool imageResize(const std::string& src, const std::string& dst, const stage::Size& size);
    // Play length in seconds; -0.001 when Java cannot tell.
    double getSoundTime(const std::string& path);
    // A short vibration, where the device has one.
    void shortVibrate();
    // Reports a screen view to the Java layer's analytics.
    void trackView(const std::string& view);
    // Reports an event (category, action, label, value) to the Java layer's analytics.
    void trackEvent(const std::string& category, const std::string& action,
                    const std::string& label, int value);
    // Whether a file or directory exists at the path; false when Java cannot tell.
    bool fileExists(const char* path);
    // Removes the file, or the directory with everything in it.
    bool deleteDirectoryOrFile(const char* path);
    // Tells the platform's media index that the file at path (of the MIME type) is new.
    void callMediaScan(const std::string& path, const std::string& mimeType);
    // Always true; asks nothing.
    bool isCameraAvailable();
    // Status bar height in design points for the current view.
    int getStatusBarHeight();

    // The recorder, which the Java layer's NoiseManager runs. recordInit does nothing: that
    // recorder needs no preparing.
    void recordInit();
    // Does nothing; kept for recorders that step.
    void recordStep();
    // Starts recording (NoiseManager.recordStart).
    void recordStart();
    // Stops recording.
    void recordStop();
    // Ends the recorder and frees it.
    void recordEnd();
    // The file the recorder writes to.
    void setRecordFileName(const std::string& name);
    // The recorder's sample rate.
    void setRecordSoundRate(float rate);
    // The input level the recorder hears now; 0 when Java cannot tell.
    float getRecordLevel();

    // Directory layout; each directory is created when missing (no parents). This one: the
    // documents directory, E/Documents.
    std::string getDocumentDirectoryPath();
    // The preferences directory, F/Library/Preferences below the internal files
    // directory.
    std::string getPreferencePanesDirectoryPath();
    // The caches directory, E/Library/Caches; computed once and kept.
    std::string getCachesDirectoryPath();
    // The temporary directory, caches + "/tmp"; emptied at every start of the app.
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
    // "/mnt/sdcard/pemmo", the shared picture folder of the app family, created when
    // missing.
    std::string getPemmoGallaryHomeDirectoryPath();

    // Dialogs, forms and views (VokAlertDialogManager, VokInputForm, VokUIView); answers
    // reach the delegates on the GL thread. This one: an untargeted dialog with an OK
    // button, which reports nothing.
    void showDialog(const char* title, const char* message);
    // A targeted dialog; missing labels are "OK", "", "" (an empty label shows no button).
    void showDialogWithTarget(VokDeviceBridgeDialogDelegate* delegate, int tag, const char* title,
                              const char* message);
    // A targeted dialog with one button label.
    void showDialogWithTarget(VokDeviceBridgeDialogDelegate* delegate, int tag, const char* title,
                              const char* message, const char* button1);
    // A targeted dialog with two button labels.
    void showDialogWithTarget(VokDeviceBridgeDialogDelegate* delegate, int tag, const char* title,
                              const char* message, const char* button1, const char* button2);
    // A targeted dialog with three button labels
    // (VokAlertDialogManager::showDialogWithTarget).
    void showDialogWithTarget(VokDeviceBridgeDialogDelegate* delegate, int tag, const char* title,
                              const char* message, const char* button1, const char* button2,
                              const char* button3);
    // The in-app web view (VokUIView::viewBrowser).
    void viewInnerWebView(VokDeviceBridgeBrowserDelegate* delegate, const char* url);
    // The movie view (VokUIView::viewMovie).
    void viewInnerMovieView(VokDeviceBridgeMovieDelegate* delegate, const char* path);
    // The mail composer (VokUIView::viewMail).
    void viewInnerMailView(VokDeviceBridgeMailDelegate* delegate, const char* to, const char* cc,
                           const char* subject, const char* body);
    // The image picker (VokUIView::viewMediaFolder).
    void choiceMediaFolderImage(VokDeviceBridgeMediaFolderDelegate* delegate);
    // A text form (VokInputForm::viewInputFormText).
    void viewInputFormText(VokDeviceBridgeInputformDelegate* delegate, int id, const char* title,
                           const char* text, int maxLength);
    // A date form (VokInputForm::viewInputFormDateYmd).
    void viewInputFormDateYmd(VokDeviceBridgeInputformDelegate* delegate, int id, const char* title,
                              const char* message, const char* date);

    // HTTP through the Java layer; each blocks until the transfer is over and leaves the
    // body in a fresh file of the download cache (URLResponse::filePath on success).
    // params and files map engine strings to engine strings, joined as key=value&key=value
    // (files: field name = path). Keys and values go as they are, already encoded ones too;
    // only what would break the form is escaped: space & = + #, control and non-ASCII
    // bytes, and a "%" that starts no escape.
    URLResponse httpRequestGet(const std::string& url);
    // A form POST of params.
    URLResponse httpRequestPost(const std::string& url, stage::Dictionary* params);
    // A multipart POST of params and of the files named in files.
    URLResponse httpRequestPostWithFile(const std::string& url, stage::Dictionary* params,
                                        stage::Dictionary* files);

    // VokDeviceBridgeRecordDelegate: the queries ask Java; the setters only store.
    bool isTalking() override;
    // Whether the recorder has started (asks Java).
    bool isStart() override;
    // Whether the recorder is recording (asks Java).
    bool isRecord() override;
    // Stores the talking flag.
    void setTalkFlg(bool flag) override;
    // Stores the started flag.
    void setStartFlg(bool flag) override;
    // Stores the recording flag.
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
