#include "platform/base/exceptions.h"
#include "tests/map/vector_layer_scene.h"

namespace {

constexpr COLORREF kGround = RGB(0xf0, 0xe8, 0xd0);
constexpr COLORREF kCityGround = RGB(0xe0, 0xe0, 0xe0);
constexpr COLORREF kBlock = RGB(0xc0, 0xa0, 0x80);
constexpr COLORREF kShade = RGB(0x70, 0x70, 0x70);

// The base map under the city map, then the city map: its ground (code 0), blocks with a shade, names.
constexpr std::string_view kSheet = R"(
sheet 1 1
pen edge #0000c0
brush ground #f0e8d0
brush cityground #e0e0e0
brush block #c0a080
brush shade #707070
font town 14 face=ＭＳ ゴシック
record 0 0 cells=1:48
layer 2
item 0 P brush=ground
layer 1
item 0 P brush=cityground
item 1 P brush=block brush2=shade
item 2 C font=town text=#101010 grid=1 place=33
item 3 C font=town text=#101010 grid=-1 place=33
)";

// 400 x 240 pixels at 0.2 pixels per unit: map units 4000..6000 east and 4250..5750 north, which the
// level-4 meshes of columns 3 and 4 and rows 3 and 4 of mesh 533946 cover.
constexpr MapPoint kCentre{5000, 5000};
constexpr double kScale = 0.2;

class CityMapTest : public VectorLayerScene {
protected:
    CityMapTest() : m_City(MeshInfoForm::Common, 4), m_Base(MeshInfoForm::Base, 1) {
        // Every level-4 mesh of a wider square gets a block in its middle (eighths 2000..8000 = units
        // 250..1000).
        for (std::int32_t y = 2500; y < 7500; y += 1250) {
            for (std::int32_t x = 2500; x < 7500; x += 1250) {
                m_City.Area(CityMesh(x, y), 1, ShortRect(2000, 2000, 8000, 8000));
            }
        }
        m_Base.Area(533946, 0, ShortRect(0, 0, 10, 10));
        LoadSheet(kSheet);
        Show(kCentre, kScale);
    }

    void Open() {
        m_City.Write(m_Device, kCityPath);
        m_Base.Write(m_Device, kBasePath);
        m_CityLayer = std::make_unique<CCityMap>(&m_Common, CString(kCityPath));
        m_BaseLayer = std::make_unique<CBaseMap>(&m_Common, CString(kBasePath));
    }

    CVectorMapWriter m_City;
    CVectorMapWriter m_Base;
    std::unique_ptr<CCityMap> m_CityLayer;
    std::unique_ptr<CBaseMap> m_BaseLayer;
};

} // namespace

TEST_F(CityMapTest, CityMapStandsInForTheBaseMapWhereItHasEveryMesh) {
    Open();
    EXPECT_EQ(DrawFrame(m_CityLayer.get(), m_BaseLayer.get()), 0);
    EXPECT_EQ(m_Canvas.Count(kGround), 0);
    EXPECT_EQ(At({4900, 4500}), kCityGround);
    // The block of the mesh at (3750, 3750): 250..1000 units inside it; the block of the mesh north of it
    // drawn 2 pixels up and left of its shade.
    EXPECT_EQ(At({4375, 4375}), kBlock);
    const POINT corner = Screen({3750 + 1000, 5000 + 250}); // south-east corner of the block
    EXPECT_EQ(m_Canvas.At(corner.x - 1, corner.y - 1), kShade);
    EXPECT_EQ(m_Canvas.At(corner.x - 3, corner.y - 3), kBlock);
}

TEST_F(CityMapTest, MeshMissingFromTheFileLetsTheBaseMapShowThere) {
    CVectorMapWriter partial(MeshInfoForm::Common, 4);
    for (std::int32_t y = 2500; y < 7500; y += 1250) {
        for (std::int32_t x = 2500; x < 7500; x += 1250) {
            if (CityMesh(x, y) != CityMesh(4000, 4000)) {
                partial.Area(CityMesh(x, y), 1, ShortRect(2000, 2000, 8000, 8000));
            }
        }
    }
    m_City = partial;
    Open();
    EXPECT_EQ(DrawFrame(m_CityLayer.get(), m_BaseLayer.get()), 1);
    EXPECT_EQ(At({4900, 4500}), kGround); // the base map where the city map has no mesh
    EXPECT_EQ(At({5100, 5100}), kCityGround);
    EXPECT_EQ(At({5375, 5375}), kBlock);
}

