#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace stage {
class Array;
class String;
}  // namespace stage

// The framework's app-level helpers: forwarding copies of VokCommonUtil's basic string
// functions, the version text that compares as text, and the resource paths. Class
// functions only. Threads as the VokCommonUtil function each one forwards to; the rest
// say so.
class VokUtil : public stage::Ref {
  public:
    VokUtil() = delete;

    // VokCommonUtil::const_u_char2string.
    static std::string const_u_char2string(const unsigned char* text);
    // VokCommonUtil::char2string.
    static std::string char2string(const char* text);
    // VokCommonUtil::int2string.
    static std::string int2string(int value);
    // VokCommonUtil::float2string.
    static std::string float2string(float value);
    // VokCommonUtil::string2char (free the result).
    static char* string2char(const std::string& text);
    // VokCommonUtil::removeLastSlashByPathString.
    static std::string removeLastSlashByPathString(const std::string& path);
    // VokCommonUtil::split. GL thread.
    static void split(const std::string& text, const std::string& delimiter, stage::Array** out);
    // VokCommonUtil::join. GL thread.
    static void join(stage::Array* parts, const std::string& separator, stage::String** out);
    // VokCommonUtil::replaceAll.
    static std::string replaceAll(const std::string& text, const std::string& from,
                                  const std::string& to);

    // "a.b" as "%03d.%03d.000", "a.b.c" as "%03d.%03d.%03d" (each part's leading number,
    // 0 without one), any other number of parts unchanged: 1.10.3 gives 001.010.003.
    // Any thread.
    static std::string suppressVersionZero(const std::string& version);

    // folder + file, nothing added between. Any thread.
    static std::string getResourcesPathByLocal(const std::string& folder, const std::string& file);
    // The device bridge's caches directory + "/apps_resource", where downloaded resources
    // live; created with mode 0775 when the device bridge says it is missing (a failure is
    // ignored: the path comes back all the same). GL thread (asks Java).
    static std::string getAppResourcesDirectoryPath();
    // The app resources directory without a trailing slash, "/", folder, file. GL thread.
    static std::string getResourcesPathByDownload(const std::string& folder,
                                                  const std::string& file);
};
