/*
 * Decodes the item records and detail records of the travel data file from bytes already in
 * memory. Both kinds start with a fixed head that holds the byte lengths of the texts behind it,
 * so the size functions need the head alone, and a caller can read a head, learn the full size and
 * then fetch the rest. Item records go through ViewTravelRecord, which checks the bounds, and then
 * FillTravelResult, which relies on that check; CTravelBlockWalk repeats the first step along a
 * block. Detail records share one path for the three categories, driven by a DetailLayout, so the
 * size check and the reading use the same offsets.
 */
#include "engine/travel_file.h"

#include "platform/base/little_endian.h"

#include <span>

namespace {

constexpr std::size_t HEAD_X = 1;
constexpr std::size_t HEAD_Y = 5;
constexpr std::size_t HEAD_ATTR_BYTE = 9;
constexpr std::size_t HEAD_ATTR_WORD = 10;
constexpr std::size_t HEAD_VALUE_1 = 12;
constexpr std::size_t HEAD_VALUE_2 = 16;
constexpr std::size_t HEAD_DETAIL_OFFSET = 20;
constexpr std::size_t HEAD_TEXT_BYTES = 24;
// The last field of the head: 30 plus 8 characters gives 38, TRAVEL_RECORD_HEAD_SIZE, where the
// first text starts.
constexpr std::size_t HEAD_CODE = 30;

// ---- Detail heads: where each text's u16 byte length lies, and the values between them.

// Sightseeing, 29 bytes: texts 1 .. 11, u8 parking at 22, texts 12 .. 14.
constexpr std::size_t SIGHT_HEAD_SIZE = 29;
// Entry i is where the length of text i lies, in the order of TravelSightText. The step from 20 to
// 23 passes over the parking byte at 22, so the offsets can't be computed as 2 * i.
constexpr std::size_t SIGHT_LENGTHS_AT[] = {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 23, 25, 27};
constexpr std::size_t SIGHT_PARKING = 22;

// Lodging, 62 bytes: texts 1 .. 4, u8 parking at 8, u16 capacity at 9, texts 5 .. 10, u8 floors at 23, eight
// u16 room counts from 24, text 11 at 40, i16 cottages at 42, texts 12 .. 19, u8 registration at 60, u8
// number of trailing values at 61.
constexpr std::size_t LODGING_HEAD_SIZE = 62;
constexpr std::size_t LODGING_LENGTHS_AT[] = {0,  2,  4,  6,  11, 13, 15, 17, 19, 21,
                                              40, 44, 46, 48, 50, 52, 54, 56, 58};
constexpr std::size_t LODGING_PARKING = 8;
constexpr std::size_t LODGING_CAPACITY = 9;
constexpr std::size_t LODGING_FLOORS = 23;
// Eight counts of two bytes fill 24 to 39, which is why the length of text 11 follows at 40.
constexpr std::size_t LODGING_ROOMS = 24;
constexpr std::size_t LODGING_COTTAGES = 42;
constexpr std::size_t LODGING_SILVER_STAR = 60;
constexpr std::size_t LODGING_VALUE_COUNT = 61;

// Hot spring, 42 bytes: texts 1 .. 20, u16 number of trailing values at 40.
constexpr std::size_t HOT_SPRING_HEAD_SIZE = 42;
constexpr std::size_t HOT_SPRING_LENGTHS_AT[] = {0,  2,  4,  6,  8,  10, 12, 14, 16, 18,
                                                 20, 22, 24, 26, 28, 30, 32, 34, 36, 38};
constexpr std::size_t HOT_SPRING_VALUE_COUNT = 40;

// ReadDetailTexts takes its loop count from the text array but its offsets from these tables. A
// table shorter than its enum would be read past its end, so a new text needs an entry in both.
static_assert(std::size(SIGHT_LENGTHS_AT) == SIGHT_TEXT_COUNT);
static_assert(std::size(LODGING_LENGTHS_AT) == LODGING_TEXT_COUNT);
static_assert(std::size(HOT_SPRING_LENGTHS_AT) == HOT_SPRING_TEXT_COUNT);

// Describes a detail record well enough to size it and to find its texts and trailing values. The
// single fields between the lengths, such as parking, are left to ParseTravelDetail.
struct DetailLayout {
    std::size_t headSize;
    std::span<const std::size_t> lengthsAt;
    std::size_t valueCountAt;
    std::size_t valueCountBytes; // 0: no trailing values
};

constexpr DetailLayout SIGHT_LAYOUT{SIGHT_HEAD_SIZE, SIGHT_LENGTHS_AT, 0, 0};
constexpr DetailLayout LODGING_LAYOUT{LODGING_HEAD_SIZE, LODGING_LENGTHS_AT, LODGING_VALUE_COUNT, 1};
constexpr DetailLayout HOT_SPRING_LAYOUT{HOT_SPRING_HEAD_SIZE, HOT_SPRING_LENGTHS_AT, HOT_SPRING_VALUE_COUNT,
                                         2};

// The one place that decides which categories have details. Null here becomes a size of 0 or a
// false result in the functions below.
const DetailLayout* LayoutOf(std::uint8_t category) {
    switch (category) {
    case TRAVEL_SIGHTSEEING:
        return &SIGHT_LAYOUT;
    case TRAVEL_LODGING:
        return &LODGING_LAYOUT;
    case TRAVEL_HOT_SPRING:
        return &HOT_SPRING_LAYOUT;
    default:
        return nullptr;
    }
}

// The number of trailing u32 values, from a one-byte or two-byte count in the head. With a width
// of 0 the count's offset is not used, and the answer is 0.
std::size_t ValueCount(const DetailLayout& layout, const std::uint8_t* head) {
    if (layout.valueCountBytes == 1) {
        return head[layout.valueCountAt];
    }
    return layout.valueCountBytes == 2 ? ReadUInt16Le(head + layout.valueCountAt) : 0;
}

// Reads the texts that follow the head, in order; answers where they end. The record was checked to hold
// them.
template <std::size_t N>
std::size_t ReadDetailTexts(const DetailLayout& layout, const std::uint8_t* bytes,
                            std::array<CString, N>& texts) {
    // The texts lie back to back behind the head, so each start depends on all earlier lengths.
    // For a sightseeing record with first lengths 8 and 0, text 1 is at 29, text 2 is empty at 37
    // and text 3 starts at 37 too.
    std::size_t at = layout.headSize;
    for (std::size_t i = 0; i < N; ++i) {
        const std::size_t length = ReadUInt16Le(bytes + layout.lengthsAt[i]);
        texts[i] = CString::FromUtf16Le(bytes + at, length);
        at += length;
    }
    return at;
}

// The list starts where ReadDetailTexts stopped, so the texts must be read first. TravelDetailSize
// has already counted these 4 bytes per value against the record's size.
std::vector<std::uint32_t> ReadDetailValues(const DetailLayout& layout, const std::uint8_t* bytes,
                                            std::size_t at) {
    std::vector<std::uint32_t> values(ValueCount(layout, bytes));
    for (std::size_t i = 0; i < values.size(); ++i) {
        values[i] = ReadUInt32Le(bytes + at + 4 * i);
    }
    return values;
}

} // namespace

