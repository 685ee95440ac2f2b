#include "common/image_cache.h"

#include "common/image_miss_log.h"
#include "common/navi_common.h"
#include "common/pack_file.h"
#include "platform/base/exceptions.h"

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
    for (ImageArchive& archive : m_archives)
        delete archive.pack;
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

CImageObject* CImageCache::HoldNamed(const CString& name) {
    for (ImageCacheEntry& entry : m_entries) {
        if (!entry.file && entry.name == name) {
            ++entry.refs;
            return entry.image;
        }
    }
    return nullptr;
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
    if (CImageObject* held = HoldNamed(name))
        return held;
    CString folder, member;
    CNaviCommon::SplitPath(name, folder, member);
    if (folder.IsEmpty() || member.IsEmpty()) {
        CImageMissLog::Note(name);
        return nullptr;
    }
    // Only the first archive of the name's folder is asked.
    for (const ImageArchive& archive : m_archives) {
        CString archiveFolder, archiveName;
        CNaviCommon::SplitPath(archive.path, archiveFolder, archiveName);
        if (archiveFolder != folder)
            continue;
        FILE* file = nullptr;
        std::int32_t offset = -1, size = -1;
        if (archive.pack->Find(member, file, offset, size) != 0 || !file || offset < 0) {
            CImageMissLog::Note(name);
            return nullptr;
        }
        // The bytes the archive really holds for the member bound what its headers may claim: neither a
        // damaged entry's size nor the picture's headers can make the cache allocate more than that.
        return AddLoaded(std::make_unique<CImageObject>(file, offset, archive.pack->HeldBytes(offset, size)),
                         name, nullptr, -1);
    }
    CImageMissLog::Note(name);
    return nullptr;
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
    if (CImageObject* held = HoldNamed(name))
        return held;
    if (!image)
        return nullptr;
    return AddEntry(image, name, nullptr, -1);
}

CImageObject* CImageCache::FindImage(const CString& name) {
    CSingleLock lock(&m_lock, TRUE);
    return HoldNamed(name);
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

void CImageCache::AddArchive(const CString& path) {
    for (const ImageArchive& archive : m_archives) {
        if (archive.path == path)
            return;
    }
    auto pack = std::make_unique<CPackFile>(path);
    ImageArchive archive;
    archive.pack = pack.get();
    archive.path = path;
    m_archives.Add(archive);
    pack.release();
    m_archiveCount = static_cast<std::int32_t>(m_archives.GetSize());
}

int CImageCache::GetArchiveMemberCount(int archive) const {
    return m_archives[archive].pack->GetCount();
}

void CImageCache::GetArchiveMember(int archive, int index, FILE** file, CString& name, std::int32_t* offset,
                                   std::int32_t* size) const {
    FILE* stream = nullptr;
    std::int32_t memberOffset = -1, memberSize = -1;
    m_archives[archive].pack->GetEntry(index, stream, name, memberOffset, memberSize);
    *file = stream;
    *offset = memberOffset;
    *size = memberSize;
}
