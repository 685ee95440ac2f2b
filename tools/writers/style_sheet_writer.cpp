/*
 * Turns the text description of a style sheet into the bytes of a binary file and writes them to a
 * device. The parser goes over the lines twice: first for the table names, then to fill a
 * StyleSheetDesc, so that a line may name an entry defined further down. The serializer builds
 * tables and records in buffers of their own, because the directory that precedes them holds
 * absolute offsets. Names resolve to positions, so both passes have to count the table lines in
 * the same order. Errors found in a line carry its number through the Context made for it.
 */
#include "tools/writers/style_sheet_writer.h"

#include "platform/base/utf8.h"
#include "tools/writers/description_lines.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>

namespace {

// ---- Parsing the description

std::string_view Trim(std::string_view text) {
    // The set includes \r, so a carriage return left at the end of a line goes with the blanks.
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    // A first non-blank exists here, so the second search succeeds too. For "  ab " the positions
    // are 2 and 3, which gives a length of 2.
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The words of a line; "face=" takes the rest of the line as one word, spaces included.
std::vector<std::string_view> Words(std::string_view line) {
    // The words are views into the caller's text and stay valid only as long as that text does.
    std::vector<std::string_view> words;
    while (!(line = Trim(line)).empty()) {
        // Settings placed after face= become part of the face name, so face= has to come last on
        // its line.
        if (line.starts_with("face=")) {
            words.push_back(line);
            break;
        }
        const std::size_t end = line.find_first_of(" \t");
        words.push_back(line.substr(0, end));
        line = end == std::string_view::npos ? std::string_view() : line.substr(end);
    }
    return words;
}

// Derives from std::invalid_argument, so callers can catch the standard type and still get the
// line number in the message.
class CLineError : public std::invalid_argument {
public:
    CLineError(std::size_t line, const std::string& what)
        : std::invalid_argument("style sheet description, line " + std::to_string(line) + ": " + what) {}
};

// Carries the line number into the conversion helpers, so that each failure can name the line it
// came from.
struct Context {
    std::size_t line;

    [[noreturn]] void Fail(const std::string& what) const { throw CLineError(line, what); }

    // Table names start with a letter, numbers with a digit or a minus sign.
    static bool IsNumber(std::string_view word) {
        // Looks only at the first character after an optional minus: "3x" counts as a number and
        // is then refused by Number, while a lone "-" is looked up as a name. The cast is needed
        // because isdigit is undefined for negative char values.
        const std::size_t start = word.starts_with('-') ? 1 : 0;
        return start < word.size() && std::isdigit(static_cast<unsigned char>(word[start]));
    }

    int Number(std::string_view word) const {
        try {
            std::size_t used = 0;
            // Base 0 lets the prefix choose the base: "24" is 24, "0x24" is 36 and "010" is 8. The
            // used count exposes trailing characters, as in "12px", where stoi stops after 2.
            const int value = std::stoi(std::string(word), &used, 0);
            if (used == word.size()) {
                return value;
            }
        } catch (const std::exception&) {
        }
        // Reached after trailing characters as well as after an exception from stoi. It stands
        // outside the try because CLineError is a std::exception too and the handler would swallow
        // it.
        Fail("not a number: " + std::string(word));
    }

    COLORREF Colour(std::string_view word) const {
        if (word.size() != 7 || word[0] != '#') {
            Fail("not a colour #rrggbb: " + std::string(word));
        }
        // "#a0c0ff" is read as 0xa0c0ff. RGB keeps red in the lowest byte, the reverse of the
        // written order, so the three parts are shifted out one by one.
        const int value = Number("0x" + std::string(word.substr(1)));
        return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
    }

    // A table entry by name or by number.
    int Ref(std::string_view word, const std::vector<std::string>& names) const {
        // A number is passed on without comparing it with the table size, which is how an item can
        // refer to an entry that does not exist.
        if (IsNumber(word)) {
            return Number(word);
        }
        // With duplicate names the first entry wins; the later ones can still be reached by
        // number.
        const auto found = std::find(names.begin(), names.end(), word);
        if (found == names.end()) {
            Fail("unknown table entry: " + std::string(word));
        }
        return static_cast<int>(found - names.begin());
    }

    // "a", "a-b" or "*" within 0..count-1.
    std::pair<int, int> Range(std::string_view word, int count) const {
        if (word == "*") {
            return {0, count - 1};
        }
        // The search starts at 1 so that a leading minus is not taken for the dash. "0-1" gives 0
        // and 1; "-1" is read as the single number -1 and refused by the bounds check.
        const std::size_t dash = word.find('-', 1);
        const int first = Number(word.substr(0, dash));
        const int last = dash == std::string_view::npos ? first : Number(word.substr(dash + 1));
        if (first < 0 || last >= count || first > last) {
            Fail("range outside the sheet: " + std::string(word));
        }
        return {first, last};
    }

    std::vector<std::uint8_t> Hex(std::string_view word) const {
        // Every byte takes exactly two digits: "0aff" becomes 0x0a, 0xff. An empty word passes and
        // gives no bytes.
        if (word.size() % 2 != 0) {
            Fail("odd hex length");
        }
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 0; i < word.size(); i += 2) {
            bytes.push_back(static_cast<std::uint8_t>(Number("0x" + std::string(word.substr(i, 2)))));
        }
        return bytes;
    }

    std::vector<std::uint8_t> Blob(std::string_view name, const StyleBlobs& blobs) const {
        // StyleBlobs compares with std::less<>, so the view can be looked up without building a
        // std::string.
        const auto found = blobs.find(name);
        if (found == blobs.end()) {
            Fail("unknown blob: " + std::string(name));
        }
        return found->second;
    }
};

// key=value; an empty key for a word without '='.
std::pair<std::string_view, std::string_view> KeyValue(std::string_view word) {
    // Only the first '=' splits, so a value may itself contain further ones.
    const std::size_t equals = word.find('=');
    if (equals == std::string_view::npos) {
        return {{}, word};
    }
    return {word.substr(0, equals), word.substr(equals + 1)};
}

int PenStyle(const Context& at, std::string_view word) {
    static constexpr std::string_view names[] = {"solid", "dash", "dash2", "none", "dashes", "ticks"};
    // The position in the list is the style number that gets written: "dash2" is 2, "ticks" is 5.
    // Any other word goes to Number, which refuses it unless it is numeric.
    const auto found = std::find(std::begin(names), std::end(names), word);
    return found != std::end(names) ? static_cast<int>(found - std::begin(names)) : at.Number(word);
}

struct TableNames {
    std::vector<std::string> pens, brushes, fonts, bitmaps, symbols;
};

// The index of a name equals the index of its entry in the sheet, because ParseStyleSheet adds one
// entry for each such line or throws. A new table keyword has to be added in both places.
// Duplicates are kept, since dropping one would shift the entries after it.
TableNames CollectNames(const std::vector<std::string_view>& lines) {
    TableNames names;
    for (std::string_view line : lines) {
        const std::vector<std::string_view> words = Words(line);
        // Too short to hold a name. No error is raised here, because the main pass meets the same
        // line again and reports it with its number.
        if (words.size() < 2) {
            continue;
        }
        const std::string name(words[1]);
        if (words[0] == "pen") {
            names.pens.push_back(name);
        } else if (words[0] == "brush") {
            names.brushes.push_back(name);
        } else if (words[0] == "font") {
            names.fonts.push_back(name);
        } else if (words[0] == "bitmap") {
            names.bitmaps.push_back(name);
        } else if (words[0] == "symbol") {
            names.symbols.push_back(name);
        }
    }
    return names;
}

StyleItemDesc ParseItem(const Context& at, const std::vector<std::string_view>& words,
                        const TableNames& names) {
    // Word 0 is the keyword itself, so the code is word 1, the pass letter word 2, and settings
    // start at word 3.
    if (words.size() < 3 || words[2].size() != 1) {
        at.Fail("item needs a code and a pass letter");
    }
    // Settings that the line leaves out keep the defaults of StyleItemDesc, which are -1 for the
    // table references.
    StyleItemDesc item;
    item.code = at.Number(words[1]);
    item.pass = words[2][0];
    for (std::size_t i = 3; i < words.size(); ++i) {
        const auto [key, value] = KeyValue(words[i]);
        // Settings apply from left to right, so "hidden visible=1" ends up visible.
        if (key.empty() && value == "hidden") {
            item.visible = 0;
        } else if (key == "visible") {
            item.visible = at.Number(value);
        } else if (key == "pen") {
            item.pen = at.Ref(value, names.pens);
        } else if (key == "pen2") {
            item.secondPen = at.Ref(value, names.pens);
        } else if (key == "brush") {
            item.brush = at.Ref(value, names.brushes);
        } else if (key == "brush2") {
            item.secondBrush = at.Ref(value, names.brushes);
        } else if (key == "font") {
            item.font = at.Ref(value, names.fonts);
        } else if (key == "text") {
            item.text = at.Colour(value);
        } else if (key == "outline") {
            item.outline = at.Colour(value);
        } else if (key == "symbol") {
            item.symbol = at.Ref(value, names.symbols);
        } else if (key == "grid") {
            item.grid = at.Number(value);
        } else if (key == "place") {
            item.placement = at.Number(value);
        } else if (key == "place2") {
            item.secondPlacement = at.Number(value);
        } else {
            at.Fail("unknown item setting: " + std::string(words[i]));
        }
    }
    return item;
}

// ---- Writing the bytes

void Put8(std::vector<std::uint8_t>& out, int value) {
    // Keeps the low eight bits: -1 is written as 0xFF.
    out.push_back(static_cast<std::uint8_t>(value));
}

// Low byte first: 0x1234 goes out as 34 12. An unset reference of -1 becomes FF FF.
void Put16(std::vector<std::uint8_t>& out, int value) {
    Put8(out, value & 0xFF);
    Put8(out, (value >> 8) & 0xFF);
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        Put8(out, static_cast<int>((value >> shift) & 0xFF));
    }
}

