// Heights and the raster mountain map through the engine on the sample world.
#include "map/map_viewport.h"
#include "platform/base/exceptions.h"
#include "tests/engine/sample_world_scene.h"
#include "tests/platform/draw/gdi_test_canvas.h"
#include "tools/writers/elevation_writer.h"

namespace {

constexpr const char16_t* kGrid50 = u"\\Storage Card\\map_data\\elevation50.dat";
constexpr const char16_t* kGrid5 = u"\\Storage Card\\map_data\\elevation5.dat";
constexpr double kNoHeight = -9999.0;

class TerrainThroughEngineTest : public SampleWorldScene {
protected:
    const MapPoint m_City{SAMPLE_WORLD_CITY_X, SAMPLE_WORLD_CITY_Y};
};

TEST_F(TerrainThroughEngineTest, HeightsComeFromTheFineGridAndElseFromTheCoarseOne) {
    // Without grid paths nothing is known and nothing is built.
    EXPECT_EQ(m_Engine->GetElevation(&m_City), kNoHeight);
    EXPECT_EQ(m_Engine->GetSeaLevel5(), nullptr);
    EXPECT_EQ(m_Engine->GetSeaLevel50(), nullptr);

    m_Engine->SetSeaLevel50Path(kGrid50);
    const double coarse = m_Engine->GetElevation(&m_City);
    EXPECT_NE(coarse, kNoHeight);
    EXPECT_NE(m_Engine->GetSeaLevel50(), nullptr);

    // A fine grid of one flat cell of 100 m east of the city: it answers there, the coarse grid elsewhere.
    const MapPoint east{m_City.x + 2000, m_City.y};
    std::uint32_t cell = 0;
    m_Common.GetMeshCode(east.x, east.y, 5, &cell, nullptr, nullptr);
    CElevationFileWriter(SEA_LEVEL_5_FORM).Flat(cell, 2000).Write(Device(), kGrid5);
    m_Engine->SetSeaLevel5Path(kGrid5);
    EXPECT_DOUBLE_EQ(m_Engine->GetElevation(&east), 100.0);
    EXPECT_EQ(m_Engine->GetElevation(&m_City), coarse);
    EXPECT_NE(m_Engine->GetSeaLevel5(), nullptr);

    // A grid file that cannot be read is the caller's to handle.
    m_Engine->SetSeaLevel5Path(u"\\Storage Card\\map_data\\none.dat");
    EXPECT_THROW(m_Engine->GetElevation(&m_City), CUserException);
}

TEST_F(TerrainThroughEngineTest, TheMountainMapIsDrawnUnderTheVectorMapOnlyInItsModes) {
    TestCanvas canvas(200, 120);
    CDC dc;
    dc.Attach(canvas.dc);
    const CRect screen(0, 0, 200, 120);
    const CPoint middle(100, 60);
    ASSERT_EQ(m_Engine->SelectLayerSet(0, 5), 0);
    m_Engine->SetView(&screen, &middle, &m_City, SAMPLE_WORLD_SCALES[5], 0.0);
    m_Engine->SetSeaLevel50Path(kGrid50);

    // Another mode draws nothing and builds nothing.
    EXPECT_EQ(m_Engine->DrawMountainMap(&dc, 0, 101, 1), 0);
    EXPECT_EQ(m_Engine->GetMountainMap(), nullptr);
    EXPECT_EQ(canvas.Count(RGB(255, 255, 255)), 200 * 120);

    // The mountain map is built and the vector map drawn over it (the frame closes the layers its style
    // record does not list, the heights among them).
    for (const int mode : {102, 105}) {
        canvas.Fill(RGB(255, 255, 255));
        EXPECT_EQ(m_Engine->DrawMountainMap(&dc, 0, mode, 1), 1) << mode;
        EXPECT_NE(m_Engine->GetMountainMap(), nullptr);
        EXPECT_LT(canvas.Count(RGB(255, 255, 255)), 200 * 120) << mode;
    }
    dc.Detach();
}

TEST_F(TerrainThroughEngineTest, TheMountainMapSettingsBuildItAndTheCacheResetDoesNot) {
    m_Engine->ResetMountainCache();
    EXPECT_EQ(m_Engine->GetMountainMap(), nullptr);
    m_Engine->SetMountainLightAzimuth(315);
    ASSERT_NE(m_Engine->GetMountainMap(), nullptr);
    m_Engine->SetMountainShading(true);
    m_Engine->SetMountainFlag2(false);
    m_Engine->SetMountainLightAltitude(45);
    // The sample world has mountain tiles over its own region, none far outside it.
    EXPECT_EQ(m_Engine->MountainTileExists(m_City.x, m_City.y, 102), 1);
    EXPECT_EQ(m_Engine->MountainTileExistsAtLatLon(43.0, 141.3, 102), 0);
    m_Engine->ResetMountainCache();
    // A new folder drops the map built from the old one.
    m_Engine->SetMountainMapFolder(u"\\Storage Card\\map_data\\yama\\");
    EXPECT_EQ(m_Engine->GetMountainMap(), nullptr);
}

} // namespace
