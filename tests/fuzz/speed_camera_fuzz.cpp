// The speed-camera file: the layer opened on it, and the cameras of every key of its first meshes.
#include "common/navi_common.h"
#include "platform/base/exceptions.h"
#include "platform/base/little_endian.h"
#include "road/speed_cameras.h"
#include "tests/fuzz/fuzz_harness.h"
#include "tools/writers/speed_camera_writer.h"

#include <memory>

namespace {

constexpr std::uint32_t kMaxMeshes = 8;
// With one fixed pair added per mesh, an input costs at most 8 * (64 + 1) = 520 lookups, whatever
// counts it declares.
constexpr std::int32_t kMaxKeys = 64;

CNaviCommon& Common() {
    static CNaviCommon common;
    return common;
}

} // namespace

std::vector<std::string> FuzzSeeds() {
    std::vector<SpeedCameraRecord> cameras;
    for (int i = 0; i < 18; ++i) {
        cameras.push_back(SpeedCameraRecord{MapPoint{i * 10, i * 20}, i, i, -1, 1});
    }
    const std::vector<SpeedCameraRecord> one{{MapPoint{5, 5}, 1, 2, 3, 4}};
    ByteVector cut = SpeedCameraFileBytes({{533946, 1, 2, one}});
    cut.resize(cut.size() - 5);
    // The first file holds mesh 533946 twice, under the pairs (1, 2) and (2, 1), and a second mesh
    // with a negative number in its pair.
    return {
        AsSeed(SpeedCameraFileBytes({{533946, 1, 2, cameras}, {533946, 2, 1, one}, {533947, -1, 4, one}})),
        AsSeed(cut)};
}

void FuzzOne(std::string_view bytes) {
    FuzzDevice().WriteFile(kSpeedCameraFilePath, bytes);
    std::unique_ptr<COrbis> orbis;
    // The constructor reports a file it cannot take by throwing; the exception is then released
    // with Delete and the input ends there.
    try {
        orbis = std::make_unique<COrbis>(&Common(), CString(kSpeedCameraFilePath));
    } catch (CException& e) {
        e.Delete();
        return;
    }
    OrbisList list;
    for (std::uint32_t m = 0; m < std::min(orbis->GetMeshCount(), kMaxMeshes); ++m) {
        const std::uint32_t code = orbis->GetMeshEntry(m)->meshCode;
        // The keys of the block as stored, where they lie in the input, then a few guessed ones.
        const AttrMeshEntry& entry = *orbis->GetMeshEntry(m);
        for (std::int32_t k = 0; k < kMaxKeys; ++k) {
            // Widened to 64 bits before adding, so an offset near the 32-bit limit cannot wrap
            // back into the input.
            const std::uint64_t at = std::uint64_t{entry.offset} + std::uint64_t(k) * ATTR_PAIR_KEY_SIZE;
            // A key pair takes 8 bytes: in a 20-byte input one at 12 is read and one at 13 stops
            // the loop, as later pairs lie no nearer.
            if (at + 8 > bytes.size()) {
                break;
            }
            const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data()) + at;
            orbis->GetOrbis(code, ReadInt32Le(p), ReadInt32Le(p + 4), &list);
        }
        // Asked even when no stored key lay in the input; both seeds hold this pair.
        orbis->GetOrbis(code, 1, 2, &list);
    }
}
