#include "platform/base/exceptions.h"
#include "tests/map/vector_layer_scene.h"

#include <string>

namespace {

// Two base meshes side by side: 533946 holds map units 0..10000 both ways, 533947 lies east of it.
constexpr std::uint32_t kWest = 533946;
constexpr std::uint32_t kEast = 533947;
constexpr MapPoint kBorder{10000, 5000}; // the middle of their shared edge

constexpr COLORREF kGround = RGB(0xf0, 0xe8, 0xd0);
constexpr COLORREF kPark = RGB(0x60, 0xc0, 0x60);
constexpr COLORREF kRoad = RGB(0xc0, 0x00, 0x00);
constexpr COLORREF kEdge = RGB(0x00, 0x00, 0xc0);
constexpr COLORREF kSea = RGB(0xa0, 0xc0, 0xff);

// Scale level 0 shows areas, the road and names; level 1 only the areas. The ground item (code 0) has a
// second brush, the sea that fills meshes missing from the file.
constexpr std::string_view kSheet = R"(
sheet 1 2
pen edge #0000c0
pen road #c00000 width=3
brush ground #f0e8d0
brush park #60c060
brush sea #a0c0ff
font town 14 face=ＭＳ ゴシック
record 0 0 cells=0:48
layer 2
item 0 P brush=ground brush2=sea
item 1 P pen=edge brush=park
item 2 L pen=road
item 3 C font=town text=#101010 grid=0 place=33
record 0 1 cells=0:48
layer 2
item 0 P brush=ground brush2=sea
item 1 P pen=edge brush=park
)";

class BaseMapTest : public VectorLayerScene {
protected:
    BaseMapTest() : m_Map(MeshInfoForm::Base, 4) {
        for (const std::uint32_t mesh : {kWest, kEast}) {
            m_Map.Area(mesh, 1, ShortRect(2000, 2000, 8000, 8000));
            m_Map.Line(mesh, 2, {{0, 5000}, {10000, 5000}});
        }
        LoadSheet(kSheet);
    }

    std::unique_ptr<CBaseMap> Open() {
        m_Map.Write(m_Device, kBasePath);
        return std::make_unique<CBaseMap>(&m_Common, CString(kBasePath));
    }

    CVectorMapWriter m_Map;
};

} // namespace

TEST_F(BaseMapTest, TwoMeshesAtTwoScalesShowWhatTheSheetPutsThere) {
    auto layer = Open();
    Show(kBorder, 0.02); // each mesh 200 pixels wide and 160 high
    DrawFrame(nullptr, layer.get());
    EXPECT_EQ(At({5000, 7000}), kPark);
    EXPECT_EQ(At({15000, 7000}), kPark);
    EXPECT_EQ(At({1000, 1000}), kGround);
    EXPECT_EQ(At({2000, 7000}), kEdge);
    EXPECT_EQ(At({1000, 5000}), kRoad);
    EXPECT_EQ(At({19000, 5000}), kRoad);
    EXPECT_EQ(At({5000, 5000}), kRoad); // lines are drawn after areas

    Clear();
    SelectColumn(1);
    Show(kBorder, 0.005);
    DrawFrame(nullptr, layer.get());
    EXPECT_EQ(At({5000, 7000}), kPark);
    EXPECT_EQ(At({5000, 5000}), kPark); // no road at this scale
    EXPECT_EQ(At({15000, 1000}), kGround);
    EXPECT_EQ(m_Canvas.Count(kRoad), 0);
}

TEST_F(BaseMapTest, NameInBothMeshesIsPlacedOnce) {
    // The same name on both sides of the border falls into one label cell (48 pixels = 2400 units).
    m_Map.Text(kWest, 3, 9900, 3000, u"Kita");
    auto single = Open();
    Show(kBorder, 0.02);
    DrawFrame(nullptr, single.get());
    const int once = CountDark();
    ASSERT_GT(once, 20);
    single.reset();

    Clear();
    m_Map.Text(kEast, 3, 100, 3000, u"Kita");
    auto both = Open();
    DrawFrame(nullptr, both.get());
    EXPECT_EQ(CountDark(), once);
}

