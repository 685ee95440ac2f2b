// Style sheet queries: the current record, layers and items, their settings and the user's changes to them.
#include "map/layer_info.h"

#include <algorithm>

namespace {

// What a colour query answers when there is no such item.
constexpr COLORREF NO_COLOUR = static_cast<COLORREF>(-1);

// For a table of 5 entries, 0 to 4 pass while 5 and -1 fail, so a negative index can stand for "no
// entry" throughout this file.
bool InRange(int index, std::size_t size) {
    return index >= 0 && static_cast<std::size_t>(index) < size;
}

// The entry of one of the sheet's tables (pens, brushes, fonts, bitmaps, symbols), or null when the index
// names none; const when the table is.
template <typename Table>
auto EntryAt(Table& table, int index) -> decltype(&table[0]) {
    // The pointer leads into the table's own storage and lasts only until the table is resized or
    // destroyed.
    return InRange(index, table.size()) ? &table[static_cast<std::size_t>(index)] : nullptr;
}

// A field of an item, or `missing` when there is no such item.
template <typename Value, typename Field>
Value ItemField(const StyleItem* item, Field StyleItem::*field, Value missing) {
    // The result type is deduced from `missing`, so a narrow field is widened to int for the int
    // getters. A stored value equal to `missing` cannot be told from an absent item.
    return item ? static_cast<Value>(item->*field) : missing;
}

// A field of the table entry an item names through `index` (its pen, second pen, brush or font): `missing`
// when there is no such item, 0 when the index names no entry.
template <typename Value, typename Entry, typename Field>
Value EntryField(const StyleItem* item, std::int16_t StyleItem::*index, const std::vector<Entry>& table,
                 Field Entry::*field, Value missing) {
    if (!item) {
        return missing;
    }
    const Entry* entry = EntryAt(table, item->*index);
    // With a pen index of -1, a colour query therefore answers 0, which is black, and not
    // NO_COLOUR; a width query answers 0, and not -1.
    return entry ? static_cast<Value>(entry->*field) : 0;
}

} // namespace

// ---- Look-ups

const CLayerInfo::LayerSet* CLayerInfo::RecordAt(int row, int column) const {
    if (row < 0 || row >= m_nRows || column < 0 || column >= m_nColumns) {
        return nullptr;
    }
    // Records lie row by row: with 4 columns, row 2 and column 1 give 2 * 4 + 1 = 9. The column
    // needs its own range check above, since column 4 of row 0 would otherwise land on row 1.
    return &m_Records[static_cast<std::size_t>(row * m_nColumns + column)];
}

CLayerInfo::LayerSet* CLayerInfo::RecordAt(int row, int column) {
    // Casting const away is legal because this overload is called only on a non-const sheet, whose
    // records are themselves modifiable.
    return const_cast<LayerSet*>(static_cast<const CLayerInfo*>(this)->RecordAt(row, column));
}

// A null set is accepted, so callers can pass the result of RecordAt straight in. The position
// picks the layer's item list, then the item index is checked against that list alone, as each
// layer has its own length.
const StyleItem* CLayerInfo::ItemOf(const LayerSet* set, int pos, int item) {
    if (!set || !InRange(pos, set->items.size())) {
        return nullptr;
    }
    const std::vector<StyleItem>& items = set->items[static_cast<std::size_t>(pos)];
    return InRange(item, items.size()) ? &items[static_cast<std::size_t>(item)] : nullptr;
}

bool CLayerInfo::IsCurrentPosition(int pos) const {
    return m_pCurrent && InRange(pos, m_pCurrent->layers.size());
}

const PenRecord* CLayerInfo::PenAt(int index) const {
    return EntryAt(m_Pens, index);
}

PenRecord* CLayerInfo::PenAt(int index) {
    return EntryAt(m_Pens, index);
}

const BrushRecord* CLayerInfo::BrushAt(int index) const {
    return EntryAt(m_Brushes, index);
}

BrushRecord* CLayerInfo::BrushAt(int index) {
    return EntryAt(m_Brushes, index);
}

const FontRecord* CLayerInfo::FontAt(int index) const {
    return EntryAt(m_Fonts, index);
}

