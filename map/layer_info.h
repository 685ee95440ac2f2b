// CLayerInfo: the map style sheet. For every display mode (row; the main map uses 0 for day and 1 for
// night) and scale level (column) a record lists the layers to draw in drawing order, and for each layer
// its style items: pass letter, visibility, pens, brushes, font, colours, symbol and label grid. The
// sheet-wide tables of pens, brushes, fonts, fill bitmaps and symbols are shared by all records; their GDI
// objects are made on first use. The 20 label grids keep labels of different layers from piling up.
//
// The file stays open for the sheet's lifetime: bitmaps and symbols are read from it when first used.
#pragma once

#include "common/image_cache.h"
#include "common/map_point.h"
#include "common/sprite.h"
#include "map/label_boxes.h"
#include "platform/base/arrays.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry_types.h"
#include "platform/base/wintypes.h"
#include "platform/draw/gdi_font.h"
#include "platform/draw/gdi_objects.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

class CNaviCommon;

// The passes of a frame, in drawing order: areas, lines, marks and texts, each in an upper- and a
// lower-case half. Each style item is drawn in the pass named by its letter.
inline constexpr char STYLE_PASS_LETTERS[] = "PLplMmCc";

constexpr int LABEL_GRID_COUNT = 20;
// Whether an item's label grid index names one of the grids: its names are then kept to that grid's cells
// and clear of what the frame drew before them; any other index draws them wherever they fall.
inline bool IsLabelGridIndex(int grid) {
    return grid >= 0 && grid < LABEL_GRID_COUNT;
}
constexpr int STYLE_MAX_LAYERS = 16; // layer ids per record
constexpr int STYLE_LAYER_IDS = 256; // layer ids are one byte; 0 ends a record's list

// Pen styles of the sheet. Dashes and ticks draw with a solid pen, and the vector layers draw them
// themselves from the pattern byte: dashes of the low four bits' length with gaps as long; ticks of the
// high four bits' half-length every low four bits' pixels.
constexpr int STYLE_PEN_SOLID = 0;
constexpr int STYLE_PEN_DASH = 1;
constexpr int STYLE_PEN_DASH_ALT = 2;
constexpr int STYLE_PEN_NONE = 3;
constexpr int STYLE_PEN_DASHES = 4;
constexpr int STYLE_PEN_TICKS = 5;

// Font flags.
constexpr std::uint8_t STYLE_FONT_BOLD = 0x01;
constexpr std::uint8_t STYLE_FONT_ITALIC = 0x02;
constexpr std::uint8_t STYLE_FONT_UNDERLINE = 0x04;
constexpr std::uint8_t STYLE_FONT_OUTLINED = 0x08;

// One drawing rule of a layer (25 bytes in the file), with its two colours expanded.
struct StyleItem {
    std::int16_t code; // feature kind within the layer
    char pass;         // one of STYLE_PASS_LETTERS
    std::uint8_t visible;
    std::int16_t pen;
    std::int16_t secondPen;
    std::int16_t brush;
    std::int16_t secondBrush;
    std::int16_t font;
    std::uint8_t textRgb[3];
    std::uint8_t outlineRgb[3];
    std::int16_t symbol;
    std::int8_t labelGrid;
    std::int8_t placement;       // tens digit vertical, units digit horizontal; negative = no label
    std::int8_t secondPlacement; // the same, for layers that ask for the second placement
    COLORREF textColor;
    COLORREF outlineColor;
};

struct LayerSetRecord {
    std::int32_t layerCount;
    std::int8_t positions[STYLE_LAYER_IDS]; // by layer id: index in the list, -1 when not listed
    std::int16_t cellSizes[LABEL_GRID_COUNT];
};

struct LayerEntry {
    std::int32_t id;
    std::int16_t itemCount;
};

struct PenRecord {
    COLORREF colour;
    std::int8_t width;
    std::int8_t style;
    std::uint8_t pattern;
    std::unique_ptr<CPen> pen;
};

