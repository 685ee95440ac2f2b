// The data files that a layer found missing, unreadable or damaged, named by the number that picks them (a
// cell or mesh code). A layer that loads one file per cell or mesh would otherwise try such a file again for
// every item, phase and pass of every frame; it asks here first and forgets entries when it wants the files
// tried again.
#pragma once

#include "platform/base/exceptions.h"

#include <algorithm>
#include <cstdint>
#include <vector>

class CUnusableFiles {
public:
    bool Contains(std::uint32_t key) const {
        return std::find(m_Keys.begin(), m_Keys.end(), key) != m_Keys.end();
    }
    // Remembers the file; when memory is short it is simply tried again next time.
    void Add(std::uint32_t key) {
        if (Contains(key)) {
            return;
        }
        try {
            m_Keys.push_back(key);
        } catch (CMemoryException& e) {
            e.Delete();
        }
    }
    void Clear() { m_Keys.clear(); }
    // Forgets every file for which keep answers false.
    template <class Keep>
    void KeepOnly(Keep keep) {
        std::erase_if(m_Keys, [&](std::uint32_t key) { return !keep(key); });
    }
    bool IsEmpty() const { return m_Keys.empty(); }

private:
    std::vector<std::uint32_t> m_Keys; // a handful at a time: the files of the meshes in view
};
