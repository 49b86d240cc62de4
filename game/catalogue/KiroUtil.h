#pragma once

#include <string>
#include <vector>

#include "engine/base/Array.h"

class KiroItem;
namespace stage {
class String;
}  // namespace stage

// Static queries of the picture catalogue. Every call builds new records from the constant
// tables and hands them out in a new autoreleased array (elements retained by the array).
// GL thread only, like the autorelease pool they use. It also carries forwarding copies of
// the framework's basic string functions (VokCommonUtil), with their threads.
class KiroUtil {
  public:
    // The 50 items in item-code order (array of KiroItem).
    static stage::Array* getAllItemList();
    // The item with that code, taken from a fresh full list; null outside 0..49.
    static KiroItem* getItem(int itemCode);
    // Items of a category id 1..8; any other id gives items 0..7 (array of KiroItem).
    static stage::Array* getItemList(int categoryId);
    // Category ids shown by a menu level 0..10; empty for any other level.
    static std::vector<int> getCategoryList(int level);
    // Dot layout of a picture in tapping order (array of KiroPosition); a code outside
    // 0..49 gets a two-dot layout.
    static stage::Array* getPositionList(int itemCode);
    // folder + file, nothing added between; folders end with "/".
    static std::string getResourcesPathByLocal(const std::string& folder, const std::string& file);
    // The framework's app resources directory without a trailing slash, "/", folder, file
    // (VokUtil::getResourcesPathByDownload). GL thread.
    static std::string getResourcesPathByDownload(const std::string& folder,
                                                  const std::string& file);

    static std::string const_u_char2string(const unsigned char* text);
    static std::string char2string(const char* text);
    static std::string int2string(int value);
    static std::string float2string(float value);
    static char* string2char(const std::string& text);
    static std::string removeLastSlashByPathString(const std::string& path);
    static void split(const std::string& text, const std::string& delimiter, stage::Array** out);
    static void join(stage::Array* parts, const std::string& separator, stage::String** out);
    static std::string replaceAll(const std::string& text, const std::string& from,
                                  const std::string& to);
};
