// The test page's probe (kiro_web_probe, built for the browser tests of tests/web only): asks,
// through the framework's own calls, what an app can ask of the platform (dialogs, forms,
// views, the image picker, downloads, the bridge's HTTP requests, picture and sound services)
// and writes every answer the app receives to the runner's trace as a "probe" event, so a
// test that answers in the page's HTML sees what the app got. The page's tests call the
// functions below from the page; main browser thread, the app's GL thread.
#include <emscripten/emscripten.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/base/Dictionary.h"
#include "engine/base/Ref.h"
#include "engine/base/String.h"
#include "framework/bridge/VokAlertDialogManager.h"
#include "framework/bridge/VokDeviceBridgeBrowserDelegate.h"
#include "framework/bridge/VokDeviceBridgeDialogDelegate.h"
#include "framework/bridge/VokDeviceBridgeEngine.h"
#include "framework/bridge/VokDeviceBridgeInputformDelegate.h"
#include "framework/bridge/VokDeviceBridgeMailDelegate.h"
#include "framework/bridge/VokDeviceBridgeMediaFolderDelegate.h"
#include "framework/bridge/VokDeviceBridgeMovieDelegate.h"
#include "framework/net/VokDownloadCallbackBean.h"
#include "framework/net/VokDownloadManager.h"
#include "host/RunnerTrace.h"
#include "host/SceneDump.h"

