#pragma once

#include <string>
#include <vector>

#include "framework/net/VokResVersionInfoAccessor.h"

namespace kirotest {

// The old and the new map the killing test saves in turn: different sizes, so that a
// mix of the two cannot pass for either.
inline std::vector<VokLib::VokResVersionInfoAccessor::VersionMap> versionMapsForKilling() {
    VokLib::VokResVersionInfoAccessor::VersionMap oldMap;
    VokLib::VokResVersionInfoAccessor::VersionMap newMap;
    for (int i = 0; i < 40; ++i) {
        const std::string code = "app" + std::to_string(i);
        oldMap[code] = VokLib::VokResVersionBean(code, "1." + std::to_string(i), "");
        if (i < 25) newMap[code] = VokLib::VokResVersionBean(code, "2.\"" + std::to_string(i), "");
    }
    return {oldMap, newMap};
}

}  // namespace kirotest
