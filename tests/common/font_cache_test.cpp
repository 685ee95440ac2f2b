/*
 * Checks how a font cache shares GDI fonts: an equal request gives the same CFont and adds a
 * reference, a differing one gives another font, and the last release deletes the GDI object.
 * Sharing is seen by comparing pointers, deletion by asking GDI about a handle that was copied
 * before the release.
 */
#include "common/font_cache.h"

#include <gtest/gtest.h>

namespace {

const CString kGothic = u"ＭＳ ゴシック";

// GetObjectType returns 0 for a handle that no longer names an object, so a deleted font gives
// false.
bool Alive(HGDIOBJ handle) {
    return GetObjectType(handle) == OBJ_FONT;
}

} // namespace

TEST(FontCacheTest, EqualRequestsShareOneFontUntilTheLastRelease) {
    CFontCache cache;
    CFont* font = cache.GetFont(kGothic, 26, 0, 700, 0, 5);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(cache.GetFont(kGothic, 26, 0, 700, 0, 5), font);
    LOGFONTW made{};
    ASSERT_GT(font->GetLogFont(&made), 0);
    EXPECT_EQ(made.lfHeight, 26);
    EXPECT_EQ(made.lfWeight, 700);
    EXPECT_EQ(made.lfCharSet, SHIFTJIS_CHARSET);
    EXPECT_EQ(made.lfQuality, 5);
    EXPECT_EQ(CString(made.lfFaceName), kGothic);

    const HGDIOBJ handle = font->m_hObject;
    // Two GetFont calls took two references, so the handle outlives this first release.
    cache.ReleaseFont(font);
    EXPECT_TRUE(Alive(handle));
    cache.ReleaseFont(font);
    EXPECT_FALSE(Alive(handle));
    CFont stranger;
    cache.ReleaseFont(&stranger); // not in the table: ignored
}

TEST(FontCacheTest, AnyDifferenceMakesAnotherFont) {
    CFontCache cache;
    CFont* base = cache.GetFont(u"Gothic", 20, 0, 400, 0, 0);
    // The sixth argument ends up in lfQuality, so quality alone separates two requests, as does
    // the case of one letter in the name.
    EXPECT_NE(cache.GetFont(u"Gothic", 20, 0, 400, 0, 3), base);
    EXPECT_NE(cache.GetFont(u"gothic", 20, 0, 400, 0, 0), base);
    EXPECT_NE(cache.GetFont(u"Gothic", 20, 8, 400, 0, 0), base);
    EXPECT_NE(cache.GetFont(u"Gothic", 20, 0, 400, 900, 0), base);
}

TEST(FontCacheTest, ReleasingTheMiddleFontKeepsTheOthersAndCompactKeepsPointers) {
    CFontCache cache;
    cache.Compact(); // empty: nothing to move
    CFont* a = cache.GetFont(kGothic, 18, 0, 400, 0, 5);
    CFont* b = cache.GetFont(kGothic, 22, 0, 400, 0, 5);
    CFont* c = cache.GetFont(kGothic, 26, 0, 400, 0, 5);
    const HGDIOBJ middle = b->m_hObject;
    // This font was requested once, so one release deletes it.
    cache.ReleaseFont(b);
    EXPECT_FALSE(Alive(middle));
    cache.Compact();
    EXPECT_EQ(cache.GetFont(kGothic, 18, 0, 400, 0, 5), a);
    EXPECT_EQ(cache.GetFont(kGothic, 26, 0, 400, 0, 5), c);
    LOGFONTW logFont{};
    ASSERT_GT(c->GetLogFont(&logFont), 0);
    EXPECT_EQ(logFont.lfHeight, 26);
    // A new font after the removal takes the next place.
    CFont* d = cache.GetFont(kGothic, 22, 0, 400, 0, 5);
    EXPECT_NE(d, nullptr);
    EXPECT_TRUE(Alive(d->m_hObject));
}
