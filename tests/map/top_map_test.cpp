#include "platform/base/exceptions.h"
#include "tests/map/wide_map_scene.h"

namespace {

constexpr COLORREF kLand = RGB(0xf0, 0xe8, 0xd0);
constexpr COLORREF kForest = RGB(0x60, 0xc0, 0x60);
constexpr COLORREF kEdge = RGB(0x00, 0x00, 0xc0);
constexpr COLORREF kRail = RGB(0xc0, 0x00, 0x00);
constexpr COLORREF kExpressway = RGB(0xc0, 0x60, 0x00);
constexpr COLORREF kMark = RGB(0xff, 0x00, 0xff);
constexpr COLORREF kDot = RGB(0xff, 0x00, 0x00);

// Kinds of the test block: land "P", forest "T" with flagged edges, rail "L", expressway "l", names "C",
// and a kind of letter "M", which this layer does not draw. Item 6 has a second brush and no kind.
constexpr int kKinds = 6;
constexpr std::string_view kSheet = R"(
sheet 1 2
pen edge #0000c0
pen rail #c00000 width=3
pen expressway #c06000 width=3
brush land #f0e8d0
brush forest #60c060
brush mark #ff00ff
brush shade #909090
font city 14 face=ＭＳ ゴシック
symbol dot hot=2,2 image=dot
record 0 0 cells=0:48
layer 4
item 0 P brush=land
item 1 P pen=edge brush=forest
item 2 L pen=rail
item 3 L pen=expressway
item 4 C font=city text=#101010 symbol=dot grid=0 place=33
item 5 P brush=mark
item 6 P brush=mark brush2=shade
record 0 1
layer 3
item 0 P brush=land
)";

class CCountingTopMap : public CTopMap {
public:
    using CTopMap::CTopMap;
    int LoadMeshData(std::uint32_t code, MeshCacheEntry* entry, std::uint32_t token) override {
        ++m_nLoads;
        return CTopMap::LoadMeshData(code, entry, token);
    }
    int m_nLoads = 0;
};

class TopMapTest : public WideMapScene {
protected:
    TopMapTest() : m_Map(MeshInfoForm::Common, kKinds) {
        // One block under a code nobody reads, in absolute map units, far beyond 16 bits.
        m_Map.Area32(kBlock, 0, LongRect(-300000, -200000, 300000, 200000));
        m_Map.Area32(kBlock, 1, LongRect(-100000, -100000, 0, 0), {1, 0, 1}, 'T');
        m_Map.Line32(kBlock, 2, {{-250000, 150000}, {250000, 150000}});
        m_Map.Line32(kBlock, 3, {{-250000, -150000}, {250000, -150000}}, 'l');
        m_Map.Text32(kBlock, 4, 100000, 50000, u"Ōmiya");
        m_Map.Add(kBlock, 5, 'M', LongAreaRecord(LongRect(150000, -100000, 250000, 0)));
        LoadSheet(kSheet, DotSymbolBlobs(kDot));
        // 0.0005 pixels per unit on 400 x 240 pixels: 800000 x 600000 units around the centre.
        Show(kCentre, 0.0005);
    }

    std::unique_ptr<CCountingTopMap> Open() {
        m_Map.Write(m_Device, kTopPath);
        return std::make_unique<CCountingTopMap>(&m_Common, CString(kTopPath));
    }

    static constexpr std::uint32_t kBlock = 5339;
    static constexpr MapPoint kCentre{40000, 30000};
    CVectorMapWriter m_Map;
};

} // namespace

TEST_F(TopMapTest, BlockDrawnAtAWideScaleInAbsoluteCoordinates) {
    auto layer = Open();
    const CPoint centre = m_View.m_CenterScreen;
    DrawWideFrame(nullptr, layer.get());
    EXPECT_EQ(m_View.m_CenterScreen, centre); // also after item 6, which has a second brush and no records

    EXPECT_EQ(At({200000, 100000}), kLand);
    EXPECT_EQ(At({320000, 100000}), kWhite); // no square around the block
    EXPECT_EQ(At({-50000, -50000}), kForest);
    EXPECT_EQ(At({0, 150000}), kRail);
    EXPECT_EQ(At({0, -150000}), kExpressway);
    EXPECT_EQ(m_Canvas.Count(kMark), 0);
    EXPECT_GT(CountDark(), 20);
    // The "T" area's edges 0-1 (south) and 2-3 (north) are outlined, 1-2 (east) and 3-0 (west) are not.
    const POINT south = Screen({-50000, -100000});
    const POINT east = Screen({0, -50000});
    const POINT north = Screen({-50000, 0});
    const POINT west = Screen({-100000, -50000});
    EXPECT_EQ(m_Canvas.At(south.x, south.y), kEdge);
    EXPECT_EQ(m_Canvas.At(north.x, north.y), kEdge);
    EXPECT_NE(m_Canvas.At(east.x - 1, east.y), kEdge);
    EXPECT_NE(m_Canvas.At(west.x, west.y), kEdge);
    EXPECT_EQ(layer->m_nLoads, 1); // every item found the block in the cache
}

