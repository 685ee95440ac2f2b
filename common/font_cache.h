// Fonts shared between the skin controls: asked for by face name and size parameters, counted per request
// and deleted when their last user gives them back. Every font is made in the Shift-JIS character set.
// User-interface thread only.
#pragma once

#include "platform/base/cstring.h"
#include "platform/draw/gdi_font.h"

#include <cstdint>

struct FontCacheEntry {
    CFont* font;   // owned
    CString* face; // owned copy of the face name
    std::int32_t height;
    std::int32_t width;
    std::int32_t weight;
    std::int32_t escapement;
    std::int32_t quality;
    std::int32_t refs; // holders; at least 1 while the entry exists
};

class CFontCache {
public:
    CFontCache() = default;
    // Deletes every cached font and its GDI object, whatever the reference counts.
    virtual ~CFontCache();
    CFontCache(const CFontCache&) = delete;
    CFontCache& operator=(const CFontCache&) = delete;

    // The font of exactly this face (case-sensitive) and these numbers, with one more reference; made on the
    // first request. Null when the table cannot grow.
    CFont* GetFont(const CString& face, int height, int width, int weight, int escapement, int quality);
    // Gives one reference back; the font is deleted with its last one. Fonts not in the table are ignored.
    void ReleaseFont(CFont* font);
    // Moves the table to a lower address when the heap has room there, so that free space gathers above it
    // before a large allocation. Font pointers stay valid.
    void Compact();

private:
    FontCacheEntry* m_entries = nullptr; // malloc / realloc
    std::int32_t m_count = 0;
};
