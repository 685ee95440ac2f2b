// Reading the style sheet file. Every count and offset in the file is checked against the file's size
// before anything is allocated for it or read at it, so a damaged sheet fails to load instead of reading
// out of bounds or allocating without limit.
#include "map/layer_info.h"
#include "platform/base/exceptions.h"
#include "platform/base/little_endian.h"
#include "platform/files/stdio_file.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace {

// Sizes in bytes of the sheet's fixed-size parts. The file starts with the header, the block, the
// row and column counts and the directory; the tables and the records are then found by offset.
// The decoders below pick fields out of these buffers by byte position, so a size and its decoder
// have to change together.
constexpr std::size_t HEADER_SIZE = 80;
constexpr std::size_t BLOCK_SIZE = 40;
constexpr std::size_t DIRECTORY_ENTRY_SIZE = 8;
constexpr std::size_t DIRECTORY_ROW_PAD = 2;
constexpr std::size_t PEN_SIZE = 6;
constexpr std::size_t BRUSH_SIZE = 5;
// Size, flags and the byte length of the face name that follows.
constexpr std::size_t FONT_HEAD_SIZE = 3;
constexpr std::size_t BITMAP_HEAD_SIZE = 4;
constexpr std::size_t SYMBOL_HEAD_SIZE = 10;
// 16 one-byte layer ids, then 20 two-byte label cell sizes: 16 + 40 = 56.
constexpr std::size_t RECORD_HEAD_SIZE = 56;
constexpr std::size_t ITEM_SIZE = 25;

// Takes three bytes in the order red, green, blue; FF 80 00 becomes the COLORREF 0x000080FF.
COLORREF Colour(const std::uint8_t* rgb) {
    return RGB(rgb[0], rgb[1], rgb[2]);
}

// Sequential little-endian reading that knows the file's size, so that every count can be checked against
// the bytes that are left before it is trusted.
class CSheetReader {
public:
    explicit CSheetReader(FILE* file) : m_file(file) {}

    // Has to succeed before anything else is called: until the size is known it counts as 0 and no
    // byte can be read. Leaves the position at the start of the file.
    bool Open() {
        if (std::fseek(m_file, 0, SEEK_END) != 0) {
            return false;
        }
        const long size = std::ftell(m_file);
        // Symbol offsets are kept as signed 32-bit values.
        if (size < 0 || size > std::numeric_limits<std::int32_t>::max()) {
            return false;
        }
        m_size = static_cast<std::uint64_t>(size);
        return Seek(0);
    }

    std::uint64_t Position() const { return m_position; }
    // Cannot wrap below zero, because Read and Seek move the position only after checking it
    // against the size.
    std::uint64_t Remaining() const { return m_size - m_position; }
    // True when count entries of at least entrySize bytes each can still follow.
    bool Fits(std::uint64_t count, std::uint64_t entrySize) const { return count * entrySize <= Remaining(); }

    bool Read(void* buffer, std::size_t size) {
        // After a short fread the stream has moved but m_position has not, so a caller has to give
        // up on false or Seek again.
        if (size > Remaining() || std::fread(buffer, 1, size, m_file) != size) {
            return false;
        }
        m_position += size;
        return true;
    }

    bool ReadI16(std::int16_t* value) {
        std::uint8_t bytes[2];
        if (!Read(bytes, sizeof bytes)) {
            return false;
        }
        *value = ReadInt16Le(bytes);
        return true;
    }

    bool Seek(std::uint64_t offset) {
        // An offset equal to the size is accepted, so that empty data may end the file. The cast
        // to long keeps the value because Open limits the size to the signed 32-bit range.
        if (offset > m_size || std::fseek(m_file, static_cast<long>(offset), SEEK_SET) != 0) {
            return false;
        }
        m_position = offset;
        return true;
    }

    // The size is compared with what is left before it is added, so a huge value cannot wrap the
    // sum round to a valid offset.
    bool Skip(std::uint64_t size) { return size <= Remaining() && Seek(m_position + size); }

private:
    FILE* m_file;
    std::uint64_t m_size = 0;
    std::uint64_t m_position = 0;
};

