/*
 * Keeps the settings as an ordered list of pairs in memory and turns typed reads and writes into
 * operations on text. Lookups by key go through Find, which scans from the front, and the numeric
 * setters format their number and hand it to SetString. A load runs Clear, then AppendLoaded per
 * entry, then EndLoad. Changes set m_Dirty; Save writes whatever the mark says, while
 * SaveChangesAndClear writes only when it is set.
 */
#include "common/config_store.h"

#include "common/navi_common.h"
#include "platform/base/code_page.h"
#include "platform/base/number_parse.h"

#include <algorithm>
#include <utility>

namespace {

// Loading grows the entry list in steps of this many entries.
constexpr std::size_t kLoadGrowth = 100;

bool InRange(const std::vector<ConfigPair>& pairs, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < pairs.size();
}

} // namespace

void CConfigStore::Clear() {
    m_Pairs.clear();
    m_Pairs.shrink_to_fit();
    m_Path.Empty();
}

int CConfigStore::Save() {
    if (m_Path.IsEmpty())
        return 0;
    const int written = Write(m_Path);
    if (written)
        m_Dirty = 0;
    return written;
}

// Has to be called from the destructor of the derived class: Write is virtual, and once the base
// destructor runs the override can no longer be reached. The result of Write is dropped, since the
// entries go either way.
void CConfigStore::SaveChangesAndClear() {
    if (m_Dirty == 1) {
        Write(m_Path);
        m_Dirty = 0;
    }
    Clear();
}

CString CConfigStore::GetKey(int index) const {
    return InRange(m_Pairs, index) ? m_Pairs[index].key : CString();
}

int CConfigStore::HasValue(int index) const {
    return InRange(m_Pairs, index) && m_Pairs[index].hasValue ? 1 : 0;
}

CString CConfigStore::GetValue(int index) const {
    return HasValue(index) ? m_Pairs[index].value : CString();
}

// The pointer goes into m_Pairs, so it holds only until an entry is appended or removed.
ConfigPair* CConfigStore::Find(const CString& key) {
    const auto found = std::ranges::find_if(
        m_Pairs, [&key](const ConfigPair& pair) { return pair.hasValue && pair.key == key; });
    return found == m_Pairs.end() ? nullptr : &*found;
}

const ConfigPair* CConfigStore::Find(const CString& key) const {
    return const_cast<CConfigStore*>(this)->Find(key);
}

CString CConfigStore::GetString(const CString& key) const {
    const ConfigPair* pair = Find(key);
    return pair ? pair->value : CString();
}

int CConfigStore::GetInt(const CString& key) const {
    const ConfigPair* pair = Find(key);
    return pair ? static_cast<int>(wcstol(pair->value, nullptr, 10)) : 0;
}

double CConfigStore::GetDouble(const CString& key) const {
    const ConfigPair* pair = Find(key);
    return pair ? wcstod(pair->value, nullptr) : 0.0;
}

int CConfigStore::GetStringA(const char* key, char* buffer, int bufferSize) const {
    return CNaviCommon::ToMultiByte(GetString(AnsiToString(key ? key : "")), buffer, bufferSize);
}

void CConfigStore::SetString(const CString& key, const CString& value) {
    if (ConfigPair* pair = Find(key))
        pair->value = value;
    else
        m_Pairs.push_back({key, value, true});
    m_Dirty = 1;
}

void CConfigStore::SetInt(const CString& key, int value) {
    CString text;
    text.Format(u"%d", value);
    SetString(key, text);
}

// Six decimals are kept: 0.1234567 is stored as "0.123457", and GetDouble then returns the rounded
// number.
void CConfigStore::SetDouble(const CString& key, double value) {
    CString text;
    text.Format(u"%f", value);
    SetString(key, text);
}

int CConfigStore::RemoveAt(int index) {
    if (!InRange(m_Pairs, index))
        return 0;
    m_Pairs.erase(m_Pairs.begin() + index);
    m_Dirty = 1;
    return 1;
}

// The distance of the found entry from the start of the vector is its index. When the key has
// duplicates, the next one answers lookups afterwards.
int CConfigStore::RemoveKey(const CString& key) {
    if (const ConfigPair* pair = Find(key))
        RemoveAt(static_cast<int>(pair - m_Pairs.data()));
    return 1;
}

void CConfigStore::AppendLoaded(CString key, CString value, bool hasValue) {
    // Room is added in fixed steps, from 0 to 100 to 200 entries, before push_back would grow the
    // vector itself; EndLoad asks for the unused rest to be released.
    if (m_Pairs.size() == m_Pairs.capacity())
        m_Pairs.reserve(m_Pairs.capacity() + kLoadGrowth);
    m_Pairs.push_back({std::move(key), hasValue ? std::move(value) : CString(), hasValue});
}

// The path is set last: Clear emptied it, so a load that gives up before this call leaves a store
// that Save refuses to write.
void CConfigStore::EndLoad(const CString& path) {
    m_Pairs.shrink_to_fit();
    m_Path = path;
}
