/*
 * Takes each string by value and moves it into its member, so temporaries are not copied; the
 * padded version and sort key are stored exactly as given.
 */
#include "framework/net/VokResMetadata.h"

namespace VokLib {

VokResMetadata::VokResMetadata(std::string appCode, std::string clientVersion, int updateYN,
                               std::string fileUrl, std::string clientVersionZeroSuppress,
                               std::string sortKey)
    : appCode_(std::move(appCode)),
      clientVersion_(std::move(clientVersion)),
      updateYN_(updateYN),
      fileUrl_(std::move(fileUrl)),
      clientVersionZeroSuppress_(std::move(clientVersionZeroSuppress)),
      sortKey_(std::move(sortKey)) {}

}  // namespace VokLib