// A table's i16 count; a count below 1 is an empty table. False when the entries cannot fit in the file.
bool ReadTableCount(CSheetReader& in, std::size_t entrySize, std::size_t* count) {
    std::int16_t value;
    if (!in.ReadI16(&value)) {
        return false;
    }
    *count = value < 1 ? 0 : static_cast<std::size_t>(value);
    // entrySize is only the least an entry can take: 100 pens need 600 bytes left, but a font's
    // name or a symbol's pictures are checked when that entry is read.
    return in.Fits(*count, entrySize);
}

// A table of the sheet: its i16 count, then each entry, whose head of HeadSize bytes decode turns into the
// entry, reading or skipping what follows the head. False when the file ends early.
template <std::size_t HeadSize, typename Entry, typename Decode>
bool ReadTable(CSheetReader& in, std::vector<Entry>& table, Decode decode) {
    std::size_t count;
    if (!ReadTableCount(in, HeadSize, &count)) {
        return false;
    }
    table.resize(count);
    for (Entry& entry : table) {
        std::uint8_t head[HeadSize];
        // decode is called with the reader just past the head and must leave it at the next
        // entry's head, since entries carry no offsets of their own.
        if (!in.Read(head, sizeof head) || !decode(head, entry)) {
            return false;
        }
    }
    return true;
}

bool ReadPens(CSheetReader& in, std::vector<PenRecord>& pens) {
    return ReadTable<PEN_SIZE>(in, pens, [](const std::uint8_t* bytes, PenRecord& pen) {
        pen.colour = Colour(bytes);
        pen.width = static_cast<std::int8_t>(bytes[3]);
        pen.style = static_cast<std::int8_t>(bytes[4]);
        pen.pattern = bytes[5];
        return true;
    });
}

bool ReadBrushes(CSheetReader& in, std::vector<BrushRecord>& brushes) {
    return ReadTable<BRUSH_SIZE>(in, brushes, [](const std::uint8_t* bytes, BrushRecord& brush) {
        brush.colour = Colour(bytes);
        brush.bitmap = ReadInt16Le(bytes + 3);
        return true;
    });
}

bool ReadFonts(CSheetReader& in, std::vector<FontRecord>& fonts) {
    return ReadTable<FONT_HEAD_SIZE>(in, fonts, [&in](const std::uint8_t* head, FontRecord& font) {
        // Large enough for any value of the one-byte length, so the length needs no check of its
        // own.
        std::uint8_t name[255];
        if (!in.Read(name, head[2])) {
            return false;
        }
        font.size = static_cast<std::int8_t>(head[0]);
        font.flags = head[1];
        // n bytes of UTF-16LE: n / 2 characters, ending early at a NUL as a terminated string does.
        std::u16string face;
        // All the name's bytes have been read already, so stopping early does not shift the next
        // entry. An odd last byte is ignored: 7 bytes give at most 3 characters.
        for (std::size_t i = 0; i + 1 < head[2]; i += 2) {
            const auto ch = static_cast<char16_t>(name[i] | name[i + 1] << 8);
            if (ch == 0) {
                break;
            }
            face.push_back(ch);
        }
        font.face = CString(face);
        return true;
    });
}

bool ReadBitmaps(CSheetReader& in, std::vector<BitmapRecord>& bitmaps) {
    return ReadTable<BITMAP_HEAD_SIZE>(in, bitmaps, [&in](const std::uint8_t* head, BitmapRecord& bitmap) {
        // Only the place of the image data, just past its four-byte length, is kept; the data
        // itself is skipped.
        bitmap.offset = static_cast<std::uint32_t>(in.Position());
        return in.Skip(ReadUInt32Le(head));
    });
}

