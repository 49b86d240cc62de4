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
    VokResMetadata(std::string appCode, std::string clientVersion, int updateYN,
                   std::string fileUrl, std::string clientVersionZeroSuppress, std::string sortKey);

    std::string getAppCode() const { return appCode_; }
    std::string getClientVersion() const { return clientVersion_; }
    int getUpdateYN() const { return updateYN_; }
    std::string getFileUrl() const { return fileUrl_; }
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
