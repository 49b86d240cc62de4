#include "framework/bridge/VokDeviceBridgeEngine.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cmath>

#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "framework/bridge/VokAlertDialogManager.h"
#include "framework/bridge/VokDeviceBridgeJni.h"
#include "framework/bridge/VokInputForm.h"
#include "framework/bridge/VokUIView.h"

namespace VokLib {
namespace {

// Set by sharedEngine() and cleared by the destructor, so it does not dangle once the engine is
// gone.
VokDeviceBridgeEngine* sharedInstance = nullptr;

// Building a std::string from a null pointer is undefined, so C strings from callers pass through
// here before they reach the dialog, form and view singletons. Null and "" look alike afterwards:
// a null button label shows no button.
std::string text(const char* characters) {
    return characters ? characters : "";
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The text as it is, but for the bytes that would break a form body: the separators
// (space, "&", "=", "+", "#"), control and non-ASCII bytes, and a "%" that does not start
// an escape. A caller's own escapes ("%41") pass unchanged, so they are not encoded twice.
std::string formSafe(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const bool startsEscape = byte == '%' && i + 2 < text.size() && isHexDigit(text[i + 1]) &&
                                  isHexDigit(text[i + 2]);
        const bool breaksForm = byte <= 0x20 || byte >= 0x7F || byte == '&' || byte == '=' ||
                                byte == '+' || byte == '#' || (byte == '%' && !startsEscape);
        if (!breaksForm) {
            out += static_cast<char>(byte);
            continue;
        }
        out += '%';
        out += kHex[byte >> 4];
        out += kHex[byte & 0x0F];
    }
    return out;
}

// key=value pairs in the dictionary's key order, joined by "&"; both sides made form-safe,
// so plain pairs (a=1&b=2) and already encoded ones go as they are. A value that is not a
// string counts as empty.
std::string parameterText(stage::Dictionary* pairs) {
    std::string out;
    if (!pairs) return out;
    for (const std::string& key : pairs->allKeys()) {
        auto* value = dynamic_cast<stage::String*>(pairs->objectForKey(key));
        if (!out.empty()) out += '&';
        out += formSafe(key) + "=" + formSafe(value ? value->getString() : std::string());
    }
    return out;
}

}  // namespace

// If the engine is ever deleted, the next call builds a new one, with empty path caches and a
// freshly read external files directory.
VokDeviceBridgeEngine* VokDeviceBridgeEngine::sharedEngine() {
    if (!sharedInstance) sharedInstance = new VokDeviceBridgeEngine();
    return sharedInstance;
}

// The external files directory is asked for only here. If storage appears or goes away later, this
// engine keeps the path it started with. An empty string means that none was known, and it stops
// createDirectoryBelow and cleanTemporaryDirectory from touching the disk.
VokDeviceBridgeEngine::VokDeviceBridgeEngine() : externalFilesDirPath(getExternalFilesDirJNI()) {}

VokDeviceBridgeEngine::~VokDeviceBridgeEngine() {
    if (sharedInstance == this) sharedInstance = nullptr;
}

void VokDeviceBridgeEngine::openURL(const char* url) {
    openURLJNI(url);
}
bool VokDeviceBridgeEngine::openURI(const char* a, const char* b, const char* c) {
    return openURIJNI(a, b, c);
}
bool VokDeviceBridgeEngine::canOpenURI(const char* a, const char* b) {
    return canOpenURIJNI(a, b);
}
// Hands on the Java layer's pointer without copying it, as getUUID does, so a caller that needs
// the text after the frame must copy it.
const char* VokDeviceBridgeEngine::getAppVer() {
    return getVersionNameJNI();
}
const char* VokDeviceBridgeEngine::getUUID() {
    return getUUIDJNI();
}
// The return type copies the characters into a std::string, so this result, unlike that of
// getAppVer, may be kept for any time. The device name and platform work the same way.
std::string VokDeviceBridgeEngine::getOSVer() {
    return getOSVerJNI();
}
std::string VokDeviceBridgeEngine::getDeviceName() {
    return getDeviceNameJNI();
}
std::string VokDeviceBridgeEngine::getPlatform() {
    return getPlatformJNI();
}
int VokDeviceBridgeEngine::getNaturalOrientation() {
    return getNaturalOrientationJNI();
}
bool VokDeviceBridgeEngine::checkNetworkConnect() {
    return checkNetworkConnectJNI();
}
bool VokDeviceBridgeEngine::isExternalMediaMounted() {
    return isExternalMediaMountedJNI();
}
void VokDeviceBridgeEngine::enableNativeIndicator() {
    enableNativeIndicatorJNI();
}
void VokDeviceBridgeEngine::disableNativeIndicator() {
    disableNativeIndicatorJNI();
}
void VokDeviceBridgeEngine::showStatusBar() {
    showStatusBarJNI();
}
void VokDeviceBridgeEngine::hideStatusBar() {
    hideStatusBarJNI();
}
void VokDeviceBridgeEngine::showMessage(const std::string& text) {
    showMessageJNI(text.c_str());
}
bool VokDeviceBridgeEngine::regexCheck(const char* pattern, const char* text) {
    return regexCheckJNI(pattern, text);
}
// Only a pointer crosses to Java, without a length, so characters behind an embedded zero byte are
// not counted.
int VokDeviceBridgeEngine::mbStrLen(const std::string& text) {
    return mbStrLenJNI(text.c_str());
}

// start and length go to Java unchecked; the answer is copied, so it outlives the frame.
std::string VokDeviceBridgeEngine::mbSubStr(const std::string& text, int start, int length) {
    return mbSubStrJNI(text.c_str(), start, length);
}

bool VokDeviceBridgeEngine::imageResize(const std::string& src, const std::string& dst,
                                        const stage::Size& size) {
    // Truncation toward zero, as a cast does; sizes beyond int give no resize.
    auto whole = [](float v) -> int {
        // Casting a float outside the int range is undefined, hence the test before the cast.
        // 2147483647 has no exact float and becomes 2147483648, so ">=" is needed to keep that
        // value out. NaN and infinities fail isfinite. 99.9 becomes 99, -3.7 becomes -3 and 3e9
        // becomes 0.
        if (!std::isfinite(v) || v >= 2147483647.0f || v <= -2147483648.0f) return 0;
        return static_cast<int>(v);
    };
    return imageResizeJNI(src.c_str(), dst.c_str(), whole(size.width), whole(size.height));
}

// Java gets asset paths without the leading "assets/": "assets/bgm/a.ogg" is asked for as
// "bgm/a.ogg". Paths that do not begin with it go through unchanged.
double VokDeviceBridgeEngine::getSoundTime(const std::string& path) {
    static const std::string kAssets = "assets/";
    std::string javaPath = path;
    // The size must be greater, not equal, so a bare "assets/" is passed on as it is instead of
    // becoming an empty path.
    if (path.size() > kAssets.size() && path.compare(0, kAssets.size(), kAssets) == 0) {
        javaPath = path.substr(kAssets.size());
    }
    // Java answers in milliseconds. The divisor is a double, so fractions survive: 1500 gives 1.5,
    // and the failure answer -1 gives -0.001.
    return getSoundTimeJNI(javaPath.c_str()) / 1000.0;
}

void VokDeviceBridgeEngine::shortVibrate() {
    shortVibrateJNI();
}
void VokDeviceBridgeEngine::trackView(const std::string& view) {
    trackViewJNI(view.c_str());
}

void VokDeviceBridgeEngine::trackEvent(const std::string& category, const std::string& action,
                                       const std::string& label, int value) {
    trackEventJNI(category.c_str(), action.c_str(), label.c_str(), value);
}

// Also false when Java cannot be asked, so false does not prove that nothing is there.
bool VokDeviceBridgeEngine::fileExists(const char* path) {
    return isFileExistsJNI(path);
}
bool VokDeviceBridgeEngine::deleteDirectoryOrFile(const char* path) {
    return deleteDirectoryOrFileJNI(path);
}

void VokDeviceBridgeEngine::callMediaScan(const std::string& path, const std::string& mimeType) {
    callMediaScanJni(path.c_str(), mimeType.c_str());
}

bool VokDeviceBridgeEngine::isCameraAvailable() {
    return true;
}

int VokDeviceBridgeEngine::getStatusBarHeight() {
    const float frameHeight = stage::GLView::getInstance()->getFrameSize().height;
    const float contentScale = stage::Director::getInstance()->getContentScaleFactor();
    const float visibleHeight = stage::Director::getInstance()->getVisibleSize().height;
    // Frame pixels per visible design unit. With a frame height of 1920, a content scale of 1 and
    // a visible height of 960 the ratio is 2, so the height is 25 / 2 = 12.5 and the result 12.
    const double ratio = (frameHeight / contentScale) / visibleHeight;
    // A frame height of 0 makes this infinite, and two zero heights make it NaN; the test below
    // turns both into 0. Its upper bound also keeps the cast to int in range.
    const double height = 25.0 / ratio;
    // A view without a size has no status bar height to speak of.
    if (!std::isfinite(height) || height < 0 || height > 1e6) return 0;
    return static_cast<int>(height);
}

void VokDeviceBridgeEngine::recordInit() {}
void VokDeviceBridgeEngine::recordStep() {}
void VokDeviceBridgeEngine::recordStart() {
    recordStartJNI();
}
void VokDeviceBridgeEngine::recordStop() {
    recordStopJNI();
}
void VokDeviceBridgeEngine::recordEnd() {
    recordEndJNI();
}
// Only the name is passed on; no directory is put before it or created for it here.
void VokDeviceBridgeEngine::setRecordFileName(const std::string& name) {
    setRecordFileNameJNI(name.c_str());
}
void VokDeviceBridgeEngine::setRecordSoundRate(float rate) {
    setRecordSoundRateJNI(rate);
}
// Reads 0 when Java cannot be asked, which cannot be told from a level of 0.
float VokDeviceBridgeEngine::getRecordLevel() {
    return getRecordLevelJNI();
}

bool VokDeviceBridgeEngine::isTalking() {
    return isTalkingJNI();
}
bool VokDeviceBridgeEngine::isStart() {
    return isStartJNI();
}
bool VokDeviceBridgeEngine::isRecord() {
    return isRecordJNI();
}
void VokDeviceBridgeEngine::setTalkFlg(bool flag) {
    talkFlg = flag;
}
void VokDeviceBridgeEngine::setStartFlg(bool flag) {
    startFlg = flag;
}
void VokDeviceBridgeEngine::setRecordFlg(bool flag) {
    recordFlg = flag;
}

// The check goes through Java, the creation through mkdir. If the check wrongly says missing,
// mkdir fails on the existing directory and leaves it as it was. The mode is still reduced by the
// process's umask.
void VokDeviceBridgeEngine::createDirectoryIfMissing(const std::string& path) {
    if (!fileExists(path.c_str())) mkdir(path.c_str(), 0775);
}

// Without a files directory (no external storage) the layout's paths begin at "/".
// They are still returned, but nothing is created there: the app must not make
// directories in the root of whatever file system it runs on (as root on a desktop, it
// could).
void VokDeviceBridgeEngine::createDirectoryBelow(const std::string& base, const std::string& path) {
    if (!base.empty()) createDirectoryIfMissing(path);
}

// The cached path contains at least "/Library/Caches", so an empty string can only mean that it
// was not asked for yet. The directories are checked on that first call alone; one removed later
// is not created again by this engine.
std::string VokDeviceBridgeEngine::getCachesDirectoryPath() {
    if (cachesDirectoryPath.empty()) {
        std::string path = externalFilesDirPath + "/Library";
        // mkdir makes no parents, so "/Library" must exist before "/Library/Caches" is tried.
        createDirectoryBelow(externalFilesDirPath, path);
        path += "/Caches";
        createDirectoryBelow(externalFilesDirPath, path);
        cachesDirectoryPath = path;
    }
    return cachesDirectoryPath;
}

std::string VokDeviceBridgeEngine::getDocumentDirectoryPath() {
    if (documentDirectoryPath.empty()) {
        std::string path = externalFilesDirPath + "/Documents";
        createDirectoryBelow(externalFilesDirPath, path);
        documentDirectoryPath = path;
    }
    return documentDirectoryPath;
}

// Based on the Java files directory, not the external one, so it does not depend on external
// storage. That directory is asked for only while the cache is empty, and its own emptiness
// decides whether anything is created.
std::string VokDeviceBridgeEngine::getPreferencePanesDirectoryPath() {
    if (preferencePanesDirectoryPath.empty()) {
        const std::string filesDir = getFilesDirJNI();
        std::string path = filesDir + "/Library";
        createDirectoryBelow(filesDir, path);
        path += "/Preferences";
        createDirectoryBelow(filesDir, path);
        preferencePanesDirectoryPath = path;
    }
    return preferencePanesDirectoryPath;
}

// Not cached, unlike the other layout paths: each call checks the directory again.
// cleanTemporaryDirectory relies on this to get it back after deleting it.
std::string VokDeviceBridgeEngine::getTemporaryDirectoryPath() {
    std::string path = getCachesDirectoryPath() + "/tmp";
    createDirectoryBelow(externalFilesDirPath, path);
    return path;
}

std::string VokDeviceBridgeEngine::getDownloadCacheDirPath() {
    std::string dir = getTemporaryDirectoryPath() + "/" + "downloadcache/";
    ::mkdir(dir.c_str(), 0775);  // usually there already
    return dir;
}

std::string VokDeviceBridgeEngine::getDownloadCacheFileNameWithoutExt() {
    std::string dir = getDownloadCacheDirPath();
    return dir + getUUID();
}

std::string VokDeviceBridgeEngine::getDownloadCacheFileName() {
    return getDownloadCacheFileNameWithoutExt() + ".tmp";
}

void VokDeviceBridgeEngine::cleanTemporaryDirectory() {
    // Without external storage the temporary directory would be "/Library/Caches/tmp",
    // at the root of the file system and not the app's own: it is left alone rather
    // than deleted recursively (and nothing is created there).
    if (externalFilesDirPath.empty()) return;
    const std::string path = getTemporaryDirectoryPath();
    deleteDirectoryOrFile(path.c_str());
    // Called for its side effect, which is creating the directory just deleted. If the deletion
    // failed, the directory is found and left as it is.
    getTemporaryDirectoryPath();
}

// A fixed path that does not depend on externalFilesDirPath, so it skips the base check of
// createDirectoryBelow. The directory is checked on each call.
std::string VokDeviceBridgeEngine::getPemmoGallaryHomeDirectoryPath() {
    const std::string path = "/mnt/sdcard/pemmo";
    createDirectoryIfMissing(path);
    return path;
}

void VokDeviceBridgeEngine::showDialog(const char* title, const char* message) {
    VokAlertDialogManager::sharedManager()->showDialogWithTitle(text(title), text(message));
}

// The shorter overloads fill in labels and call the longest one, told apart by the number of
// arguments. The null checks are therefore needed only there.
void VokDeviceBridgeEngine::showDialogWithTarget(VokDeviceBridgeDialogDelegate* delegate, int tag,
                                                 const char* title, const char* message) {
    showDialogWithTarget(delegate, tag, title, message, "OK", "", "");
}

void VokDeviceBridgeEngine::showDialogWithTarget(VokDeviceBridgeDialogDelegate* delegate, int tag,
                                                 const char* title, const char* message,
                                                 const char* button1) {
    showDialogWithTarget(delegate, tag, title, message, button1, "", "");
}

void VokDeviceBridgeEngine::showDialogWithTarget(VokDeviceBridgeDialogDelegate* delegate, int tag,
                                                 const char* title, const char* message,
                                                 const char* button1, const char* button2) {
    showDialogWithTarget(delegate, tag, title, message, button1, button2, "");
}

// Every targeted dialog ends up here. Nothing is returned, so a caller cannot see from this call
// that the manager dropped the dialog because another one was open.
void VokDeviceBridgeEngine::showDialogWithTarget(VokDeviceBridgeDialogDelegate* delegate, int tag,
                                                 const char* title, const char* message,
                                                 const char* button1, const char* button2,
                                                 const char* button3) {
    VokAlertDialogManager::sharedManager()->showDialogWithTarget(
        delegate, tag, text(title), text(message), text(button1), text(button2), text(button3));
}

void VokDeviceBridgeEngine::viewInnerWebView(VokDeviceBridgeBrowserDelegate* delegate,
                                             const char* url) {
    VokUIView::instance()->viewBrowser(delegate, text(url));
}

void VokDeviceBridgeEngine::viewInnerMovieView(VokDeviceBridgeMovieDelegate* delegate,
                                               const char* path) {
    VokUIView::instance()->viewMovie(delegate, text(path));
}

void VokDeviceBridgeEngine::viewInnerMailView(VokDeviceBridgeMailDelegate* delegate, const char* to,
                                              const char* cc, const char* subject,
                                              const char* body) {
    VokUIView::instance()->viewMail(delegate, text(to), text(cc), text(subject), text(body));
}

void VokDeviceBridgeEngine::choiceMediaFolderImage(VokDeviceBridgeMediaFolderDelegate* delegate) {
    VokUIView::instance()->viewMediaFolder(delegate);
}

// maxLength is passed on unchecked. id is the caller's own number and comes back in the delegate's
// call, so one delegate can serve several forms.
void VokDeviceBridgeEngine::viewInputFormText(VokDeviceBridgeInputformDelegate* delegate, int id,
                                              const char* title, const char* initialText,
                                              int maxLength) {
    VokInputForm::instance()->viewInputFormText(delegate, id, text(title), text(initialText),
                                                maxLength);
}

void VokDeviceBridgeEngine::viewInputFormDateYmd(VokDeviceBridgeInputformDelegate* delegate, int id,
                                                 const char* title, const char* message,
                                                 const char* date) {
    VokInputForm::instance()->viewInputFormDateYmd(delegate, id, text(title), text(message),
                                                   text(date));
}

URLResponse VokDeviceBridgeEngine::httpRequestGet(const std::string& url) {
    const std::string bodyFile = getDownloadCacheFileName();
    return URLResponse::fromBridgeResult(downloadURLGetJNI(url.c_str(), bodyFile.c_str()),
                                         bodyFile);
}

URLResponse VokDeviceBridgeEngine::httpRequestPost(const std::string& url,
                                                   stage::Dictionary* params) {
    const std::string paramText = parameterText(params);
    const std::string bodyFile = getDownloadCacheFileName();
    return URLResponse::fromBridgeResult(
        downloadURLPostJNI(url.c_str(), paramText.c_str(), bodyFile.c_str()), bodyFile);
}

URLResponse VokDeviceBridgeEngine::httpRequestPostWithFile(const std::string& url,
                                                           stage::Dictionary* params,
                                                           stage::Dictionary* files) {
    const std::string paramText = parameterText(params);
    const std::string fileText = parameterText(files);
    const std::string bodyFile = getDownloadCacheFileName();
    return URLResponse::fromBridgeResult(
        downloadURLWithFileJNI(url.c_str(), paramText.c_str(), fileText.c_str(), bodyFile.c_str()),
        bodyFile);
}

}  // namespace VokLib