std::size_t TravelRecordView::Size() const {
    return TRAVEL_RECORD_HEAD_SIZE + textBytes[0] + textBytes[1] + textBytes[2];
}

MapPoint TravelRecordView::Position() const {
    return MapPoint{ReadInt32Le(head + HEAD_X), ReadInt32Le(head + HEAD_Y)};
}

// Reads 30 bytes of the head at most and none of the texts, so it can be called before the texts
// are loaded. Lengths of 10, 8 and 0 give 38 + 18 = 56.
std::size_t TravelRecordSize(const std::uint8_t* head) {
    std::size_t size = TRAVEL_RECORD_HEAD_SIZE;
    for (int i = 0; i < TRAVEL_TEXT_COUNT; ++i) {
        size += ReadUInt16Le(head + HEAD_TEXT_BYTES + 2 * i);
    }
    return size;
}

// The head must fit before its lengths may be read, and only then can the whole size be tested.
// The view points into the given bytes and copies no text, so it is valid only as long as they
// are.
bool ViewTravelRecord(const std::uint8_t* bytes, std::size_t available, TravelRecordView* out) {
    if (available < TRAVEL_RECORD_HEAD_SIZE) {
        return false;
    }
    TravelRecordView view;
    view.head = bytes;
    for (int i = 0; i < TRAVEL_TEXT_COUNT; ++i) {
        view.textBytes[i] = ReadUInt16Le(bytes + HEAD_TEXT_BYTES + 2 * i);
    }
    if (view.Size() > available) {
        return false;
    }
    *out = view;
    return true;
}

