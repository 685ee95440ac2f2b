/*
 * Answers list, count and lookup requests by seeking through the open address file. On levels 0 to
 * 2 a request goes through WalkList, which picks the slot table and drops hidden entries, to
 * WalkSlots, which decodes each head into an Entry and hands it to a visitor whose answer steers
 * the walk. Levels 3 and 4 are arrays of fixed-size entries, read by ListNumbered. The childRef of
 * a listed item is the parent of the next request, so a caller descends one level at a time.
 */
#include "engine/address.h"

#include "platform/base/exceptions.h"
#include "platform/base/little_endian.h"
#include "platform/base/number_parse.h"

#include <optional>

namespace {

constexpr std::size_t SLOT_SIZE = 10;
constexpr std::size_t CHOME_ENTRY_SIZE = 18;
constexpr std::size_t HOUSE_ENTRY_SIZE = 12;
// The list offset and count of the head that leads to a chome or house-number list: a town head and a
// chome entry keep them at the same places.
constexpr std::size_t LIST_OFFSET_AT = 12;
constexpr std::size_t LIST_COUNT_AT = 16;
// These 18 bytes just cover the count at 16. They are a whole chome entry but only the front of
// the 20-byte town head.
constexpr std::size_t LIST_HEAD_SIZE = 18;

// Where the fields of a level-0, level-1 and level-2 head lie.
struct HeadLayout {
    std::size_t size;
    std::size_t pointAt;
    std::size_t childAt;
    std::size_t lengthsAt;
};
// Indexed by level. After the code come 8 bytes of position and 4 of child offset: on level 0 that
// is 1, 9 and 13. A town head has a 2-byte count before the lengths, which puts them at 18.
constexpr HeadLayout HEADS[] = {{15, 1, 9, 13}, {16, 2, 10, 14}, {20, 4, 12, 18}};
// The head buffer in WalkSlots has this size, so it must not be smaller than any size in HEADS.
constexpr std::size_t LARGEST_HEAD = 20;

std::int32_t ReadCode(const std::uint8_t* head, int level) {
    switch (level) {
    case ADDRESS_LEVEL_PREFECTURE:
        return static_cast<std::int8_t>(head[0]);
    case ADDRESS_LEVEL_CITY:
        return ReadInt16Le(head);
    default:
        return static_cast<std::int32_t>(ReadUInt32Le(head));
    }
}

// The number a chome or house-number filter asks for; none for an empty filter.
std::optional<std::int64_t> FilterNumber(const CString& filter) {
    if (filter.IsEmpty()) {
        return std::nullopt;
    }
    // Text without leading digits reads as 0 and so asks for the number 0. The 64 bits hold every
    // unsigned 32-bit number of the file.
    return _wtoi64(filter);
}

bool ListsMode(int level, int mode) {
    return level == ADDRESS_LEVEL_PREFECTURE || mode == 0 || mode == 1;
}

} // namespace

// The head of a level-0, level-1 or level-2 entry.
struct CAddress::Entry {
    std::int32_t offset; // the entry's own file offset
    std::int32_t code;
    MapPoint position;
    std::int32_t child;
    // The reading starts nameBytes after this offset, and the next entry starts readingBytes after
    // that.
    std::int64_t nameAt;
    // Both lengths count bytes, not characters; a UTF-16 unit takes two.
    std::uint8_t nameBytes;
    std::uint8_t readingBytes;

    // Left out of a list in this mode: mode 0 leaves out cities and towns with the hidden child field.
    bool IsHidden(int level, int mode) const {
        return level != ADDRESS_LEVEL_PREFECTURE && mode == 0 && child == ADDRESS_CHILD_HIDDEN;
    }

    // Fills what the head alone gives; the texts are left to ReadTexts, so that a walk which needs
    // no texts does not read them.
    AddressItem Item(int level) const {
        AddressItem item;
        // A town leads to its chome list through its own offset, where the list's offset and count are.
        item.childRef = level == ADDRESS_LEVEL_TOWN && child >= 0 ? offset : child;
        item.areaCode = code;
        item.position = position;
        return item;
    }
};

CAddress::CAddress(CNaviCommon* common, CString path) : m_pCommon(common) {
    if (OpenFile(path) == 0) {
        AfxThrowUserException();
    }
}

CAddress::~CAddress() {
    CloseFile();
}

int CAddress::OpenFile(CString path) {
    return m_File.Open(path) ? 1 : 0;
}

void CAddress::CloseFile() {
    m_File.Close();
}