// Writes red, green, blue and leaves out the fourth byte of the COLORREF.
void PutColour(std::vector<std::uint8_t>& out, COLORREF colour) {
    Put8(out, GetRValue(colour));
    Put8(out, GetGValue(colour));
    Put8(out, GetBValue(colour));
}

void PutBytes(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// A declared count changes only the number written. The loops in TableBytes still write every real
// entry, so count and contents can be made to disagree.
template <class Entry>
int Count(const std::vector<Entry>& table, const std::optional<std::int16_t>& declared) {
    return declared ? *declared : static_cast<int>(table.size());
}

// Each table is a 16-bit count followed by its entries. No table offsets are written, so a reader
// finds a table only by walking through those before it; entry sizes and table order are therefore
// part of the format.
std::vector<std::uint8_t> TableBytes(const StyleSheetDesc& sheet, const StyleSheetDamage& damage) {
    std::vector<std::uint8_t> out;
    Put16(out, Count(sheet.pens, damage.penCount));
    for (const StylePenDesc& pen : sheet.pens) {
        PutColour(out, pen.colour);
        Put8(out, pen.width);
        Put8(out, pen.style);
        Put8(out, pen.pattern);
    }
    Put16(out, Count(sheet.brushes, damage.brushCount));
    for (const StyleBrushDesc& brush : sheet.brushes) {
        PutColour(out, brush.colour);
        Put16(out, brush.bitmap);
    }
    Put16(out, Count(sheet.fonts, damage.fontCount));
    for (const StyleFontDesc& font : sheet.fonts) {
        // By default two bytes per UTF-16 unit, so 8 units give 16. The length is stored in one
        // byte, which has room for 127 whole units.
        const int nameBytes = font.nameBytes.value_or(static_cast<int>(font.face.size() * 2));
        Put8(out, font.size);
        Put8(out, font.flags);
        Put8(out, nameBytes);
        // Writes the units low byte first, pads with zeros past the end of the face and may stop
        // in the middle of a unit. For "AB", a length of 6 gives 41 00 42 00 00 00 and a length of
        // 3 gives 41 00 42.
        for (int i = 0; i < nameBytes; ++i) {
            const std::size_t ch = static_cast<std::size_t>(i / 2);
            const char16_t unit = ch < font.face.size() ? font.face[ch] : 0;
            Put8(out, i % 2 == 0 ? unit & 0xFF : unit >> 8);
        }
    }
    Put16(out, Count(sheet.bitmaps, damage.bitmapCount));
    for (const StyleBitmapDesc& bitmap : sheet.bitmaps) {
        // A declared size replaces only this field; the data that follows keeps its real length.
        Put32(out, bitmap.declaredSize.value_or(static_cast<std::uint32_t>(bitmap.data.size())));
        PutBytes(out, bitmap.data);
    }
    Put16(out, Count(sheet.symbols, damage.symbolCount));
    for (const StyleSymbolDesc& symbol : sheet.symbols) {
        Put8(out, symbol.hotX);
        Put8(out, symbol.hotY);
        // Both sizes come before either block of bytes, so the mask starts image-size bytes after
        // the second size.
        Put32(out, static_cast<std::uint32_t>(symbol.image.size()));
        Put32(out, static_cast<std::uint32_t>(symbol.mask.size()));
        PutBytes(out, symbol.image);
        PutBytes(out, symbol.mask);
    }
    return out;
}

// An item takes 25 bytes: 4 for code, pass and visibility, 10 for the five pen, brush and font
// references, 6 for two colours, 2 for the symbol and 3 for the last bytes.
void PutItem(std::vector<std::uint8_t>& out, const StyleItemDesc& item) {
    Put16(out, item.code);
    Put8(out, item.pass);
    Put8(out, item.visible);
    Put16(out, item.pen);
    Put16(out, item.secondPen);
    Put16(out, item.brush);
    Put16(out, item.secondBrush);
    Put16(out, item.font);
    PutColour(out, item.text);
    PutColour(out, item.outline);
    Put16(out, item.symbol);
    Put8(out, item.grid);
    Put8(out, item.placement);
    Put8(out, item.secondPlacement);
}

// A record opens with 16 layer ids of one byte and 20 cell sizes of two, so an empty one takes 56
// bytes. The item lists follow in the order of the ids.
void PutRecord(std::vector<std::uint8_t>& out, const StyleRecordDesc& record) {
    if (record.layers.size() > 16) {
        throw std::invalid_argument("a style record lists at most 16 layers");
    }
    // Unused slots are filled with 0, the id that ends the list.
    for (std::size_t i = 0; i < 16; ++i) {
        Put8(out, i < record.layers.size() ? record.layers[i].id : 0);
    }
    for (std::int16_t size : record.cells) {
        Put16(out, size);
    }
    // Only the layers before the first id 0 are listed, and only they have items in the file.
    for (const StyleLayerDesc& layer : record.layers) {
        if (layer.id == 0) {
            break;
        }
        // The declared count may differ from the number of items, all of which are still written.
        Put16(out, layer.declaredItems.value_or(static_cast<std::int16_t>(layer.items.size())));
        for (const StyleItemDesc& item : layer.items) {
            PutItem(out, item);
        }
    }
}

} // namespace

