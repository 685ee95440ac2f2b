// CBuildMap: the frame (PrepareDraw, DrawMap, EndDraw) and the drawing of building outlines.
#include "common/navi_common.h"
#include "map/build_map.h"
#include "map/heap_block.h"
#include "map/kept_draw_objects.h"
#include "map/layer_info.h"
#include "map/map_viewport.h"
#include "map/step_coded_records.h"
#include "platform/cdc.h"
#include "platform/clock.h"

#include <algorithm>

namespace {

constexpr int kMeshLevel = 3;
constexpr std::int32_t kMeshSize = 1000; // map units per side of a level-3 mesh
// Areas smaller than this many pixels in both directions are not drawn.
constexpr int kSmallestArea = 20;

// Moves the view's centre screen point for one item and puts it back afterwards.
class CCenterShift {
public:
    CCenterShift(CMapViewport& view, int offset) : m_view(view), m_offset(offset) {
        m_view.m_CenterScreen.Offset(m_offset, m_offset);
    }
    ~CCenterShift() { m_view.m_CenterScreen.Offset(-m_offset, -m_offset); }
    CCenterShift(const CCenterShift&) = delete;
    CCenterShift& operator=(const CCenterShift&) = delete;

private:
    CMapViewport& m_view;
    int m_offset;
};

// The clip rectangle side in half units of the mesh: the view's edge where it cuts the mesh.
std::int32_t HalfUnitsFrom(std::int64_t value, std::int64_t corner) {
    return SaturateToInt32((value - corner) * 2);
}

bool BoxMeetsClip(const ShortBox& box, const BuildDrawRecord& record) {
    return record.clipLeft <= box.maxX && box.minX <= record.clipRight && record.clipBottom <= box.maxY &&
           box.minY <= record.clipTop;
}

} // namespace

int CBuildMap::PrepareDraw(CMapViewport* view, CLayerInfo* sheet) {
    m_dwFrameToken = Lock();
    // A new frame looks for the files that were missing in the last one again; the cache's last hit, which
    // answers its mesh without a look at the entry, may be such a mesh.
    m_UnusableCells.Clear();
    m_nLastHit = -1;
    m_nDrawRecordCount = 0;
    m_nLayerPosition = sheet->GetLayerPosition(LAYER_BUILD_MAP);
    if (m_nLayerPosition < 0) {
        m_nLayerPosition = -1;
        return 1;
    }
    GetVisibleMeshRange(view, kMeshLevel, &m_dwCenterMesh, &m_nCenterX, &m_nCenterY, &m_nFirstColumn,
                        &m_nFirstRow, &m_nLastColumn, &m_nLastRow, 0, 0, 0, 0);
    for (std::int32_t row = m_nFirstRow; row <= m_nLastRow; ++row) {
        for (std::int32_t column = m_nFirstColumn; column <= m_nLastColumn; ++column) {
            RequestMesh(m_pCommon->MoveMeshCode(m_dwCenterMesh, column, row, kMeshLevel), m_dwFrameToken);
        }
    }
    GetPointBuffer(100);
    BuildDrawRecords(*view);
    return 0;
}

bool CBuildMap::BuildDrawRecords(const CMapViewport& view) {
    const std::int64_t columns = std::int64_t{m_nLastColumn} - m_nFirstColumn + 1;
    const std::int64_t rows = std::int64_t{m_nLastRow} - m_nFirstRow + 1;
    if (columns <= 0 || rows <= 0) {
        return true;
    }
    const std::int64_t count = columns * rows;
    if (count > m_nDrawRecordCapacity) {
        // The old records are rewritten whole: no need to keep them while the new block is taken.
        FreeBlock(m_pDrawRecords);
        m_pDrawRecords = AllocateBlock(static_cast<std::size_t>(count) * sizeof(BuildDrawRecord));
        m_nDrawRecordCapacity = m_pDrawRecords != nullptr ? static_cast<std::int32_t>(count) : 0;
        if (m_pDrawRecords == nullptr) {
            return false; // nothing is drawn in this frame
        }
    }
    auto* records = static_cast<BuildDrawRecord*>(m_pDrawRecords);
    const MapRect& visible = view.m_MapRect;
    const MapPoint center = view.m_Center;
    for (std::int32_t row = m_nFirstRow; row <= m_nLastRow; ++row) {
        for (std::int32_t column = m_nFirstColumn; column <= m_nLastColumn; ++column) {
            BuildDrawRecord& record = records[m_nDrawRecordCount++];
            record.originX = column * kMeshSize - m_nCenterX;
            record.originY = row * kMeshSize - m_nCenterY;
            const std::int64_t cornerX = std::int64_t{center.x} + record.originX;
            const std::int64_t cornerY = std::int64_t{center.y} + record.originY;
            record.clipLeft = HalfUnitsFrom(std::max<std::int64_t>(cornerX, visible.left), cornerX);
            record.clipRight =
                HalfUnitsFrom(std::min<std::int64_t>(cornerX + kMeshSize, visible.right), cornerX);
            record.clipBottom = HalfUnitsFrom(std::max<std::int64_t>(cornerY, visible.bottom), cornerY);
            record.clipTop = HalfUnitsFrom(std::min<std::int64_t>(cornerY + kMeshSize, visible.top), cornerY);
            record.meshCode = m_pCommon->MoveMeshCode(m_dwCenterMesh, column, row, kMeshLevel);
            record.entryIndex = -1;
        }
    }
    return true;
}

