#pragma once

#include <string>
#include <vector>

#include "engine/base/Array.h"

class KiroItem;

// Static queries of the picture catalogue. Every call builds new records from the constant
// tables and hands them out in a new autoreleased array (elements retained by the array).
// GL thread only, like the autorelease pool they use.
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
};
