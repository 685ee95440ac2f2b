// Writes telephone files ("TELDATA.DAT"): the 80-byte header with the entry count N as a u32 at offset 7,
// N index entries of 12 bytes sorted by number (u64 number, u32 record offset), then the subscriber
// records in the order given (13-byte head: MapPoint, u8 name bytes, u8 address bytes, u8 attribute byte,
// u16 attribute word; then name and address in UTF-16LE). The count can be overridden and the file cut
// short to write damaged files.
#pragma once

#include "common/map_point.h"
#include "tools/writers/device_files.h"
#include "tools/writers/little_endian_bytes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TelSubscriberDesc {
    std::uint64_t number = 0;
    MapPoint position = {0, 0};
    std::u16string name;
    std::u16string address;
    std::uint8_t attrByte = 0;
    std::uint16_t attrWord = 0;
};

struct TelFileDesc {
    std::vector<TelSubscriberDesc> subscribers;
    std::optional<std::uint32_t> declaredCount = std::nullopt; // written in place of the number of entries
    std::optional<std::size_t> cutAfter = std::nullopt;        // keeps only this many bytes of the file
};

LeBytes TelFileBytes(const TelFileDesc& layout);

// A few subscribers out of number order. Numbers are kept as the digits read as one integer, so 03-1234-5678
// is 312345678; two of them differ only in their high 32-bit half, and one has no name, another no address.
std::vector<TelSubscriberDesc> SampleTelSubscribers();

void WriteTelFile(const CDeviceFiles& device, std::u16string_view devicePath, const TelFileDesc& layout);
