// The nearby searches of the POI layer over its cached meshes.
#include "tests/engine/poi_scene.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// The corner shared by meshes 533946, 533947, 533956 and 533957.
constexpr MapPoint kCorner{10000, 10000};

class PoiNearbyTest : public PoiScene {
protected:
    PoiPoint At(std::int32_t dx, std::int32_t dy, std::u16string name,
                std::uint8_t genre = POI_GENRE_BANK) const {
        return Point(MapPoint{kCorner.x + dx, kCorner.y + dy}, std::move(name), genre);
    }
    void OpenPoints(const std::vector<PoiPoint>& points) {
        CPoiDataWriter data(2);
        for (const PoiPoint& point : points) {
            data.Add(point);
        }
        Open(data);
    }
    static std::vector<CString> Names(const CArray<PoiRecord>& records) {
        std::vector<CString> names;
        for (const PoiRecord& record : records) {
            names.push_back(record.name);
        }
        return names;
    }
};

} // namespace

TEST_F(PoiNearbyTest, FindsPointsAcrossMeshEdgesNearestFirst) {
    // One point in each of the four meshes around the corner, one outside the radius in the square's
    // corner, one in a mesh the square does not reach.
    OpenPoints({At(-300, -400, u"南西"), At(100, -1, u"東"), At(-30, 40, u"北西"), At(600, 800, u"北東"),
                At(800, 800, u"角"), At(11000, 0, u"遠く")});
    CArray<PoiRecord> out;
    EXPECT_EQ(m_Layer->SearchNearby(kCorner, 1000, -1, 10, out), 1);
    EXPECT_EQ(Names(out), (std::vector<CString>{u"北西", u"東", u"南西", u"北東"}));
    const std::int32_t distances[] = {50, 100, 500, 1000};
    for (INT_PTR i = 0; i < out.GetSize(); ++i) {
        EXPECT_EQ(out[i].id, i + 1);
        EXPECT_EQ(out[i].distance, distances[i]);
    }
    EXPECT_EQ(out[0].position.x, kCorner.x - 30);
    EXPECT_EQ(m_Layer->EntryCount(), 4); // the meshes of the square stay cached, the others were released
}

TEST_F(PoiNearbyTest, GenreAndRadiusChooseThePoints) {
    OpenPoints({At(0, 0, u"中心", POI_GENRE_HOTEL), At(0, 0, u"無し", POI_GENRE_NONE), At(1, 0, u"隣"),
                At(3, 4, u"五", POI_GENRE_HOTEL), At(-7, 0, u"七", POI_GENRE_NONE)});
    struct Case {
        std::int32_t radius;
        std::int8_t genre;
        std::vector<CString> names;
    };
    const Case cases[] = {
        {0, -1, {u"中心"}}, // only the point exactly at the centre; never one without a genre
        {5, -1, {u"中心", u"隣", u"五"}},
        {5, POI_GENRE_HOTEL, {u"中心", u"五"}},
        {100, POI_GENRE_SCHOOL, {}},
        {100, 0, {}}, // genre 0 asks for records of genre 0, which are never returned
        {-1, -1, {}},
    };
    for (const Case& c : cases) {
        CArray<PoiRecord> out;
        EXPECT_EQ(m_Layer->SearchNearby(kCorner, c.radius, c.genre, 10, out), 1);
        EXPECT_EQ(Names(out), c.names) << c.radius << " " << int(c.genre);
    }
}

TEST_F(PoiNearbyTest, LimitKeepsTheNearest) {
    std::vector<PoiPoint> points;
    for (int i = 50; i >= 1; --i) { // farthest first in the file
        points.push_back(At(i * 10, 0, std::u16string(1, static_cast<char16_t>(u'A' + i % 26))));
    }
    OpenPoints(points);
    CArray<PoiRecord> out;
    EXPECT_EQ(m_Layer->SearchNearby(kCorner, 1000, -1, 10, out), 1);
    ASSERT_EQ(out.GetSize(), 10);
    for (INT_PTR i = 0; i < 10; ++i) {
        EXPECT_EQ(out[i].id, i + 1);
        EXPECT_EQ(out[i].distance, (i + 1) * 10);
    }
    EXPECT_EQ(m_Layer->SearchNearby(kCorner, 1000, -1, 0, out), 1);
    EXPECT_EQ(out.GetSize(), 0);
}

TEST_F(PoiNearbyTest, ClassSearchTakesEverySubClassOr999AndSortsByDistance) {
    std::vector<PoiPoint> points = {At(300, 0, u"三"), At(100, 0, u"一"), At(200, 0, u"二"),
                                    At(50, 0, u"別")};
    points[0].classCode = points[1].classCode = points[2].classCode = 8001;
    points[0].subClass = 255;
    points[1].subClass = 3;
    points[2].subClass = 255;
    points[3].classCode = 8002;
    points[3].genre = POI_GENRE_NONE; // the class search does not look at the genre
    OpenPoints(points);
    CArray<PoiRecord> out;
    EXPECT_EQ(m_Layer->SearchNearbyByClass(kCorner, 500, 8001, POI_ANY_SUB_CLASS, out), 1);
    EXPECT_EQ(Names(out), (std::vector<CString>{u"一", u"二", u"三"}));
    EXPECT_EQ(out[0].id, 2); // ids count the hits in scan order
    EXPECT_EQ(out[0].distance, 100);
    EXPECT_EQ(m_Layer->SearchNearbyByClass(kCorner, 500, 8001, 255, out), 1);
    EXPECT_EQ(Names(out), (std::vector<CString>{u"二", u"三"}));
    EXPECT_EQ(m_Layer->SearchNearbyByClass(kCorner, 250, 8001, 255, out), 1);
    EXPECT_EQ(Names(out), std::vector<CString>{u"二"});
    EXPECT_EQ(m_Layer->SearchNearbyByClass(kCorner, 500, 8002, POI_ANY_SUB_CLASS, out), 1);
    EXPECT_EQ(Names(out), std::vector<CString>{u"別"});
}

TEST_F(PoiNearbyTest, RadiusFromASettingIsClampedBeforeItBecomesAnInteger) {
    struct Case {
        double setting;
        std::int32_t radius;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const Case& c : {Case{0.0, 0}, Case{-5.0, 0}, Case{nan, 0}, Case{-inf, 0}, Case{999.9, 999},
                          Case{1e12, POI_MAX_SEARCH_RADIUS}, Case{inf, POI_MAX_SEARCH_RADIUS}}) {
        EXPECT_EQ(PoiSearchRadiusFromSetting(c.setting), c.radius) << c.setting;
    }
    // The largest radius searches a bounded square, also around a centre at the end of the map units.
    OpenPoints({At(0, 0, u"中心"), At(0, POI_MAX_SEARCH_RADIUS + 10, u"外")});
    CArray<PoiRecord> out;
    EXPECT_EQ(m_Layer->SearchNearby(kCorner, std::numeric_limits<std::int32_t>::max(), -1, 10, out), 1);
    EXPECT_EQ(Names(out), std::vector<CString>{u"中心"});
    const MapPoint edge{std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()};
    EXPECT_EQ(m_Layer->SearchNearby(edge, POI_MAX_SEARCH_RADIUS, -1, 10, out), 1);
    EXPECT_EQ(out.GetSize(), 0);
    EXPECT_EQ(m_Layer->SearchNearbyByClass(edge, std::numeric_limits<std::int32_t>::max(), 0, 999, out), 1);
    EXPECT_EQ(out.GetSize(), 0);
}
