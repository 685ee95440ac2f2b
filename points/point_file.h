// CPointFile: one point list file ("POINTPIN.DAT", "POINTGOAL.DAT", "POINTSTART.DAT", "POINTWAY.DAT" in the
// working folder's "MARK\") held whole in memory. The object loads its file when it is made, is changed in
// memory by its owner and writes the whole file back when it is deleted or when its owner saves it. Every
// point carries a sprite of its marker icon for drawing and hit tests.
//
// File format, numbers little-endian, no padding: the 80-byte save header of the settings file (date, and
// the record count at offset 7), then count records of an 18-byte head
//   0 int32 x, 4 int32 y, 8 int16 hot-spot x, 10 int16 hot-spot y, 12 uint8 icon bytes, 13 uint8 mask bytes,
//   14 uint8 name bytes, 15 uint8 category bytes, 16 uint16 memo bytes
// followed by the five texts in that order as UTF-16LE without terminators. The file ends after the last
// record. The four short texts hold at most 127 characters, the memo at most 2000.
//
// Saving goes through path + "_tmp" (common/safe_file_save.h), so a failed save keeps the old file whole;
// loading falls back to that twin when the file itself is missing. The reader takes the records the count
// names; a file cut short keeps the whole records before the cut. A damaged file, one cut short or one that
// holds more than the list keeps (records past the count, a byte past a text, a memo over the limit), is
// copied aside as it was, as path + "_damaged", before the next save replaces it. A file that is there but
// cannot be opened, or damaged and not set aside, blocks every write of the object, so that the file is
// never replaced by less than it holds.
#pragma once

#include "common/map_point.h"
#include "common/navi_common.h"
#include "common/sprite.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry_types.h"
#include "platform/base/wintypes.h"
#include "platform/draw/cdc.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

inline constexpr const char16_t* kDamagedFileSuffix = u"_damaged";

// Limits of the stored texts, in UTF-16 units.
inline constexpr int kPointShortTextLimit = 127;
inline constexpr int kPointMemoLimit = 2000;
inline constexpr std::size_t kPointRecordHeadSize = 18;

// The value of a coordinate asked for outside the list.
inline constexpr int kPointNoCoordinate = -999999;

struct PointEntry {
    std::int32_t x = 0;
    std::int32_t y = 0;
    CString iconFile; // as given; expanded against the icon folder only to build the sprite
    CString maskFile;
    CString name;
    CString category; // compared exactly
    std::unique_ptr<CSprite> sprite;
    CString memo; // at most kPointMemoLimit characters
    // The hot spot read from the file, written back when the icon could not be loaded (its sprite then has
    // no hot spot to give).
    POINT storedHotSpot{0, 0};
};

// The factory copy of a point list file, which the start copies into the point folder where the file is
// missing: the program folder's "INIT\" + the file's name.
CString FactoryPointFilePath(CNaviCommon& common, const CString& name);

class CPointFile {
public:
    // Keeps the values and loads the file; an unreadable file gives an empty list. The owner's common part
    // expands the icon names and lends its image cache to the sprites; it must outlive the object. A
    // factory path names the factory copy of the file, whose list stands in for the file while neither it
    // nor its "_tmp" twin is there.
    CPointFile(CNaviCommon* owner, CString path, CString iconFolder, CString factoryPath = CString());
    // Writes the file (a failure cannot be reported here; the old file then stays) and frees the entries.
    ~CPointFile();
    CPointFile(const CPointFile&) = delete;
    CPointFile& operator=(const CPointFile&) = delete;

