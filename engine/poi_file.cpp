/*
 * Reads POI records where they lie in a loaded mesh block. A walk finds its kind's first record
 * through the kind table, and each step checks the record against the bytes left before handing
 * out a view. The view holds a pointer into the block, so the block must stay in memory while a
 * view or walk is in use. Filling a record decodes the fields and texts from such a view.
 */
#include "engine/poi_file.h"

#include "platform/base/little_endian.h"

#include <algorithm>

std::size_t PoiRecordView::Size() const {
    std::size_t size = POI_RECORD_HEAD_SIZE;
    for (const std::size_t bytes : textBytes) {
        size += bytes;
    }
    return size;
}

MapPoint PoiRecordView::Position() const {
    return MapPoint{ReadInt32Le(head + POI_HEAD_X), ReadInt32Le(head + POI_HEAD_Y)};
}

std::uint16_t PoiRecordView::ClassCode() const {
    return ReadUInt16Le(head + POI_HEAD_CLASS);
}

std::uint8_t PoiRecordView::SubClass() const {
    return head[POI_HEAD_SUB_CLASS];
}

std::uint8_t PoiRecordView::Genre() const {
    return head[POI_HEAD_GENRE];
}

const std::uint8_t* PoiRecordView::Text(PoiText text) const {
    const std::uint8_t* at = head + POI_RECORD_HEAD_SIZE;
    // Texts lie back to back, so the start is the head plus the lengths of the texts before: with
    // 8 name bytes and 12 reading bytes the label begins at 56 + 8 + 12 = 76.
    for (int i = 0; i < text; ++i) {
        at += textBytes[i];
    }
    return at;
}

void ReadPoiTextLengths(const std::uint8_t* head, std::size_t lengths[POI_TEXT_COUNT]) {
    lengths[POI_TEXT_NAME] = head[POI_HEAD_NAME_BYTES];
    lengths[POI_TEXT_READING] = head[POI_HEAD_READING_BYTES];
    lengths[POI_TEXT_LABEL] = head[POI_HEAD_LABEL_BYTES];
    lengths[POI_TEXT_EXTRA] = head[POI_HEAD_EXTRA_BYTES];
    lengths[POI_TEXT_LONG] = ReadUInt16Le(head + POI_HEAD_LONG_BYTES);
}

std::size_t PoiRecordSize(const std::uint8_t* head) {
    PoiRecordView view;
    ReadPoiTextLengths(head, view.textBytes);
    return view.Size();
}

bool ViewPoiRecord(const std::uint8_t* bytes, std::size_t available, PoiRecordView* out) {
    // The lengths sit in the head, so the head must fit before they are read; a failure leaves out
    // unchanged.
    if (available < POI_RECORD_HEAD_SIZE) {
        return false;
    }
    PoiRecordView view;
    view.head = bytes;
    ReadPoiTextLengths(bytes, view.textBytes);
    if (view.Size() > available) {
        return false;
    }
    *out = view;
    return true;
}

namespace {

// A text of n bytes holds n / 2 characters.
CString RecordText(const PoiRecordView& view, PoiText text) {
    return CString::FromUtf16Le(view.Text(text), view.TextBytes(text));
}

} // namespace

void FillPoiRecord(const PoiRecordView& view, PoiRecord& out) {
    const std::uint8_t* head = view.head;
    out.name = RecordText(view, POI_TEXT_NAME);
    out.reading = RecordText(view, POI_TEXT_READING);
    out.position = view.Position();
    out.value = ReadUInt32Le(head + POI_HEAD_VALUE);
    out.classCode = view.ClassCode();
    out.subClass = view.SubClass();
    out.genre = view.Genre();
    out.attrByte = head[POI_HEAD_ATTR_BYTE];
    out.attrWord = ReadUInt16Le(head + POI_HEAD_ATTR_WORD);
    // The short text ends at its terminator, or with the field.
    std::size_t shortBytes = 0;
    // Steps by two-byte units and stops early only when both bytes are zero, so the text has at
    // most 28 bytes or 14 units.
    while (shortBytes + 1 < POI_SHORT_TEXT_BYTES &&
           (head[POI_HEAD_SHORT_TEXT + shortBytes] | head[POI_HEAD_SHORT_TEXT + shortBytes + 1]) != 0) {
        shortBytes += 2;
    }
    out.shortText = CString::FromUtf16Le(head + POI_HEAD_SHORT_TEXT, shortBytes);
    out.label = RecordText(view, POI_TEXT_LABEL);
    out.extraText = RecordText(view, POI_TEXT_EXTRA);
    out.longText = RecordText(view, POI_TEXT_LONG);
}

CPoiKindWalk::CPoiKindWalk(const std::uint8_t* block, std::size_t blockSize, int kindCount, int kind)
    : m_pBlock(block), m_nBlockSize(blockSize) {
    if (block == nullptr || kind < 0 || kind >= kindCount ||
        static_cast<std::size_t>(kindCount) * POI_KIND_ENTRY_SIZE > blockSize) {
        return;
    }
    const std::uint8_t* entry = block + static_cast<std::size_t>(kind) * POI_KIND_ENTRY_SIZE;
    m_nLeft = ReadUInt16Le(entry);
    m_nOffset = ReadUInt32Le(entry + 2);
    // Next subtracts the offset from the block size, which would wrap to a huge count if the
    // offset lay beyond the block.
    if (m_nOffset >= blockSize) {
        m_nLeft = 0;
    }
}

bool CPoiKindWalk::Next(PoiRecordView* out) {
    if (m_nLeft == 0 || !ViewPoiRecord(m_pBlock + m_nOffset, m_nBlockSize - m_nOffset, out)) {
        // A record that does not fit ends the walk for good, since its size is needed to find the
        // next one.
        m_nLeft = 0;
        return false;
    }
    --m_nLeft;
    m_nOffset += out->Size();
    return true;
}
