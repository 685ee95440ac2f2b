// Every caption of the skin table, and every label a picture carries, in both languages, fits the picture it
// is drawn on: each picture is drawn as the skin painter draws it, and each line of text it writes must fit
// its box at a size that can be read, lie inside the picture, and inside the mask the picture is drawn
// through (a shared mask smaller than the picture cuts off whatever lies outside it on the screen).
#include "tools/skin/skin_pictures.h"
#include "tools/skin/skin_symbols.h"
#include "tools/skin/skin_table.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The smallest font size (pixels) at which the skin's bold Gothic is still read at arm's length on the
// device's screen: a caption that would be drawn smaller is broken over two lines or said shorter.
constexpr double kSmallestReadable = 12.0;
// Glyph extents are fractional: an edge may touch the next pixel.
constexpr double kSlack = 1.0;

// Collects the lines of text drawn while it lives.
class CTextLines {
public:
    CTextLines() {
        SetSkinTextObserver([this](const SkinTextLine& line) { m_Lines.push_back(line); });
    }
    ~CTextLines() { SetSkinTextObserver({}); }
    CTextLines(const CTextLines&) = delete;
    CTextLines& operator=(const CTextLines&) = delete;
    const std::vector<SkinTextLine>& Lines() const { return m_Lines; }

private:
    std::vector<SkinTextLine> m_Lines;
};

// The coverage of a drawn mask: where its pixels are opaque enough to count, as the painter writes them.
class CCoverage {
public:
    explicit CCoverage(cairo_surface_t* surface) : m_Surface(surface) { cairo_surface_flush(surface); }
    ~CCoverage() { cairo_surface_destroy(m_Surface); }
    CCoverage(const CCoverage&) = delete;
    CCoverage& operator=(const CCoverage&) = delete;

    int Width() const { return cairo_image_surface_get_width(m_Surface); }
    int Height() const { return cairo_image_surface_get_height(m_Surface); }
    bool Covers(double x, double y) const {
        const int px = static_cast<int>(std::floor(x));
        const int py = static_cast<int>(std::floor(y));
        if (px < 0 || py < 0 || px >= Width() || py >= Height())
            return false;
        const unsigned char* row =
            cairo_image_surface_get_data(m_Surface) + py * cairo_image_surface_get_stride(m_Surface);
        return (reinterpret_cast<const std::uint32_t*>(row)[px] >> 24) >= 128;
    }

private:
    cairo_surface_t* m_Surface;
};

// The shared masks of the table by member name, each drawn once.
class CSharedMasks {
public:
    CSharedMasks() {
        for (const SkinMember& member : SkinMembers()) {
            if (member.form == "_mask")
                m_Masks.emplace(member.name, member);
        }
    }
    // The coverage of the mask the member is drawn through, or null for its own mask or none.
    const CCoverage* Of(const SkinMember& member) {
        const SkinBitmap& bitmap = *member.bitmap;
        if (*bitmap.mask == 0)
            return nullptr;
        const std::string name = *bitmap.mask == '+' ? member.prefix + (bitmap.mask + 1) : bitmap.mask;
        auto drawn = m_Drawn.find(name);
        if (drawn == m_Drawn.end()) {
            auto mask = m_Masks.find(name);
            if (mask == m_Masks.end())
                return nullptr;
            // Drawn as the painter draws a mask: the shape of the picture it was made for.
            drawn = m_Drawn.emplace(name, std::make_unique<CCoverage>(DrawSkinPicture(mask->second))).first;
        }
        return drawn->second.get();
    }

private:
    std::map<std::string, SkinMember> m_Masks;
    std::map<std::string, std::unique_ptr<CCoverage>> m_Drawn;
};

std::string Where(const SkinMember& member, const SkinTextLine& line) {
    return member.name + ": \"" + line.text + "\" at " + std::to_string(line.size) + " px";
}

} // namespace

// Every text the skin draws: the captions of the table and the labels the pictures carry of their own (the
// route panels' start and goal, the settings' headings, the notices of the backdrops, the figures of the
// volume and the chart).
TEST(SkinCaptionFitTest, EveryCaptionFitsItsPictureAndItsMaskInBothLanguages) {
    CSharedMasks masks;
    int captions = 0;
    for (const SkinMember& member : SkinMembers()) {
        if (member.form == "_mask")
            continue;
        const bool captioned = !SkinCaption(*member.bitmap, member.number, member.prefix).empty();
        captions += captioned ? 1 : 0;
        const CCoverage* mask = masks.Of(member);
        std::vector<SkinTextLine> lines;
        {
            CTextLines drawn;
            cairo_surface_destroy(DrawSkinPicture(member));
            lines = drawn.Lines();
        }
        if (captioned) {
            EXPECT_FALSE(lines.empty()) << member.name << ": its caption is not drawn";
        }
        const double width = member.bitmap->width;
        const double height = member.bitmap->height;
        for (const SkinTextLine& line : lines) {
            EXPECT_TRUE(line.fits) << Where(member, line) << " does not fit its box";
            EXPECT_GE(line.size, kSmallestReadable) << Where(member, line) << " is too small to read";
            const SkinBox& ink = line.ink;
            EXPECT_TRUE(ink.x >= -kSlack && ink.y >= -kSlack && ink.x + ink.w <= width + kSlack &&
                        ink.y + ink.h <= height + kSlack)
                << Where(member, line) << " runs out of the picture of " << width << " x " << height;
            if (mask != nullptr) {
                const bool inside = mask->Covers(ink.x + kSlack, ink.y + kSlack) &&
                                    mask->Covers(ink.x + ink.w - kSlack, ink.y + kSlack) &&
                                    mask->Covers(ink.x + kSlack, ink.y + ink.h - kSlack) &&
                                    mask->Covers(ink.x + ink.w - kSlack, ink.y + ink.h - kSlack);
                EXPECT_TRUE(inside) << Where(member, line) << " is cut by its mask of " << mask->Width()
                                    << " x " << mask->Height();
            }
        }
    }
    EXPECT_GT(captions, 100);
}

// The observer sees what a cut looks like: a caption too long for its box at the smallest size is reported
// as not fitting, one that fits is drawn inside its box.
TEST(SkinCaptionFitTest, TheTextObserverReportsFitAndPlace) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 60, 30);
    cairo_t* cr = cairo_create(surface);
    std::vector<SkinTextLine> lines;
    {
        CTextLines drawn;
        DrawSkinText(cr, "現在地", {0, 0, 60, 30}, 20, kSkinWhite);
        DrawSkinText(cr, "ルート検索を中止して地図に戻ります", {0, 0, 60, 30}, 20, kSkinWhite);
        lines = drawn.Lines();
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].fits);
    EXPECT_GE(lines[0].size, 15.0);
    EXPECT_GE(lines[0].ink.x, 0.0);
    EXPECT_LE(lines[0].ink.x + lines[0].ink.w, 60.0);
    EXPECT_FALSE(lines[1].fits);
    EXPECT_LT(lines[1].size, kSmallestReadable);
}