TEST_F(BaseMapTest, MeshesMissingFromTheFileAreFilledOnlyWhenAsked) {
    auto layer = Open();
    Show(kBorder, 0.02); // the meshes north and south of the two are not in the file
    EXPECT_EQ(layer->PrepareDraw(&m_View, m_Sheet.get(), LAYER_BASE_MAP), 1);
    layer->EndDraw();

    DrawFrame(nullptr, layer.get(), 1);
    EXPECT_EQ(At({5000, -1000}), kSea);
    EXPECT_EQ(At({15000, 11000}), kSea);
    EXPECT_EQ(At({1000, 1000}), kGround);

    Clear();
    DrawFrame(nullptr, layer.get(), 0);
    EXPECT_EQ(At({5000, -1000}), kWhite);
    EXPECT_EQ(At({1000, 1000}), kGround);
    // The ground item has a second brush, so its records are drawn 2 pixels up and left in phase 1; the
    // square of a loaded mesh stays at its true place.
    const POINT north = Screen({5000, 10000});
    EXPECT_EQ(m_Canvas.At(north.x, north.y - 2), kWhite);
    EXPECT_EQ(m_Canvas.At(north.x, north.y + 2), kGround);
}

TEST_F(BaseMapTest, LayerNotInTheRecordRequestsNothingAndFreesTheCache) {
    auto layer = Open();
    Show(kBorder, 0.02);
    DrawFrame(nullptr, layer.get());
    EXPECT_EQ(layer->PrepareDraw(&m_View, m_Sheet.get(), LAYER_BASE_MAP_2), 2);
    layer->DrawMap(&m_Dc, &m_View, m_Sheet.get(), 0, 0, 'P', 1);
    layer->EndDraw();
    // Everything was released: the next frame loads again, and the lock was given back.
    Clear();
    DrawFrame(nullptr, layer.get());
    EXPECT_EQ(At({5000, 7000}), kPark);
}

TEST_F(BaseMapTest, DamagedBlockDrawsNothingAndTheOtherMeshDrawsOn) {
    m_Map.Mesh(kEast).declaredBlockSize = 0x7FFFFFF0u; // beyond the end of the file
    m_Map.Line(kWest, 2, {{0, 6000}, {10000, 6000}});
    m_Map.Mesh(kWest).kinds[2].declaredCount = 5; // three records more than the block holds
    auto layer = Open();
    Show(kBorder, 0.02);
    DrawFrame(nullptr, layer.get(), 0);
    EXPECT_EQ(At({5000, 7000}), kPark);
    EXPECT_EQ(At({1000, 6000}), kRoad);
    EXPECT_EQ(At({15000, 7000}), kWhite);
    EXPECT_EQ(At({19000, 5000}), kWhite);
}

TEST_F(BaseMapTest, FileThatCannotBeOpenedThrows) {
    EXPECT_THROW(CBaseMap(&m_Common, CString()), CUserException);
    EXPECT_THROW(CBaseMap(&m_Common, CString(kBasePath)), CUserException);
}