// Expects a view that ViewTravelRecord filled, as the text lengths are not checked again here.
void FillTravelResult(const TravelRecordView& view, TravelResult& out) {
    const std::uint8_t* head = view.head;
    out.category = view.Category();
    out.position = view.Position();
    out.attrByte = head[HEAD_ATTR_BYTE];
    out.attrWord = ReadUInt16Le(head + HEAD_ATTR_WORD);
    out.value1 = ReadUInt32Le(head + HEAD_VALUE_1);
    out.value2 = ReadUInt32Le(head + HEAD_VALUE_2);
    out.detailOffset = ReadInt32Le(head + HEAD_DETAIL_OFFSET);
    const std::uint8_t* text = head + TRAVEL_RECORD_HEAD_SIZE;
    CString* texts[TRAVEL_TEXT_COUNT] = {&out.name, &out.reading, &out.photo};
    for (int i = 0; i < TRAVEL_TEXT_COUNT; ++i) {
        *texts[i] = CString::FromUtf16Le(text, view.textBytes[i]);
        text += view.textBytes[i];
    }
    // Single-byte characters; a code shorter than its field ends at a zero byte.
    std::u16string code;
    // A code that uses all 8 characters has no zero byte, so the count ends the loop and keeps it
    // out of the first text.
    for (std::size_t i = 0; i < TRAVEL_CODE_CHARS && head[HEAD_CODE + i] != 0; ++i) {
        code += static_cast<char16_t>(head[HEAD_CODE + i]);
    }
    out.code = CString(std::move(code));
}

// The offset test comes first so that the subtraction can't wrap around. Each success moves on by
// at least the 38 bytes of a head, so the walk always ends.
bool CTravelBlockWalk::Next(TravelRecordView* out, std::size_t* offset) {
    if (m_pBlock == nullptr || m_nOffset >= m_nBlockSize ||
        !ViewTravelRecord(m_pBlock + m_nOffset, m_nBlockSize - m_nOffset, out)) {
        // The start of a record is known only from the size of the one before it, so nothing
        // behind a bad record can be found. Moving to the end makes later calls answer false as
        // well.
        m_nOffset = m_nBlockSize;
        return false;
    }
    *offset = m_nOffset;
    m_nOffset += out->Size();
    return true;
}

std::size_t TravelDetailHeadSize(std::uint8_t category) {
    const DetailLayout* layout = LayoutOf(category);
    return layout != nullptr ? layout->headSize : 0;
}

// Needs the complete head, since the lengths and the value count are spread over it. A hot spring
// with 200 bytes of text and 3 values takes 42 + 200 + 12 = 254 bytes.
std::size_t TravelDetailSize(std::uint8_t category, const std::uint8_t* head) {
    const DetailLayout* layout = LayoutOf(category);
    if (layout == nullptr) {
        return 0;
    }
    std::size_t size = layout->headSize + 4 * ValueCount(*layout, head);
    for (const std::size_t at : layout->lengthsAt) {
        size += ReadUInt16Le(head + at);
    }
    return size;
}

bool ParseTravelDetail(std::uint8_t category, const std::uint8_t* bytes, std::size_t size,
                       TravelDetail& out) {
    const DetailLayout* layout = LayoutOf(category);
    // The order matters: TravelDetailSize reads the head, so the head must be known to fit first.
    // Once this passes, the reads below need no checks of their own.
    if (layout == nullptr || size < layout->headSize || TravelDetailSize(category, bytes) > size) {
        return false;
    }
    // Each branch fills a local record and moves it into the variant, which then holds the type
    // that matches the category.
    if (category == TRAVEL_SIGHTSEEING) {
        TravelSightDetail detail;
        ReadDetailTexts(*layout, bytes, detail.texts);
        detail.parking = bytes[SIGHT_PARKING];
        out = std::move(detail);
    } else if (category == TRAVEL_LODGING) {
        TravelLodgingDetail detail;
        const std::size_t valuesAt = ReadDetailTexts(*layout, bytes, detail.texts);
        detail.parking = bytes[LODGING_PARKING];
        detail.parkingCapacity = ReadUInt16Le(bytes + LODGING_CAPACITY);
        detail.floors = bytes[LODGING_FLOORS];
        for (std::size_t i = 0; i < detail.rooms.size(); ++i) {
            detail.rooms[i] = ReadUInt16Le(bytes + LODGING_ROOMS + 2 * i);
        }
        detail.cottages = ReadInt16Le(bytes + LODGING_COTTAGES);
        detail.silverStar = bytes[LODGING_SILVER_STAR];
        detail.values = ReadDetailValues(*layout, bytes, valuesAt);
        out = std::move(detail);
    } else {
        // LayoutOf has turned away other categories, so hot springs are all that is left. A new
        // category with a layout would land here unless it gets its own branch.
        TravelHotSpringDetail detail;
        const std::size_t valuesAt = ReadDetailTexts(*layout, bytes, detail.texts);
        detail.values = ReadDetailValues(*layout, bytes, valuesAt);
        out = std::move(detail);
    }
    return true;
}
