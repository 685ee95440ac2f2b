// POI data files ("QXPOI.DAT"): opened as the POI layer; the first blocks of its mesh index loaded and every
// kind of each walked as drawing walks them, the first record of each kind read again by its file offset;
// the sample meshes drawn in a flat and a bird's-eye frame; and the nearby searches run around them.
#include "common/navi_common.h"
#include "engine/poi_file.h"
#include "engine/poi_layer.h"
#include "map/layer_info.h"
#include "map/map_viewport.h"
#include "platform/base/exceptions.h"
#include "platform/draw/cdc.h"
#include "tests/fixtures/bitmap_dc.h"
#include "tests/fuzz/fuzz_harness.h"
#include "tools/writers/poi_sample.h"
#include "tools/writers/style_sheet_writer.h"

#include <algorithm>
#include <memory>

namespace {

constexpr const char16_t* kPath = u"\\Storage Card\\POI\\QXPOI.DAT";
constexpr const char16_t* kSheetPath = u"\\Storage Card\\ROAD\\LAYER\\QXLINF.DAT";
constexpr std::uint32_t kSouthWest = 533946;
// Enough blocks to reach every branch; a larger index adds nothing but time.
constexpr std::uint32_t kBlocksRead = 8;
constexpr int kWidth = 160;
constexpr int kHeight = 96;

CNaviCommon& Common() {
    static CNaviCommon common;
    return common;
}

// The sample style of the POI layer over a small canvas, made once for the run.
class CPoiFuzzScene {
public:
    CPoiFuzzScene() : m_View(&Common()), m_Canvas(kWidth, kHeight) {
        WriteStyleSheet(FuzzDevice(), kSheetPath, "sheet 1 2\n" + SamplePoiStyle(), SamplePoiSymbols());
        m_Sheet = std::make_unique<CLayerInfo>(&Common(), CString(kSheetPath));
    }

    // One frame of the layer in every pass, the label grids laid over the view first as the engine does.
    void DrawFrame(CPoi& poi, MapPoint centre, double scale, int mode, int column) {
        m_Sheet->SelectLayerSet(0, column);
        const CRect screen(0, 0, kWidth, kHeight);
        const CPoint middle(kWidth / 2, kHeight / 2);
        m_View.SetViewport(&screen, &middle, &centre, scale, mode == MAP_VIEW_FLAT ? 0.0 : 30.0);
        m_View.SetMode(mode);
        m_Canvas.Fill(RGB(255, 255, 255));
        const MapRect& area = m_View.m_MapRect;
        m_Sheet->InitLabelGrids(CRect(area.left, area.top, area.right, area.bottom), m_View.m_dScale);
        poi.PrepareDraw(&m_View, m_Sheet.get());
        CDC* dc = CDC::FromHandle(m_Canvas.dc);
        for (const char pass : std::string_view(STYLE_PASS_LETTERS)) {
            poi.Draw(dc, &m_View, m_Sheet.get(), mode, 0, pass);
        }
        poi.EndDraw();
    }

private:
    CMapViewport m_View;
    BitmapDC m_Canvas;
    std::unique_ptr<CLayerInfo> m_Sheet;
};

CPoiFuzzScene& Scene() {
    static CPoiFuzzScene scene;
    return scene;
}

MapPoint InMesh(std::uint32_t mesh, std::int32_t x, std::int32_t y) {
    MapPoint point{0, 0};
    Common().MeshToPoint(mesh, x, y, &point);
    return point;
}

// Loads the block of an index entry and walks each of its kinds, reading the first record of each kind
// again by its file offset, as the index searches read records.
void WalkBlock(CPoi& poi, const PoiMeshIndexEntry& block) {
    MeshCacheEntry entry{};
    const std::uint32_t token = poi.Lock();
    if (poi.LoadMeshData(block.meshCode, &entry, token) == MESH_LOADED) {
        const auto* bytes = static_cast<const std::uint8_t*>(entry.pData);
        for (int kind = 0; kind < poi.GetKindCount(); ++kind) {
            CPoiKindWalk walk(bytes, entry.size, poi.GetKindCount(), kind);
            PoiRecordView view;
            for (bool first = true; walk.Next(&view); first = false) {
                PoiRecord record;
                FillPoiRecord(view, record);
                if (first) {
                    poi.ReadRecordAt(block.offset + static_cast<std::uint32_t>(view.head - bytes), record);
                }
            }
        }
    }
    poi.FreeEntry(&entry, token);
    poi.Unlock(token);
}

} // namespace

std::vector<std::string> FuzzSeeds() {
    const CPoiDataWriter sample = SamplePoiData(kSouthWest, 2, 2, 3);
    CPoiDataWriter overCounted = sample;
    overCounted.declaredMeshCount = 40;
    CPoiDataWriter manyKinds = sample;
    manyKinds.declaredKindCount = 600;
    CPoiDataWriter damagedBlocks = sample;
    damagedBlocks.blockOverrides[kSouthWest].kinds[0] = {60000, 24};
    damagedBlocks.blockOverrides[kSouthWest].kinds[1] = {2, 0xFFFFFF00};
    damagedBlocks.blockOverrides[kSouthWest + 1].offset = 0xFFFFFFF0;
    damagedBlocks.blockOverrides[kSouthWest + 10].size = 0x7FFFFFF0;
    CPoiDataWriter longName = sample;
    PoiPoint cut = sample.Points()[0];
    cut.nameBytes = 250;
    longName.Add(cut);
    return {AsSeed(sample.Bytes()),        AsSeed(overCounted.Bytes()), AsSeed(manyKinds.Bytes()),
            AsSeed(damagedBlocks.Bytes()), AsSeed(longName.Bytes()),    AsSeed(CPoiDataWriter(2).Bytes())};
}

void FuzzOne(std::string_view bytes) {
    FuzzDevice().WriteFile(kPath, bytes);
    try {
        CPoi poi(&Common(), CString(kPath));
        const std::uint32_t blocks = std::min(poi.GetMeshCount(), kBlocksRead);
        for (std::uint32_t i = 0; i < blocks; ++i) {
            WalkBlock(poi, poi.GetMeshIndex()[i]);
        }
        // The middle of the four sample meshes, near at street level and far in bird's-eye view.
        const MapPoint middle = InMesh(kSouthWest, 10000, 10000);
        Scene().DrawFrame(poi, middle, 0.01, MAP_VIEW_FLAT, 0);
        Scene().DrawFrame(poi, InMesh(kSouthWest, 5000, 5000), 0.02, MAP_VIEW_BIRDS_EYE, 1);
        CArray<PoiRecord> found;
        poi.SearchNearby(middle, 9000, -1, 10, found);
        poi.SearchNearby(middle, 9000, POI_GENRE_RESTAURANT, 0, found);
        poi.SearchNearbyByClass(middle, 9000, 8000, POI_ANY_SUB_CLASS, found);
        poi.SearchNearbyByClass(middle, 9000, 8001, 0, found);
    } catch (CException& e) {
        e.Delete();
    }
}
