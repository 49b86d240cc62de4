#pragma once

#include <string>

namespace VokLib {

// One resource pack: the app it is for, the client version it was made for and where it
// is fetched from (empty in records read from the version file). A plain value.
class VokResVersionBean {
  public:
    VokResVersionBean() = default;
    // A record of the pack: app code, client version and file URL.
    VokResVersionBean(std::string appCode, std::string clientVersion, std::string fileUrl)
        : appCode_(std::move(appCode)),
          clientVersion_(std::move(clientVersion)),
          fileUrl_(std::move(fileUrl)) {}

    // The app the pack is for.
    const std::string& getAppCode() const { return appCode_; }
    // The client version the pack was made for.
    const std::string& getClientVersion() const { return clientVersion_; }
    // Where the pack is fetched from ("" in records read from the version file).
    const std::string& getFileUrl() const { return fileUrl_; }
    // Sets the app code.
    void setAppCode(const std::string& appCode) { appCode_ = appCode; }
    // Sets the client version.
    void setClientVersion(const std::string& version) { clientVersion_ = version; }
    // Sets the file URL.
    void setFileUrl(const std::string& url) { fileUrl_ = url; }

    // Equal when all three fields are.
    bool operator==(const VokResVersionBean& other) const {
        return appCode_ == other.appCode_ && clientVersion_ == other.clientVersion_ &&
               fileUrl_ == other.fileUrl_;
    }

  private:
    std::string appCode_;
    std::string clientVersion_;
    std::string fileUrl_;
};

}  // namespace VokLib
