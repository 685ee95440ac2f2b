// The POI data file "QXPOI.DAT" (little-endian, unaligned):
//
//   0   80 bytes  header, not read
//   80  u16 K     display kinds in every mesh block
//   82  u32 N     mesh blocks
//   86  N x 16    mesh index {u32 second-level mesh code, u32 block offset, i32 block size, 4 spare bytes},
//                 ascending by mesh code
//
// A mesh block starts with K kind entries {u16 record count, u32 offset of the kind's first record from the
// block's start}, one per display kind (the style item code that draws them), followed by the records of
// all kinds; the records of one kind follow each other. A record is a 56-byte head and five UTF-16LE texts
// without terminator (name, reading, label, extra text, long text), whose byte lengths the head gives.
//
// Blocks come from the storage card: every walk checks each kind entry and record against its block, so a
// damaged block ends its walk instead of leading a read past its end.
#pragma once

#include "common/map_point.h"
#include "engine/poi_record.h"

#include <cstddef>
#include <cstdint>

constexpr std::size_t POI_FILE_HEADER_SIZE = 80;
constexpr std::size_t POI_KIND_COUNT_AT = 80;
constexpr std::size_t POI_MESH_COUNT_AT = 82;
constexpr std::size_t POI_MESH_INDEX_AT = 86;
constexpr std::size_t POI_KIND_ENTRY_SIZE = 6;
constexpr std::size_t POI_RECORD_HEAD_SIZE = 56;
constexpr std::size_t POI_SHORT_TEXT_BYTES = 28;
constexpr int POI_TEXT_COUNT = 5;

// Offsets of the record head's fields.
constexpr std::size_t POI_HEAD_CLASS = 0;
constexpr std::size_t POI_HEAD_SUB_CLASS = 2;
constexpr std::size_t POI_HEAD_GENRE = 3;
constexpr std::size_t POI_HEAD_X = 7;
constexpr std::size_t POI_HEAD_Y = 11;
constexpr std::size_t POI_HEAD_VALUE = 15;
constexpr std::size_t POI_HEAD_NAME_BYTES = 19;
constexpr std::size_t POI_HEAD_READING_BYTES = 20;
constexpr std::size_t POI_HEAD_LABEL_BYTES = 21;
constexpr std::size_t POI_HEAD_ATTR_BYTE = 22;
constexpr std::size_t POI_HEAD_ATTR_WORD = 23;
constexpr std::size_t POI_HEAD_SHORT_TEXT = 25;
constexpr std::size_t POI_HEAD_EXTRA_BYTES = 53;
constexpr std::size_t POI_HEAD_LONG_BYTES = 54;

// The texts of a record, in file order.
enum PoiText { POI_TEXT_NAME, POI_TEXT_READING, POI_TEXT_LABEL, POI_TEXT_EXTRA, POI_TEXT_LONG };

// One record lying in memory.
struct PoiRecordView {
    const std::uint8_t* head = nullptr;
    std::size_t textBytes[POI_TEXT_COUNT] = {};

    // Head and texts together.
    std::size_t Size() const;
    MapPoint Position() const;
    std::uint16_t ClassCode() const;
    std::uint8_t SubClass() const;
    std::uint8_t Genre() const;
    const std::uint8_t* Text(PoiText text) const;
    std::size_t TextBytes(PoiText text) const { return textBytes[text]; }
};

// The byte lengths of the five texts from a record head.
void ReadPoiTextLengths(const std::uint8_t* head, std::size_t lengths[POI_TEXT_COUNT]);

// The size of the record whose head is given: head and texts.
std::size_t PoiRecordSize(const std::uint8_t* head);
// The record at the start of the bytes; false when its head or texts reach beyond the available bytes.
bool ViewPoiRecord(const std::uint8_t* bytes, std::size_t available, PoiRecordView* out);

// Every field of a PoiRecord that the file gives; id and distance are left as they are.
void FillPoiRecord(const PoiRecordView& view, PoiRecord& out);

// The records of one display kind of a loaded mesh block, in file order.
class CPoiKindWalk {
public:
    // A kind outside 0 .. kindCount-1, a kind table that does not fit the block or a first record outside it
    // gives no records.
    CPoiKindWalk(const std::uint8_t* block, std::size_t blockSize, int kindCount, int kind);
    // The next record; false at the end of the kind, or at a record that would reach past the block.
    bool Next(PoiRecordView* out);

private:
    const std::uint8_t* m_pBlock;
    std::size_t m_nBlockSize;
    std::size_t m_nOffset = 0;
    std::uint32_t m_nLeft = 0;
};
