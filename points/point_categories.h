// The categories of registered points. A point's category is stored as its text in "POINTPIN.DAT";
// destination-history entries carry the text "GOAL" instead, which tells them from registered points.
#pragma once

#include <array>
#include <cstdint>

enum PointCategory : std::int32_t {
    POINT_CATEGORY_OTHER = 0,
    POINT_CATEGORY_WORK = 1,
    POINT_CATEGORY_SHOPPING = 2,
    POINT_CATEGORY_FOOD = 3,
    POINT_CATEGORY_LEISURE = 4,
    POINT_CATEGORY_FRIENDS = 5,
    POINT_CATEGORY_HOME = 6, // one home point at most
};

inline constexpr int kPointCategoryCount = 7;

// The stored text of each category, indexed by PointCategory.
inline constexpr std::array<const char16_t*, kPointCategoryCount> kPointCategoryTexts = {
    u"その他", u"仕事", u"買い物", u"飲食", u"遊び", u"友達", u"自宅",
};

// The category text of destination-history entries.
inline constexpr const char16_t* kPointCategoryGoal = u"GOAL";

// The text of a category; the text of POINT_CATEGORY_OTHER for a value outside the range.
inline const char16_t* PointCategoryText(int category) {
    return category >= 0 && category < kPointCategoryCount ? kPointCategoryTexts[category]
                                                           : kPointCategoryTexts[POINT_CATEGORY_OTHER];
}
