#pragma once

// The catalogue's constants: how many pictures there are, how they group into categories
// and levels, and where every dot of every picture lies. KiroUtil builds its records from
// these tables on every call, and the art generator in tools/ draws the printed dots from
// the same layout table, so a picture and its layout cannot disagree.

constexpr int kKiroItemCount = 50;
constexpr int kKiroCategoryCount = 8;
constexpr int kKiroMaxDots = 20;

// A contiguous run of item codes.
struct KiroItemRange {
    int first;
    int count;
};

// Items of category id 1..8 at index id - 1; kKiroFallbackCategory for any other id.
extern const KiroItemRange kKiroCategoryItems[kKiroCategoryCount];
extern const KiroItemRange kKiroFallbackCategory;

// Dot centre in design points (320 x 480, origin bottom left).
struct KiroDotPoint {
    float x;
    float y;
};

// Dots of one picture in tapping order.
struct KiroDotLayout {
    int count;
    KiroDotPoint dots[kKiroMaxDots];
};

// Layout of item code c at index c.
extern const KiroDotLayout kKiroDotLayouts[kKiroItemCount];
// Layout given for a code outside the catalogue.
extern const KiroDotLayout kKiroFallbackLayout;