StyleSheetDesc ParseStyleSheet(std::string_view text, const StyleBlobs& blobs) {
    const std::vector<std::string_view> lines = SplitLines(text);
    const TableNames names = CollectNames(lines);
    StyleSheetDesc sheet;
    // Matches the default of one row and one column, so a description without a sheet line can
    // still use "record 0 0".
    sheet.records.resize(1);
    // The records that layer and item lines apply to. The pointers lead into sheet.records and
    // hold only while that vector is not resized or reassigned.
    std::vector<StyleRecordDesc*> current;
    for (std::size_t number = 0; number < lines.size(); ++number) {
        const Context at{number + 1};
        const std::vector<std::string_view> words = Words(lines[number]);
        // Tests the first word rather than the first character, so a comment may be indented.
        if (words.empty() || words[0].starts_with('#')) {
            continue;
        }
        const std::string_view keyword = words[0];
        if (keyword == "sheet") {
            if (words.size() != 3) {
                at.Fail("sheet needs rows and columns");
            }
            sheet.rows = at.Number(words[1]);
            sheet.columns = at.Number(words[2]);
            if (sheet.rows < 1 || sheet.columns < 1) {
                at.Fail("a sheet has at least one row and column");
            }
            // Replaces all records with empty ones, so a sheet line belongs before the record
            // lines. Tables read earlier are kept.
            sheet.records.assign(static_cast<std::size_t>(sheet.rows * sheet.columns), {});
            // The assignment has invalidated these pointers. With the list empty, a layer line
            // fails until a new record line selects targets.
            current.clear();
        } else if (keyword == "pen") {
            if (words.size() < 3) {
                at.Fail("pen needs a name and a colour");
            }
            StylePenDesc pen;
            pen.name = words[1];
            pen.colour = at.Colour(words[2]);
            for (std::size_t i = 3; i < words.size(); ++i) {
                const auto [key, value] = KeyValue(words[i]);
                if (key == "width") {
                    pen.width = at.Number(value);
                } else if (key == "style") {
                    pen.style = PenStyle(at, value);
                } else if (key == "pattern") {
                    pen.pattern = at.Number(value);
                } else {
                    at.Fail("unknown pen setting: " + std::string(words[i]));
                }
            }
            sheet.pens.push_back(pen);
        } else if (keyword == "brush") {
            if (words.size() < 3) {
                at.Fail("brush needs a name and a colour");
            }
            StyleBrushDesc brush;
            brush.name = words[1];
            brush.colour = at.Colour(words[2]);
            for (std::size_t i = 3; i < words.size(); ++i) {
                const auto [key, value] = KeyValue(words[i]);
                // The bitmap reference is the only setting a brush takes.
                if (key != "bitmap") {
                    at.Fail("unknown brush setting: " + std::string(words[i]));
                }
                brush.bitmap = at.Ref(value, names.bitmaps);
            }
            sheet.brushes.push_back(brush);
        } else if (keyword == "font") {
            if (words.size() < 3) {
                at.Fail("font needs a name and a size");
            }
            StyleFontDesc font;
            font.name = words[1];
            font.size = at.Number(words[2]);
            static constexpr std::string_view flagNames[] = {"bold", "italic", "underline", "outlined"};
            for (std::size_t i = 3; i < words.size(); ++i) {
                const auto [key, value] = KeyValue(words[i]);
                const auto flag = std::find(std::begin(flagNames), std::end(flagNames), value);
                if (key.empty() && flag != std::end(flagNames)) {
                    // The position in flagNames is the bit number: bold 1, italic 2, underline 4,
                    // outlined 8, so "bold outlined" gives 9.
                    font.flags |= 1 << (flag - std::begin(flagNames));
                } else if (key == "flags") {
                    // Replaces the flags gathered so far, while flag words further along the line
                    // are added to it.
                    font.flags = at.Number(value);
                } else if (key == "namebytes") {
                    font.nameBytes = at.Number(value);
                } else if (key == "face") {
                    // Words has already cut the blanks at the end of the line; this Trim also
                    // drops those right after the '='.
                    font.face = std::u16string(FromUtf8(Trim(value)).View());
                } else {
                    at.Fail("unknown font setting: " + std::string(words[i]));
                }
            }
            sheet.fonts.push_back(font);
        } else if (keyword == "bitmap") {
            if (words.size() < 2) {
                at.Fail("bitmap needs a name");
            }
            StyleBitmapDesc bitmap;
            bitmap.name = words[1];
            for (std::size_t i = 2; i < words.size(); ++i) {
                const auto [key, value] = KeyValue(words[i]);
                if (key == "data") {
                    bitmap.data = at.Blob(value, blobs);
                } else if (key == "hex") {
                    bitmap.data = at.Hex(value);
                } else if (key == "size") {
                    // The value passes through int, so 0xFFFFFFFF is refused as out of range,
                    // while -1 gives that same 32-bit value.
                    bitmap.declaredSize = static_cast<std::uint32_t>(at.Number(value));
                } else {
                    at.Fail("unknown bitmap setting: " + std::string(words[i]));
                }
            }
            sheet.bitmaps.push_back(bitmap);
        } else if (keyword == "symbol") {
            if (words.size() < 2) {
                at.Fail("symbol needs a name");
            }
            StyleSymbolDesc symbol;
            symbol.name = words[1];
            for (std::size_t i = 2; i < words.size(); ++i) {
                const auto [key, value] = KeyValue(words[i]);
                if (key == "hot") {
                    const std::size_t comma = value.find(',');
                    if (comma == std::string_view::npos) {
                        at.Fail("hot spot x,y expected");
                    }
                    symbol.hotX = at.Number(value.substr(0, comma));
                    symbol.hotY = at.Number(value.substr(comma + 1));
                } else if (key == "image") {
                    symbol.image = at.Blob(value, blobs);
                } else if (key == "mask") {
                    symbol.mask = at.Blob(value, blobs);
                } else if (key == "imagehex") {
                    symbol.image = at.Hex(value);
                } else if (key == "maskhex") {
                    symbol.mask = at.Hex(value);
                } else {
                    at.Fail("unknown symbol setting: " + std::string(words[i]));
                }
            }
            sheet.symbols.push_back(symbol);
        } else if (keyword == "record") {
            if (words.size() < 3) {
                at.Fail("record needs rows and columns");
            }
            // The ranges are checked against the sheet size known at this point, which is 1 by 1
            // until a sheet line has been read.
            const auto [firstRow, lastRow] = at.Range(words[1], sheet.rows);
            const auto [firstColumn, lastColumn] = at.Range(words[2], sheet.columns);
            // Only the selection starts anew. A record named a second time keeps its layers, and
            // further ones are appended.
            current.clear();
            for (int row = firstRow; row <= lastRow; ++row) {
                for (int column = firstColumn; column <= lastColumn; ++column) {
                    current.push_back(&sheet.Record(row, column));
                }
            }
            for (std::size_t i = 3; i < words.size(); ++i) {
                const auto [key, value] = KeyValue(words[i]);
                if (key != "cells") {
                    at.Fail("unknown record setting: " + std::string(words[i]));
                }
                // "3:24,5:32" is taken apart as "3:24", then "5:32", after which rest is empty and
                // the loop ends.
                for (std::string_view rest = value; !rest.empty();) {
                    const std::size_t comma = rest.find(',');
                    const std::string_view pair = rest.substr(0, comma);
                    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
                    const std::size_t colon = pair.find(':');
                    if (colon == std::string_view::npos) {
                        at.Fail("cell size grid:size expected");
                    }
                    const int grid = at.Number(pair.substr(0, colon));
                    // Keeps the index within the 20 cells of a record.
                    if (grid < 0 || grid >= 20) {
                        at.Fail("grid outside 0..19");
                    }
                    for (StyleRecordDesc* record : current) {
                        record->cells[static_cast<std::size_t>(grid)] =
                            static_cast<std::int16_t>(at.Number(pair.substr(colon + 1)));
                    }
                }
            }
        } else if (keyword == "layer") {
            if (words.size() < 2 || current.empty()) {
                at.Fail("layer needs an id and a record line before it");
            }
            StyleLayerDesc layer;
            layer.id = at.Number(words[1]);
            for (std::size_t i = 2; i < words.size(); ++i) {
                const auto [key, value] = KeyValue(words[i]);
                if (key != "items") {
                    at.Fail("unknown layer setting: " + std::string(words[i]));
                }
                layer.declaredItems = static_cast<std::int16_t>(at.Number(value));
            }
            // Each selected record gets its own copy of the layer, and item lines then extend each
            // copy separately.
            for (StyleRecordDesc* record : current) {
                record->layers.push_back(layer);
            }
        } else if (keyword == "item") {
            // Parsed once and then copied into the last layer of each selected record.
            const StyleItemDesc item = ParseItem(at, words, names);
            for (StyleRecordDesc* record : current) {
                if (record->layers.empty()) {
                    at.Fail("item before any layer");
                }
                record->layers.back().items.push_back(item);
            }
        } else {
            at.Fail("unknown line: " + std::string(keyword));
        }
    }
    return sheet;
}

