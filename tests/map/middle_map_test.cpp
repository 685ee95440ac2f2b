#include "platform/base/exceptions.h"
#include "tests/map/wide_map_scene.h"

#include <map>

namespace {

// Four first-level meshes meet at (20000, 40000): 5339 south-west of it, 5340 south-east, 5439 north-west
// and 5440 north-east. Each spans 80000 map units both ways.
constexpr std::uint32_t kSouthWest = 5339;
constexpr std::uint32_t kSouthEast = 5340;
constexpr std::uint32_t kNorthWest = 5439;
constexpr std::uint32_t kNorthEast = 5440;
constexpr MapPoint kCorner{20000, 40000};
// 0.003 pixels per unit on 400 x 240 pixels: x -46667..86667, y -10000..90000, inside the four meshes;
// a mesh is 240 pixels wide and 192 high.
constexpr double kScale = 0.003;

constexpr COLORREF kLand = RGB(0xf0, 0xe8, 0xd0);
constexpr COLORREF kSea = RGB(0xa0, 0xc0, 0xff);
constexpr COLORREF kPark = RGB(0x60, 0xc0, 0x60);
constexpr COLORREF kEdge = RGB(0x00, 0x00, 0xc0);
constexpr COLORREF kRoad = RGB(0xc0, 0x00, 0x00);
constexpr COLORREF kDot = RGB(0xff, 0x00, 0x00);

// Column 0 draws the middle map: land (code 0) with the sea as its second brush, parks with a shade and
// outlined edges, roads, names with a symbol. Column 1 lists only the top map.
constexpr std::string_view kSheet = R"(
sheet 1 2
pen edge #0000c0
pen road #c00000 width=3
brush land #f0e8d0
brush sea #a0c0ff
brush park #60c060
brush shade #909090
font town 14 face=ＭＳ ゴシック
symbol dot hot=2,2 image=dot
record 0 0 cells=0:48
layer 3
item 0 P brush=land brush2=sea
item 1 P pen=edge brush=park brush2=shade
item 2 L pen=road
item 3 C font=town text=#101010 symbol=dot grid=0 place=33
item 4 C font=town text=#101010 symbol=dot grid=-1 place=33
record 0 1
layer 4
item 0 P brush=land
)";

// The middle map with the meshes it loaded counted, and its draw records in view.
class CInspectedMiddleMap : public CMiddleMap {
public:
    using CMiddleMap::CMiddleMap;
    int LoadMeshData(std::uint32_t code, MeshCacheEntry* entry, std::uint32_t token) override {
        ++m_Loads[code];
        return CMiddleMap::LoadMeshData(code, entry, token);
    }
    const MeshDrawRecord& Record(int i) const { return DrawRecords()[i]; }
    int RecordCount() const { return m_nDrawRecordCount; }
    std::map<std::uint32_t, int> m_Loads;
};

class MiddleMapTest : public WideMapScene {
protected:
    MiddleMapTest() : m_Map(MeshInfoForm::Common, 4) {
        // In every mesh but the north-eastern one, in map units from its south-west corner: land 4000 units
        // inside its edges, a park whose south and north edges are outlined, and a road near its north edge.
        for (const std::uint32_t mesh : {kSouthWest, kSouthEast, kNorthWest}) {
            m_Map.Area32(mesh, 0, LongRect(4000, 4000, 76000, 76000));
            m_Map.Area32(mesh, 1, LongRect(20000, 20000, 60000, 60000), {1, 0, 1});
            m_Map.Line32(mesh, 2, {{0, 70000}, {80000, 70000}});
        }
        LoadSheet(kSheet, DotSymbolBlobs(kDot));
        Show(kCorner, kScale);
    }

    std::unique_ptr<CInspectedMiddleMap> Open() {
        m_Map.Write(m_Device, kMiddlePath);
        return std::make_unique<CInspectedMiddleMap>(&m_Common, CString(kMiddlePath));
    }

    CVectorMapWriter m_Map;
};

} // namespace

