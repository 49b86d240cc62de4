// The page's answers to what the app asked of the platform and waits for: the button of a
// dialog, the text or date of a form, a closed view, a picked image, the end of a download.
// The bridge's page side (web/page/bridge/) calls them from its event handlers; they make the
// same plain calls the Java layer's natives make (framework/bridge/VokDeviceBridgeNatives.cpp,
// framework/net/VokDownloadManager.cpp), on the page's main thread, which is the app's GL
// thread: the answers reach the app where they do on the desktop. No C++ exception leaves
// them.
// Besides, what the page's answers need of the engine: a picture's pixels (imageResize) and
// a sound's length (getSoundTime), read by the same decoders and readers as the native app's.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/audio/simulated/SoundLength.h"
#include "engine/core/BackgroundWork.h"
#include "engine/jni/JniBoundary.h"
#include "engine/render/Image.h"
#include "framework/bridge/VokAlertDialogManager.h"
#include "framework/bridge/VokInputForm.h"
#include "framework/bridge/VokUIView.h"
#include "framework/net/VokDownloadManager.h"

namespace {

std::string text(const char* value) {
    return value ? value : "";
}

// Downloads the page has started and not yet answered: the runner and the hosts wait for
// them through the engine's one list of background work, as for the engine's own clients.
std::atomic<int> pageTransfers{0};

void registerTransfers() {
    static stage::BackgroundWork::Registration registration = stage::BackgroundWork::add(
        {[] { return static_cast<size_t>(std::max(0, pageTransfers.load())); }, nullptr});
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void kiro_web_prompt_dialog_button(int button) {
    stage::jniBoundary(
        [&] { VokLib::VokAlertDialogManager::sharedManager()->alertViewCallback(button); });
}

EMSCRIPTEN_KEEPALIVE void kiro_web_prompt_form_text(int ok, int id, const char* value) {
    stage::jniBoundary([&] {
        VokLib::VokInputForm::instance()->callBackviewInputFormText(ok != 0, id, text(value));
    });
}

EMSCRIPTEN_KEEPALIVE void kiro_web_prompt_form_date(int ok, int id, const char* year,
                                                    const char* month, const char* day) {
    stage::jniBoundary([&] {
        VokLib::VokInputForm::instance()->callBackviewInputFormDateYmd(ok != 0, id, text(year),
                                                                       text(month), text(day));
    });
}

// kind: "browser", "movie" or "mail"; any other kind is no view and answers nothing.
EMSCRIPTEN_KEEPALIVE void kiro_web_prompt_view_closed(const char* kind) {
    stage::jniBoundary([&] {
        const std::string k = text(kind);
        VokLib::VokUIView* view = VokLib::VokUIView::instance();
        if (k == "browser") view->callBackviewBrowser();
        if (k == "movie") view->callBackviewMovie();
        if (k == "mail") view->callBackviewMail();
    });
}

// path: the picked file in the page's file system ("" for none); the app copies it into its
// download cache before this returns.
EMSCRIPTEN_KEEPALIVE void kiro_web_prompt_media_picked(const char* path) {
    stage::jniBoundary([&] { VokLib::VokUIView::instance()->callBackviewMediaFolder(text(path)); });
}

// A download begins (before its answer can come): one more to wait for.
EMSCRIPTEN_KEEPALIVE void kiro_web_download_started() {
    registerTransfers();
    ++pageTransfers;
}

// The download's answer: ok 1 completed, 0 failed.
EMSCRIPTEN_KEEPALIVE void kiro_web_download_ended(const char* id, int ok) {
    --pageTransfers;
    stage::jniBoundary([&] {
        if (ok)
            VokDownloadManager::sharedEngine()->executeDownloadCompleted(text(id));
        else
            VokDownloadManager::sharedEngine()->executeDownloadError(text(id));
    });
}

// The picture at path decoded as the app decodes it (PNG or JPEG), as straight-alpha RGBA
// rows from the top, in memory the caller frees; width and height in size[0] and size[1].
// Null when it cannot be read.
EMSCRIPTEN_KEEPALIVE unsigned char* kiro_web_decode_image(const char* path, int* size) {
    return stage::jniBoundary(static_cast<unsigned char*>(nullptr), [&]() -> unsigned char* {
        stage::Image image;
        if (!path || !image.initWithFile(path) || !image.getData()) return nullptr;
        const size_t bytes = image.getDataLen();
        auto* out = static_cast<unsigned char*>(std::malloc(bytes));
        if (!out) return nullptr;
        std::memcpy(out, image.getData(), bytes);
        if (image.isPremultiplied()) {
            for (size_t i = 0; i + 3 < bytes; i += 4) {
                const unsigned alpha = out[i + 3];
                if (alpha == 0 || alpha == 255) continue;
                for (size_t c = 0; c < 3; ++c)
                    out[i + c] = static_cast<unsigned char>(
                        std::min(255u, (out[i + c] * 255u + alpha / 2) / alpha));
            }
        }
        size[0] = image.getWidth();
        size[1] = image.getHeight();
        return out;
    });
}

// The playing time of the sound file in seconds, from its headers; negative when it is
// missing or no WAV or MP3 file.
EMSCRIPTEN_KEEPALIVE double kiro_web_sound_seconds(const char* path) {
    return stage::jniBoundary(-1.0, [&] { return stage::SoundLength::ofFile(text(path)); });
}

}  // extern "C"