FontRecord* CLayerInfo::FontAt(int index) {
    return EntryAt(m_Fonts, index);
}

const BitmapRecord* CLayerInfo::GetBitmapRecord(int index) const {
    return EntryAt(m_Bitmaps, index);
}

const SymbolRecord* CLayerInfo::GetSymbolRecord(int index) const {
    return EntryAt(m_Symbols, index);
}

// ---- Records

int CLayerInfo::SelectLayerSet(int row, int column) {
    // A bad row answers 1 and a bad column 2, both before anything is assigned, so a failed call
    // leaves the previous selection in force.
    if (row < 0 || row >= m_nRows) {
        return 1;
    }
    if (column < 0 || column >= m_nColumns) {
        return 2;
    }
    // Row, column and pointer must change together: FindItem and GetLabelGrid look the record up
    // by row and column, while the other current-record queries go through m_pCurrent.
    m_nCurrentRow = row;
    m_nCurrentColumn = column;
    m_pCurrent = RecordAt(row, column);
    // The grids are allocated before any size is set on them. This is also where cell sizes stored
    // by SetLabelCellSize or RestoreState reach the grids, so such a change to the current record
    // shows after the next selection.
    AllocLabelGrids(LABEL_GRID_COUNT);
    for (int grid = 0; grid < LABEL_GRID_COUNT; ++grid) {
        const int size = m_pCurrent->record.cellSizes[grid];
        // A cell size of 0 or less sets nothing for that grid.
        if (size > 0) {
            SetLabelGridSize(grid, size, size);
        }
    }
    return 0;
}

// ---- Layers and items

int CLayerInfo::GetLayerCount() const {
    return m_pCurrent ? m_pCurrent->record.layerCount : 0;
}

// A missing record answers -1 here, whereas GetLayerCount answers 0 when no record is selected, so
// a loop bounded by either one simply does not run.
int CLayerInfo::GetLayerCountAt(int row, int column) const {
    const LayerSet* set = RecordAt(row, column);
    return set ? set->record.layerCount : -1;
}

int CLayerInfo::GetLayerId(int pos) const {
    return IsCurrentPosition(pos) ? m_pCurrent->layers[static_cast<std::size_t>(pos)].id : 0;
}

int CLayerInfo::GetLayerPosition(int layerId) const {
    if (!m_pCurrent || !InRange(layerId, STYLE_LAYER_IDS)) {
        return -1;
    }
    // The table is indexed by layer id, not by position, which is why the check is against
    // STYLE_LAYER_IDS and not the number of layers in the record.
    return m_pCurrent->record.positions[layerId];
}

int CLayerInfo::GetLayerPositionAt(int row, int column, int layerId) const {
    const LayerSet* set = RecordAt(row, column);
    if (!set || !InRange(layerId, STYLE_LAYER_IDS)) {
        return -1;
    }
    return set->record.positions[layerId];
}

int CLayerInfo::GetItemCount(int pos) const {
    return IsCurrentPosition(pos) ? m_pCurrent->layers[static_cast<std::size_t>(pos)].itemCount : -1;
}

int CLayerInfo::GetItemCountAt(int row, int column, int pos) const {
    const LayerSet* set = RecordAt(row, column);
    if (!set || !InRange(pos, set->layers.size())) {
        return -1;
    }
    return set->layers[static_cast<std::size_t>(pos)].itemCount;
}

int CLayerInfo::GetItemCode(int pos, int item) const {
    return ItemField(CurrentItem(pos, item), &StyleItem::code, -1);
}

int CLayerInfo::FindItem(int pos, int code) const {
    return FindItemAt(m_nCurrentRow, m_nCurrentColumn, pos, code);
}

