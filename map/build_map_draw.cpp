// CBuildMap: the frame (PrepareDraw, DrawMap, EndDraw) and the drawing of building outlines.
#include "map/build_map.h"
#include "map/item_phases.h"
#include "map/kept_draw_objects.h"
#include "map/layer_info.h"
#include "map/map_viewport.h"
#include "map/step_coded_records.h"
#include "map/vector_map_items.h"
#include "platform/base/clock.h"
#include "platform/draw/cdc.h"

namespace {

constexpr int kMeshLevel = 3;
constexpr std::int32_t kMeshSize = 1000; // map units per side of a level-3 mesh
constexpr int kHalfUnitsPerMapUnit = 2;  // the unit of the records and of the draw records' clip rectangles
// Areas smaller than this many pixels in both directions are not drawn.
constexpr int kSmallestArea = 20;

} // namespace

int CBuildMap::PrepareDraw(CMapViewport* view, CLayerInfo* sheet) {
    // A new frame looks for the files that were missing in the last one again; the cache's last hit, which
    // answers its mesh without a look at the entry, may be such a mesh.
    m_UnusableCells.Clear();
    m_nLastHit = -1;
    return PrepareFrame(view, sheet, LAYER_BUILD_MAP, kMeshLevel, kMeshSize, kHalfUnitsPerMapUnit) == 2 ? 1
                                                                                                        : 0;
}

int CBuildMap::EndDraw() {
    return EndFrame();
}

int CBuildMap::DrawMap(CDC* dc, CMapViewport* view, CLayerInfo* sheet, int viewMode, int /*labelMode*/,
                       char pass) {
    const DWORD start = GetTickCount();
    {
        CKeptDrawObjects kept(dc, dc->SelectStockObject(NULL_PEN), dc->SelectStockObject(NULL_BRUSH),
                              dc->SelectStockObject(SYSTEM_FONT));
        const int pos = m_nLayerPosition;
        const bool birdsEye = viewMode == MAP_VIEW_BIRDS_EYE;
        ForEachItemPhase(*sheet, pos, pass, [&](int item, int phase) {
            CPen* pen = nullptr;
            CBrush* brush = nullptr;
            CFont* font = nullptr;
            int penStyle = 0;
            std::int8_t penPattern = 0;
            if (SelectDrawObjects(sheet, pass, dc, pos, item, phase, &pen, &brush, &font, 0, &penStyle,
                                  &penPattern) != 1) {
                return;
            }
            const int itemCode = sheet->GetItemCode(pos, item);
            const CShadowShift shift(*view, phase == 1 && sheet->GetSecondBrush(pos, item) != nullptr);
            DrawItem(dc, *view, birdsEye, itemCode);
        });
    }
    try {
        CString timing;
        timing.Format(u"CBuildMap::DrawMap(%c)\t%d", pass, GetTickCount() - start);
    } catch (CMemoryException& e) {
        e.Delete();
    }
    return 1;
}

void CBuildMap::DrawItem(CDC* dc, const CMapViewport& view, bool birdsEye, int itemCode) {
    MeshDrawRecord* records = DrawRecords();
    for (std::int32_t i = 0; i < m_nDrawRecordCount; ++i) {
        const MeshCacheEntry* entry = RecordEntry(records[i]);
        if (entry != nullptr && entry->pMeshInfo != nullptr) {
            DrawMesh(dc, view, birdsEye, records[i], *entry, itemCode);
        }
    }
}

void CBuildMap::DrawMesh(CDC* dc, const CMapViewport& view, bool birdsEye, const MeshDrawRecord& record,
                         const MeshCacheEntry& entry, int itemCode) {
    MeshKind kind{};
    if (!GetStepMeshKind(&entry, itemCode, &kind)) {
        return;
    }
    const bool lines = kind.letter == GEOMETRY_LINE;
    if (!lines && kind.letter != GEOMETRY_AREA && kind.letter != GEOMETRY_AREA_2) {
        return;
    }
    const CMeshPlacement place(view, record.originX, record.originY, STEP_MAP_UNIT_SHIFT);
    CStepRecordReader reader(kind);
    StepShape shape{};
    while (reader.NextBuildingShape(shape)) {
        if (shape.pointCount == 0 || !BoxInClip(shape.box, record)) {
            continue;
        }
        if (!lines) {
            if ((shape.flags & BUILDING_HIDDEN_AREA) != 0) {
                continue;
            }
            // Buildings too small to see are skipped before any point is decoded.
            const int width = TruncateToInt32((shape.box.maxX - shape.box.minX) * 0.5 * view.m_dXScale);
            const int height = TruncateToInt32((shape.box.maxY - shape.box.minY) * 0.5 * view.m_dYScale);
            if (width < kSmallestArea && height < kSmallestArea) {
                continue;
            }
        }
        POINT* buffer = GetPointBuffer(shape.pointCount);
        if (buffer == nullptr) {
            continue;
        }
        const int count = ProjectStepShape(shape, place, view, birdsEye, lines ? 1 : 0, buffer);
        if (lines) {
            dc->Polyline(buffer, count);
        } else {
            dc->Polygon(buffer, count);
        }
    }
}
