// The owner of every loaded picture and every registered image archive. Pictures are asked for by their
// full name (folder ending with a backslash, then the file name) or by a position in an open file, shared
// between their users by reference count, and loaded once however many users hold them.
//
// A name is resolved by the first registered archive whose own folder equals the name's folder; the file
// part is looked up in that archive only.
#pragma once

#include "common/image_object.h"
#include "platform/base/arrays.h"
#include "platform/base/cstring.h"
#include "platform/base/sync.h"

#include <cstdint>
#include <cstdio>
#include <memory>

class CPackFile;

struct ImageCacheEntry {
    CImageObject* image = nullptr; // owned by the cache
    CString name;                  // the full name it was asked for by; empty for a file position
    FILE* file = nullptr;          // the position of an image asked for by position; null and -1 otherwise
    std::int32_t offset = -1;
    std::int32_t refs = 0; // users holding it; at least 1 while the entry exists
};

struct ImageArchive {
    CPackFile* pack = nullptr; // owned by the cache
    CString path;              // the archive file's full path as registered
};

class CImageCache {
public:
    CImageCache();
    // Deletes every image and archive, whatever the reference counts.
    virtual ~CImageCache();
    CImageCache(const CImageCache&) = delete;
    CImageCache& operator=(const CImageCache&) = delete;

    // The image of that exact (case-sensitive) name with one more reference, loading it from its archive
    // on the first request. Null for an empty name or a member that no archive of the name's folder holds.
    // Throws CUserException when the member cannot be decoded; nothing is cached then.
    CImageObject* GetImage(const CString& name);
    // The image at offset in an open file (a style sheet's symbols), shared by position; throws as above.
    CImageObject* GetImageAt(FILE* file, std::int32_t offset);
    // Gives one reference back; the image is deleted with its last one. Null, the all-bits-set pointer and
    // images the cache does not hold are ignored.
    void ReleaseImage(CImageObject* image);
    // Gives the pixel memory of every image back (each reloads on its next use) and moves the names and the
    // entry table to fresh heap blocks. References and pointers stay as they were. Safe while another
    // thread draws the images: each image's release waits for a draw in progress. Never throws: it runs
    // when memory is short, and what it cannot move stays where it is.
    void FreeMemory();
    // Registers an image archive once per path. Throws when the archive cannot be read (nothing is
    // registered then). Takes no lock: archives are registered at start-up before images are asked for.
    void AddArchive(const CString& path);
    // Caches an image made elsewhere under a name: an entry of that name gains a reference and its image is
    // answered (the given one is not taken over); otherwise the given image is taken over with one reference
    // (a null image is not cached: null).
    CImageObject* AddImage(CImageObject* image, const CString& name);
    // The image of the entry with that name with one more reference, or null; never loads.
    CImageObject* FindImage(const CString& name);

    int GetArchiveCount() const { return m_archiveCount; }
    int GetArchiveMemberCount(int archive) const;
    void GetArchiveMember(int archive, int index, FILE** file, CString& name, std::int32_t* offset,
                          std::int32_t* size) const;

private:
    // The image of the entry asked for by that name with one more reference, or null. The lock is held.
    CImageObject* HoldNamed(const CString& name);
    // Appends an entry with one reference (the image is taken over once it is appended).
    CImageObject* AddEntry(CImageObject* image, const CString& name, FILE* file, std::int32_t offset);
    // The same for an image the cache loaded itself, which is deleted when it cannot be appended.
    CImageObject* AddLoaded(std::unique_ptr<CImageObject> image, const CString& name, FILE* file,
                            std::int32_t offset);

    CArray<ImageCacheEntry> m_entries;
    std::int32_t m_count = 0;
    CArray<ImageArchive> m_archives;
    std::int32_t m_archiveCount = 0;
    CCriticalSection m_lock;
};