TEST_F(CityMapTest, DamagedBlockDrawsNothingInItsMesh) {
    m_City.Mesh(CityMesh(4000, 4000)).declaredBlockSize = 0x7FFFFFF0u;
    Open();
    DrawFrame(m_CityLayer.get(), nullptr);
    EXPECT_EQ(At({4900, 4500}), kWhite);
    EXPECT_EQ(At({4375, 4375}), kWhite);
    EXPECT_EQ(At({5100, 5100}), kCityGround);
}

TEST_F(CityMapTest, UsedLabelCellHoldsBackLaterTextsOfItsGrid) {
    // Two names in one label cell of grid 1 (48 pixels = 240 units): only the first is drawn. A name of an
    // item without a grid is drawn whatever the cells hold.
    const std::uint32_t mesh = CityMesh(5000, 5000);
    m_City.Text(mesh, 2, 8 * 100, 8 * 100, u"Ichi");
    const std::int32_t alone = [&] {
        Open();
        DrawFrame(m_CityLayer.get(), nullptr);
        return CountDark();
    }();
    ASSERT_GT(alone, 10);

    Clear();
    m_City.Text(mesh, 2, 8 * 110, 8 * 100, u"Ichi");
    Open();
    DrawFrame(m_CityLayer.get(), nullptr);
    EXPECT_EQ(CountDark(), alone);

    Clear();
    m_City.Text(mesh, 3, 8 * 180, 8 * 100, u"Ichi"); // 16 pixels east, in the used cell
    Open();
    DrawFrame(m_CityLayer.get(), nullptr);
    EXPECT_GT(CountDark(), alone);
}

TEST_F(CityMapTest, NameWhoseBoxWouldCoverAnEarlierNameIsLeftOutThoughItsCellIsFree) {
    // Cells of grid 1 are 240 units wide from 0: 5040..5279 and 5280..5519. Two names 60 units (12 pixels)
    // apart on either side of that line: each in a free cell of its own, the second's box across the first.
    const std::uint32_t mesh = CityMesh(5000, 5000);
    m_City.Text(mesh, 2, 8 * 230, 8 * 100, u"Ichi");
    const std::int32_t alone = [&] {
        Open();
        DrawFrame(m_CityLayer.get(), nullptr);
        return CountDark();
    }();
    ASSERT_GT(alone, 10);
    ASSERT_EQ(m_Sheet->GetLabelBoxes().Boxes().size(), 1u);
    const RECT first = m_Sheet->GetLabelBoxes().Boxes()[0].rect;

    Clear();
    m_City.Text(mesh, 2, 8 * 290, 8 * 100, u"Ichi");
    Open();
    DrawFrame(m_CityLayer.get(), nullptr);
    EXPECT_EQ(CountDark(), alone);
    ASSERT_EQ(m_Sheet->GetLabelBoxes().Boxes().size(), 1u);
    EXPECT_EQ(m_Sheet->GetLabelBoxes().Boxes()[0].rect.left, first.left);
    // Its cell stays free, as nothing was drawn there.
    const MapPoint second{5000 + 290, 5000 + 100};
    EXPECT_EQ(m_Sheet->IsLabelCellUsed(1, &second), 0);

    // A name of an item without a grid is drawn across the first as before, and kept as a name.
    Clear();
    m_City.Text(mesh, 3, 8 * 290, 8 * 100, u"Ichi");
    Open();
    DrawFrame(m_CityLayer.get(), nullptr);
    EXPECT_GT(CountDark(), alone);
    EXPECT_EQ(m_Sheet->GetLabelBoxes().Boxes().size(), 2u);
}

TEST_F(CityMapTest, StyleRecordWithoutTheCityMapRequestsNothing) {
    LoadSheet("sheet 1 1\nbrush ground #f0e8d0\nrecord 0 0\nlayer 2\nitem 0 P brush=ground\n");
    Open();
    EXPECT_EQ(m_CityLayer->PrepareDraw(&m_View, m_Sheet.get()), 2);
    m_CityLayer->DrawMap(&m_Dc, &m_View, m_Sheet.get(), 0, 0, 'P');
    EXPECT_EQ(m_CityLayer->EndDraw(), 0);
    EXPECT_EQ(m_Canvas.Count(kWhite), kWidth * kHeight);
}

TEST_F(CityMapTest, FileThatCannotBeOpenedThrows) {
    EXPECT_THROW(CCityMap(&m_Common, CString(kCityPath)), CUserException);
}
