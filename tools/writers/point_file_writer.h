// Writes point list files ("POINTPIN.DAT", "POINTGOAL.DAT", "POINTSTART.DAT", "POINTWAY.DAT") field by field:
// the 80-byte save header (date YYMMDD at 0, YYMM at 4, the record count at the odd offset 7), then per
// point an 18-byte head (x, y, hot spot, the byte lengths of the icon, mask, name and category texts in one
// byte each and of the memo in two) and the five texts as UTF-16LE without terminators.
#pragma once

#include "tools/writers/little_endian_bytes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct PointFileRecord {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int16_t hotSpotX = 8; // the foot of a flag icon
    std::int16_t hotSpotY = 34;
    std::u16string icon = u"img_flag_01.bmp";
    std::u16string mask = u"img_flag_01_mask.bmp";
    std::u16string name;
    std::u16string category;
    std::u16string memo;
};

struct PointFileDesc {
    std::vector<PointFileRecord> records;
    std::uint32_t date = 261213;                // YYMMDD; YYMM is taken from it
    std::optional<std::uint32_t> declaredCount; // written in place of the number of records
};

inline constexpr std::size_t kPointFileCountAt = 7;
inline constexpr std::size_t kPointFileRecordsAt = 80;
// Where a record of the file begins, for tests that damage one; its length fields lie 12 to 17 bytes on.
std::size_t PointFileRecordAt(const PointFileDesc& layout, std::size_t record);

// The bytes of the file. A short text of more than 127 characters or a memo of more than 2000 cannot be
// written (std::length_error).
LeBytes PointFileBytes(const PointFileDesc& layout);
