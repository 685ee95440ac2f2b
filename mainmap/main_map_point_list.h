// The stored points that the main map draws over its map and hit-tests: the registered points with the
// destination history, and the goal, start and way points. Each entry has a position, a flag sprite made
// from its icon and mask in the skin bitmap folder, a name, a category and a memo.
//
// The list offers the operations of a point list file that the main map uses, with the same names and
// results; it keeps its entries in memory only, so the map works with lists that its owner fills.
#pragma once

#include "common/map_point.h"
#include "common/sprite.h"
#include "platform/cstring.h"
#include "platform/geometry_types.h"

#include <memory>
#include <vector>

class CNaviCommon;

class CMainMapPointList {
public:
    // path names the list (kept for its owner); iconFolder is where the icons and masks lie.
    CMainMapPointList(CNaviCommon* common, const CString& path, const CString& iconFolder);
    ~CMainMapPointList();
    CMainMapPointList(const CMainMapPointList&) = delete;
    CMainMapPointList& operator=(const CMainMapPointList&) = delete;

    int GetCount() const { return static_cast<int>(m_Entries.size()); }
    // Appends an entry with a sprite made from the icon and mask files; 1.
    int Add(int x, int y, const CString& icon, const CString& mask, const CString& name,
            const CString& category, const CString& memo);
    // An index out of range is ignored.
    void Remove(int index);
    // (999999, 999999) out of range.
    MapPoint GetPoint(int index) const;
    // 1 with the point copied; 0 out of range, the output untouched.
    int QueryPoint(int index, MapPoint* out) const;
    void SetPoint(int index, MapPoint point);
    // Empty out of range.
    CString GetName(int index) const;
    // The caller's text stays unchanged out of range.
    void CopyName(int index, CString& out) const;
    CString GetCategory(int index) const;
    CString GetMemo(int index) const;
    // Null out of range.
    CSprite* GetSprite(int index) const;
    // Size of the entry's sprite; -1 out of range.
    int GetIconWidth(int index) const;
    int GetIconHeight(int index) const;
    // The first entry whose sprite, where it was drawn last, is hit; -1 when none.
    int HitTest(POINT point) const;
    // Forgets where every sprite was drawn, so that only what is drawn afterwards can be hit.
    void ResetDrawnRects();
    const CString& GetPath() const { return m_Path; }

private:
    struct Entry {
        MapPoint point;
        CString name;
        CString category;
        CString memo;
        std::unique_ptr<CSprite> sprite;
    };
    bool InRange(int index) const { return index >= 0 && index < GetCount(); }

    CNaviCommon* m_Common;
    CString m_Path;
    CString m_IconFolder;
    std::vector<Entry> m_Entries;
};