namespace {

// The result is put straight after a colon in the trace's fields, so it has to bring its own
// quotation marks.
std::string quoted(const std::string& text) {
    return kiro::SceneDump::quoted(text);
}

// JSON has no NaN or infinity, so those become null. Ten significant digits keep counts readable:
// 16777216 is printed in full, where plain %g would give 1.67772e+07.
std::string number(double value) {
    if (!std::isfinite(value)) return "null";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    return buffer;
}

// Fields are ready-made JSON members without braces or a leading comma. The comma is added only
// when there are some: report("mail", "") gives "answer":"mail" alone, and a tag field would
// follow as "answer":"dialog","tag":5.
void report(const std::string& answer, const std::string& fields) {
    kiro::RunnerTrace::emit("probe",
                            "\"answer\":" + quoted(answer) + (fields.empty() ? "" : "," + fields));
}

// A std::string must not be built from a null pointer, so null is turned into an empty string
// here; the trace therefore shows null and empty alike.
std::string text(const char* value) {
    return value ? value : "";
}

// One object receives the answers of every kind of request, and each call-back turns its arguments
// into one report line. The three download methods override nothing: they are handed over by name
// in kiro_probe_download, so a change to their parameters has to fit the listener types there.
class BridgeProbe : public stage::Ref,
                    public VokLib::VokDeviceBridgeDialogDelegate,
                    public VokLib::VokDeviceBridgeInputformDelegate,
                    public VokLib::VokDeviceBridgeBrowserDelegate,
                    public VokLib::VokDeviceBridgeMovieDelegate,
                    public VokLib::VokDeviceBridgeMailDelegate,
                    public VokLib::VokDeviceBridgeMediaFolderDelegate {
  public:
    // Made on first use and never deleted, so an answer that comes long after the request returned
    // still finds its target.
    static BridgeProbe& instance() {
        static BridgeProbe* probe = new BridgeProbe();  // lives as long as the page
        return *probe;
    }

    // Tag 99 asks for the next dialog (tag 100) from its answer, as apps do.
    void dialogButtonCallback(int tag, int button) override {
        // The answer is traced before the next dialog is requested, so the line for tag 99 stands
        // ahead of anything that dialog causes. Its own answer carries tag 100, which does not
        // match below, so the chain stops after one step.
        report("dialog",
               "\"tag\":" + std::to_string(tag) + ",\"button\":" + std::to_string(button));
        if (tag == 99)
            VokLib::VokDeviceBridgeEngine::sharedEngine()->showDialogWithTarget(
                this, 100, "Again", "", "Once more", "", "");
    }
    // The text is reported whether ok is true or false, so a test can also see what the app is
    // given with a refusal.
    void inputformCallbackText(int id, bool ok, std::string value) override {
        report("text", "\"id\":" + std::to_string(id) + ",\"ok\":" + (ok ? "true" : "false") +
                           ",\"text\":" + quoted(value));
    }
    // The parts arrive as strings and are written as strings, so a leading zero such as "07" stays
    // visible in the trace.
    void inputformCallbackDateYmd(int id, bool ok, std::string year, std::string month,
                                  std::string day) override {
        report("date", "\"id\":" + std::to_string(id) + ",\"ok\":" + (ok ? "true" : "false") +
                           ",\"year\":" + quoted(year) + ",\"month\":" + quoted(month) +
                           ",\"day\":" + quoted(day));
    }
    // This answer and the next two carry no data; the line itself is the proof that the call-back
    // came.
    void browserCallback() override { report("browser", ""); }
    void movieCallback() override { report("movie", ""); }
    void mailCallback() override { report("mail", ""); }
    // The path is a plain pointer, so it goes through text() first and a null one is traced as "".
    void mediaFolderCallback(const char* path) override {
        report("media", "\"path\":" + quoted(text(path)));
    }

    // Floats hold whole numbers exactly only up to 16777216; above that, neighbouring values can
    // be traced as the same number.
    void downloadProgress(float received, float total) {
        report("progress", "\"received\":" + number(received) + ",\"total\":" + number(total));
    }
    void downloadCompleted(std::string savePath) {
        report("completed", "\"path\":" + quoted(savePath));
    }
    // Only the code is traced; the two strings are left unnamed because they are not used.
    void downloadFailed(std::string, std::string, int code) {
        report("failed", "\"code\":" + std::to_string(code));
    }

  private:
    BridgeProbe() = default;
};

// Writes the same fields for success and failure, so tests can compare both by one shape. The
// leading std::string is needed because two plain character pointers cannot be joined with +.
void reportResponse(const VokLib::URLResponse& r) {
    report("http", std::string("\"isError\":") + (r.isError ? "true" : "false") +
                       ",\"code\":" + std::to_string(r.code) + ",\"info\":" + quoted(r.info) +
                       ",\"subCode\":" + std::to_string(r.subCode) + ",\"length\":" +
                       std::to_string(r.length) + ",\"filePath\":" + quoted(r.filePath));
}

// A null or empty key gives an empty dictionary rather than null, which lets a caller send a
// request without that field. A null value is stored as an empty string under its key. Note that
// setObject takes the value first and the key second.
stage::Dictionary* pair(const char* key, const char* value) {
    stage::Dictionary* d = stage::Dictionary::create();
    if (key && *key) d->setObject(stage::String::create(text(value)), text(key));
    return d;
}

VokLib::VokDeviceBridgeEngine* engine() {
    return VokLib::VokDeviceBridgeEngine::sharedEngine();
}

}  // namespace

