// The answers of the requests that wait for the user (dialogs, forms, views, the image
// picker) and of the hosting app, as the page gives them: the plain functions that the Java
// layer's natives call on the desktop. The page's prompts call them when the user answers,
// the runner when its script does, both through Module.kiroAnswer (web/runner/answers.js).
// Main browser thread (the GL thread's stand-in).
#include <emscripten/emscripten.h>

#include <string>

#include "engine/director/Director.h"
#include "framework/bridge/VokAlertDialogManager.h"
#include "framework/bridge/VokInputForm.h"
#include "framework/bridge/VokUIView.h"
#include "shell/core/PemmoBridgeCallbackManager.h"

namespace {

std::string text(const char* value) {
    return value ? value : "";
}

}  // namespace

extern "C" {

// Button 0, 1 or 2 of the open targeted dialog; -1 when it was closed without one.
EMSCRIPTEN_KEEPALIVE void kiro_web_answer_dialog(int button) {
    VokLib::VokAlertDialogManager::sharedManager()->alertViewCallback(button);
}

EMSCRIPTEN_KEEPALIVE void kiro_web_answer_text(int ok, int id, const char* value) {
    VokLib::VokInputForm::instance()->callBackviewInputFormText(ok != 0, id, text(value));
}

EMSCRIPTEN_KEEPALIVE void kiro_web_answer_date(int ok, int id, const char* year, const char* month,
                                               const char* day) {
    VokLib::VokInputForm::instance()->callBackviewInputFormDateYmd(ok != 0, id, text(year),
                                                                   text(month), text(day));
}

// kind: 0 the web view, 1 the movie view, 2 the mail composer.
EMSCRIPTEN_KEEPALIVE void kiro_web_view_closed(int kind) {
    VokLib::VokUIView* views = VokLib::VokUIView::instance();
    if (kind == 0) views->callBackviewBrowser();
    if (kind == 1) views->callBackviewMovie();
    if (kind == 2) views->callBackviewMail();
}

// The picked picture's path in the page's file system, "" for nothing picked.
EMSCRIPTEN_KEEPALIVE void kiro_web_media_picked(const char* path) {
    VokLib::VokUIView::instance()->callBackviewMediaFolder(text(path));
}

// The Java layer's exit request: the director ends after the frame.
EMSCRIPTEN_KEEPALIVE void kiro_web_app_exit() {
    stage::Director::getInstance()->end();
}

// The hosting app's reply (main.returnCpp on the desktop).
EMSCRIPTEN_KEEPALIVE void kiro_web_host_return(int value) {
    PemmoBridgeCallbackManager::instance()->executeFunc(value);
}

}  // extern "C"