struct BrushRecord {
    COLORREF colour;
    std::int16_t bitmap; // negative: solid brush
    std::unique_ptr<CBrush> brush;
};

struct FontRecord {
    std::int8_t size;
    std::uint8_t flags;
    CString face;
    std::unique_ptr<CFont> font;
};

struct BitmapRecord {
    std::uint32_t offset;         // file offset of the image data
    CImageObject* image{nullptr}; // from the sheet's image cache, on first use
};

struct SymbolRecord {
    std::int8_t hotX;
    std::int8_t hotY;
    std::int32_t imageOffset; // -1 none
    std::int32_t maskOffset;  // -1 none
    std::unique_ptr<CSprite> sprite;
};

// One label occupancy grid over the frame's label rectangle (map units).
struct LabelGrid {
    std::int32_t pixelWidth; // 0 = not used in this record
    std::int32_t pixelHeight;
    std::int32_t mapWidth; // map units per cell, at least 1 once built
    std::int32_t mapHeight;
    std::int32_t firstColumn;
    std::int32_t firstRow; // of the bottom edge (minimum y)
    std::int32_t lastColumn;
    std::int32_t lastRow;
    std::int32_t columns;
    std::int32_t rows;
    std::unique_ptr<std::int32_t[]> cells; // columns x rows, row-major from the first row; 1 = occupied
};

class CLayerInfo {
public:
    // Reads the sheet; throws CUserException when it cannot be read.
    CLayerInfo(CNaviCommon* common, CString path);
    virtual ~CLayerInfo();
    CLayerInfo(const CLayerInfo&) = delete;
    CLayerInfo& operator=(const CLayerInfo&) = delete;

    // ---- Loading
    // Opens and reads the file; the open stream, or null with nothing left allocated.
    FILE* ReadFile(CString path);
    // Frees every table and GDI object and closes the file.
    void FreeSheet(FILE* file);