int CBuildMap::EndDraw() {
    ReleaseUnused(m_dwFrameToken);
    Unlock(m_dwFrameToken);
    return 0;
}

const MeshCacheEntry* CBuildMap::RecordEntry(BuildDrawRecord& record) {
    if (record.entryIndex >= 0 && record.entryIndex < m_nEntryCount) {
        const MeshCacheEntry& kept = m_pEntries[record.entryIndex];
        // The entry may have been emptied or given to another mesh by a memory release since it was kept.
        if (kept.meshCode == record.meshCode && kept.pData != nullptr) {
            return kept.pMeshInfo != nullptr ? &kept : nullptr;
        }
    }
    const MeshCacheEntry* entry = GetMeshData(record.meshCode, m_dwFrameToken);
    record.entryIndex = entry != nullptr ? static_cast<std::int32_t>(entry - m_pEntries) : -1;
    return entry != nullptr && entry->pMeshInfo != nullptr ? entry : nullptr;
}

int CBuildMap::DrawMap(CDC* dc, CMapViewport* view, CLayerInfo* sheet, int viewMode, int /*labelMode*/,
                       char pass) {
    const DWORD start = GetTickCount();
    {
        CKeptDrawObjects kept(dc, dc->SelectStockObject(NULL_PEN), dc->SelectStockObject(NULL_BRUSH),
                              dc->SelectStockObject(SYSTEM_FONT));
        const int pos = m_nLayerPosition;
        const bool birdsEye = viewMode == MAP_VIEW_BIRDS_EYE;
        // Every item's phase 0 comes before any item's phase 1, so shadows lie under all outlines.
        for (int phase = 0; phase < 2; ++phase) {
            for (int item = 0; item < sheet->GetItemCount(pos); ++item) {
                if ((pass != '*' && sheet->GetItemPass(pos, item) != pass) ||
                    sheet->IsItemVisible(pos, item) == 0) {
                    continue;
                }
                CPen* pen = nullptr;
                CBrush* brush = nullptr;
                CFont* font = nullptr;
                int penStyle = 0;
                std::int8_t penPattern = 0;
                if (SelectDrawObjects(sheet, pass, dc, pos, item, phase, &pen, &brush, &font, 0, &penStyle,
                                      &penPattern) != 1) {
                    continue;
                }
                const int itemCode = sheet->GetItemCode(pos, item);
                const bool shadowed = phase == 1 && sheet->GetSecondBrush(pos, item) != nullptr;
                const CCenterShift shift(*view, shadowed ? -2 : 0);
                DrawItem(dc, *view, birdsEye, itemCode);
            }
        }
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
    auto* records = static_cast<BuildDrawRecord*>(m_pDrawRecords);
    for (std::int32_t i = 0; i < m_nDrawRecordCount; ++i) {
        const MeshCacheEntry* entry = RecordEntry(records[i]);
        if (entry != nullptr) {
            DrawMesh(dc, view, birdsEye, records[i], *entry, itemCode);
        }
    }
}

void CBuildMap::DrawMesh(CDC* dc, const CMapViewport& view, bool birdsEye, const BuildDrawRecord& record,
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
        if (shape.pointCount == 0 || !BoxMeetsClip(shape.box, record)) {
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
