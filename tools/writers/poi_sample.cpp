/*
 * Invents a seeded set of points and supplies what is needed to draw them. SamplePoiData walks the
 * meshes row by row, draws a kind, a name and a position for each point from one shared generator,
 * and adds the result to a CPoiDataWriter. The style text and the bitmaps form a pair: the image
 * and mask names in SamplePoiStyle must be keys in SamplePoiSymbols, and the item numbers in the
 * style are the kind numbers of kKinds.
 */
#include "tools/writers/poi_sample.h"

#include "common/navi_common.h"
#include "engine/poi_record.h"
#include "tools/writers/bmp_writer.h"
#include "tools/writers/vector_map_sample.h"

#include <random>

namespace {

struct SampleKind {
    int kind;
    std::uint8_t genre;
    const char16_t* names[4];
    const char16_t* readings[4];
};

// Four rows of four names match the fixed draws of 0 to 3 in SamplePoiData; a fifth row would not
// be picked until that draw is widened.
const SampleKind kKinds[] = {
    {SAMPLE_POI_STATION,
     POI_GENRE_TRANSPORT,
     {u"港駅", u"桜台駅", u"川辺駅", u"緑町駅"},
     {u"ミナトエキ", u"サクラダイエキ", u"カワベエキ", u"ミドリチョウエキ"}},
    {SAMPLE_POI_SHOP,
     POI_GENRE_SHOPPING,
     {u"ひかり商店", u"本町デパート", u"駅前マート", u"みどり書店"},
     {u"ヒカリショウテン", u"ホンマチデパート", u"エキマエマート", u"ミドリショテン"}},
    {SAMPLE_POI_RESTAURANT,
     POI_GENRE_RESTAURANT,
     {u"そば処かわべ", u"洋食さくら", u"港食堂", u"喫茶ひかり"},
     {u"ソバドコロカワベ", u"ヨウショクサクラ", u"ミナトショクドウ", u"キッサヒカリ"}},
    {SAMPLE_POI_HOSPITAL,
     POI_GENRE_HOSPITAL,
     {u"市民病院", u"本町医院", u"港クリニック", u"緑町診療所"},
     {u"シミンビョウイン", u"ホンマチイイン", u"ミナトクリニック", u"ミドリチョウシンリョウジョ"}},
};

int Between(std::mt19937& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

// Whether the point lies inside the ring (even-odd rule).
bool InsideRing(const std::vector<LongXY>& ring, const MapPoint& p) {
    bool inside = false;
    // j trails i by one, so the first edge joins the last vertex to the first. For an empty ring
    // size() - 1 wraps, but the body does not run.
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const LongXY& a = ring[i];
        const LongXY& b = ring[j];
        // An edge counts only when its ends lie on different sides of p.y, which skips level edges
        // and so keeps the divisor from being zero.
        if ((a.y > p.y) != (b.y > p.y) &&
            p.x < a.x + static_cast<double>(b.x - a.x) * (p.y - a.y) / static_cast<double>(b.y - a.y)) {
            inside = !inside;
        }
    }
    return inside;
}

// A point that the seed put into a lake moves south until it stands on the shore: no shop in the water.
// The lakes lie at least 680 units from their mesh's southern edge, so the point stays in its mesh.
void KeepOutOfLakes(const std::vector<std::vector<LongXY>>& lakes, MapPoint& point) {
    for (const std::vector<LongXY>& lake : lakes) {
        while (!lake.empty() && InsideRing(lake, point)) {
            point.y -= 100;
        }
    }
}

// A round mark of the colour on white, and its mask (white where the mark covers the map).
std::vector<std::uint8_t> Mark(COLORREF colour, bool mask) {
    const std::string bmp = WriteBmp(13, 13, 24, [colour, mask](int x, int y) -> std::uint32_t {
        const int dx = x - 6;
        const int dy = y - 6;
        // Squared distance from the centre pixel (6, 6): an offset of (5, 0) gives 25 and is
        // coloured, (5, 1) gives 26 and is white, and (6, 2) gives 40, the last value inside the
        // mask.
        const int d = dx * dx + dy * dy;
        if (mask) {
            return d <= 40 ? RGB(255, 255, 255) : RGB(0, 0, 0);
        }
        if (d > 40) {
            return RGB(255, 255, 255);
        }
        return d >= 26 ? RGB(255, 255, 255) : colour; // a white ring around the coloured middle
    });
    return std::vector<std::uint8_t>(bmp.begin(), bmp.end());
}

} // namespace

CPoiDataWriter SamplePoiData(std::uint32_t southWest, int columns, int rows, int pointsPerMesh,
                             std::uint32_t seed) {
    const CNaviCommon common;
    CPoiDataWriter data(SAMPLE_POI_KINDS);
    std::mt19937 random(seed);
    const std::vector<std::vector<LongXY>> lakes = SampleBaseMapLakes(southWest, columns, rows);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const std::uint32_t mesh = common.MoveMeshCode(southWest, column, row, 2);
            for (int i = 0; i < pointsPerMesh; ++i) {
                const SampleKind& kind = kKinds[Between(random, 0, 3)];
                const int name = Between(random, 0, 3);
                PoiPoint point;
                point.mesh = mesh;
                point.kind = kind.kind;
                point.genre = kind.genre;
                point.classCode = static_cast<std::uint16_t>(8000 + kind.kind);
                common.MeshToPoint(mesh, Between(random, 200, 9800), Between(random, 200, 9800),
                                   &point.position);
                KeepOutOfLakes(lakes, point.position);
                point.name = kind.names[name];
                point.reading = kind.readings[name];
                point.label =
                    kind.kind == SAMPLE_POI_STATION ? point.name : u""; // the others show their names
                // 13 characters leave room for a terminator in the 14-character field; substr
                // keeps a shorter name whole.
                point.shortText = point.name.substr(0, 13);
                // Packed as PoiAreaListsOf splits it. Each column of meshes is a city of its own,
                // column 2 being city 102.
                point.area = 13 | ((100 + column) << 16);
                // Both levels start at 1 because the index treats 0 as unset: a shop with its
                // third name gets 0x0302. The third level stays 0.
                point.detailedGenre =
                    static_cast<std::uint32_t>(1 + kind.kind) | (static_cast<std::uint32_t>(1 + name) << 8);
                data.Add(point);
            }
        }
    }
    return data;
}

std::string SamplePoiStyle() {
    return R"(
font poi 12 bold outlined face=ＭＳ ゴシック
symbol station hot=6,6 image=station mask=mark-mask
symbol shop hot=6,6 image=shop mask=mark-mask
symbol food hot=6,6 image=food mask=mark-mask
symbol hospital hot=6,6 image=hospital mask=mark-mask
record 0 0-1 cells=5:56
layer 51
item 0 C symbol=station font=poi text=#103070 outline=#ffffff grid=5 place=53
item 1 C symbol=shop font=poi text=#604000 outline=#ffffff grid=5 place=53
item 2 C symbol=food font=poi text=#802020 outline=#ffffff grid=5 place=53
item 3 C symbol=hospital grid=105
)";
}

// The four symbols share one mask because the marks have the same outline; Mark ignores the colour
// when it makes a mask.
StyleBlobs SamplePoiSymbols() {
    return StyleBlobs{
        {"station", Mark(RGB(30, 80, 200), false)}, {"shop", Mark(RGB(230, 150, 20), false)},
        {"food", Mark(RGB(210, 40, 40), false)},    {"hospital", Mark(RGB(40, 160, 70), false)},
        {"mark-mask", Mark(RGB(0, 0, 0), true)},
    };
}