template <class Visit>
bool CAddress::WalkSlots(std::int32_t table, int level, const CString& filter, Visit visit) {
    // The whole table, 50 slots of 10 bytes, is read at once, so the walk then seeks only for
    // entries.
    std::uint8_t slots[ADDRESS_SLOT_COUNT * SLOT_SIZE];
    if (!m_File.ReadAt(table, slots, sizeof slots)) {
        return false;
    }
    // The level must be 0, 1 or 2, as nothing here checks the index.
    const HeadLayout& layout = HEADS[level];
    for (int s = 0; s < ADDRESS_SLOT_COUNT; ++s) {
        const std::uint8_t* slot = slots + static_cast<std::size_t>(s) * SLOT_SIZE;
        const auto initial = static_cast<char16_t>(ReadUInt16Le(slot));
        if (initial == 0 || (!filter.IsEmpty() && filter.Find(initial) < 0)) {
            continue;
        }
        std::int64_t at = ReadInt32Le(slot + 2);
        const std::int32_t count = ReadInt32Le(slot + 6);
        // Every entry takes at least its head, so a count the rest of the file cannot hold is damage.
        if (count > 0 && !m_File.Holds(at, count, layout.size)) {
            return false;
        }
        // A negative count skips the check above and runs this loop zero times, like an empty
        // slot.
        for (std::int32_t i = 0; i < count; ++i) {
            std::uint8_t head[LARGEST_HEAD];
            if (!m_File.ReadAt(at, head, layout.size)) {
                return false;
            }
            // The values must stand in the order of Entry's fields.
            const Entry entry{static_cast<std::int32_t>(at),
                              ReadCode(head, level),
                              ReadMapPointLe(head + layout.pointAt),
                              ReadInt32Le(head + layout.childAt),
                              at + static_cast<std::int64_t>(layout.size),
                              head[layout.lengthsAt],
                              head[layout.lengthsAt + 1]};
            switch (visit(entry)) {
            case Step::Stop:
                // A stop by the visitor is a success: the slots left unread say nothing about
                // damage.
                return true;
            case Step::Damaged:
                return false;
            case Step::Next:
                break;
            }
            // Entries vary in length, so the next one is found only by adding up this one: a city
            // at 1000 with a 16-byte head, 8 name bytes and 12 reading bytes is followed by one at
            // 1036.
            at = entry.nameAt + entry.nameBytes + entry.readingBytes;
        }
    }
    return true;
}

bool CAddress::ReadTexts(const Entry& entry, AddressItem* item) {
    if (!m_File.ReadTextAt(entry.nameAt, entry.nameBytes, &item->name) ||
        !m_File.ReadTextAt(entry.nameAt + entry.nameBytes, entry.readingBytes, &item->reading)) {
        return false;
    }
    // A reading may carry the entry's name in Latin letters behind "||": its second text.
    const int separator = item->reading.Find(ADDRESS_SECOND_TEXT_SEPARATOR);
    if (separator >= 0) {
        // The second text must be taken before the reading is cut, since both come from the same
        // string: "ab||XY" gives "XY" and then "ab".
        item->secondText = item->reading.Mid(separator + ADDRESS_SECOND_TEXT_SEPARATOR.GetLength());
        item->reading = item->reading.Left(separator);
    }
    return true;
}

