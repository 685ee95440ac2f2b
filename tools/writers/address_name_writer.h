// Writes the two address-name files: the index "addressnam.idx" and the name file "address.nam", from
// address points described in a test.
//
// Index: the 80-byte header (zeros), u32 M, M mesh entries of 16 bytes in ascending mesh code (u32 code,
// u64 position of the cell table, 4 zero bytes), then per mesh its cell table (100 x 100 cells of 10
// bytes: 4 zero bytes, i32 position of the cell's point list relative to the table, i16 point count)
// followed by the point lists of its cells (MapPoint, u32 name record offset). Points keep the order
// given inside their cell. Name file: one 20-byte name record per point in the order given, then the text
// pairs. The mesh count can be overridden and the index cut short to write damaged files.
#pragma once

#include "common/map_point.h"
#include "tools/writers/device_files.h"
#include "tools/writers/little_endian_bytes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct AddressNamePointDesc {
    MapPoint position = {0, 0};
    // Text a and text b of pairs 1, 2 and 3.
    std::array<std::u16string, 6> texts;
    std::int32_t number1 = -1;
    std::int32_t number2 = -1;
};

struct AddressNameDesc {
    std::vector<AddressNamePointDesc> points;
    std::optional<std::uint32_t> declaredMeshCount = std::nullopt; // written in place of M
    std::optional<std::size_t> cutIndexAfter = std::nullopt;       // keeps only this many bytes of the index
};

struct AddressNameFiles {
    LeBytes index;
    LeBytes names;
};

AddressNameFiles AddressNameFileBytes(const AddressNameDesc& layout);

void WriteAddressNameFiles(const CDeviceFiles& device, std::u16string_view namePath,
                           std::u16string_view indexPath, const AddressNameDesc& layout);
