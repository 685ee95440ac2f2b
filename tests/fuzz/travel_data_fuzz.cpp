// Travel data files ("GUIDEBOOK.DAT"): opened as the travel guide's layer, then searched around the meshes of
// the seeds (each block walked), the detail of each item found read as the record of every category, and the
// first record of each block the index lists read by its offset with its detail.
#include "common/navi_common.h"
#include "engine/travel_layer.h"
#include "platform/base/exceptions.h"
#include "tests/fuzz/fuzz_harness.h"
#include "tools/writers/little_endian_bytes.h"
#include "tools/writers/travel_sample.h"

#include <algorithm>

namespace {

constexpr const char16_t* kPath = u"\\Storage Card\\GUIDEBOOK\\GUIDEBOOK.DAT";
constexpr std::uint32_t kSouthWest = 533946;
// Enough blocks to reach every branch; a larger index adds nothing but time.
constexpr std::uint32_t kBlocksRead = 8;

CNaviCommon& Common() {
    static CNaviCommon common;
    return common;
}

void ReadDetails(CTravel& travel, std::int32_t offset) {
    for (const std::int8_t category : {0, 1, 2}) {
        TravelDetail detail;
        travel.GetDetail(category, offset, detail);
    }
}

void ReadItem(CTravel& travel, std::int32_t offset) {
    TravelResult item;
    if (travel.ReadResult(offset, item) != 0) {
        ReadDetails(travel, item.detailOffset);
    }
}

} // namespace

std::vector<std::string> FuzzSeeds() {
    const CTravelDataWriter guide = SampleTravelGuide(Common(), kSouthWest, 2, 1, 3);
    CTravelDataWriter overCounted = guide;
    overCounted.declaredMeshCount = 40;
    CTravelDataWriter farBlock = guide;
    farBlock.blockOverrides[kSouthWest].offset = 0xFFFFFFF0u;
    CTravelDataWriter damagedName = guide;
    TravelItem longName = guide.Items()[0];
    longName.nameBytes = 0x0400;
    damagedName.Add(longName);
    // A detail whose last text reaches beyond the file.
    ByteVector cutDetail = guide.Bytes();
    for (std::size_t i = 0; i < guide.Items().size(); ++i) {
        if (guide.Items()[i].category == 2) {
            PatchLe<std::uint16_t>(cutDetail, guide.DetailOffsetOf(i) + 38, 0xFFFF);
        }
    }
    return {AsSeed(guide.Bytes()),       AsSeed(overCounted.Bytes()), AsSeed(farBlock.Bytes()),
            AsSeed(damagedName.Bytes()), AsSeed(cutDetail),           AsSeed(CTravelDataWriter().Bytes())};
}

void FuzzOne(std::string_view bytes) {
    FuzzDevice().WriteFile(kPath, bytes);
    try {
        CTravel travel(&Common(), CString(kPath));
        // Searched around the meshes of the seeds: the program never makes a position of a mesh code the
        // file gives.
        for (const std::uint32_t mesh : {kSouthWest, kSouthWest + 1}) {
            MapPoint middle{0, 0};
            Common().MeshToPoint(mesh, 5000, 5000, &middle);
            CArray<TravelResult> found;
            travel.SearchNearby(middle, 7500, TRAVEL_ALL_CATEGORIES, 20, found);
            for (const TravelResult& item : found) {
                ReadDetails(travel, item.detailOffset);
            }
        }
        const std::uint32_t blocks = std::min(travel.GetMeshCount(), kBlocksRead);
        for (std::uint32_t i = 0; i < blocks; ++i) {
            ReadItem(travel, static_cast<std::int32_t>(travel.GetMeshIndex()[i].offset));
        }
    } catch (CException& e) {
        e.Delete();
    }
}