    // ---- Storage
    // Replaces the entries with the file's, or with its "_tmp" twin's when the file is missing (or cut
    // short while the twin is whole), or, for the object's own path, with the factory copy's when both are
    // missing. FALSE, with an empty list, when none can be opened. A file cut short (a count its bytes
    // cannot hold, a text running past the end) gives the whole records before the cut, is never read past
    // its end, and is copied aside under path + "_damaged". Bytes after the records the count names are
    // not read, and a memo over 2000 characters is cut to them; such a file is copied aside too, as the
    // next save drops what the list does not hold.
    BOOL Load(CString path);
    // Writes every entry through path + "_tmp", checked, then moved over the file. FALSE when the file
    // could not be written whole (the old file then stands as it was) or when this object's file is there
    // but could not be read.
    BOOL Write(CString path);
    // Write on the kept path; FALSE when it failed, so that a screen never reports as stored what is not.
    BOOL Save();
    BOOL Reload();
    void Clear();

    // ---- Queries (an index outside 0..count-1 gives the value for none)
    int GetCount() const { return static_cast<int>(m_Entries.size()); }
    int GetX(int i) const;
    int GetY(int i) const;
    MapPoint GetPoint(int i) const;
    BOOL QueryPoint(int i, MapPoint* out) const;
    BOOL GetXYOf(int i, int* x, int* y) const;
    CString GetIconFile(int i) const;
    CString GetMaskFile(int i) const;
    CString GetName(int i) const;
    CString GetCategory(int i) const;
    CString GetMemo(int i) const;
    void CopyName(int i, CString& out) const;
    // Size of the entry's icon, 0 when it failed to load; -1 outside the list.
    int GetIconWidth(int i) const;
    int GetIconHeight(int i) const;
    // Still owned by the list.
    CSprite* GetSprite(int i) const;
    // The lowest index whose sprite, where it was last drawn, is hit at the screen point; -1 for none.
    int HitTest(POINT pt) const;
    int HitTestXY(int x, int y) const;
    // Draws entry i's icon with its hot spot at (x, y).
    void DrawIcon(CDC* dc, int x, int y, int i) const;
    int CountByCategory(const CString& category) const;
    // The lowest index from start on whose category equals the text; -1 for none.
    int FindCategory(int start, const CString& category) const;

    // ---- Changes (ignored outside the list)
    void SetPoint(int i, MapPoint p);
    void SetXY(int i, int x, int y);
    // The sprite is not rebuilt: a changed icon shows once the file is loaded again.
    void SetIconFile(int i, const CString& text);
    void SetMaskFile(int i, const CString& text);
    void SetName(int i, const CString& text);
    void SetCategory(int i, const CString& text);
    // Cut to its first 2000 characters.
    void SetMemo(int i, const CString& memo);
    // Appends an entry whose sprite has its hot spot at the bottom-left corner of the icon; FALSE, the list
    // unchanged, when memory cannot be had.
    BOOL Add(int x, int y, const CString& icon, const CString& mask, const CString& name,
             const CString& category, const CString& memo);
    BOOL AddPoint(int x, int y, const CString& icon, const CString& mask, const CString& name,
                  const CString& category);
    void Remove(int i);
    // Turns the prefix into the first of prefix001 .. prefix999 that no entry is named; FALSE, the name
    // unchanged, when all are taken.
    BOOL MakeUniqueName(CString& name) const;

    const CString& GetPath() const { return m_Path; }
    // TRUE while writes are held back because the file is there but could not be opened, or was damaged
    // and could not be set aside.
    BOOL IsWriteBlocked() const { return m_WriteBlocked ? TRUE : FALSE; }

private:
    enum class ReadResult { Read, Missing, Unopenable, CutShort };

    bool InRange(int i) const { return i >= 0 && i < GetCount(); }
    ReadResult ReadFile(const CString& path, std::vector<PointEntry>& entries);
    // Keeps a copy of a damaged file for the next save to replace; false when no copy could be made.
    bool SetAside(const CString& path) const;
    // Whether saving the list as loaded would give back the records of the file at path byte for byte.
    bool SavesAsRead(const CString& path);
    std::unique_ptr<CSprite> MakeSprite(const CString& icon, const CString& mask) const;
    std::vector<std::uint8_t> Serialize();

    CNaviCommon* m_Owner;
    CString m_Path;
    CString m_IconFolder;
    CString m_FactoryPath;
    std::vector<PointEntry> m_Entries;
    bool m_WriteBlocked = false;
};
