#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace VokLib {

class VokResManager;

// One pack a server offers, as the app hands it to VokResManager::setServerMetadatas.
// The zero-padded version is supplied by the creator (VokUtil::suppressVersionZero of the
// client version); the sort key orders the offered list and has no getter.
class VokResMetadata : public stage::Ref {
  public:
    // A record of an offered pack: its app, client version, update flag, file URL, zero-padded
    // version and sort key.
    VokResMetadata(std::string appCode, std::string clientVersion, int updateYN,
                   std::string fileUrl, std::string clientVersionZeroSuppress, std::string sortKey);

    // The app the pack is for.
    std::string getAppCode() const { return appCode_; }
    // The pack's client version as the server writes it.
    std::string getClientVersion() const { return clientVersion_; }
    // The server's update flag, carried for the app; the manager does not read it.
    int getUpdateYN() const { return updateYN_; }
    // Where the pack is fetched from.
    std::string getFileUrl() const { return fileUrl_; }
    // The zero-padded client version, which getResourceURL compares.
    std::string getClientVersionZeroSuppress() const { return clientVersionZeroSuppress_; }

  private:
    friend class VokResManager;

    std::string appCode_;
    std::string clientVersion_;
    int updateYN_ = 0;
    std::string fileUrl_;
    std::string clientVersionZeroSuppress_;
    std::string sortKey_;
};

}  // namespace VokLib