// A non-null count selects counting, and items is then not touched; otherwise items must not be
// null.
int CAddress::ListNumbered(const CString& filter, int level, int parent, CArray<AddressItem>* items,
                           int* count) {
    if (parent < 0) {
        return -1;
    }
    std::uint8_t head[LIST_HEAD_SIZE];
    // The parent is the file offset of the town or chome entry itself, not of a table.
    if (!m_File.ReadAt(parent, head, sizeof head)) {
        return -1;
    }
    const std::int32_t list = ReadInt32Le(head + LIST_OFFSET_AT);
    const std::int16_t entries = ReadInt16Le(head + LIST_COUNT_AT);
    // No list below the parent is a valid empty answer, so the count stays at what the caller set.
    if (list < 0 || entries <= 0) {
        return 0;
    }
    const std::size_t entrySize = level == ADDRESS_LEVEL_CHOME ? CHOME_ENTRY_SIZE : HOUSE_ENTRY_SIZE;
    if (!m_File.Holds(list, entries, entrySize)) {
        return -1;
    }
    const std::optional<std::int64_t> wanted = FilterNumber(filter);
    // Without a number the head already holds the answer, and no entry is read.
    if (count != nullptr && !wanted) {
        *count = entries;
        return 0;
    }
    for (std::int16_t i = 0; i < entries; ++i) {
        // Entries have a fixed size, so each is reached directly: the third chome entry lies at
        // list + 36.
        const std::int64_t at = list + static_cast<std::int64_t>(i) * static_cast<std::int64_t>(entrySize);
        // The buffer fits the larger entry; a house-number entry fills just the first 12 bytes.
        std::uint8_t entry[CHOME_ENTRY_SIZE];
        if (!m_File.ReadAt(at, entry, entrySize)) {
            return -1;
        }
        const std::uint32_t number = ReadUInt32Le(entry);
        // The comparison is made in 64 bits, so a filter such as -1 or 5000000000 matches no entry
        // instead of wrapping round to one.
        if (wanted && *wanted != number) {
            continue;
        }
        if (count != nullptr) {
            ++*count;
            continue;
        }
        AddressItem item;
        item.childRef = static_cast<std::int32_t>(at);
        item.name.Format(u"%u", number);
        item.secondText = item.name;
        item.position = ReadMapPointLe(entry + 4);
        items->Add(item);
        // The first match ends the search, so the list gets one entry at most.
        return 0;
    }
    return 0;
}

template <class Visit>
int CAddress::WalkList(const CString& filter, int level, int parent, int mode, Visit visit) {
    // A mode that lists nothing is answered before the file is read, so it cannot report damage.
    if (!ListsMode(level, mode)) {
        return 0;
    }
    const std::int32_t table = level == ADDRESS_LEVEL_PREFECTURE ? ADDRESS_PREFECTURE_TABLE : parent;
    const bool whole = WalkSlots(table, level, filter, [&](const Entry& entry) {
        // Hidden entries are dropped before the visitor sees them, so listing, counting and
        // finding follow the same rule.
        return entry.IsHidden(level, mode) ? Step::Next : visit(entry);
    });
    return whole ? 0 : -1;
}

int CAddress::GetList(CString filter, int level, int parent, int mode, CArray<AddressItem>& items) {
    items.RemoveAll();
    switch (level) {
    case ADDRESS_LEVEL_PREFECTURE:
    case ADDRESS_LEVEL_CITY:
    case ADDRESS_LEVEL_TOWN:
        return WalkList(filter, level, parent, mode, [&](const Entry& entry) {
            AddressItem item = entry.Item(level);
            if (!ReadTexts(entry, &item)) {
                // An entry whose texts cannot be read is not added, and the walk ends with -1.
                return Step::Damaged;
            }
            items.Add(item);
            return Step::Next;
        });
    case ADDRESS_LEVEL_CHOME:
    case ADDRESS_LEVEL_HOUSE:
        return ListNumbered(filter, level, parent, &items, nullptr);
    default:
        return 0;
    }
}

int CAddress::CountList(CString filter, int level, int parent, int mode) {
    int count = 0;
    int result = 0;
    switch (level) {
    case ADDRESS_LEVEL_PREFECTURE:
    case ADDRESS_LEVEL_CITY:
    case ADDRESS_LEVEL_TOWN:
        // Counting needs the heads alone, so no names or readings are read.
        result = WalkList(filter, level, parent, mode, [&](const Entry&) {
            ++count;
            return Step::Next;
        });
        break;
    case ADDRESS_LEVEL_CHOME:
    case ADDRESS_LEVEL_HOUSE:
        result = ListNumbered(filter, level, parent, nullptr, &count);
        break;
    default:
        break;
    }
    // An error takes the place of the entries counted before it.
    return result < 0 ? result : count;
}

int CAddress::FindItem(int code, int level, int parent, AddressItem* item) {
    *item = AddressItem{};
    if (level != ADDRESS_LEVEL_PREFECTURE && level != ADDRESS_LEVEL_CITY) {
        return -1;
    }
    // Every slot of the table, with the hidden cities left out as mode-0 lists leave them out.
    bool found = false;
    // The walk's own result is not needed: found stays false both when no entry matches and when
    // damage comes before the match.
    WalkList(CString(), level, parent, 0, [&](const Entry& entry) {
        if (entry.code != code) {
            return Step::Next;
        }
        // The match is built in a local item, so *item stays empty when the texts cannot be read.
        AddressItem match = entry.Item(level);
        if (!ReadTexts(entry, &match)) {
            return Step::Damaged;
        }
        *item = match;
        found = true;
        return Step::Stop;
    });
    return found ? 0 : -1;
}
