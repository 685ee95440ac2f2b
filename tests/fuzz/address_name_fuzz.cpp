// Address-name files ("addressnam.idx" and "address.nam"), read together: the input holds both, a u32
// (little-endian) byte length of the index first, then the index, then the name file (an index length beyond
// the input takes the rest as the index and leaves the name file empty). The reader opens both and names
// a few positions: in cells with one and with several points, in a cell without any, and in a mesh beyond
// the index.
#include "common/navi_common.h"
#include "engine/address_name.h"
#include "platform/base/exceptions.h"
#include "platform/base/little_endian.h"
#include "tests/fuzz/fuzz_harness.h"
#include "tools/writers/address_name_writer.h"

#include <algorithm>

namespace {

constexpr const char16_t* kNamePath = u"\\Storage Card\\adr_data\\address.nam";
constexpr const char16_t* kIndexPath = u"\\Storage Card\\adr_data\\addressnam.idx";
constexpr std::size_t kLengthBytes = 4;
constexpr std::size_t kMeshCountAt = ADDRESS_NAME_HEADER_SIZE;
constexpr std::size_t kFirstMeshAt = kMeshCountAt + 4;
// Cells kept of each cell table in the seeds: the points below lie in the first two cells of their meshes.
constexpr std::size_t kCellsKept = 2;

CNaviCommon& Common() {
    static CNaviCommon common;
    return common;
}

// Map units from the south-west corner of mesh 533946; the next mesh east starts at x 10000.
AddressNamePointDesc Point(std::int32_t x, std::int32_t y, std::u16string town, std::int32_t number = -1) {
    return {{x, y}, {u"東京都", u"とうきょうと", u"千代田区", u"ちよだく", std::move(town), u""}, number, 7};
}

const std::vector<AddressNamePointDesc> kPoints = {Point(10, 10, u"Ａ", 1), Point(50, 90, u"Ｂ"),
                                                   Point(105, 10, u"Ｃ", 3), Point(10050, 50, u"Ｄ", 45)};

const MapPoint kAsked[] = {{0, 0}, {60, 60}, {150, 50}, {10099, 99}, {300, 300}, {-50, 10}, {20050, 50}};

// The index without the cells of each table beyond the first kCellsKept, which the points do not use: a
// written cell table is 100 x 100 cells, most of them empty, and the fuzzer does best on small inputs.
LeBytes WithoutEmptyCells(const LeBytes& index) {
    const std::size_t tableSize =
        ADDRESS_NAME_CELLS_PER_SIDE * ADDRESS_NAME_CELLS_PER_SIDE * ADDRESS_NAME_CELL_SIZE;
    const std::size_t keptSize = kCellsKept * ADDRESS_NAME_CELL_SIZE;
    const std::uint32_t meshes = ReadUInt32Le(index.data() + kMeshCountAt);
    LeBytes out(index.begin(), index.begin() + static_cast<std::ptrdiff_t>(
                                                   kFirstMeshAt + meshes * ADDRESS_NAME_MESH_ENTRY_SIZE));
    for (std::uint32_t m = 0; m < meshes; ++m) {
        const std::size_t entry = kFirstMeshAt + m * ADDRESS_NAME_MESH_ENTRY_SIZE;
        const auto table = static_cast<std::size_t>(ReadUInt64Le(index.data() + entry + 4));
        const std::size_t end =
            m + 1 < meshes ? static_cast<std::size_t>(ReadUInt64Le(index.data() + entry + 20)) : index.size();
        PatchLe(out, entry + 4, static_cast<std::uint64_t>(out.size()));
        const std::size_t kept = out.size();
        out.insert(out.end(), index.begin() + static_cast<std::ptrdiff_t>(table),
                   index.begin() + static_cast<std::ptrdiff_t>(table + keptSize));
        out.insert(out.end(), index.begin() + static_cast<std::ptrdiff_t>(table + tableSize),
                   index.begin() + static_cast<std::ptrdiff_t>(end));
        // The point lists moved up by the cells left out.
        for (std::size_t cell = 0; cell < kCellsKept; ++cell) {
            const std::size_t at = kept + cell * ADDRESS_NAME_CELL_SIZE;
            if (ReadInt16Le(out.data() + at + 8) > 0) {
                PatchLe(out, at + 4,
                        static_cast<std::int32_t>(ReadInt32Le(out.data() + at + 4) - (tableSize - keptSize)));
            }
        }
    }
    return out;
}

// Both files as one input.
std::string Joined(const LeBytes& index, const LeBytes& names) {
    LeBytes joined;
    AppendLe(joined, static_cast<std::uint32_t>(index.size()));
    joined.insert(joined.end(), index.begin(), index.end());
    joined.insert(joined.end(), names.begin(), names.end());
    return AsSeed(joined);
}

} // namespace

std::vector<std::string> FuzzSeeds() {
    const AddressNameFiles files = AddressNameFileBytes({kPoints});
    const LeBytes index = WithoutEmptyCells(files.index);
    LeBytes overCounted = index;
    PatchLe(overCounted, kMeshCountAt, std::uint32_t{0x10000000});
    LeBytes farTable = index;
    PatchLe(farTable, kFirstMeshAt + 4, ~std::uint64_t{0});
    LeBytes cutNames = files.names;
    cutNames.resize(cutNames.size() - 1);
    return {Joined(index, files.names), Joined(overCounted, files.names), Joined(farTable, files.names),
            Joined(index, cutNames), Joined(LeBytes(index.begin(), index.begin() + 90), files.names)};
}

void FuzzOne(std::string_view bytes) {
    std::uint32_t indexLength = 0;
    if (bytes.size() >= kLengthBytes) {
        for (std::size_t i = 0; i < kLengthBytes; ++i) {
            indexLength |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i])) << (8 * i);
        }
        bytes.remove_prefix(kLengthBytes);
    }
    const std::size_t split = std::min<std::size_t>(indexLength, bytes.size());
    FuzzDevice().WriteFile(kIndexPath, bytes.substr(0, split));
    FuzzDevice().WriteFile(kNamePath, bytes.substr(split));
    try {
        CAddressName reader(&Common(), CString(kNamePath), CString(kIndexPath));
        for (MapPoint point : kAsked) {
            AddressNameRecord record;
            reader.GetNameAt(&point, &record);
        }
    } catch (CException& e) {
        e.Delete();
    }
}
