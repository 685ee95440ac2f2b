/*
 * Shares CFont objects through a flat array searched from the front. A request either raises the
 * count of a matching entry or grows the array by one and appends; a release lowers the count and
 * closes the gap once it reaches zero. Entries are moved as raw bytes, which works because they
 * hold only pointers and integers, so a font keeps its address while the table moves.
 */
#include "common/font_cache.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>

CFontCache::~CFontCache() {
    for (std::int32_t i = 0; i < m_count; ++i) {
        m_entries[i].font->DeleteObject();
        delete m_entries[i].font;
        delete m_entries[i].face;
    }
    std::free(m_entries);
}

CFont* CFontCache::GetFont(const CString& face, int height, int width, int weight, int escapement,
                           int quality) {
    for (std::int32_t i = 0; i < m_count; ++i) {
        FontCacheEntry& entry = m_entries[i];
        if (*entry.face == face && entry.height == height && entry.width == width && entry.weight == weight &&
            entry.escapement == escapement && entry.quality == quality) {
            ++entry.refs;
            return entry.font;
        }
    }
    auto* grown = static_cast<FontCacheEntry*>(
        std::realloc(m_entries, sizeof(FontCacheEntry) * (static_cast<std::size_t>(m_count) + 1)));
    // A failed realloc leaves the old block intact, so m_entries is replaced only after this
    // check.
    if (!grown)
        return nullptr;
    m_entries = grown;
    auto font = std::make_unique<CFont>();
    auto faceCopy = std::make_unique<CString>(face);
    font->CreateFont(height, width, escapement, 0, weight, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, static_cast<BYTE>(quality),
                     DEFAULT_PITCH | FF_DONTCARE, face);
    m_entries[m_count] =
        FontCacheEntry{font.release(), faceCopy.release(), height, width, weight, escapement, quality, 1};
    return m_entries[m_count++].font;
}

void CFontCache::ReleaseFont(CFont* font) {
    for (std::int32_t i = 0; i < m_count; ++i) {
        FontCacheEntry& entry = m_entries[i];
        if (entry.font != font)
            continue;
        if (--entry.refs == 0) {
            entry.font->DeleteObject();
            delete entry.font;
            delete entry.face;
            // Closes the gap and keeps the order: with 5 entries and i = 1, the 3 entries behind
            // move down by one.
            std::memmove(&m_entries[i], &m_entries[i + 1], sizeof(FontCacheEntry) * (m_count - i - 1));
            --m_count;
        }
        return;
    }
}

void CFontCache::Compact() {
    if (m_count == 0)
        return;
    const std::size_t bytes = sizeof(FontCacheEntry) * static_cast<std::size_t>(m_count);
    auto* moved = static_cast<FontCacheEntry*>(std::malloc(bytes));
    if (!moved)
        return;
    // std::less orders pointers into unrelated blocks, which the built-in < does not promise.
    if (std::less<>()(moved, m_entries)) {
        std::memcpy(moved, m_entries, bytes);
        std::free(m_entries);
        m_entries = moved;
    } else {
        std::free(moved);
    }
}
