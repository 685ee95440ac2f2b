/*
 * Builds the address file in memory as a tree of prefectures, cities, towns, chomes and houses,
 * then hands it to the device in one write. The upper three levels share one layout: a slot table
 * keyed by the reading's initial, the entries grouped by slot, then the entries' lower levels.
 * Heads are written first with a placeholder for the child, which is patched once the child's
 * offset is known. Offsets count from the start of the file.
 */
#include "tools/writers/address_file_writer.h"

#include <optional>
#include <stdexcept>

namespace {

// The prefecture slot table follows the header directly, at byte 80, and takes 50 * 10 bytes, so
// the first prefecture entry starts at byte 580.
constexpr std::size_t HEADER_SIZE = 80;
constexpr std::size_t SLOT_COUNT = 50;
constexpr std::size_t SLOT_SIZE = 10;
constexpr std::int32_t NO_CHILD = -1;
// Stays in the file only for a hidden entry without children; a real child offset overwrites it.
constexpr std::int32_t HIDDEN_CHILD = -2;

// Where the child field lies in the head of each level.
constexpr std::size_t PREFECTURE_CHILD_AT = 9;
// These positions depend on the fields written ahead of the child, so a change to a head's code or
// point must be matched here.
constexpr std::size_t CITY_CHILD_AT = 10;
constexpr std::size_t TOWN_CHILD_AT = 12;
constexpr std::size_t CHOME_HOUSES_AT = 12;

// The slot is the position of the reading's first UTF-16 unit among the initials. An empty reading
// or an unlisted initial throws, since the entry would belong to no slot.
std::size_t SlotOf(const std::u16string& reading) {
    const std::size_t slot =
        reading.empty() ? std::u16string_view::npos : ADDRESS_SLOT_INITIALS.find(reading[0]);
    if (slot == std::u16string_view::npos) {
        throw std::invalid_argument("reading without a slot initial");
    }
    return slot;
}

void AppendPoint(LeBytes& out, const MapPoint& point) {
    AppendLe(out, point.x);
    AppendLe(out, point.y);
}

// Offsets are stored as signed 32-bit values, so the file must stay below 2 GiB.
std::int32_t OffsetField(std::size_t offset) {
    return static_cast<std::int32_t>(offset);
}

std::int32_t EmptyChild(bool hidden) {
    return hidden ? HIDDEN_CHILD : NO_CHILD;
}

// The reading as the file stores it: followed by "||" and the entry's English name when it has one.
template <class Desc>
std::u16string StoredReading(const Desc& entry) {
    return entry.english.empty() ? entry.reading : entry.reading + u"||" + entry.english;
}

// Appends a slot table and the entries of its slots, each a head written by appendHead followed by the
// name and the reading; answers each entry's offset, in the order given.
template <class Desc, class AppendHead>
std::vector<std::size_t> AppendSlotTable(LeBytes& out, const std::vector<Desc>& entries,
                                         AppendHead appendHead) {
    const std::size_t table = out.size();
    out.resize(table + SLOT_COUNT * SLOT_SIZE);
    std::vector<std::size_t> offsets(entries.size());
    // One pass per slot keeps a slot's entries side by side, in the order given, so the first
    // offset and a count are enough to find them all.
    for (std::size_t slot = 0; slot < ADDRESS_SLOT_INITIALS.size(); ++slot) {
        const std::size_t first = out.size();
        std::int32_t count = 0;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (SlotOf(entries[i].reading) != slot) {
                continue;
            }
            offsets[i] = out.size();
            appendHead(out, entries[i]);
            AppendUtf16Le(out, entries[i].name);
            AppendUtf16Le(out, StoredReading(entries[i]));
            ++count;
        }
        if (count > 0) {
            // A slot holds the initial (2 bytes), the offset of its first entry (4) and the count
            // (4). Slot 3 thus starts 30 bytes into the table, with its offset at 32 and its count
            // at 36. Slots without entries are not patched.
            const std::size_t at = table + slot * SLOT_SIZE;
            PatchLe(out, at, static_cast<std::uint16_t>(ADDRESS_SLOT_INITIALS[slot]));
            PatchLe(out, at + 2, OffsetField(first));
            PatchLe(out, at + 6, count);
        }
    }
    return offsets;
}

// Ends a head with the lengths of the two texts that follow it. The second must measure the stored
// reading, not the bare one: three characters of reading with a three-letter English name make 3 +
// 2 + 3 = 8 UTF-16 units.
template <class Desc>
void AppendTexts(LeBytes& out, const Desc& entry) {
    AppendLe(out, Utf16ByteLength(entry.name));
    AppendLe(out, Utf16ByteLength(StoredReading(entry)));
}