TEST_F(TopMapTest, FileWithoutAUsableFirstBlockDrawsNothingAndIsNotReadAgain) {
    struct Case {
        const char* name;
        bool directory;
        std::optional<std::uint32_t> blockSize;
        int kinds = kKinds;
    };
    const Case cases[] = {
        {"no directory entry", false, std::nullopt},
        // 13 mesh-info records would be longer than the whole file, but no block holds them.
        {"no directory entry, many kinds", false, std::nullopt, 13},
        {"only the mesh-info records", true, std::nullopt},
        {"shorter than the mesh-info records", true, 5},
    };
    for (const Case& c : cases) {
        CVectorMapWriter map(MeshInfoForm::Common, c.kinds);
        if (c.directory) {
            map.Mesh(kBlock).declaredBlockSize = c.blockSize;
        }
        map.Write(m_Device, kTopPath);
        CCountingTopMap layer(&m_Common, CString(kTopPath));
        {
            const std::uint32_t token = layer.Lock();
            MeshCacheEntry entry{};
            EXPECT_EQ(layer.LoadMeshData(TOP_MAP_BLOCK_KEY, &entry, token), MESH_NOT_IN_FILE) << c.name;
            EXPECT_EQ(entry.pData, nullptr);
            EXPECT_EQ(entry.pMeshInfo, nullptr);
            layer.FreeEntry(&entry, token);
            layer.Unlock(token);
        }
        Clear();
        DrawWideFrame(nullptr, &layer);
        DrawWideFrame(nullptr, &layer);
        EXPECT_EQ(m_Canvas.Count(kWhite), kWidth * kHeight) << c.name;
        EXPECT_EQ(layer.m_nLoads, 2) << c.name; // the direct load, then once for both frames
    }
}

TEST_F(TopMapTest, AnyCodeLoadsTheFirstBlockUnderThatCode) {
    m_Map.Area32(kBlock + 1, 0, LongRect(0, 0, 10, 10)); // a second entry, never read
    auto layer = Open();
    const std::uint32_t token = layer->Lock();
    MeshCacheEntry entry{};
    ASSERT_EQ(layer->LoadMeshData(42, &entry, token), MESH_LOADED);
    EXPECT_EQ(entry.meshCode, 42u);
    EXPECT_EQ(entry.directoryIndex, 0);
    EXPECT_EQ(layer->GetDataSize(&entry), m_Map.BlockOf(kBlock).size - kKinds * MESH_INFO_SIZE);
    layer->FreeEntry(&entry, token);
    layer->Unlock(token);
}

TEST_F(TopMapTest, StyleRecordWithoutTheLayerKeepsTheBlockCached) {
    auto layer = Open();
    DrawWideFrame(nullptr, layer.get());
    SelectColumn(1);
    EXPECT_EQ(layer->PrepareDraw(&m_View, m_Sheet.get()), 1);
    EXPECT_EQ(layer->EndDraw(), 0);
    SelectColumn(0);
    Clear();
    DrawWideFrame(nullptr, layer.get());
    EXPECT_EQ(At({200000, 100000}), kLand);
    EXPECT_EQ(layer->m_nLoads, 1);
}

TEST_F(TopMapTest, SymbolOfATextIsDrawnAtTheLabelsScreenPointFlatAndBirdsEye) {
    m_Map.Mesh(kBlock).kinds[4] = VectorKind{};
    m_Map.Text32(kBlock, 4, 100000, -60000, u"");
    auto layer = Open();
    for (const int mode : {MAP_VIEW_FLAT, MAP_VIEW_BIRDS_EYE}) {
        Clear();
        Show(kCentre, 0.0005, mode);
        DrawWideFrame(nullptr, layer.get());
        // The anchor as the view places a single point, warped in bird's-eye view (above the horizon: off
        // the screen).
        const MapPoint anchor{100000, -60000};
        POINT at{};
        m_View.MapToScreen(&anchor, &at, BIRDS_EYE_CLIP_OFF_SCREEN);
        EXPECT_EQ(m_Canvas.At(at.x - 2, at.y - 2), kDot) << mode;
        EXPECT_EQ(m_Canvas.At(at.x + 2, at.y + 2), kDot) << mode;
        EXPECT_EQ(m_Canvas.Count(kDot), 25) << mode;
    }
}

TEST_F(TopMapTest, DamagedCountsDrawWhatTheBlockHolds) {
    m_Map.Mesh(kBlock).kinds[2].declaredCount = 3; // two rail records more than the block holds
    m_Map.Line32(kBlock, 3, {{-250000, -180000}, {250000, -180000}}, 'l');
    m_Map.Mesh(kBlock).kinds[3].records[16] = 0xFF; // the first expressway: point count -1
    m_Map.Mesh(kBlock).kinds[3].records[17] = 0xFF;
    m_Map.Mesh(kBlock).kinds[5].declaredOffset = 0x7FFFFFF0u; // a kind outside the block
    m_Map.Mesh(kBlock).kinds[5].letter = 'P';
    auto layer = Open();
    DrawWideFrame(nullptr, layer.get());
    EXPECT_EQ(At({0, 150000}), kRail);
    EXPECT_EQ(m_Canvas.Count(kExpressway), 0);
    EXPECT_EQ(m_Canvas.Count(kMark), 0);
    EXPECT_EQ(At({200000, 100000}), kLand);
}

TEST_F(TopMapTest, FileThatCannotBeOpenedThrows) {
    EXPECT_THROW(CTopMap(&m_Common, CString(kTopPath)), CUserException);
}
