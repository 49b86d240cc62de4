#pragma once

#include <map>
#include <string>

#include "framework/net/VokDownloadCallbackBean.h"

// One call each of the Java layer's DownloadBridge (lib/devicebridge/http/DownloadBridge
// below the package root). A missing class or method makes the call do nothing (the byte
// counts then read 0). GL thread.

// Starts the download: URL, save path, id and the float parameter, plus the joined second
// map when it has entries, plus the joined first map when both have.
void downloadJNI(VokDownloadCallbackBean bean);
// Total size of the download in bytes (0 while unknown).
float getTotalByteJNI(const std::string& id);
// Bytes received so far.
float getCurrentByteJNI(const std::string& id);
// The entries in key order as key=value, joined with "&" ("a=1&b=2").
std::string joinDownloadParameters(const std::map<std::string, std::string>& parameters);
