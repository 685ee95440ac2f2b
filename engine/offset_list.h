// Lists of record offsets as the index searches combine them: sorted, then intersected.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

using OffsetList = std::vector<std::uint32_t>;

// No limit on the length of an intersection.
constexpr std::size_t OFFSET_LIST_NO_LIMIT = static_cast<std::size_t>(-1);

// Sorts ascending, comparing the offsets as signed numbers (record offsets stay below 2^31, where that is
// the same order as unsigned).
void SortOffsets(OffsetList& list);

// The offsets found in both sorted lists, in ascending order, at most limit of them (a limit of 0 or less
// given as OFFSET_LIST_NO_LIMIT): both lists are walked once, an equal pair is kept and both advance,
// otherwise the smaller side advances. False, with out empty, when the result cannot be held. out may be
// either input.
bool IntersectOffsets(const OffsetList& a, const OffsetList& b, std::size_t limit, OffsetList& out);

// The limit of an intersection for a caller's count, where 0 or less means none.
inline std::size_t IntersectionLimit(int limit) {
    return limit > 0 ? static_cast<std::size_t>(limit) : OFFSET_LIST_NO_LIMIT;
}