// The chome list of a town and the house-number lists of its chomes; answers the list's offset.
std::size_t AppendChomes(LeBytes& out, const std::vector<AddressChomeDesc>& chomes) {
    const std::size_t list = out.size();
    // All chome records come before any houses, so they form an array of fixed 18-byte records
    // that can be reached by index.
    for (const AddressChomeDesc& chome : chomes) {
        AppendLe(out, chome.number);
        AppendPoint(out, chome.position);
        AppendLe(out, NO_CHILD);
        AppendLe(out, static_cast<std::int16_t>(chome.houses.size()));
    }
    constexpr std::size_t CHOME_SIZE = 18;
    for (std::size_t i = 0; i < chomes.size(); ++i) {
        if (chomes[i].houses.empty()) {
            continue;
        }
        // For the second chome the field lies at 18 + 12 = 30 bytes into the list. A chome without
        // houses keeps the no-child value and a count of 0.
        PatchLe(out, list + i * CHOME_SIZE + CHOME_HOUSES_AT, OffsetField(out.size()));
        for (const AddressHouseDesc& house : chomes[i].houses) {
            AppendLe(out, house.number);
            AppendPoint(out, house.position);
        }
    }
    return list;
}

// Appends a slot table and its entries, then the lower level of each entry that has one (appendChildren
// answers its offset, or nothing), patched into the entry's child field at childAt. Answers the table's
// offset.
template <class Desc, class AppendHead, class AppendChildren>
std::size_t AppendLevel(LeBytes& out, const std::vector<Desc>& entries, std::size_t childAt,
                        AppendHead appendHead, AppendChildren appendChildren) {
    const std::size_t table = out.size();
    const std::vector<std::size_t> offsets = AppendSlotTable(out, entries, appendHead);
    // Children go after the whole table, because bytes placed between entries would break up the
    // slots' runs. Each child is written with everything below it before the next entry's child
    // begins.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (const std::optional<std::size_t> child = appendChildren(out, entries[i])) {
            PatchLe(out, offsets[i] + childAt, OffsetField(*child));
        }
    }
    return table;
}

std::size_t AppendTowns(LeBytes& out, const std::vector<AddressTownDesc>& towns) {
    return AppendLevel(
        out, towns, TOWN_CHILD_AT,
        [](LeBytes& o, const AddressTownDesc& t) {
            AppendLe(o, t.code);
            AppendPoint(o, t.position);
            AppendLe(o, EmptyChild(t.hidden));
            AppendLe(o, static_cast<std::int16_t>(t.chomes.size()));
            AppendTexts(o, t);
        },
        [](LeBytes& o, const AddressTownDesc& t) {
            return t.chomes.empty() ? std::nullopt : std::optional(AppendChomes(o, t.chomes));
        });
}

std::size_t AppendCities(LeBytes& out, const std::vector<AddressCityDesc>& cities) {
    return AppendLevel(
        out, cities, CITY_CHILD_AT,
        [](LeBytes& o, const AddressCityDesc& c) {
            AppendLe(o, c.code);
            AppendPoint(o, c.position);
            AppendLe(o, EmptyChild(c.hidden));
            AppendTexts(o, c);
        },
        [](LeBytes& o, const AddressCityDesc& c) {
            return c.towns.empty() ? std::nullopt : std::optional(AppendTowns(o, c.towns));
        });
}

} // namespace

LeBytes AddressFileBytes(const std::vector<AddressPrefectureDesc>& prefectures) {
    LeBytes out(HEADER_SIZE);
    AppendLevel(
        out, prefectures, PREFECTURE_CHILD_AT,
        [](LeBytes& o, const AddressPrefectureDesc& p) {
            AppendLe(o, p.code);
            AppendPoint(o, p.position);
            AppendLe(o, NO_CHILD);
            AppendTexts(o, p);
        },
        [](LeBytes& o, const AddressPrefectureDesc& p) {
            return p.cities.empty() ? std::nullopt : std::optional(AppendCities(o, p.cities));
        });
    return out;
}

// The bytes are complete before the device is touched, so a reading that throws leaves nothing
// written.
void WriteAddressFile(const CDeviceFiles& device, std::u16string_view devicePath,
                      const std::vector<AddressPrefectureDesc>& prefectures) {
    const LeBytes bytes = AddressFileBytes(prefectures);
    device.WriteFile(devicePath, std::string(bytes.begin(), bytes.end()));
}
