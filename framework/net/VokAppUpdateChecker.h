#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace picojson {
class value;
}

// Asks the store-version web service which version of this app the store offers and
// compares it, part by part, with the installed version the device bridge reports. The
// answer comes through the download manager; the listeners receive the checker. GL thread
// only.
class VokAppUpdateChecker : public stage::Ref {
  public:
    VokAppUpdateChecker();
    ~VokAppUpdateChecker() override;

    // The process-wide checker. The first given checker becomes it (a new default one when
    // none is given); a checker given once one exists is released.
    static VokAppUpdateChecker* sharedEngine(VokAppUpdateChecker* checker = nullptr);
    // Releases the process-wide checker.
    static void end();
    // Base URL of new checkers, to which the package name is appended: the service's host
    // followed by "/api/market?app=". Set once at start by the app's entry.
    static void setDefaultBaseUrl(const std::string& url);
    // The base URL new checkers start with.
    static const std::string& getDefaultBaseUrl();

    // The object whose listeners are called (not retained).
    void setCallbackTarget(stage::Ref* target) { target_ = target; }
    // Called with the checker when a check has read the store's version; isAppNew tells the
    // outcome.
    void setCompleteEventListener(stage::SEL_CallFuncO listener) { completeListener_ = listener; }
    // Called with the checker when the check failed (no answer, or an answer without a version
    // object).
    void setErrorEventListener(stage::SEL_CallFuncO listener) { errorListener_ = listener; }
    // This checker's base URL, to which startAppCheck appends the package name.
    void setBaseUrl(const std::string& url) { baseUrl_ = url; }
    // This checker's base URL.
    const std::string& getBaseUrl() const { return baseUrl_; }
    // False once a check found a newer version in the store; true from construction.
    bool isAppNew() const { return appIsNew_; }

    // Starts a check for the package; ends in the completion or the error listener.
    void startAppCheck(const std::string& packageName);
    // The download manager's completion listener: reads the answer at savePath, compares
    // its version with the installed one and calls the completion or the error listener.
    void appCheckCallback(std::string savePath);
    // Failure of the download or of the answer: calls the error listener; the texts and code are
    // not passed on.
    void callbackError(std::string title, std::string message, int code);
    // The text of the answer's member "version": a string as it is, a number with "%f",
    // true or false, "null" when missing.
    virtual void jsondecode(const picojson::value& answer, std::string& version);

  private:
    // Parses the answer and takes its version through jsondecode; false when the text is
    // no JSON object this checker can read.
    bool readStoreVersion(const std::string& text, picojson::value& answer, std::string& version);

    stage::Ref* target_ = nullptr;
    stage::SEL_CallFuncO completeListener_ = nullptr;
    stage::SEL_CallFuncO errorListener_ = nullptr;
    bool appIsNew_ = true;
    std::string baseUrl_;
};