bool ReadSymbols(CSheetReader& in, std::vector<SymbolRecord>& symbols) {
    return ReadTable<SYMBOL_HEAD_SIZE>(in, symbols, [&in](const std::uint8_t* head, SymbolRecord& symbol) {
        symbol.hotX = static_cast<std::int8_t>(head[0]);
        symbol.hotY = static_cast<std::int8_t>(head[1]);
        // Negative sizes count as 0. The sums are made in 64 bits because two large 32-bit sizes
        // together would overflow.
        const std::int64_t imageSize = std::max(ReadInt32Le(head + 2), 0);
        const std::int64_t maskSize = std::max(ReadInt32Le(head + 6), 0);
        const auto start = static_cast<std::int64_t>(in.Position());
        symbol.imageOffset = imageSize >= 1 ? static_cast<std::int32_t>(start) : -1;
        // The mask follows the image directly: with start 1000, image size 300 and mask size 50
        // the offsets are 1000 and 1300, and the next entry begins at 1350. If the sum is too
        // large for 32 bits, the Skip below fails and the sheet is rejected, so the cut-off value
        // is not used.
        symbol.maskOffset = maskSize >= 1 ? static_cast<std::int32_t>(start + imageSize) : -1;
        return in.Skip(static_cast<std::uint64_t>(imageSize + maskSize));
    });
}

// Decodes field by field instead of copying the bytes over the struct, which has a different
// layout in memory and holds the two expanded colours besides.
StyleItem DecodeItem(const std::uint8_t* p) {
    StyleItem item{};
    item.code = ReadInt16Le(p);
    item.pass = static_cast<char>(p[2]);
    item.visible = p[3];
    item.pen = ReadInt16Le(p + 4);
    item.secondPen = ReadInt16Le(p + 6);
    item.brush = ReadInt16Le(p + 8);
    item.secondBrush = ReadInt16Le(p + 10);
    item.font = ReadInt16Le(p + 12);
    std::memcpy(item.textRgb, p + 14, 3);
    std::memcpy(item.outlineRgb, p + 17, 3);
    item.symbol = ReadInt16Le(p + 20);
    item.labelGrid = static_cast<std::int8_t>(p[22]);
    item.placement = static_cast<std::int8_t>(p[23]);
    item.secondPlacement = static_cast<std::int8_t>(p[24]);
    item.textColor = Colour(item.textRgb);
    item.outlineColor = Colour(item.outlineRgb);
    return item;
}

} // namespace

CLayerInfo::CLayerInfo(CNaviCommon* common, CString path) : m_pCommon(common) {
    m_pFile = ReadFile(std::move(path));
    if (!m_pFile) {
        // The destructor does not run when the constructor throws; ReadFile has already closed the
        // file and emptied the tables by then.
        AfxThrowUserException();
    }
}

CLayerInfo::~CLayerInfo() {
    FreeLabelGrids();
    FreeSheet(m_pFile);
}

// The stream stays in a local until the load has succeeded, and m_pFile is still null meanwhile.
// That is why FreeSheet takes the stream as a parameter.
FILE* CLayerInfo::ReadFile(CString path) {
    FILE* file = nullptr;
    bool loaded = false;
    try {
        // Opening maps the device path, which may itself run out of memory.
        file = _wfopen(path, u"rb");
        loaded = file && ReadSheet(file);
    } catch (CException& e) {
        e.Delete();
    }
    if (!loaded) {
        FreeSheet(file);
        return nullptr;
    }
    return file;
}

