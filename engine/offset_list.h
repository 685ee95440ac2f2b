// Lists of record offsets as the index searches combine them: sorted, then intersected.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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

// The list a search narrows criterion by criterion: the first criterion's list as it is, then its
// intersection with the list of each further criterion.
class CWorkingList {
public:
    // Whether a further criterion is worth looking up: none was taken yet, or offsets are left.
    bool IsOpen() const { return !m_List || !m_List->empty(); }
    // Takes a criterion's list with the result of its look-up (its count, 0 without an entry, negative on
    // failure). False when the search must end: the look-up failed or the intersection could not be held.
    bool Take(int lookup, OffsetList& list);
    // The offsets every criterion taken selects; none when no criterion was taken.
    const OffsetList& Offsets() const;

private:
    std::optional<OffsetList> m_List;
};
