/*
 * Turns the constant catalogue tables into arrays of items and dot positions, and forwards string
 * and path helpers to the framework. The zero-based item code ties everything together: newItem
 * derives file names, colour type and thumbnail cell from it, and the dot layouts are indexed by
 * it. Item lookups by code or category start from a freshly built full list, so repeated calls
 * give distinct objects. An unknown code yields null from getItem, while unknown categories and
 * layouts use fallback entries.
 */
#include "game/catalogue/KiroUtil.h"

#include <cstdio>

#include "framework/util/VokCommonUtil.h"
#include "framework/util/VokUtil.h"
#include "game/catalogue/KiroCatalogueTable.h"
#include "game/catalogue/KiroItem.h"
#include "game/catalogue/KiroPosition.h"

namespace {

// Colour type of an item: dark dots and lines unless the picture needs another kind.
int colorTypeOf(int itemCode) {
    switch (itemCode) {
        case 2:
        case 48:
            return 2;
        case 25:
            return 3;
        default:
            return 1;
    }
}

// Thumbnail sheet and cell: level one and two sheets are 5 columns wide, level three 9.
void thumbnailOf(int itemCode, const char** sheet, stage::Point* cell) {
    // k counts from 0 within each sheet, and cells fill row by row. Code 47 is on the third sheet
    // with k = 47 - 30 = 17, so its cell is column 17 % 9 = 8, row 17 / 9 = 1.
    int k = itemCode;
    int columns = 5;
    if (itemCode < 15) {
        *sheet = "kiro_mn_thumb_lv1.png";
    } else if (itemCode < 30) {
        *sheet = "kiro_mn_thumb_lv2.png";
        k = itemCode - 15;
    } else {
        *sheet = "kiro_mn_thumb_lv3.png";
        k = itemCode - 30;
        columns = 9;
    }
    *cell = stage::Point(static_cast<float>(k % columns), static_cast<float>(k / columns));
}

KiroItem* newItem(int itemCode) {
    char image[32];
    char complete[32];
    // File numbers start at 1 while codes start at 0: code 0 uses kiro_01_1.png and kiro_01_2.png.
    std::snprintf(image, sizeof image, "kiro_%02d_1.png", itemCode + 1);
    std::snprintf(complete, sizeof complete, "kiro_%02d_2.png", itemCode + 1);
    const char* sheet = nullptr;
    stage::Point cell;
    thumbnailOf(itemCode, &sheet, &cell);
    return new KiroItem(itemCode, image, complete, colorTypeOf(itemCode), sheet, cell);
}

}  // namespace

stage::Array* KiroUtil::getAllItemList() {
    stage::Array* items = stage::Array::createWithCapacity(kKiroItemCount);
    // Adding items in ascending code order makes the array index equal the item code, which
    // getItem and getItemList rely on.
    for (int code = 0; code < kKiroItemCount; ++code) {
        KiroItem* item = newItem(code);
        items->addObject(item);
        // Gives up the reference from new once the array holds the item.
        item->autorelease();
    }
    return items;
}

KiroItem* KiroUtil::getItem(int itemCode) {
    // A code outside the list has no item; never index past the end.
    if (itemCode < 0 || itemCode >= kKiroItemCount) return nullptr;
    // The list is temporary, so a caller that keeps the item beyond the current autorelease pool
    // must hold its own reference.
    return getAllItemList()->at<KiroItem>(static_cast<std::size_t>(itemCode));
}

stage::Array* KiroUtil::getItemList(int categoryId) {
    // Category ids start at 1 and table indexes at 0, so id 8 reads entry 7.
    const KiroItemRange& range = (categoryId >= 1 && categoryId <= kKiroCategoryCount)
                                     ? kKiroCategoryItems[categoryId - 1]
                                     : kKiroFallbackCategory;
    stage::Array* all = getAllItemList();
    stage::Array* items = stage::Array::createWithCapacity(static_cast<std::size_t>(range.count));
    for (int i = 0; i < range.count; ++i) {
        // The result shares the full list's item objects. Each range must end within
        // kKiroItemCount, as the index is not checked here.
        items->addObject(all->objectAtIndex(static_cast<std::size_t>(range.first + i)));
    }
    return items;
}

std::vector<int> KiroUtil::getCategoryList(int level) {
    switch (level) {
        case 0:
            return {1, 2, 3};
        case 1:
            return {4, 5, 6};
        case 2:
            return {7, 8};
        // Level 3 gives {1} and level 10 gives {8}, the last category id. A new category therefore
        // needs a change here as well as in the tables. Other levels, negative ones included, give
        // an empty list.
        default:
            // Levels 3..10 each show the single category level - 2.
            if (level >= 3 && level <= 10) return {level - 2};
            return {};
    }
}

stage::Array* KiroUtil::getPositionList(int itemCode) {
    // Unlike getItem, an unknown code still produces a list here, taken from the fallback layout.
    const KiroDotLayout& layout = (itemCode >= 0 && itemCode < kKiroItemCount)
                                      ? kKiroDotLayouts[itemCode]
                                      : kKiroFallbackLayout;
    stage::Array* positions =
        stage::Array::createWithCapacity(static_cast<std::size_t>(layout.count));
    for (int i = 0; i < layout.count; ++i) {
        // Display numbers start at 1 and follow the table's tapping order, so dots[0] is shown as
        // 1. The layout's count must not exceed kKiroMaxDots, the size of its dots array.
        auto* position = new KiroPosition(i + 1, stage::Point(layout.dots[i].x, layout.dots[i].y),
                                          stage::Point(0, 0));
        positions->addObject(position);
        position->autorelease();
    }
    return positions;
}

std::string KiroUtil::getResourcesPathByLocal(const std::string& folder, const std::string& file) {
    return folder + file;
}

std::string KiroUtil::getResourcesPathByDownload(const std::string& folder,
                                                 const std::string& file) {
    // May create the download directory as a side effect, so VokUtil's GL thread rule applies here
    // too.
    return VokUtil::getResourcesPathByDownload(folder, file);
}

// This and the string helpers after it call VokCommonUtil directly, so a change made only in
// VokUtil's versions does not reach callers of KiroUtil.
std::string KiroUtil::const_u_char2string(const unsigned char* text) {
    return VokCommonUtil::const_u_char2string(text);
}

std::string KiroUtil::char2string(const char* text) {
    return VokCommonUtil::char2string(text);
}

std::string KiroUtil::int2string(int value) {
    return VokCommonUtil::int2string(value);
}

std::string KiroUtil::float2string(float value) {
    return VokCommonUtil::float2string(value);
}

char* KiroUtil::string2char(const std::string& text) {
    return VokCommonUtil::string2char(text);
}

std::string KiroUtil::removeLastSlashByPathString(const std::string& path) {
    return VokCommonUtil::removeLastSlashByPathString(path);
}

void KiroUtil::split(const std::string& text, const std::string& delimiter, stage::Array** out) {
    VokCommonUtil::split(text, delimiter, out);
}

void KiroUtil::join(stage::Array* parts, const std::string& separator, stage::String** out) {
    VokCommonUtil::join(parts, separator, out);
}

std::string KiroUtil::replaceAll(const std::string& text, const std::string& from,
                                 const std::string& to) {
    return VokCommonUtil::replaceAll(text, from, to);
}