int CLayerInfo::FindItemAt(int row, int column, int pos, int code) const {
    const LayerSet* set = RecordAt(row, column);
    if (!set || !InRange(pos, set->items.size())) {
        return -1;
    }
    const std::vector<StyleItem>& items = set->items[static_cast<std::size_t>(pos)];
    // The first match wins when a code occurs twice: with codes 3, 7, 7 a search for 7 gives 1.
    // The answer is an index within this layer, usable as the item argument of the other queries.
    for (std::size_t index = 0; index < items.size(); ++index) {
        if (items[index].code == code) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

// -1 means a bad position or no selected record, and -2 a good position without that item.
int CLayerInfo::GetItemPass(int pos, int item) const {
    if (!IsCurrentPosition(pos)) {
        return -1;
    }
    return ItemField(CurrentItem(pos, item), &StyleItem::pass, -2);
}

int CLayerInfo::IsItemVisible(int pos, int item) const {
    return ItemField(CurrentItem(pos, item), &StyleItem::visible, 0);
}

// Not a plain yes or no: a missing record or position answers -1, while a missing item answers 0
// like a hidden one. IsItemVisible answers 0 in all of these cases.
int CLayerInfo::IsItemVisibleAt(int row, int column, int pos, int item) const {
    const LayerSet* set = RecordAt(row, column);
    if (!set || !InRange(pos, set->items.size())) {
        return -1;
    }
    return ItemField(ItemOf(set, pos, item), &StyleItem::visible, 0);
}

int CLayerInfo::SetItemVisibleAt(int row, int column, int pos, int item, int on) {
    LayerSet* set = RecordAt(row, column);
    if (!set || !InRange(pos, set->items.size())) {
        return -1;
    }
    // ItemOf serves const and non-const callers and returns a const item; the cast is sound
    // because this set was obtained as non-const.
    auto* found = const_cast<StyleItem*>(ItemOf(set, pos, item));
    if (!found) {
        return -2;
    }
    // Only 1 shows the item; other values, 2 or -1 included, hide it. m_pCurrent points into the
    // same records, so a change to the selected one is seen by its queries at once.
    found->visible = on == 1 ? 1 : 0;
    return 0;
}

int CLayerInfo::GetLabelGrid(int pos, int item) const {
    return GetLabelGridAt(m_nCurrentRow, m_nCurrentColumn, pos, item);
}

int CLayerInfo::GetLabelGridAt(int row, int column, int pos, int item) const {
    const LayerSet* set = RecordAt(row, column);
    if (!set || !InRange(pos, set->items.size())) {
        return -1;
    }
    return ItemField(ItemOf(set, pos, item), &StyleItem::labelGrid, -2);
}

int CLayerInfo::SetLabelGridAt(int row, int column, int pos, int item, int grid) {
    LayerSet* set = RecordAt(row, column);
    if (!set || !InRange(pos, set->items.size())) {
        return -1;
    }
    auto* found = const_cast<StyleItem*>(ItemOf(set, pos, item));
    if (!found) {
        return -2;
    }
    found->labelGrid = static_cast<std::int8_t>(grid);
    return 0;
}

// The checks run from the outside in: -2 for the position, -3 for the item, and -4 for a selector
// other than 0 or 1, which is noticed only when the item exists.
int CLayerInfo::GetLabelPlacement(int pos, int item, int which) const {
    if (!IsCurrentPosition(pos)) {
        return -2;
    }
    const StyleItem* found = CurrentItem(pos, item);
    if (!found) {
        return -3;
    }
    if (which == 0) {
        return found->placement;
    }
    return which == 1 ? found->secondPlacement : -4;
}

COLORREF CLayerInfo::GetTextColor(int pos, int item) const {
    return ItemField(CurrentItem(pos, item), &StyleItem::textColor, NO_COLOUR);
}

COLORREF CLayerInfo::GetOutlineColor(int pos, int item) const {
    return ItemField(CurrentItem(pos, item), &StyleItem::outlineColor, NO_COLOUR);
}

// ---- Sheet-table indexes and their entries

int CLayerInfo::GetPenIndex(int pos, int item) const {
    return ItemField(CurrentItem(pos, item), &StyleItem::pen, -1);
}

int CLayerInfo::GetSecondPenIndex(int pos, int item) const {
    return ItemField(CurrentItem(pos, item), &StyleItem::secondPen, -1);
}

int CLayerInfo::GetBrushIndex(int pos, int item) const {
    return ItemField(CurrentItem(pos, item), &StyleItem::brush, -1);
}

int CLayerInfo::GetSecondBrushIndex(int pos, int item) const {
    return ItemField(CurrentItem(pos, item), &StyleItem::secondBrush, -1);
}

int CLayerInfo::GetFontIndex(int pos, int item) const {
    return ItemField(CurrentItem(pos, item), &StyleItem::font, -1);
}

// A missing item answers 0 here, unlike the -1 of the other index getters, and 0 is also the index
// of the table's first symbol.
int CLayerInfo::GetSymbolIndex(int pos, int item) const {
    return ItemField(CurrentItem(pos, item), &StyleItem::symbol, 0);
}

COLORREF CLayerInfo::GetPenColor(int pos, int item) const {
    return EntryField(CurrentItem(pos, item), &StyleItem::pen, m_Pens, &PenRecord::colour, NO_COLOUR);
}

COLORREF CLayerInfo::GetSecondPenColor(int pos, int item) const {
    return EntryField(CurrentItem(pos, item), &StyleItem::secondPen, m_Pens, &PenRecord::colour, NO_COLOUR);
}

int CLayerInfo::GetPenWidth(int pos, int item) const {
    return EntryField(CurrentItem(pos, item), &StyleItem::pen, m_Pens, &PenRecord::width, -1);
}

int CLayerInfo::GetSecondPenWidth(int pos, int item) const {
    return EntryField(CurrentItem(pos, item), &StyleItem::secondPen, m_Pens, &PenRecord::width, -1);
}

int CLayerInfo::GetPenStyle(int pos, int item) const {
    return EntryField(CurrentItem(pos, item), &StyleItem::pen, m_Pens, &PenRecord::style, -1);
}

int CLayerInfo::GetSecondPenStyle(int pos, int item) const {
    return EntryField(CurrentItem(pos, item), &StyleItem::secondPen, m_Pens, &PenRecord::style, -1);
}

// A bad position answers -1, a missing item -11 and an index naming no pen 0. GetSecondPenPattern
// answers -1 for both of the first two.
int CLayerInfo::GetPenPattern(int pos, int item) const {
    if (!IsCurrentPosition(pos)) {
        return -1;
    }
    return EntryField(CurrentItem(pos, item), &StyleItem::pen, m_Pens, &PenRecord::pattern, -11);
}

int CLayerInfo::GetSecondPenPattern(int pos, int item) const {
    return EntryField(CurrentItem(pos, item), &StyleItem::secondPen, m_Pens, &PenRecord::pattern, -1);
}

// This is the colour of the entry even when the entry also names a picture and GetFillBrush makes
// a pattern brush from it.
COLORREF CLayerInfo::GetBrushColor(int pos, int item) const {
    return EntryField(CurrentItem(pos, item), &StyleItem::brush, m_Brushes, &BrushRecord::colour, NO_COLOUR);
}

int CLayerInfo::GetFontSize(int pos, int item) const {
    return EntryField(CurrentItem(pos, item), &StyleItem::font, m_Fonts, &FontRecord::size, -1);
}

int CLayerInfo::IsOutlinedFont(int pos, int item) const {
    const StyleItem* found = CurrentItem(pos, item);
    if (!found) {
        return -1;
    }
    const FontRecord* font = FontAt(found->font);
    // An item whose index names no font counts as not outlined. MakeFont does not read this flag,
    // so the CFont itself is the same with or without it.
    return font && (font->flags & STYLE_FONT_OUTLINED) ? 1 : 0;
}

// ---- User settings

int CLayerInfo::SetFontSize(int index, int size) {
    // The index is that of the font table, not of an item, so the new size applies to every item
    // that shares the entry.
    FontRecord* font = FontAt(index);
    if (!font) {
        return 1;
    }
    // 127 is the largest value the signed byte assigned below can hold; 128 would turn into -128.
    if (size < 1 || size > 127) {
        return 2;
    }
    font->font.reset();
    font->size = static_cast<std::int8_t>(size);
    font->font = MakeFont(font->size, font->flags, font->face);
    return 0;
}

int CLayerInfo::SetLabelCellSize(int row, int column, int grid, int size) {
    LayerSet* set = RecordAt(row, column);
    if (!set) {
        return -1;
    }
    if (grid < 0 || grid >= LABEL_GRID_COUNT) {
        return -2;
    }
    if (size < 1) {
        return -3;
    }
    // Only the record is changed here; the grid already in use keeps its size until SelectLayerSet
    // runs again.
    set->record.cellSizes[grid] = static_cast<std::int16_t>(size);
    return 0;
}

// Two fonts, 1 row and 2 columns, the first record having layers of 3 and 1 items and the second
// one layer of 4, give 2, 1, 2, 2, 3, 1, 1, 4. Layer and item counts are included because they
// decide where each later value of a saved state belongs.
std::vector<DWORD> CLayerInfo::StateShape() const {
    std::vector<DWORD> shape{static_cast<DWORD>(m_Fonts.size()), static_cast<DWORD>(m_nRows),
                             static_cast<DWORD>(m_nColumns)};
    for (const LayerSet& set : m_Records) {
        shape.push_back(static_cast<DWORD>(set.layers.size()));
        for (const std::vector<StyleItem>& items : set.items) {
            shape.push_back(static_cast<DWORD>(items.size()));
        }
    }
    return shape;
}

// The state begins with the length of the sheet's shape and the shape itself, so that a state saved from
// another sheet (the file's path may have changed before the sheet was made again) is never written into
// this one. Then, in order: every font size, every record's 20 cell sizes, every item's visible byte.
int CLayerInfo::SaveState(CDWordArray& state) const {
    state.RemoveAll();
    const std::vector<DWORD> shape = StateShape();
    // For the sheet in the example at StateShape the state holds 1 + 8 values for length and
    // shape, 2 font sizes, 2 * 20 cell sizes and 8 visible bytes, 59 in all.
    state.Add(static_cast<DWORD>(shape.size()));
    for (DWORD value : shape) {
        state.Add(value);
    }
    for (const FontRecord& font : m_Fonts) {
        // Widening through a signed 32-bit value keeps the sign: -1 is stored as 0xFFFFFFFF and
        // narrows back to -1 in RestoreState.
        state.Add(static_cast<DWORD>(static_cast<std::int32_t>(font.size)));
    }
    for (const LayerSet& set : m_Records) {
        for (std::int16_t size : set.record.cellSizes) {
            state.Add(static_cast<DWORD>(static_cast<std::int32_t>(size)));
        }
    }
    for (const LayerSet& set : m_Records) {
        for (const std::vector<StyleItem>& items : set.items) {
            for (const StyleItem& item : items) {
                state.Add(item.visible);
            }
        }
    }
    return 0;
}

int CLayerInfo::RestoreState(const CDWordArray& state) {
    const std::vector<DWORD> shape = StateShape();
    const auto shapeEnd = static_cast<INT_PTR>(shape.size()) + 1;
    // The order of the tests matters. The length test guarantees that the first element and a
    // whole shape are there to read, and a mismatch returns 1 before any setting has been touched.
    if (state.GetSize() < shapeEnd || state[0] != shape.size() ||
        !std::equal(shape.begin(), shape.end(), state.GetData() + 1)) {
        return 1;
    }
    // Settings beyond the end of a shorter state keep the values read from the file. Fonts are not made
    // again here: a freshly loaded sheet has made none yet.
    INT_PTR k = shapeEnd;
    const INT_PTR size = state.GetSize();
    // The three loops must visit fonts, cell sizes and items in exactly the order of SaveState,
    // since the values carry no labels. A font already made would keep its old size, because
    // GetFont makes one only for an empty entry, so restoring belongs before the first GetFont.
    for (FontRecord& font : m_Fonts) {
        if (k < size) {
            font.size = static_cast<std::int8_t>(state[k++]);
        }
    }
    for (LayerSet& set : m_Records) {
        for (std::int16_t& cellSize : set.record.cellSizes) {
            // The position advances only when a value is taken, so once the state runs out the
            // remaining loops change nothing.
            if (k < size) {
                cellSize = static_cast<std::int16_t>(state[k++]);
            }
        }
    }
    for (LayerSet& set : m_Records) {
        for (std::vector<StyleItem>& items : set.items) {
            for (StyleItem& item : items) {
                if (k < size) {
                    item.visible = static_cast<std::uint8_t>(state[k++]);
                }
            }
        }
    }
    // A state that matched in shape but ended early also answers 0.
    return 0;
}
