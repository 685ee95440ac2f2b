#include "common/image_cache.h"

#include "common/navi_common.h"
#include "platform/exceptions.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace {

CImageObject* const kAllBitsSet = reinterpret_cast<CImageObject*>(~std::uintptr_t{0});

} // namespace

CImageCache::CImageCache() {
    CSingleLock lock(&m_lock, TRUE);
    m_entries.RemoveAll();
    m_count = 0;
}

CImageCache::~CImageCache() {
    CSingleLock lock(&m_lock, TRUE);
    for (ImageCacheEntry& entry : m_entries)
        delete entry.image;
    m_entries.RemoveAll();
    m_count = 0;
    m_archives.RemoveAll();
    m_archiveCount = 0;
}

CImageObject* CImageCache::AddEntry(CImageObject* image, const CString& name, FILE* file,
                                    std::int32_t offset) {
    ImageCacheEntry entry;
    entry.image = image;
    entry.name = name;
    entry.file = file;
    entry.offset = offset;
    entry.refs = 1;
    m_entries.Add(entry);
    m_count = static_cast<std::int32_t>(m_entries.GetSize());
    return image;
}

CImageObject* CImageCache::AddLoaded(std::unique_ptr<CImageObject> image, const CString& name, FILE* file,
                                     std::int32_t offset) {
    AddEntry(image.get(), name, file, offset);
    return image.release();
}

CImageObject* CImageCache::GetImage(const CString& name) {
    if (name.IsEmpty())
        return nullptr;
    CSingleLock lock(&m_lock, TRUE);
    for (ImageCacheEntry& entry : m_entries) {
        if (!entry.file && entry.name == name) {
            ++entry.refs;
            return entry.image;
        }
    }
    return nullptr; // archives: pending the pack file reader
}

CImageObject* CImageCache::GetImageAt(FILE* file, std::int32_t offset) {
    CSingleLock lock(&m_lock, TRUE);
    for (ImageCacheEntry& entry : m_entries) {
        // Entries asked for by name have no file and are never matched here.
        if (entry.file && entry.file == file && entry.offset == offset) {
            ++entry.refs;
            return entry.image;
        }
    }
    return AddLoaded(std::make_unique<CImageObject>(file, offset), CString(), file, offset);
}

CImageObject* CImageCache::AddImage(CImageObject* image, const CString& name) {
    CSingleLock lock(&m_lock, TRUE);
    for (ImageCacheEntry& entry : m_entries) {
        if (!entry.file && entry.name == name) {
            ++entry.refs;
            return entry.image;
        }
    }
    return AddEntry(image, name, nullptr, -1);
}

CImageObject* CImageCache::FindImage(const CString& name) {
    CSingleLock lock(&m_lock, TRUE);
    for (ImageCacheEntry& entry : m_entries) {
        if (!entry.file && entry.name == name) {
            ++entry.refs;
            return entry.image;
        }
    }
    return nullptr;
}

void CImageCache::ReleaseImage(CImageObject* image) {
    if (!image || image == kAllBitsSet)
        return;
    CSingleLock lock(&m_lock, TRUE);
    for (INT_PTR i = 0; i < m_entries.GetSize(); ++i) {
        ImageCacheEntry& entry = m_entries[i];
        if (entry.image != image)
            continue;
        if (--entry.refs <= 0) {
            delete entry.image;
            m_entries.RemoveAt(i);
            m_count = static_cast<std::int32_t>(m_entries.GetSize());
        }
        return;
    }
}

void CImageCache::FreeMemory() {
    CSingleLock lock(&m_lock, TRUE);
    // Pixel memory first: it is what the caller is short of. Each image waits for a draw in progress.
    for (ImageCacheEntry& entry : m_entries)
        entry.image->FreeDeviceBitmap();
    // Then the table with its names moves to fresh blocks, so that the freed space gathers into large
    // blocks. The copy is complete before the old table goes; when memory does not suffice for it, the
    // table stays where it is.
    try {
        CArray<ImageCacheEntry> moved;
        moved.Copy(m_entries);
        m_entries = std::move(moved);
    } catch (CException& e) {
        e.Delete();
    }
}