TEST_F(MiddleMapTest, FourMeshesWithOneMissingFromTheFileFilledAsSea) {
    auto layer = Open();
    const CPoint centre = m_View.m_CenterScreen;
    EXPECT_EQ(DrawWideFrame(layer.get(), nullptr), 0);
    EXPECT_EQ(m_View.m_CenterScreen, centre);

    // The missing mesh is filled to its edges with the land item's second brush, and only it.
    EXPECT_EQ(At({60000, 80000}), kSea);
    EXPECT_EQ(At({21000, 41000}), kSea);
    EXPECT_EQ(At({19000, 41000}), kWhite); // the margin of the north-western mesh, beside it
    // Loaded meshes get no square: their records are drawn, with coordinates beyond 16 bits.
    EXPECT_EQ(At({10000, -5000}), kLand);  // south-west, (70000, 35000) inside it
    EXPECT_EQ(At({30000, -5000}), kLand);  // south-east
    EXPECT_EQ(At({10000, 50000}), kLand);  // north-west
    EXPECT_EQ(At({18000, -5000}), kWhite); // south-west, 2000 units inside its east edge
    EXPECT_EQ(At({-20000, 5000}), kPark);
    EXPECT_EQ(At({-20000, 30000}), kRoad);
    EXPECT_EQ(At({40000, 30000}), kRoad);

    // The park's phase 1 is drawn 2 pixels up and left of its phase 0, where the land's own phase 1 covers
    // the shade again; of its edges only the flagged ones are outlined.
    const POINT north = Screen({-20000, 20000});
    EXPECT_EQ(m_Canvas.At(north.x - 2, north.y - 2), kEdge);
    const POINT east = Screen({0, 5000});
    EXPECT_NE(m_Canvas.At(east.x - 2, east.y - 2), kEdge);
    EXPECT_EQ(m_Canvas.At(east.x - 3, east.y), kPark);
    EXPECT_EQ(m_Canvas.At(east.x - 1, east.y), kLand);
    const POINT west = Screen({-40000, 5000});
    EXPECT_NE(m_Canvas.At(west.x - 2, west.y - 2), kEdge); // the closing edge is never outlined
}

TEST_F(MiddleMapTest, DrawRecordsRunSouthWestToNorthEastAndMeshesLeavingTheViewAreFreed) {
    for (const std::uint32_t mesh : {5341u, 5342u, 5441u, 5442u, kNorthEast}) {
        m_Map.Area32(mesh, 0, LongRect(4000, 4000, 76000, 76000));
    }
    auto layer = Open();
    // 0.002 pixels per unit: x -40000..160000 and y -35000..115000 around (60000, 40000), the south-west
    // corner of 5440: three columns (5339..5341) and two rows (53, 54) of meshes.
    Show({60000, 40000}, 0.002);
    ASSERT_EQ(layer->PrepareDraw(&m_View, m_Sheet.get()), 0);
    ASSERT_EQ(layer->RecordCount(), 6);
    const std::uint32_t order[] = {5339, 5340, 5341, 5439, 5440, 5441};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(layer->Record(i).meshCode, order[i]) << i;
    }
    EXPECT_EQ(layer->Record(0).originX, -120000);
    EXPECT_EQ(layer->Record(0).originY, -80000);
    EXPECT_EQ(layer->Record(5).originX, 40000);
    EXPECT_EQ(layer->Record(5).originY, 0);
    layer->EndDraw();

    DrawWideFrame(layer.get(), nullptr);
    Show({140000, 40000}, 0.002); // one column east: 5339 and 5439 leave the view
    DrawWideFrame(layer.get(), nullptr);
    Show({60000, 40000}, 0.002);
    DrawWideFrame(layer.get(), nullptr);
    EXPECT_EQ(layer->m_Loads[5339], 2);
    EXPECT_EQ(layer->m_Loads[5439], 2);
    EXPECT_EQ(layer->m_Loads[5340], 1);
    EXPECT_EQ(layer->m_Loads[5441], 1);
    EXPECT_EQ(layer->m_Loads[5342], 1);
}

TEST_F(MiddleMapTest, StyleRecordWithoutTheLayerRequestsNothingAndTheFrameEndFreesEveryMesh) {
    auto layer = Open();
    DrawWideFrame(layer.get(), nullptr);
    EXPECT_EQ(layer->m_Loads[kSouthWest], 1);

    Clear();
    SelectColumn(1);
    EXPECT_EQ(layer->PrepareDraw(&m_View, m_Sheet.get()), 1);
    EXPECT_EQ(layer->DrawMap(&m_Dc, &m_View, m_Sheet.get(), 0, 0, 'P'), 1);
    EXPECT_EQ(layer->EndDraw(), 0);
    EXPECT_EQ(m_Canvas.Count(kWhite), kWidth * kHeight);

    // Everything was released and the lock given back: the next frame loads again.
    SelectColumn(0);
    DrawWideFrame(layer.get(), nullptr);
    EXPECT_EQ(layer->m_Loads[kSouthWest], 2);
    EXPECT_EQ(At({10000, -5000}), kLand);
}

