// What the vector map layers share when they draw a style item: the objects a phase selected, the shadow
// shift, lines in the pen's own style, and the symbol and label of a text.
#pragma once

#include "map/map_viewport.h"
#include "map/vector_map_records.h"
#include "platform/base/cstring.h"
#include "platform/draw/cdc.h"

class CLayerInfo;
class CMeshLayer;
class CNaviCommon;
class CSprite;

// Layer ids of the style sheet.
constexpr int LAYER_CITY_MAP = 1;
constexpr int LAYER_BASE_MAP = 2;
constexpr int LAYER_MIDDLE_MAP = 3;
constexpr int LAYER_TOP_MAP = 4;
constexpr int LAYER_BASE_MAP_2 = 32;

// Item codes of the marks drawn as the vehicle-mark arrow turned to their heading.
constexpr int ARROW_MARK_FIRST_CODE = 251;
constexpr int ARROW_MARK_LAST_CODE = 285;
inline bool IsArrowMarkCode(int code) {
    return code >= ARROW_MARK_FIRST_CODE && code <= ARROW_MARK_LAST_CODE;
}

// Pixels by which phase 1 of an item with a second brush is drawn up and to the left of phase 0.
constexpr int SHADOW_OFFSET = 2;

// The objects one phase of a style item selected into the DC (null where it selected none).
struct PhaseObjects {
    CPen* pen = nullptr;
    CBrush* brush = nullptr;
    CFont* font = nullptr;
    int penStyle = 0;
    int penPattern = 0;
};

// One phase of one style item while a vector map layer draws it over the meshes of the frame.
struct StyleItemPhase {
    CDC& dc;
    CMapViewport& view;
    CLayerInfo& sheet;
    int pos;
    int item;
    int phase;
    int code;
    int grid; // label grid of the item
    int viewMode;
    PhaseObjects objects;
};

// The phase of an item of the sheet's current record, with the item's code and label grid and no objects
// selected yet.
StyleItemPhase MakeItemPhase(CDC& dc, CMapViewport& view, CLayerInfo& sheet, int pos, int item, int phase,
                             int viewMode);

// Selects the item's objects for the pass into the DC and the phase (CMeshLayer::SelectDrawObjects); false
// when the phase has nothing to draw.
bool SelectSheetObjects(CMeshLayer& layer, char pass, StyleItemPhase& phase);

// Moves the view's centre screen point by (-2, -2) for one item's phase 1 and back when it goes.
class CShadowShift {
public:
    CShadowShift(CMapViewport& view, bool shift) : m_View(view), m_bShifted(shift) { Apply(-SHADOW_OFFSET); }
    ~CShadowShift() { Apply(SHADOW_OFFSET); }
    CShadowShift(const CShadowShift&) = delete;
    CShadowShift& operator=(const CShadowShift&) = delete;
    // Takes the shift back for a drawing at the true position, and makes it again.
    void Suspend() { Apply(SHADOW_OFFSET); }
    void Resume() { Apply(-SHADOW_OFFSET); }

private:
    void Apply(int delta) {
        if (m_bShifted) {
            m_View.m_CenterScreen.x += delta;
            m_View.m_CenterScreen.y += delta;
        }
    }
    CMapViewport& m_View;
    bool m_bShifted;
};

// Draws placed line points with the pen's style: 4 dashes and gaps of the pattern's low four bits, 5 ticks
// of the high four bits' half-length every low four bits' pixels, clipped to the view's screen; any other
// style a polyline.
void DrawStyledLine(CDC& dc, CNaviCommon& common, const CMapViewport& view, const POINT* points, int count,
                    int penStyle, int penPattern);

// The text of a text record of b bytes: its b / 2 UTF-16 characters.
CString RecordText(const std::uint8_t* bytes, int byteLength);
inline CString RecordText(const ShortText& text) {
    return RecordText(text.text, text.byteLength);
}

// A mark's symbol with its hot spot at the screen point, its box kept for the frame so that names keep
// clear of it.
void DrawMarkSymbol(CDC& dc, CLayerInfo& sheet, CSprite& symbol, POINT screen);

// How a style item's phase labels its text records.
struct TextLabelStyle {
    CLayerInfo* sheet;
    int pos;
    int item;
    int grid;         // label grid of the item; negative: the label takes no cell
    int boxFlag;      // the phase number: 1 puts the label in a box of the box brush
    CSprite* symbol;  // drawn at the anchor, or null
    CBrush* boxBrush; // the phase's fill brush, or null
    int placement;    // the view mode: 1 (bird's-eye) takes the item's second placement
};

// How the phase labels its text records: with its grid, its symbol, and its fill brush for the box.
TextLabelStyle LabelStyleOf(const StyleItemPhase& phase);

// One text record's label at its anchor, given as a flat screen point and as an absolute map point:
// nothing when the anchor's cell of the item's grid is taken, or when the item is kept to a grid and its
// symbol or text would cover a name or symbol drawn before it; otherwise the symbol at the anchor (warped
// in bird's-eye view), the text placed against it, both boxes kept for the frame, and the cell marked.
void DrawTextLabel(CMeshLayer& layer, CDC& dc, const CMapViewport& view, const TextLabelStyle& style,
                   POINT flat, MapPoint at, const std::uint8_t* text, int byteLength);
