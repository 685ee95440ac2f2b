// The kind icons of the highway facility list say what the facility is: the icon that the list takes for
// each guide kind of the route engine reads the letters of that kind's facilities, in every row style and
// in both languages (a junction that is also an interchange reads "JCT・IC", not "SA").
#include "tools/skin/skin_table.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {

const SkinBitmap* FacilityIcon(int number) {
    char name[64];
    std::snprintf(name, sizeof name, "img_type_highway_info_%02d_%%02d.bmp", number);
    for (const SkinBitmap& bitmap : SkinBitmaps()) {
        if (std::string(bitmap.name) == name)
            return &bitmap;
    }
    return nullptr;
}

} // namespace

TEST(HighwayFacilityIconTest, EachIconReadsTheFacilitiesOfItsKind) {
    // Guide kind (what the facility is), the icon number the list takes for it, the letters on the icon.
    const struct {
        int kind;
        int icon;
        const char* letters;
    } cases[] = {{3, 1, "JCT"},
                 {3, 2, "JCT"},
                 {3, 8, "JCT"},
                 {4, 3, "IC"},
                 {5, 3, "IC"},
                 {6, 5, "PA"},
                 {10, 4, "SA"},
                 {13, 9, "PA・IC"},
                 {14, 10, "SA・IC"},
                 {15, 11, "JCT・PA"},
                 {16, 12, "JCT・SA"},
                 {17, 13, "JCT・IC"},
                 {18, 14, "JCT・PA・IC"},
                 {19, 15, "JCT・SA・IC"}};
    for (const auto& test : cases) {
        SCOPED_TRACE("kind " + std::to_string(test.kind) + " icon " + std::to_string(test.icon));
        const SkinBitmap* icon = FacilityIcon(test.icon);
        ASSERT_NE(icon, nullptr);
        for (int style = 0; style <= 2; ++style) {
            for (const char* language : kSkinLanguages)
                EXPECT_EQ(SkinCaption(*icon, style, language), test.letters) << style << " " << language;
        }
    }
}
