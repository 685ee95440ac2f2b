// Writes map style sheets ("layer\layer.dat", "QXLINF.DAT") from a readable description, so that a test or
// the sample data describes a whole style in a few lines:
//
//   sheet 2 3                                rows (display modes) and columns (scale levels)
//   pen    road   #808080 width=3 style=solid
//   pen    rail   #000000 style=ticks pattern=0x24
//   brush  park   #a0e0a0
//   brush  sea    #a0c0ff bitmap=waves
//   font   town   14 bold outlined face=ＭＳ ゴシック
//   bitmap waves  data=waves
//   symbol church hot=8,16 image=church mask=church-mask
//   record 0-1 *  cells=3:24,5:32            rows and columns: a number, a range a-b, or *
//   layer 10
//   item 1 P pen=road brush=park font=town text=#000000 outline=#ffffff symbol=church grid=3 place=53
//   item 2 L pen=rail place2=33 hidden
//
// Pen styles: solid dash dash2 none dashes ticks, or a number. Font flags: bold italic underline outlined,
// or flags=N; the face name runs to the end of the line. Bitmap and symbol bytes come from the blob table
// (data=, image=, mask=) or inline (hex=, imagehex=, maskhex=). Table names (starting with a letter) or
// plain numbers (also ones outside the table) may be used wherever an item names an entry. "layer" and
// "item" lines go into every record of the last "record" line; records not named stay empty. Lines starting
// with # are comments. A malformed line throws std::invalid_argument naming the line.
// For damaged sheets: "font ... namebytes=N" writes N bytes of the face name, "bitmap ... size=N" declares
// N bytes of data, "layer ... items=N" declares N items; StyleSheetDamage overrides counts and offsets.
#pragma once

#include "platform/base/wintypes.h"
#include "tools/writers/device_files.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using StyleBlobs = std::map<std::string, std::vector<std::uint8_t>, std::less<>>;

struct StylePenDesc {
    std::string name;
    COLORREF colour = 0;
    int width = 1;
    int style = 0;
    int pattern = 0;
};

struct StyleBrushDesc {
    std::string name;
    COLORREF colour = 0;
    int bitmap = -1;
};

struct StyleFontDesc {
    std::string name;
    int size = 0;
    int flags = 0;
    std::u16string face;
    std::optional<int> nameBytes; // bytes of the face name written in place of 2 x its length
};

struct StyleBitmapDesc {
    std::string name;
    std::vector<std::uint8_t> data;
    std::optional<std::uint32_t> declaredSize;
};

struct StyleSymbolDesc {
    std::string name;
    int hotX = 0;
    int hotY = 0;
    std::vector<std::uint8_t> image;
    std::vector<std::uint8_t> mask;
};

struct StyleItemDesc {
    int code = 0;
    char pass = 'P';
    int visible = 1;
    int pen = -1;
    int secondPen = -1;
    int brush = -1;
    int secondBrush = -1;
    int font = -1;
    COLORREF text = 0;
    COLORREF outline = 0;
    int symbol = -1;
    int grid = 0;
    int placement = -1;
    int secondPlacement = -1;
};

struct StyleLayerDesc {
    int id = 0;
    std::vector<StyleItemDesc> items;
    std::optional<std::int16_t> declaredItems; // item count written in place of the true one
};

struct StyleRecordDesc {
    std::array<std::int16_t, 20> cells{};
    std::vector<StyleLayerDesc> layers; // at most 16
};

struct StyleSheetDesc {
    int rows = 1;
    int columns = 1;
    std::vector<StylePenDesc> pens;
    std::vector<StyleBrushDesc> brushes;
    std::vector<StyleFontDesc> fonts;
    std::vector<StyleBitmapDesc> bitmaps;
    std::vector<StyleSymbolDesc> symbols;
    std::vector<StyleRecordDesc> records; // rows x columns, row-major

    StyleRecordDesc& Record(int row, int column) {
        return records.at(static_cast<std::size_t>(row * columns + column));
    }
    const StyleRecordDesc& Record(int row, int column) const {
        return records.at(static_cast<std::size_t>(row * columns + column));
    }
};

// Values written in place of the true ones, for damaged sheets.
struct StyleSheetDamage {
    std::optional<std::int16_t> rows;
    std::optional<std::int16_t> columns;
    std::optional<std::uint32_t> tablesOffset;
    std::optional<std::uint32_t> firstRecordOffset;
    std::optional<std::int16_t> penCount;
    std::optional<std::int16_t> brushCount;
    std::optional<std::int16_t> fontCount;
    std::optional<std::int16_t> bitmapCount;
    std::optional<std::int16_t> symbolCount;
};

StyleSheetDesc ParseStyleSheet(std::string_view text, const StyleBlobs& blobs = {});

// The file: an 80-byte header, the 40-byte block, the counts and the record directory, then the five
// tables, then the records in row-major order.
std::vector<std::uint8_t> StyleSheetBytes(const StyleSheetDesc& sheet, const StyleSheetDamage& damage = {});

void WriteStyleSheet(const CDeviceFiles& device, std::u16string_view devicePath, const StyleSheetDesc& sheet,
                     const StyleSheetDamage& damage = {});
void WriteStyleSheet(const CDeviceFiles& device, std::u16string_view devicePath, std::string_view text,
                     const StyleBlobs& blobs = {});
