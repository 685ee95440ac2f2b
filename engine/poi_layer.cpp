#include "engine/poi_layer.h"

#include "common/navi_common.h"
#include "common/sprite.h"
#include "engine/poi_file.h"
#include "map/kept_draw_objects.h"
#include "map/layer_info.h"
#include "map/vector_map_drawing.h"
#include "platform/base/exceptions.h"
#include "platform/base/little_endian.h"
#include "platform/draw/cdc.h"
#include "platform/files/stdio_file.h"

namespace {

// Labels longer than this many bytes (14 characters) are not drawn; the symbol still is.
constexpr std::size_t POI_LABEL_MAX_BYTES = 28;
// The margin around the view, in pixels, inside which points are still drawn: a symbol or label of a point
// just outside can reach into the view.
constexpr double POI_DRAW_MARGIN_PIXELS = 200.0;
// In bird's-eye view, points whose flat screen row lies above this are beyond the horizon.
constexpr int POI_BIRDS_EYE_TOP_ROW = -10;
// Label grids from this number on always draw and mark grid (number - 100).
constexpr int POI_GRID_ALWAYS = 100;

} // namespace

CPoi::CPoi(CNaviCommon* common, CString path) {
    m_pCommon = common;
    if (OpenFile(path) == nullptr) {
        AfxThrowUserException();
    }
}

CPoi::~CPoi() {
    CloseFile(&m_File);
}

CBoundedFile* CPoi::OpenFile(CString path) {
    CBoundedFile* file = OpenDataFile(path);
    if (file == nullptr) {
        return nullptr;
    }
    std::uint8_t kindCount[2];
    if (!ReadAt(POI_KIND_COUNT_AT, kindCount, sizeof kindCount) || !ReadMeshIndex(POI_MESH_COUNT_AT)) {
        CloseFile(file);
        return nullptr;
    }
    m_nKindCount = ReadUInt16Le(kindCount);
    return file;
}

void CPoi::CloseFile(CBoundedFile* file) {
    CloseDataFile(file);
}

int CPoi::PrepareDraw(CMapViewport* view, CLayerInfo* sheet) {
    if (PrepareFrame(view, sheet, LAYER_POI, 2, MAP_UNITS_PER_MESH2) == 2) {
        return 1;
    }
    // Every record of the frame tests its points against the view grown by 200 pixels in map units. A
    // scale of 0 or less (no view yet) grows nothing.
    const double scale = view->m_dScale;
    const std::int64_t grow = scale > 0.0 ? TruncateToInt32(POI_DRAW_MARGIN_PIXELS / scale) : 0;
    const MapRect& area = view->m_MapRect;
    m_DrawRect = MapRect{SaturateToInt32(area.left - grow), SaturateToInt32(area.top + grow),
                         SaturateToInt32(area.right + grow), SaturateToInt32(area.bottom - grow)};
    return 0;
}

int CPoi::EndDraw() {
    return EndFrame();
}

int CPoi::Draw(CDC* dc, CMapViewport* view, CLayerInfo* sheet, int viewMode, int /*flags*/, char pass) {
    if (pass != 'C') {
        return 0;
    }
    CGdiObject* oldPen = dc->SelectStockObject(NULL_PEN);
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    CGdiObject* oldFont = dc->SelectStockObject(SYSTEM_FONT);
    const CKeptDrawObjects kept(dc, oldPen, oldBrush, oldFont);
    if (m_nLayerPosition < 0) {
        return 1;
    }
    const int items = sheet->GetItemCount(m_nLayerPosition);
    for (int item = 0; item < items; ++item) {
        DrawItem(dc, view, sheet, viewMode, item);
    }
    return 1;
}

void CPoi::DrawItem(CDC* dc, CMapViewport* view, CLayerInfo* sheet, int viewMode, int item) {
    const int pos = m_nLayerPosition;
    const int code = sheet->GetItemCode(pos, item);
    if (code < 0 || code >= m_nKindCount) {
        return;
    }
    const int grid = sheet->GetLabelGrid(pos, item);
    if (grid < POI_GRID_ALWAYS && sheet->IsItemVisible(pos, item) == 0) {
        return;
    }
    CSprite* symbol = sheet->GetSymbol(pos, item);
    CFont* font = sheet->GetFont(pos, item);
    CBrush* brush = sheet->GetFillBrush(pos, item);
    if (font == nullptr && symbol == nullptr) {
        return;
    }
    if (font != nullptr) {
        dc->SelectObject(font);
    }
    if (brush != nullptr) {
        dc->SelectObject(brush);
    } else {
        dc->SelectStockObject(NULL_BRUSH);
    }
    const bool testsCell = grid >= 0 && grid < POI_GRID_ALWAYS;
    const int markGrid = grid >= POI_GRID_ALWAYS ? grid - POI_GRID_ALWAYS : grid;
    // Points are placed relative to the map centre, as the view's flat transform does.
    const CMeshPlacement place(*view, -view->m_Center.x, -view->m_Center.y, 0);
    const MapRect& rect = m_DrawRect;

    MeshDrawRecord* records = DrawRecords();
    for (std::int32_t r = 0; r < m_nDrawRecordCount; ++r) {
        MeshCacheEntry* entry = RecordEntry(records[r]);
        if (entry == nullptr) {
            continue;
        }
        CPoiKindWalk walk(static_cast<const std::uint8_t*>(entry->pData), entry->size, m_nKindCount, code);
        PoiRecordView record;
        while (walk.Next(&record)) {
            const MapPoint at = record.Position();
            if (at.x < rect.left || at.x > rect.right || at.y < rect.bottom || at.y > rect.top) {
                continue;
            }
            if (testsCell && sheet->IsLabelCellUsed(grid, &at) != 0) {
                continue;
            }
            POINT screen = place.FlatOffset(at.x, at.y);
            if (viewMode == MAP_VIEW_BIRDS_EYE) {
                if (screen.y < POI_BIRDS_EYE_TOP_ROW) {
                    continue;
                }
                int x = screen.x;
                int y = screen.y;
                view->ApplyBirdsEye(x, y, BIRDS_EYE_CLIP_OFF_SCREEN);
                screen = POINT{x, y};
            }
            CString label;
            if (font != nullptr) {
                // The label, or the name when there is none; one too long for the map is left out.
                const PoiText text = record.TextBytes(POI_TEXT_LABEL) != 0 ? POI_TEXT_LABEL : POI_TEXT_NAME;
                const std::size_t bytes = record.TextBytes(text);
                if (bytes != 0 && bytes <= POI_LABEL_MAX_BYTES) {
                    label = CString::FromUtf16Le(record.Text(text), bytes);
                }
            }
            if (symbol == nullptr && label.IsEmpty()) {
                continue;
            }
            // A point kept to its grid is also left out where its symbol or label would cover a name or
            // symbol drawn before it.
            if (!DrawClearLabel(sheet, dc, pos, item, 1, symbol, brush, label, &screen, viewMode,
                                testsCell && IsLabelGridIndex(grid))) {
                continue;
            }
            if (markGrid >= 0) {
                sheet->MarkLabelCell(markGrid, &at);
            }
        }
    }
}
