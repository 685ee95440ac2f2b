// The speed-camera layer: the cameras of one link, copied straight out of the cached block.
#include "road/speed_cameras.h"

#include "platform/base/little_endian.h"

#include <algorithm>

COrbis::COrbis(CNaviCommon* common, const CString& path) : CRoadAttributeLayer(common, path) {}

int COrbis::GetOrbis(std::uint32_t meshCode, std::int32_t key1, std::int32_t key2, OrbisList* out) {
    out->count = 0;
    const std::uint32_t token = Lock();
    const CAttrBlock block = GetBlock(meshCode, token);
    AttrRecordList list;
    if (!block.IsEmpty() && block.FindPairKey(key1, key2, &list)) {
        // Only the records that lie in the block are copied, however many the key claims.
        const std::int32_t inBlock = static_cast<std::int32_t>(list.bytes.Size() / ORBIS_RECORD_SIZE);
        const std::int32_t count = std::min({list.count, ORBIS_LIST_SIZE, inBlock});
        for (std::int32_t i = 0; i < count; ++i) {
            const std::uint8_t* r = list.bytes.Bytes() + static_cast<std::size_t>(i) * ORBIS_RECORD_SIZE;
            OrbisEntry& entry = out->entries[i];
            entry.point = MapPoint{ReadInt32Le(r), ReadInt32Le(r + 4)};
            entry.value1 = ReadInt32Le(r + 8);
            entry.value2 = ReadInt32Le(r + 12);
            entry.value3 = static_cast<std::int8_t>(r[16]);
            entry.value4 = static_cast<std::int8_t>(r[17]);
        }
        out->count = count;
    }
    ReleaseUnused(token);
    Unlock(token);
    return block.IsEmpty() ? 0 : 1;
}
