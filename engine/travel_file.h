// The travel data file "GUIDEBOOK.DAT" (little-endian, unaligned):
//
//   0   80 bytes  header, not read
//   80  u32 N     mesh blocks
//   84  N x 16    mesh index (engine/point_mesh_layer.h), ascending by mesh code
//
// A mesh block is a run of item records from its first byte to its last. A record is a 38-byte head and
// three UTF-16LE texts without terminator (name, reading, photo file name) whose u16 byte lengths the head
// gives:
//
//   0 u8 category   1 i32 x   5 i32 y   9 u8 attribute byte   10 u16 attribute word   12 u32 value 1
//   16 u32 value 2   20 i32 file offset of the detail record   24, 26, 28 u16 byte lengths of the texts
//   30 the item code: 8 single-byte characters
//
// Detail records lie elsewhere in the file: a head of u16 text byte lengths and values that depends on the
// category, the texts in the order of their lengths, and for lodgings and hot springs a list of u32 values
// whose count the head gives. The heads (offsets of the lengths and values) are laid out in
// engine/travel_file.cpp.
//
// Blocks and records come from the storage card: every walk and read checks each record against its block
// or the file, so a damaged length ends a walk or fails a read instead of reading past the end.
#pragma once

#include "engine/travel_record.h"

#include <cstddef>
#include <cstdint>

constexpr std::size_t TRAVEL_MESH_COUNT_AT = 80;
constexpr std::size_t TRAVEL_RECORD_HEAD_SIZE = 38;
constexpr std::size_t TRAVEL_CODE_CHARS = 8;
constexpr int TRAVEL_TEXT_COUNT = 3;

// The texts of an item record, in file order.
enum TravelText { TRAVEL_TEXT_NAME, TRAVEL_TEXT_READING, TRAVEL_TEXT_PHOTO };

// One item record lying in memory.
struct TravelRecordView {
    const std::uint8_t* head = nullptr;
    std::size_t textBytes[TRAVEL_TEXT_COUNT] = {};

    // Head and texts together.
    std::size_t Size() const;
    std::uint8_t Category() const { return head[0]; }
    MapPoint Position() const;
};

// The size of the record whose head is given: head and texts.
std::size_t TravelRecordSize(const std::uint8_t* head);
// The record at the start of the bytes; false when its head or texts reach beyond the available bytes.
bool ViewTravelRecord(const std::uint8_t* bytes, std::size_t available, TravelRecordView* out);
// Every field of a TravelResult that the record gives; distance is left as it is.
void FillTravelResult(const TravelRecordView& view, TravelResult& out);

// The records of a loaded mesh block, in file order.
class CTravelBlockWalk {
public:
    CTravelBlockWalk(const std::uint8_t* block, std::size_t blockSize)
        : m_pBlock(block), m_nBlockSize(blockSize) {}
    // The next record and its offset in the block; false at the block's end or at a record that would reach
    // past it.
    bool Next(TravelRecordView* out, std::size_t* offset);

private:
    const std::uint8_t* m_pBlock;
    std::size_t m_nBlockSize;
    std::size_t m_nOffset = 0;
};

// ---- Detail records
// The size of the head of a category's detail record; 0 for a category without one.
std::size_t TravelDetailHeadSize(std::uint8_t category);
// The size of the whole detail record whose head (of TravelDetailHeadSize bytes) is given.
std::size_t TravelDetailSize(std::uint8_t category, const std::uint8_t* head);
// The detail record of the category from its bytes; false (out untouched) when the category has none or the
// record reaches beyond the bytes.
bool ParseTravelDetail(std::uint8_t category, const std::uint8_t* bytes, std::size_t size, TravelDetail& out);
