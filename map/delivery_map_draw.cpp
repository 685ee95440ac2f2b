// CDeliveryMap: drawing one pass of the meshes around the view.
#include "common/map_drawing_primitives.h"
#include "common/navi_common.h"
#include "map/delivery_map.h"
#include "map/kept_draw_objects.h"
#include "map/layer_info.h"
#include "map/map_viewport.h"
#include "map/step_coded_records.h"
#include "map/vector_map_items.h"
#include "platform/base/code_page.h"
#include "platform/draw/cdc.h"
#include "platform/draw/gdi_font.h"
#include "platform/draw/gdi_text.h"

namespace {

constexpr int kMeshLevel = 3;
constexpr std::int32_t kMeshSize = 1000; // map units per side of a level-3 mesh

// The layer's lock for one DrawMap call: the meshes the call did not request are released and the lock is
// given back however the call ends.
class CCallLock {
public:
    explicit CCallLock(CMeshLayer& layer) : m_layer(layer), m_token(layer.Lock()) {}
    ~CCallLock() {
        m_layer.ReleaseUnused(m_token);
        m_layer.Unlock(m_token);
    }
    CCallLock(const CCallLock&) = delete;
    CCallLock& operator=(const CCallLock&) = delete;
    std::uint32_t Token() const { return m_token; }

private:
    CMeshLayer& m_layer;
    std::uint32_t m_token;
};

} // namespace

// The meshes of one call: the view's meshes grown by one on every side, as offsets from the centre mesh.
struct CDeliveryMap::MeshRange {
    std::uint32_t centerMesh = 0;
    std::int32_t centerX = 0; // map centre inside the centre mesh
    std::int32_t centerY = 0;
    std::int32_t firstColumn = 0;
    std::int32_t firstRow = 0;
    std::int32_t lastColumn = 0;
    std::int32_t lastRow = 0;
};

// What one item draws in one phase of one mesh.
struct CDeliveryMap::ItemPhase {
    int pos;
    int item;
    int itemCode;
    int phase;
    bool shadowed; // phase 1 of an item with a second brush: areas 2 pixels left of and above phase 0
    bool birdsEye;
    int labelMode;
    int labelGrid;
    COLORREF textColor;
    COLORREF outlineColor;
};

int CDeliveryMap::DrawMap(CDC* dc, CMapViewport* view, CLayerInfo* sheet, int viewMode, int labelMode,
                          char pass) {
    const int pos = sheet->GetLayerPosition(LAYER_DELIVERY_MAP);
    if (pos < 0) {
        return 0;
    }
    const CCallLock lock(*this);
    m_dwFrameToken = lock.Token();

    MeshRange range;
    GetVisibleMeshRange(view, kMeshLevel, &range.centerMesh, &range.centerX, &range.centerY,
                        &range.firstColumn, &range.firstRow, &range.lastColumn, &range.lastRow, 0, 0, 0, 0);
    --range.firstColumn;
    --range.firstRow;
    ++range.lastColumn;
    ++range.lastRow;
    ForgetUnusableOutside(range);
    for (std::int32_t row = range.firstRow; row <= range.lastRow; ++row) {
        for (std::int32_t column = range.firstColumn; column <= range.lastColumn; ++column) {
            RequestMesh(m_pCommon->MoveMeshCode(range.centerMesh, column, row, kMeshLevel), m_dwFrameToken);
        }
    }
    GetPointBuffer(100);

    const int itemCount = sheet->GetItemCount(pos);
    for (int item = 0; item < itemCount; ++item) {
        if (!IsDrawnInPass(sheet, pos, item, pass)) {
            continue;
        }
        // An item without second objects has nothing to draw under its first ones.
        const bool hasSecondBrush = sheet->GetSecondBrush(pos, item) != nullptr;
        const int firstPhase = sheet->GetSecondPen(pos, item) != nullptr || hasSecondBrush ? 0 : 1;
        for (int phase = firstPhase; phase < 2; ++phase) {
            const ItemPhase what{pos,
                                 item,
                                 sheet->GetItemCode(pos, item),
                                 phase,
                                 phase == 1 && hasSecondBrush,
                                 viewMode == MAP_VIEW_BIRDS_EYE,
                                 labelMode,
                                 sheet->GetLabelGrid(pos, item),
                                 sheet->GetTextColor(pos, item),
                                 sheet->GetBrushColor(pos, 0)};
            DrawItemPhase(dc, *view, sheet, range, what);
        }
    }
    return 1;
}

void CDeliveryMap::ForgetUnusableOutside(const MeshRange& range) {
    m_UnusableMeshes.KeepOnly([&](std::uint32_t meshCode) {
        std::int32_t column = 0;
        std::int32_t row = 0;
        return m_pCommon->GetMeshOffset(range.centerMesh, meshCode, kMeshLevel, &column, &row) == 0 &&
               column >= range.firstColumn && column <= range.lastColumn && row >= range.firstRow &&
               row <= range.lastRow;
    });
}