    // ---- Records
    // 0 selected; 1 row outside 0..R-1; 2 column outside 0..C-1 (nothing changes on failure). Rebuilds the
    // label grids with the record's cell sizes.
    int SelectLayerSet(int row, int column);
    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nColumns; }
    int GetCurrentRow() const { return m_nCurrentRow; }
    int GetCurrentColumn() const { return m_nCurrentColumn; }

    // ---- Layers and items. pos is a layer's index in the record's list, item an index in its items.
    int GetLayerCount() const;
    int GetLayerCountAt(int row, int column) const;
    int GetLayerId(int pos) const;
    // Position of the layer in the current list; -1 when it is not drawn.
    int GetLayerPosition(int layerId) const;
    int GetLayerPositionAt(int row, int column, int layerId) const;
    int GetItemCount(int pos) const;
    int GetItemCountAt(int row, int column, int pos) const;
    int GetItemCode(int pos, int item) const;
    // Index of the first item with the code; -1 when absent.
    int FindItem(int pos, int code) const;
    int FindItemAt(int row, int column, int pos, int code) const;
    int GetItemPass(int pos, int item) const;
    int IsItemVisible(int pos, int item) const;
    int IsItemVisibleAt(int row, int column, int pos, int item) const;
    int SetItemVisibleAt(int row, int column, int pos, int item, int on);
    int GetLabelGrid(int pos, int item) const;
    int GetLabelGridAt(int row, int column, int pos, int item) const;
    int SetLabelGridAt(int row, int column, int pos, int item, int grid);
    // which 0: the placement code; 1: the second placement code.
    int GetLabelPlacement(int pos, int item, int which) const;
    COLORREF GetTextColor(int pos, int item) const;
    COLORREF GetOutlineColor(int pos, int item) const;

    // ---- The item's sheet-table indexes and what they point at
    int GetPenIndex(int pos, int item) const;
    int GetSecondPenIndex(int pos, int item) const;
    int GetBrushIndex(int pos, int item) const;
    int GetSecondBrushIndex(int pos, int item) const;
    int GetFontIndex(int pos, int item) const;
    int GetSymbolIndex(int pos, int item) const;
    COLORREF GetPenColor(int pos, int item) const;
    COLORREF GetSecondPenColor(int pos, int item) const;
    int GetPenWidth(int pos, int item) const;
    int GetSecondPenWidth(int pos, int item) const;
    int GetPenStyle(int pos, int item) const;
    int GetSecondPenStyle(int pos, int item) const;
    int GetPenPattern(int pos, int item) const;
    int GetSecondPenPattern(int pos, int item) const;
    COLORREF GetBrushColor(int pos, int item) const;
    int GetFontSize(int pos, int item) const;
    int IsOutlinedFont(int pos, int item) const;

    // ---- GDI objects, made on first use and shared by every item of the same table entry
    CPen* GetPen(int pos, int item);
    CPen* GetSecondPen(int pos, int item);
    // Solid, or a pattern brush from the entry's bitmap.
    CBrush* GetFillBrush(int pos, int item);
    // Always solid; whichever of the two brush getters makes an entry's brush first decides for both.
    CBrush* GetSecondBrush(int pos, int item);
    CFont* GetFont(int pos, int item);
    // The item's symbol with its hot spot, read from the file on first use.
    CSprite* GetSymbol(int pos, int item);
    CSprite* GetSymbolAt(int row, int column, int pos, int item);

    // ---- The sheet-wide tables as read (null for an index outside the table)
    int GetPenCount() const { return static_cast<int>(m_Pens.size()); }
    int GetBrushCount() const { return static_cast<int>(m_Brushes.size()); }
    int GetFontCount() const { return static_cast<int>(m_Fonts.size()); }
    int GetBitmapCount() const { return static_cast<int>(m_Bitmaps.size()); }
    int GetSymbolCount() const { return static_cast<int>(m_Symbols.size()); }
    const PenRecord* GetPenRecord(int index) const { return PenAt(index); }
    const BrushRecord* GetBrushRecord(int index) const { return BrushAt(index); }
    const FontRecord* GetFontRecord(int index) const { return FontAt(index); }
    const BitmapRecord* GetBitmapRecord(int index) const;
    const SymbolRecord* GetSymbolRecord(int index) const;
    // The open style sheet file, from which bitmaps and symbols are read.
    FILE* GetFile() const { return m_pFile; }

    // ---- User settings
    // 0; 1 bad index; 2 size below 1 or above 127 (a font size is one signed byte). The font is made anew.
    int SetFontSize(int index, int size);
    // 0; -1 bad row or column; -2 grid outside 0..19; -3 size below 1. Takes effect at the next
    // SelectLayerSet.
    int SetLabelCellSize(int row, int column, int grid, int size);
    // The font sizes, label cell sizes and item visibility, after the shape of the sheet they belong to.
    int SaveState(CDWordArray& state) const;
    // 0 restored (a shorter array restores its first values); 1 nothing restored, because the state was
    // saved from a sheet of another shape.
    int RestoreState(const CDWordArray& state);

    // ---- Label grids
    // Frees the old grids and makes count empty ones (none when memory is short; every grid then answers
    // "not built").
    void AllocLabelGrids(int count);
    void SetLabelGridSize(int grid, int pixelWidth, int pixelHeight);
    // Lays every grid over the frame's map rectangle (top = maximum y) at the scale (pixels per map unit);
    // the frame's label boxes start empty.
    int InitLabelGrids(CRect mapRect, double scale);
    // 0 built; 1 the grid has no pixel size; 2 no memory for its cells.
    int BuildLabelGrid(double scale, int grid);
    void ClearLabelGrid(int grid);
    void FreeLabelGrids();
    void GetLabelCell(int grid, const MapPoint* point, int* column, int* row) const;
    // 1 occupied, 0 free, -1 outside the grid, -2 grid not built (also for every grid 0..19 while there is no
    // grid array: before a record is selected, or when memory for it was short). A grid index outside the
    // grids (negative, or 20 and above) has no grid: 0, and nothing is marked.
    int IsLabelCellUsed(int grid, const MapPoint* point) const;
    int MarkLabelCell(int grid, const MapPoint* point);
    int GetLabelGridCount() const { return m_nLabelGridCount; }
    const LabelGrid* GetLabelGridData(int grid) const;
    const CRect& GetLabelRect() const { return m_LabelRect; }
    // The boxes of the names and symbols drawn in the current frame.
    CLabelBoxes& GetLabelBoxes() { return m_LabelBoxes; }
    const CLabelBoxes& GetLabelBoxes() const { return m_LabelBoxes; }

