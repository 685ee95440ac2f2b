/*
 * Sorts lists of record offsets and narrows a search to the offsets its criteria share. The merge
 * walk relies on both lists having been sorted with the same signed comparison. A working list
 * adopts the first criterion's list and intersects each later one into it.
 */
#include "engine/offset_list.h"

#include "platform/base/exceptions.h"

#include <algorithm>

namespace {

bool Below(std::uint32_t a, std::uint32_t b) {
    return static_cast<std::int32_t>(a) < static_cast<std::int32_t>(b);
}

} // namespace

void SortOffsets(OffsetList& list) {
    std::sort(list.begin(), list.end(), Below);
}

bool IntersectOffsets(const OffsetList& a, const OffsetList& b, std::size_t limit, OffsetList& out) {
    OffsetList result;
    try {
        result.reserve(std::min({limit, a.size(), b.size()}));
    } catch (CMemoryException& e) {
        e.Delete();
        out.clear();
        return false;
    }
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size() && result.size() < limit) {
        if (a[i] == b[j]) {
            result.push_back(a[i]); // within the reserved room: never allocates
            ++i;
            ++j;
        } else if (Below(a[i], b[j])) {
            ++i;
        } else {
            ++j;
        }
    }
    out = std::move(result);
    return true;
}

bool CWorkingList::Take(int lookup, OffsetList& list) {
    if (lookup < 0) {
        return false;
    }
    if (!m_List) {
        m_List = std::move(list);
        return true;
    }
    // The working list is both input and output, which works because the result is built apart and
    // moved in last; on a failure it is left empty, so IsOpen turns false.
    return IntersectOffsets(*m_List, list, OFFSET_LIST_NO_LIMIT, *m_List);
}

const OffsetList& CWorkingList::Offsets() const {
    static const OffsetList none;
    return m_List ? *m_List : none;
}
