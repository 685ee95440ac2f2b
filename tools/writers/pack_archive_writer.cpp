/*
 * Lays out an archive in memory: header, 16-bit member count, directory sorted by name, then the
 * members' data in directory order. The directory is reserved as zeros first; each entry is then
 * filled in while its data is appended behind. The declared values of the description replace only
 * the numbers written, never the data or its place.
 */
#include "tools/writers/pack_archive_writer.h"

#include "platform/base/cstring.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>

namespace {

constexpr std::size_t kHeaderSize = 80;
constexpr std::size_t kNameBytes = 80;
// The 80 name bytes, then a 4-byte offset and a 4-byte size.
constexpr std::size_t kEntrySize = 88;

using NameField = std::array<std::uint8_t, kNameBytes>;

// Stores the name in lower case as UTF-16LE, so "Ab" becomes 61 00 62 00 and zeros. Names are cut
// at 40 characters, and one of that length has no terminating zero.
NameField NameFieldOf(const std::u16string& name) {
    NameField field{};
    const std::size_t chars = std::min<std::size_t>(name.size(), kNameBytes / 2);
    for (std::size_t i = 0; i < chars; ++i) {
        const char16_t ch = ToLowerChar(name[i]);
        field[2 * i] = static_cast<std::uint8_t>(ch & 0xFF);
        field[2 * i + 1] = static_cast<std::uint8_t>(ch >> 8);
    }
    return field;
}

// Overwrites four bytes that must already exist; it does not extend the output.
void PutInt32(std::vector<std::uint8_t>& out, std::size_t at, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) {
        out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

} // namespace

std::vector<std::uint8_t> WritePackArchive(const PackArchiveDesc& layout) {
    struct Entry {
        NameField name;
        // Points into the caller's layout, so sorting moves no member data.
        const PackMember* member;
    };
    std::vector<Entry> entries;
    for (const PackMember& member : layout.members) {
        entries.push_back({NameFieldOf(member.name), &member});
    }
    // Byte order of the whole name field, zero filling included; equal names keep their given order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.name < b.name; });

    const std::size_t directoryStart = kHeaderSize + 2;
    std::vector<std::uint8_t> out(directoryStart + kEntrySize * entries.size(), 0);
    const char header[] = "Maplark packed archive";
    // The size includes the text's terminating zero; the rest of the header keeps its zeros.
    std::memcpy(out.data(), header, sizeof header);
    const std::uint16_t count = layout.declaredCount.value_or(static_cast<std::uint16_t>(entries.size()));
    out[kHeaderSize] = static_cast<std::uint8_t>(count & 0xFF);
    out[kHeaderSize + 1] = static_cast<std::uint8_t>(count >> 8);

    for (std::size_t i = 0; i < entries.size(); ++i) {
        const PackMember& member = *entries[i].member;
        const std::size_t at = directoryStart + kEntrySize * i;
        std::copy(entries[i].name.begin(), entries[i].name.end(),
                  out.begin() + static_cast<std::ptrdiff_t>(at));
        // The output's present length is where this member's data will start, so it must be read
        // before the insert below. With two members the directory ends at 82 + 2 * 88 = 258; if
        // the first holds 10 bytes, the offsets are 258 and 268.
        PutInt32(out, at + kNameBytes, member.declaredOffset.value_or(static_cast<std::int32_t>(out.size())));
        PutInt32(out, at + kNameBytes + 4,
                 member.declaredSize.value_or(static_cast<std::int32_t>(member.data.size())));
        out.insert(out.end(), member.data.begin(), member.data.end());
    }
    return out;
}

bool WritePackArchiveFile(const std::string& path, const PackArchiveDesc& layout) {
    const std::vector<std::uint8_t> bytes = WritePackArchive(layout);
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // False when the file could not be opened, since writing to a failed stream does nothing.
    return static_cast<bool>(file);
}