private:
    // One record with its layer table and the item table of each listed layer.
    struct LayerSet {
        LayerSetRecord record;
        std::vector<LayerEntry> layers;
        std::vector<std::vector<StyleItem>> items;
    };
    struct DirectoryEntry {
        std::uint32_t offset;
        std::uint32_t reserved;
    };

    bool ReadSheet(FILE* file);
    const LayerSet* RecordAt(int row, int column) const;
    LayerSet* RecordAt(int row, int column);
    static const StyleItem* ItemOf(const LayerSet* set, int pos, int item);
    const StyleItem* CurrentItem(int pos, int item) const { return ItemOf(m_pCurrent, pos, item); }
    bool IsCurrentPosition(int pos) const;
    const PenRecord* PenAt(int index) const;
    PenRecord* PenAt(int index);
    BrushRecord* BrushAt(int index);
    const BrushRecord* BrushAt(int index) const;
    FontRecord* FontAt(int index);
    const FontRecord* FontAt(int index) const;
    CPen* PenObject(int index);
    CBrush* SolidBrushObject(int index);
    static std::unique_ptr<CFont> MakeFont(int size, int flags, const CString& face);
    CSprite* SymbolObject(int index);
    LabelGrid* GridAt(int grid);
    const LabelGrid* GridAt(int grid) const;
    int LocateLabelCell(int grid, const MapPoint* point, std::int32_t** cell) const;
    // Gives back the device bitmaps of the program's image cache and of the sheet's own.
    void ReleaseImageMemory();
    // Deletes the symbol sprites and gives the pattern pictures back to the cache.
    void ReleaseImages();
    // The bitmap of a fill pattern, read on first use; null when it cannot be had.
    CBitmap* PatternBitmap(int index);
    // The shape that a saved state must match: font count, rows, columns, and per record its layer count and
    // each layer's item count.
    std::vector<DWORD> StateShape() const;

    CNaviCommon* m_pCommon;
    FILE* m_pFile = nullptr;
    std::array<std::uint8_t, 40> m_Block{};
    std::int32_t m_nRows = 0;
    std::int32_t m_nColumns = 0;
    std::vector<DirectoryEntry> m_Directory; // R x C, row-major
    CImageCache m_ImageCache;                // the bitmaps and symbol pictures of this sheet
    std::int32_t m_nCurrentRow = -1;
    std::int32_t m_nCurrentColumn = -1;
    std::vector<LayerSet> m_Records; // R x C, row-major
    const LayerSet* m_pCurrent = nullptr;

    std::vector<PenRecord> m_Pens;
    std::vector<BrushRecord> m_Brushes;
    std::vector<FontRecord> m_Fonts;
    std::vector<BitmapRecord> m_Bitmaps;
    std::vector<SymbolRecord> m_Symbols;

    std::int32_t m_nLabelGridCount = 0;
    CRect m_LabelRect;
    std::vector<LabelGrid> m_LabelGrids;
    CLabelBoxes m_LabelBoxes;
};