std::vector<std::uint8_t> StyleSheetBytes(const StyleSheetDesc& sheet, const StyleSheetDamage& damage) {
    // Built first, because the record offsets depend on the size of the tables.
    const std::vector<std::uint8_t> tables = TableBytes(sheet, damage);
    // Each row takes 8 bytes per column and 2 at its end. For 2 rows and 3 columns that is 2 * (24
    // + 2) = 52, which puts the tables at 176.
    const std::size_t directorySize = static_cast<std::size_t>(sheet.rows) * (8u * sheet.columns + 2);
    // 124 is the 80-byte header, the 40-byte block and two 16-bit counts.
    const std::size_t tablesOffset = 124 + directorySize;

    std::vector<std::uint8_t> records;
    std::vector<std::uint32_t> recordOffsets;
    for (const StyleRecordDesc& record : sheet.records) {
        // Taken before the record is appended, so it is the position of the record's first byte
        // counted from the start of the file.
        recordOffsets.push_back(static_cast<std::uint32_t>(tablesOffset + tables.size() + records.size()));
        PutRecord(records, record);
    }

    std::vector<std::uint8_t> out;
    constexpr std::string_view title = "Maplark map style sheet";
    out.insert(out.end(), title.begin(), title.end());
    // Pads the 23 characters of the title with zeros to the full header.
    out.resize(80, 0);
    Put32(out, damage.tablesOffset.value_or(static_cast<std::uint32_t>(tablesOffset)));
    // The offset fills 80 to 83; the rest of the 40-byte block stays zero.
    out.resize(120, 0);
    // Overridden counts change only these two fields. The directory below still follows the real
    // rows and columns.
    Put16(out, damage.rows.value_or(static_cast<std::int16_t>(sheet.rows)));
    Put16(out, damage.columns.value_or(static_cast<std::int16_t>(sheet.columns)));
    for (int row = 0; row < sheet.rows; ++row) {
        for (int column = 0; column < sheet.columns; ++column) {
            // Same row-major index as StyleSheetDesc::Record. A sheet built by hand must hold rows
            // x columns records, since there is one offset per record.
            std::uint32_t offset = recordOffsets[static_cast<std::size_t>(row * sheet.columns + column)];
            if (row == 0 && column == 0 && damage.firstRecordOffset) {
                offset = *damage.firstRecordOffset;
            }
            // These two words and the 16-bit zero after each row have to add up to directorySize,
            // or the offsets no longer point at the tables and records.
            Put32(out, offset);
            Put32(out, 0);
        }
        Put16(out, 0);
    }
    PutBytes(out, tables);
    PutBytes(out, records);
    return out;
}

void WriteStyleSheet(const CDeviceFiles& device, std::u16string_view devicePath, const StyleSheetDesc& sheet,
                     const StyleSheetDamage& damage) {
    const std::vector<std::uint8_t> bytes = StyleSheetBytes(sheet, damage);
    // Built from iterators, so zero bytes inside the data do not end the string.
    device.WriteFile(devicePath, std::string(bytes.begin(), bytes.end()));
}

void WriteStyleSheet(const CDeviceFiles& device, std::u16string_view devicePath, std::string_view text,
                     const StyleBlobs& blobs) {
    // The text is parsed before the device is used, so a malformed description throws without a
    // write.
    WriteStyleSheet(device, devicePath, ParseStyleSheet(text, blobs));
}