TEST_F(MiddleMapTest, DamagedBlocksAndCountsDrawWhatTheBlockHolds) {
    // A block beyond the end of the file cannot be loaded: it is filled as a missing mesh.
    m_Map.Area32(kNorthEast, 0, LongRect(4000, 4000, 76000, 76000));
    m_Map.Mesh(kNorthEast).declaredBlockSize = 0x7FFFFFF0u;
    // Two more roads than the block holds: the two there are drawn, nothing past the data is read.
    m_Map.Line32(kSouthWest, 2, {{0, 50000}, {80000, 50000}});
    m_Map.Mesh(kSouthWest).kinds[2].declaredCount = 4;
    // A road with a negative point count ends its kind in its mesh.
    m_Map.Mesh(kSouthEast).kinds[2].records[16] = 0xFF;
    m_Map.Mesh(kSouthEast).kinds[2].records[17] = 0xFF;
    m_Map.Line32(kSouthEast, 2, {{0, 50000}, {80000, 50000}});
    auto layer = Open();
    DrawWideFrame(layer.get(), nullptr);
    EXPECT_EQ(At({60000, 80000}), kSea);
    EXPECT_EQ(At({-20000, 30000}), kRoad);
    EXPECT_EQ(At({-30000, 10000}), kRoad);
    EXPECT_EQ(At({30000, 30000}), kLand);
    EXPECT_EQ(At({30000, 10000}), kLand);
}

TEST_F(MiddleMapTest, TextWithoutCharactersDrawsItsSymbolAndTakesItsCell) {
    // An empty name and, at the same anchor, a name that its cell then holds back; a third name outside
    // the view lies outside the label grid and is not drawn either.
    m_Map.Text32(kSouthWest, 3, 60000, 50000, u"");
    m_Map.Text32(kSouthWest, 3, 60000, 50000, u"Nakamachi");
    m_Map.Text32(kSouthWest, 3, 60000, 2000, u"Minamimachi");
    auto layer = Open();
    DrawWideFrame(layer.get(), nullptr);
    const POINT dot = Screen({0, 10000});
    EXPECT_EQ(m_Canvas.At(dot.x - 2, dot.y - 2), kDot); // drawn in phase 1, at the label's screen point
    EXPECT_EQ(m_Canvas.Count(kDot), 25);
    EXPECT_EQ(CountDark(), 0);
}

// Names at the far ends of the coordinate range, outside any label grid: close up their anchors lie beyond
// the screen's coordinate range, where neither the symbol nor the label is drawn.
TEST_F(MiddleMapTest, NamesAtTheEndsOfTheCoordinateRangeDrawNothing) {
    CVectorMapWriter map(MeshInfoForm::Common, 5);
    map.Area32(kSouthWest, 0, LongRect(4000, 4000, 76000, 76000));
    map.Text32(kSouthWest, 4, 0x7FFFFFF0, 0x7FFFFFF0, u"Hate");
    map.Text32(kSouthWest, 4, -0x7FFFFFF0, -0x7FFFFFF0, u"Hate");
    map.Write(m_Device, kMiddlePath);
    CMiddleMap layer(&m_Common, kMiddlePath);
    for (const int mode : {MAP_VIEW_FLAT, MAP_VIEW_BIRDS_EYE}) {
        Clear();
        Show(kCorner, 2.0, mode);
        DrawWideFrame(&layer, nullptr);
        EXPECT_EQ(m_Canvas.Count(kDot), 0);
        EXPECT_EQ(CountDark(), 0);
    }
}

TEST_F(MiddleMapTest, LineIsDrawnInThePenStyleOfItsPhase) {
    LoadSheet(R"(
sheet 1 1
pen dashed #c00000 style=dashes pattern=0x35
record 0 0
layer 3
item 2 L pen=dashed
)");
    auto layer = Open();
    DrawWideFrame(layer.get(), nullptr);
    // Dashes and gaps of 5 pixels along the road of the south-western mesh.
    const POINT start = Screen({-40000, 30000});
    int red = 0;
    for (int x = start.x; x < start.x + 100; ++x) {
        red += m_Canvas.At(x, start.y) == kRoad;
    }
    EXPECT_GE(red, 40);
    EXPECT_LE(red, 60);
}

TEST_F(MiddleMapTest, FileThatCannotBeOpenedThrows) {
    EXPECT_THROW(CMiddleMap(&m_Common, CString(kMiddlePath)), CUserException);
}
