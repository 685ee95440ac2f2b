// The road revision file ("ROADREV.DAT") as stored: corrections of the road network for the route search,
// per mesh, without rewriting the road data file. Little-endian, unaligned:
// - an 80-byte header whose bytes 0 to 6 are the data version of the road data it corrects;
// - u32 N, then N index entries of 16 bytes sorted by mesh code;
// - the revision records of the meshes, one after the other, at the offsets their entries give.
//
// A record starts with its opcode. Node and link numbers are counted inside the mesh: own nodes and links
// from the mesh's first node and link, added ones from its first added node and link. A byte that is not
// one of the four opcodes is a record of its own, one byte long, that changes nothing.
#pragma once

#include <cstdint>

constexpr int REVISION_HEADER_SIZE = 80;
constexpr int REVISION_VERSION_SIZE = 7; // bytes 0-3 word, 4-5 half, 6 byte
constexpr int REVISION_INDEX_START = 84; // behind the header and the entry count
constexpr int REVISION_INDEX_ENTRY_SIZE = 16;

// The added node copies an own node's attribute byte and NodeInfo offset, without links:
// i32 added node, i32 own node.
constexpr std::uint8_t REVISION_OP_COPY_NODE = 0x0B;
// A node's attribute byte is set, ORed or ANDed: i32 node, u8 flag (0 own, else added), u8 value,
// u8 operation.
constexpr std::uint8_t REVISION_OP_NODE_ATTRIBUTE = 0x0C;
// An added link from one node to another, made like an own template link: i32 added link, i32 own template
// link, i32 from node, u8 from flag, i32 to node, u8 to flag.
constexpr std::uint8_t REVISION_OP_ADD_LINK = 0x15;
// A link's attribute word is set, ORed or ANDed with a 16-bit value: i32 link, u8 flag, u16 value,
// u8 operation.
constexpr std::uint8_t REVISION_OP_LINK_ATTRIBUTE = 0x16;

// Operations of the two attribute records; any other value changes nothing.
constexpr std::uint8_t REVISION_SET = 0;
constexpr std::uint8_t REVISION_OR = 1;
constexpr std::uint8_t REVISION_AND = 2;

// Bytes of a record, opcode included, by its opcode: 1 for a byte that is no opcode.
constexpr int RevisionRecordSize(std::uint8_t opcode) {
    switch (opcode) {
    case REVISION_OP_COPY_NODE:
        return 9;
    case REVISION_OP_NODE_ATTRIBUTE:
        return 8;
    case REVISION_OP_ADD_LINK:
        return 19;
    case REVISION_OP_LINK_ATTRIBUTE:
        return 9;
    default:
        return 1;
    }
}
constexpr int REVISION_LONGEST_RECORD = 19;

// One index entry.
struct RevisionIndexEntry {
    std::uint32_t meshCode;
    std::uint32_t offset;      // of the mesh's first record in the file
    std::uint32_t recordCount; // records of the mesh
    std::int16_t addedNodes;   // nodes and links the mesh's records add
    std::int16_t addedLinks;
};

// Decodes the 16 bytes of an index entry.
RevisionIndexEntry DecodeRevisionIndexEntry(const std::uint8_t* bytes);
