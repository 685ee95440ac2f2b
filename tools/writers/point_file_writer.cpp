/*
 * Lays out a point list as bytes: a header padded to a fixed size, then the records back to back.
 * PointFileRecordAt computes positions from the same description without writing anything.
 * RecordSize therefore has to change together with the fields that PointFileBytes appends.
 */
#include "tools/writers/point_file_writer.h"

#include <stdexcept>

namespace {

// The head takes 4 + 4 + 2 + 2 + 4 x 1 + 2 = 18 bytes, and each character two more.
std::size_t RecordSize(const PointFileRecord& record) {
    return 18 + 2 * (record.icon.size() + record.mask.size() + record.name.size() + record.category.size() +
                     record.memo.size());
}

std::uint16_t MemoByteLength(const std::u16string& memo) {
    if (memo.size() > 2000)
        throw std::length_error("memo too long for the file");
    return static_cast<std::uint16_t>(2 * memo.size());
}

} // namespace

// A record number past the last gives the end of the file.
std::size_t PointFileRecordAt(const PointFileDesc& layout, std::size_t record) {
    std::size_t at = kPointFileRecordsAt;
    for (std::size_t i = 0; i < record && i < layout.records.size(); ++i)
        at += RecordSize(layout.records[i]);
    return at;
}

LeBytes PointFileBytes(const PointFileDesc& layout) {
    LeBytes bytes;
    AppendLe(bytes, layout.date);
    AppendLe(bytes, static_cast<std::uint16_t>(layout.date / 100));
    AppendLe(bytes, std::uint8_t{0});
    AppendLe(bytes, layout.declaredCount.value_or(static_cast<std::uint32_t>(layout.records.size())));
    // The fields so far take 4 + 2 + 1 + 4 = 11 bytes; the rest of the 80 is zeroed.
    bytes.resize(kPointFileRecordsAt, 0);
    for (const PointFileRecord& record : layout.records) {
        AppendLe(bytes, record.x);
        AppendLe(bytes, record.y);
        AppendLe(bytes, record.hotSpotX);
        AppendLe(bytes, record.hotSpotY);
        AppendLe(bytes, Utf16ByteLength(record.icon));
        AppendLe(bytes, Utf16ByteLength(record.mask));
        AppendLe(bytes, Utf16ByteLength(record.name));
        AppendLe(bytes, Utf16ByteLength(record.category));
        AppendLe(bytes, MemoByteLength(record.memo));
        for (const std::u16string* text :
             {&record.icon, &record.mask, &record.name, &record.category, &record.memo})
            AppendUtf16Le(bytes, *text);
    }
    return bytes;
}
