// The road name file: opened beside a sound road data file, then its records read at the offsets that the
// link shapes give and at every offset of the first few hundred bytes.
#include "platform/base/exceptions.h"
#include "road/road_network.h"
#include "tests/fuzz/fuzz_harness.h"
#include "tools/writers/road_sample_network.h"

#include <memory>

namespace {

constexpr std::int32_t kScannedBytes = 400;

const CRoadSketch& Sample() {
    static const CRoadSketch sample = FourMeshNetwork();
    return sample;
}

} // namespace

std::vector<std::string> FuzzSeeds() {
    const ByteVector& names = Sample().Files().names;
    ByteVector longName = names;
    PatchUInt8(longName, ROAD_HEADER_SIZE + 2, 0xFF);
    ByteVector cut(names.begin(), names.end() - 3);
    return {AsSeed(names), AsSeed(longName), AsSeed(cut)};
}

void FuzzOne(std::string_view bytes) {
    static const bool dataWritten = [] {
        FuzzDevice().WriteFile(kRoadDataPath, AsSeed(Sample().Files().data));
        return true;
    }();
    (void)dataWritten;
    FuzzDevice().WriteFile(kRoadNamePath, bytes);
    std::unique_ptr<CRoadNetwork> network;
    try {
        network = std::make_unique<CRoadNetwork>(nullptr, CString(kRoadDataPath), CString(kRoadNamePath));
    } catch (CException& e) {
        e.Delete();
        return;
    }
    std::uint16_t code = 0;
    CString name;
    for (const std::u16string& road : {std::u16string(u"名神高速"), std::u16string(u"Route 1")}) {
        network->ReadName(Sample().NameOffset(road, road == u"Route 1" ? 101 : 1), &code, &name);
    }
    const auto scanned = static_cast<std::int32_t>(std::min<std::size_t>(bytes.size(), kScannedBytes));
    for (std::int32_t offset = 0; offset < scanned; ++offset) {
        network->ReadName(offset, &code, &name);
    }
}