extern "C" {

// The extern "C" name and EMSCRIPTEN_KEEPALIVE keep this callable from the page although no C++
// code calls it. The tag comes back in dialogButtonCallback, which is how a test matches an answer
// to its dialog; 99 starts the chained one.
EMSCRIPTEN_KEEPALIVE void kiro_probe_dialog(int tag, const char* title, const char* message,
                                            const char* b1, const char* b2, const char* b3) {
    engine()->showDialogWithTarget(&BridgeProbe::instance(), tag, title, message, b1, b2, b3);
}

// No target is passed, so this dialog leads to no "dialog" line from the probe.
EMSCRIPTEN_KEEPALIVE void kiro_probe_message(const char* title, const char* message) {
    engine()->showDialog(title, message);
}

// The id is handed back in inputformCallbackText, so the trace can be matched to the form.
EMSCRIPTEN_KEEPALIVE void kiro_probe_text_form(int id, const char* title, const char* initial,
                                               int maxLength) {
    engine()->viewInputFormText(&BridgeProbe::instance(), id, title, initial, maxLength);
}

// Answered in inputformCallbackDateYmd with the same id.
EMSCRIPTEN_KEEPALIVE void kiro_probe_date_form(int id, const char* title, const char* message,
                                               const char* date) {
    engine()->viewInputFormDateYmd(&BridgeProbe::instance(), id, title, message, date);
}

EMSCRIPTEN_KEEPALIVE void kiro_probe_browser(const char* url) {
    engine()->viewInnerWebView(&BridgeProbe::instance(), url);
}

EMSCRIPTEN_KEEPALIVE void kiro_probe_movie(const char* path) {
    engine()->viewInnerMovieView(&BridgeProbe::instance(), path);
}

EMSCRIPTEN_KEEPALIVE void kiro_probe_mail(const char* to, const char* cc, const char* subject,
                                          const char* body) {
    engine()->viewInnerMailView(&BridgeProbe::instance(), to, cc, subject, body);
}

EMSCRIPTEN_KEEPALIVE void kiro_probe_media() {
    engine()->choiceMediaFolderImage(&BridgeProbe::instance());
}

// A download through the download manager, with every listener; the id is the trace's.
// postKey non-empty: a POST of postKey=postValue.
EMSCRIPTEN_KEEPALIVE void kiro_probe_download(const char* url, const char* savePath, const char* id,
                                              float timeout, const char* postKey,
                                              const char* postValue) {
    // The target has to be the object whose methods are registered as listeners. With all three
    // set, the trace can show progress as well as either ending.
    VokDownloadCallbackBean bean;
    bean.target = &BridgeProbe::instance();
    bean.progressListener = VOK_DOWNLOADPROGRESS(BridgeProbe::downloadProgress);
    bean.completeListener = VOK_DOWNLOADCOMPLETED(BridgeProbe::downloadCompleted);
    bean.errorListener = VOK_DOWNLOADERROR(BridgeProbe::downloadFailed);
    bean.url = text(url);
    bean.savePath = text(savePath);
    bean.downloadId = text(id);
    bean.floatParameter = timeout;
    // Without a key no parameter is added; a key with a null value is still sent along with an
    // empty one.
    if (postKey && *postKey) bean.secondParameters[postKey] = text(postValue);
    VokDownloadManager::sharedEngine()->download(bean);
}

// The response is the call's return value, not a later call-back, so the "http" line is written
// before control returns to the page.
EMSCRIPTEN_KEEPALIVE void kiro_probe_http_get(const char* url) {
    reportResponse(engine()->httpRequestGet(text(url)));
}

EMSCRIPTEN_KEEPALIVE void kiro_probe_http_post(const char* url, const char* key,
                                               const char* value) {
    reportResponse(engine()->httpRequestPost(text(url), pair(key, value)));
}

// The first pair is an ordinary form field, the second maps a field name to the path of the file
// to send. Either may be left out by passing an empty key.
EMSCRIPTEN_KEEPALIVE void kiro_probe_http_upload(const char* url, const char* key,
                                                 const char* value, const char* field,
                                                 const char* path) {
    reportResponse(
        engine()->httpRequestPostWithFile(text(url), pair(key, value), pair(field, path)));
}

// A length that is not finite is traced as null.
EMSCRIPTEN_KEEPALIVE void kiro_probe_sound_time(const char* path) {
    report("sound-time", "\"seconds\":" + number(engine()->getSoundTime(text(path))));
}

// Only the returned success flag is traced; the resized picture itself has to be checked at dst.
EMSCRIPTEN_KEEPALIVE void kiro_probe_image_resize(const char* src, const char* dst, float width,
                                                  float height) {
    const bool ok = engine()->imageResize(text(src), text(dst), stage::Size(width, height));
    report("image-resize", std::string("\"ok\":") + (ok ? "true" : "false"));
}

}  // extern "C"