void CDeliveryMap::DrawItemPhase(CDC* dc, const CMapViewport& view, CLayerInfo* sheet, const MeshRange& range,
                                 const ItemPhase& what) {
    // The objects are chosen by the phase alone, whatever the pass.
    CPen* pen =
        what.phase == 0 ? sheet->GetSecondPen(what.pos, what.item) : sheet->GetPen(what.pos, what.item);
    CBrush* brush = what.phase == 0 ? sheet->GetSecondBrush(what.pos, what.item)
                                    : sheet->GetFillBrush(what.pos, what.item);
    CFont* font = sheet->GetFont(what.pos, what.item);
    CGdiObject* oldPen = pen != nullptr ? dc->SelectObject(pen) : dc->SelectStockObject(NULL_PEN);
    CGdiObject* oldBrush = brush != nullptr ? dc->SelectObject(brush) : dc->SelectStockObject(NULL_BRUSH);
    CGdiObject* oldFont = nullptr;
    if (font != nullptr) {
        oldFont = dc->SelectObject(font);
        dc->SetTextColor(what.textColor);
    } else {
        oldFont = dc->SelectStockObject(SYSTEM_FONT);
    }
    const CKeptDrawObjects kept(dc, oldPen, oldBrush, oldFont);

    for (std::int32_t row = range.firstRow; row <= range.lastRow; ++row) {
        for (std::int32_t column = range.firstColumn; column <= range.lastColumn; ++column) {
            const std::uint32_t meshCode = m_pCommon->MoveMeshCode(range.centerMesh, column, row, kMeshLevel);
            const MeshCacheEntry* entry = GetMeshData(meshCode, m_dwFrameToken);
            if (entry != nullptr) {
                DrawMesh(dc, view, sheet, *entry, column * kMeshSize - range.centerX,
                         row * kMeshSize - range.centerY, what);
            }
        }
    }
}

void CDeliveryMap::DrawMesh(CDC* dc, const CMapViewport& view, CLayerInfo* sheet, const MeshCacheEntry& entry,
                            std::int32_t originX, std::int32_t originY, const ItemPhase& what) {
    MeshKind kind{};
    if (!GetStepMeshKind(&entry, what.itemCode, &kind)) {
        return;
    }
    CStepRecordReader reader(kind);
    const CMeshPlacement place(view, originX, originY, STEP_MAP_UNIT_SHIFT);
    switch (kind.letter) {
    case GEOMETRY_AREA:
    case GEOMETRY_AREA_2:
    case GEOMETRY_LINE: {
        const bool lines = kind.letter == GEOMETRY_LINE;
        // The box test in map units: the record's box placed at the mesh's corner.
        const double cornerX = static_cast<double>(originX) + view.m_Center.x;
        const double cornerY = static_cast<double>(originY) + view.m_Center.y;
        const MapRect& visible = view.m_MapRect;
        StepShape shape{};
        while (reader.NextDeliveryShape(shape)) {
            if (shape.pointCount == 0 || visible.left > shape.box.maxX * 0.5 + cornerX ||
                visible.right < shape.box.minX * 0.5 + cornerX ||
                visible.bottom > shape.box.maxY * 0.5 + cornerY ||
                visible.top < shape.box.minY * 0.5 + cornerY) {
                continue;
            }
            POINT* buffer = GetPointBuffer(shape.pointCount);
            if (buffer == nullptr) {
                continue;
            }
            const int count = ProjectStepShape(shape, place, view, what.birdsEye, lines ? 1 : 0, buffer);
            if (lines) {
                dc->Polyline(buffer, count);
                continue;
            }
            if (what.shadowed) {
                for (int k = 0; k < count; ++k) {
                    buffer[k].x -= SHADOW_OFFSET;
                    buffer[k].y -= SHADOW_OFFSET;
                }
            }
            dc->Polygon(buffer, count);
        }
        break;
    }
    case GEOMETRY_TEXT: {
        StepText text{};
        while (reader.NextDeliveryText(text)) {
            DrawLabelText(dc, view, sheet, text, place, what);
        }
        break;
    }
    default:
        break;
    }
}

void CDeliveryMap::DrawLabelText(CDC* dc, const CMapViewport& view, CLayerInfo* sheet, const StepText& text,
                                 const CMeshPlacement& place, const ItemPhase& what) {
    // Whole map units, placed as MapToScreen places a point, the bird's-eye step after the label test.
    const MapPoint anchor = place.Absolute(text.x, text.y);
    if (sheet->IsLabelCellUsed(what.labelGrid, &anchor) != 0) {
        return;
    }
    const POINT flat = place.Flat(text.x, text.y);
    int x = flat.x;
    int y = flat.y;
    if (what.birdsEye) {
        view.ApplyBirdsEye(x, y, BIRDS_EYE_CLIP_OFF_SCREEN);
    }

    CString label = what.labelMode == DELIVERY_LABEL_ROMAJI
                        ? m_pCommon->KatakanaToRomaji(AnsiToString(text.reading, text.readingLength))
                        : AnsiToString(text.name, text.nameLength);
    const CSize extent = dc->GetTextExtent(label);
    const CRect placed(x - extent.cx / 2 - 1, y - extent.cy / 2, x + extent.cx / 2 + 1, y + extent.cy / 2);
    // A name kept to a grid is left out, as in a taken cell, where it would cover a name or symbol drawn
    // before it; an empty name covers nothing.
    CLabelBoxes& boxes = sheet->GetLabelBoxes();
    const bool named = !label.IsEmpty();
    if (named && IsLabelGridIndex(what.labelGrid) && !boxes.IsClear(placed)) {
        return;
    }
    CRect box = placed;
    DrawOutlinedText(dc, label, &box, DT_CENTER | DT_NOPREFIX, what.textColor, what.outlineColor);
    if (named) {
        boxes.Add(placed, LabelBoxKind::Name);
    }
    sheet->MarkLabelCell(what.labelGrid, &anchor);
}