TEST_F(BaseMapTest, DrawRecordsCutTheMeshSquaresToTheView) {
    class CInspectedBaseMap : public CBaseMap {
    public:
        using CBaseMap::CBaseMap;
        const MeshDrawRecord& Record(int i) const { return DrawRecords()[i]; }
        int RecordCount() const { return m_nDrawRecordCount; }
    };
    m_Map.Write(m_Device, kBasePath);
    CInspectedBaseMap layer(&m_Common, CString(kBasePath));
    // 400 x 240 pixels at 0.02: 20000 x 15000 units around (15000, 10000): x 5000..25000, y 2500..17500,
    // three columns and two rows of meshes.
    Show({15000, 10000}, 0.02);
    EXPECT_EQ(layer.PrepareDraw(&m_View, m_Sheet.get(), LAYER_BASE_MAP), 1);
    ASSERT_EQ(layer.RecordCount(), 6);
    EXPECT_EQ(layer.Record(0).meshCode, kWest); // south-west first
    EXPECT_EQ(layer.Record(5).meshCode, m_Common.MoveMeshCode(kWest, 2, 1, 2));
    const MeshDrawRecord& west = layer.Record(0);
    EXPECT_EQ(west.clipLeft, 5000);
    EXPECT_EQ(west.clipRight, 10000);
    EXPECT_EQ(west.clipBottom, 2500);
    EXPECT_EQ(west.clipTop, 10000);
    EXPECT_EQ(west.originX, -15000);
    EXPECT_EQ(west.originY, -10000);
    layer.EndDraw();
}

TEST_F(BaseMapTest, EntriesKeptByDrawRecordsSurviveAnOutOfMemoryRetry) {
    // The east mesh's first load runs out of memory; the retry releases every mesh of the layer, the west
    // mesh that a draw record already holds among them. Later items must load it again, not use the
    // emptied entry.
    class CStarvedBaseMap : public CBaseMap {
    public:
        using CBaseMap::CBaseMap;
        int LoadMeshData(std::uint32_t code, MeshCacheEntry* entry, std::uint32_t token) override {
            if (code == kEast && !m_bStarved) {
                m_bStarved = true;
                return MESH_OUT_OF_MEMORY;
            }
            return CBaseMap::LoadMeshData(code, entry, token);
        }
        void ReleaseImageMemory() override {
            ++m_nReleases;
            CBaseMap::ReleaseImageMemory();
        }
        bool m_bStarved = false;
        int m_nReleases = 0;
    };
    m_Map.Write(m_Device, kBasePath);
    CStarvedBaseMap layer(&m_Common, CString(kBasePath));
    Show(kBorder, 0.02);
    DrawFrame(nullptr, &layer);
    EXPECT_EQ(layer.m_nReleases, 1);
    EXPECT_EQ(At({5000, 7000}), kPark);
    EXPECT_EQ(At({15000, 7000}), kPark);
    EXPECT_EQ(At({1000, 5000}), kRoad);
}

TEST_F(BaseMapTest, TextAnchoredOutsideTheViewIsNotDrawnEvenWhenItsLabelWouldReachIn) {
    // The view's left edge is x = 200, inside the west mesh; the anchor lies 100 units (2 pixels) west of
    // it, and its centred label would reach well into the view.
    m_Map.Text(kWest, 3, 100, 5000, u"Nishimachi");
    m_Map.Text(kWest, 3, 400, 3000, u"Nishimachi");
    auto layer = Open();
    Show({10200, 5000}, 0.02);
    DrawFrame(nullptr, layer.get());
    const int inside = CountDark();
    ASSERT_GT(inside, 20);

    Clear();
    m_Map.Mesh(kWest).kinds[3] = VectorKind{};
    m_Map.Text(kWest, 3, 100, 5000, u"Nishimachi");
    auto outside = Open();
    DrawFrame(nullptr, outside.get());
    EXPECT_EQ(CountDark(), 0);
}

TEST_F(BaseMapTest, GroundItemInALinePassFillsNoSquare) {
    LoadSheet("sheet 1 1\npen road #c00000 width=3\nrecord 0 0\nlayer 2\nitem 0 L pen=road\n");
    m_Map.Line(kWest, 0, {{0, 1000}, {10000, 1000}});
    auto layer = Open();
    Show(kBorder, 0.02);
    DrawFrame(nullptr, layer.get(), 1);
    EXPECT_EQ(At({1000, 1000}), kRoad);
    EXPECT_EQ(At({5000, 7000}), kWhite);
    EXPECT_EQ(At({5000, -1000}), kWhite);
}
