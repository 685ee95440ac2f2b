/*
 * Keeps map points and their flag sprites together in one vector, where an entry is addressed by
 * its position. Add builds the sprite through the image cache of the shared CNaviCommon, so that
 * object has to exist first. The accessors test the index before use and fall back to a neutral
 * result.
 */
#include "mainmap/main_map_point_list.h"

#include "common/navi_common.h"

CMainMapPointList::CMainMapPointList(CNaviCommon* common, const CString& path, const CString& iconFolder)
    : m_Common(common), m_Path(path), m_IconFolder(iconFolder) {}

CMainMapPointList::~CMainMapPointList() = default;

int CMainMapPointList::Add(int x, int y, const CString& icon, const CString& mask, const CString& name,
                           const CString& category, const CString& memo) {
    // The memo is cut to 2000 characters; the sprite is filled in by the next statement.
    Entry entry{MapPoint{x, y}, name, category, memo.Left(2000), nullptr};
    // An empty file name stays empty instead of turning into the bare folder path. The folder is
    // joined as it stands, so it must end with its separator.
    entry.sprite =
        std::make_unique<CSprite>(&m_Common->m_ImageCache, icon.IsEmpty() ? CString() : m_IconFolder + icon,
                                  mask.IsEmpty() ? CString() : m_IconFolder + mask);
    m_Entries.push_back(std::move(entry));
    return 1;
}

void CMainMapPointList::Remove(int index) {
    // Later entries move down by one, and the removed entry's sprite is destroyed with it.
    if (InRange(index))
        m_Entries.erase(m_Entries.begin() + index);
}

MapPoint CMainMapPointList::GetPoint(int index) const {
    return InRange(index) ? m_Entries[index].point : MapPoint{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
}

int CMainMapPointList::QueryPoint(int index, MapPoint* out) const {
    if (!InRange(index))
        return 0;
    *out = m_Entries[index].point;
    return 1;
}

void CMainMapPointList::SetPoint(int index, MapPoint point) {
    if (InRange(index))
        m_Entries[index].point = point;
}

CString CMainMapPointList::GetName(int index) const {
    return InRange(index) ? m_Entries[index].name : CString();
}

void CMainMapPointList::CopyName(int index, CString& out) const {
    if (InRange(index))
        out = m_Entries[index].name;
}

CString CMainMapPointList::GetCategory(int index) const {
    return InRange(index) ? m_Entries[index].category : CString();
}

CString CMainMapPointList::GetMemo(int index) const {
    return InRange(index) ? m_Entries[index].memo : CString();
}

CSprite* CMainMapPointList::GetSprite(int index) const {
    // The list keeps ownership; the pointer is good until its entry is removed.
    return InRange(index) ? m_Entries[index].sprite.get() : nullptr;
}

int CMainMapPointList::GetIconWidth(int index) const {
    return InRange(index) ? m_Entries[index].sprite->GetWidth() : -1;
}

int CMainMapPointList::GetIconHeight(int index) const {
    return InRange(index) ? m_Entries[index].sprite->GetHeight() : -1;
}

int CMainMapPointList::HitTest(POINT point) const {
    for (int i = 0; i < GetCount(); ++i) {
        if (m_Entries[i].sprite->HitTest(point.x, point.y))
            return i;
    }
    return -1;
}

void CMainMapPointList::ResetDrawnRects() {
    for (Entry& entry : m_Entries)
        entry.sprite->ResetDrawnRect();
}
