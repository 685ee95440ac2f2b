// The kana index of the screens that list regions by reading: twelve index keys, one per kana row ("あ" to
// "わ", two of them empty). A region list is loaded row by row from the address data, each entry labelled
// with the head of its row; a page shows a row's label at the first entry of the row on that page, and an
// index key jumps to the page of the first entry of its row (or of the next row that has entries).
#pragma once

#include "engine/address.h"
#include "platform/base/arrays.h"
#include "platform/base/cstring.h"

class CNaviEngine;
class CSkinToggle;

constexpr int KANA_INDEX_KEYS = 12;

class CKanaIndex {
public:
    // The standard rows: a row string holds the kana (voiced forms included) with which a reading of the row
    // may begin, and the head is the row's label.
    CKanaIndex();

    const CString& GetRow(int key) const { return m_Rows[key]; }
    const CString& GetHead(int key) const { return m_Heads[key]; }
    // A screen whose data groups a row differently sets its own row string.
    void SetRow(int key, const CString& row) { m_Rows[key] = row; }
    // A screen that labels a row differently sets its own head (the label and the jump key of the row).
    void SetHead(int key, const CString& head) { m_Heads[key] = head; }

    // The entries of the level below parent, row by row from the あ row to the わ row (rows 0 to 10 with a
    // row string), each row in the order of the address data; labels gets each entry's head. Both arrays
    // are emptied first. Answers the number of entries.
    int LoadRegionList(CNaviEngine* engine, int level, int parent, int mode, CArray<AddressItem>& items,
                       CStringArray& labels) const;
    // The label that a row of a page shows: the entry's label when it differs from the one of the row
    // above on the same page (row 0 is compared with an empty text), else empty. Empty beyond the list.
    static CString GroupLabelOnPage(const CStringArray& labels, int page, int row);
    // The page of the first entry whose label is not below the key's head (texts compared by code units);
    // -1 when no entry is. Entries labelled skipLabel (a list's own entries before its rows) are passed over.
    int JumpPage(const CStringArray& labels, int key, const CString& skipLabel = CString()) const;
    // The key of the row the list starts with: the one whose head labels its first entry (entries labelled
    // skipLabel passed over); -1 for a list without such an entry. A list opens with this key lit, so that
    // the lit key always names the row the user sees first.
    int FirstRowKey(const CStringArray& labels, const CString& skipLabel = CString()) const;
    // Sets every index key off and the key's own on.
    static void CheckIndexKey(CSkinToggle* const keys[KANA_INDEX_KEYS], int key);

private:
    CString m_Rows[KANA_INDEX_KEYS];
    CString m_Heads[KANA_INDEX_KEYS];
};