// Fills the members as it goes and returns at the first failure, leaving them half filled;
// ReadFile then clears them through FreeSheet.
bool CLayerInfo::ReadSheet(FILE* file) {
    CSheetReader in(file);
    std::uint8_t header[HEADER_SIZE];
    std::int16_t rows;
    std::int16_t columns;
    if (!in.Open() || !in.Read(header, sizeof header) || !in.Read(m_Block.data(), BLOCK_SIZE) ||
        !in.ReadI16(&rows) || !in.ReadI16(&columns)) {
        return false;
    }
    // A sheet without rows or columns has no record to select.
    if (rows < 1 || columns < 1 ||
        !in.Fits(static_cast<std::uint64_t>(rows), columns * DIRECTORY_ENTRY_SIZE + DIRECTORY_ROW_PAD)) {
        return false;
    }
    const auto recordCount = static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns);
    m_Directory.resize(recordCount);
    m_nRows = rows;
    m_nColumns = columns;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            std::uint8_t entry[DIRECTORY_ENTRY_SIZE];
            if (!in.Read(entry, sizeof entry)) {
                return false;
            }
            m_Directory[static_cast<std::size_t>(row * columns + column)] = {ReadUInt32Le(entry),
                                                                             ReadUInt32Le(entry + 4)};
        }
        if (!in.Skip(DIRECTORY_ROW_PAD)) {
            return false;
        }
    }

    // The block's first four bytes give the offset of the pen table. The other tables follow it
    // without offsets, so these calls must stay in file order.
    if (!in.Seek(ReadUInt32Le(m_Block.data())) || !ReadPens(in, m_Pens) || !ReadBrushes(in, m_Brushes) ||
        !ReadFonts(in, m_Fonts) || !ReadBitmaps(in, m_Bitmaps) || !ReadSymbols(in, m_Symbols)) {
        return false;
    }

    // The records follow one another in row-major order from the first one; the other directory offsets
    // are not used.
    if (!in.Seek(m_Directory[0].offset) || !in.Fits(recordCount, RECORD_HEAD_SIZE)) {
        return false;
    }
    m_Records.resize(recordCount);
    for (LayerSet& set : m_Records) {
        std::uint8_t head[RECORD_HEAD_SIZE];
        if (!in.Read(head, sizeof head)) {
            return false;
        }
        LayerSetRecord& record = set.record;
        for (int grid = 0; grid < LABEL_GRID_COUNT; ++grid) {
            record.cellSizes[grid] = ReadInt16Le(head + STYLE_MAX_LAYERS + 2 * grid);
        }
        record.layerCount = 0;
        // The list ends at the first 0 or after 16 ids. Ids 5, 9, 0 give a layerCount of 2, with
        // positions[5] = 0, positions[9] = 1 and -1 everywhere else.
        while (record.layerCount < STYLE_MAX_LAYERS && head[record.layerCount] != 0) {
            ++record.layerCount;
        }
        std::fill(std::begin(record.positions), std::end(record.positions), std::int8_t{-1});
        for (int index = 0; index < record.layerCount; ++index) {
            // If an id is listed twice the later index wins here, though both entries keep their
            // own items.
            record.positions[head[index]] = static_cast<std::int8_t>(index);
        }
        set.layers.resize(static_cast<std::size_t>(record.layerCount));
        set.items.resize(static_cast<std::size_t>(record.layerCount));
        for (int index = 0; index < record.layerCount; ++index) {
            std::int16_t itemCount;
            if (!in.ReadI16(&itemCount)) {
                return false;
            }
            // A negative count means a layer without items; no item bytes are read for it and the
            // next layer's count follows at once.
            itemCount = std::max<std::int16_t>(itemCount, 0);
            if (!in.Fits(static_cast<std::uint64_t>(itemCount), ITEM_SIZE)) {
                return false;
            }
            set.layers[static_cast<std::size_t>(index)] = {head[index], itemCount};
            std::vector<StyleItem>& items = set.items[static_cast<std::size_t>(index)];
            items.resize(static_cast<std::size_t>(itemCount));
            for (StyleItem& item : items) {
                std::uint8_t bytes[ITEM_SIZE];
                if (!in.Read(bytes, sizeof bytes)) {
                    return false;
                }
                item = DecodeItem(bytes);
            }
        }
    }
    return true;
}

// Serves both a failed load, with a stream that is not yet in m_pFile or null if the open failed,
// and the destructor, which passes m_pFile.
void CLayerInfo::FreeSheet(FILE* file) {
    // Points at a record, so it is reset before the records go.
    m_pCurrent = nullptr;
    m_Records.clear();
    m_Records.shrink_to_fit();
    // The GDI objects go with their table entries.
    m_Pens.clear();
    m_Pens.shrink_to_fit();
    m_Brushes.clear();
    m_Brushes.shrink_to_fit();
    m_Fonts.clear();
    m_Fonts.shrink_to_fit();
    // Must run while the symbol and bitmap entries still exist, as it works through them; a bitmap
    // entry holds only a plain pointer to a picture owned by the cache. The brushes, which may be
    // made from those pictures, are already gone.
    ReleaseImages();
    m_Symbols.clear();
    m_Symbols.shrink_to_fit();
    m_Bitmaps.clear();
    m_Bitmaps.shrink_to_fit();
    m_Directory.clear();
    m_Directory.shrink_to_fit();
    m_nRows = 0;
    m_nColumns = 0;
    if (file) {
        std::fclose(file);
    }
    if (file == m_pFile) {
        m_pFile = nullptr;
    }
}
