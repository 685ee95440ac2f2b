// The address search: the user walks down the address data from the prefecture list to a city and a town,
// each list grouped by the kana row of its readings with a kana index to jump, and then types the chome and
// house number ("2-3") on a keypad. The screen ends with the point of the deepest part of the address that
// was found, named from its parts.
//
// Levels: 0 prefectures, 1 cities, 2 towns, 3 chome numbers and 4 house numbers (the last two serve the
// house-number lookup only), and 5, the house-number entry. A screen run again opens on the level where it
// was left, with every level's list and choice kept.
#pragma once

#include "engine/address.h"
#include "platform/base/arrays.h"
#include "search/search_list_dialog.h"

#include <algorithm>

class CSkinToggle;

constexpr int ADDRESS_LEVEL_ENTRY = 5;
constexpr int ADDRESS_LIST_LEVELS = 5;
// The most characters the house-number entry takes.
constexpr int ADDRESS_ENTRY_MAX_LENGTH = 28;

class CDlgAddress : public CSearchListDialog {
public:
    static constexpr UINT IDD = 130;

    CDlgAddress(CCommonServices* common, CNaviEngine* engine, CWnd* parent);
    ~CDlgAddress() override;

    // A key of the twelve: the kana index on the lists, the keypad on the house-number entry.
    void OnKanaIndex(int key);
    void OnListRow(int row);
    // The chosen city (from the town list) or the address typed on the entry.
    void OnViewMap();
    // One level back; from the prefecture list the screen ends.
    void OnBack();

    static void IndexKeyCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                 CSkinControl* control);
    static void ListRowCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                CSkinControl* control);
    static void ViewMapCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                CSkinControl* control);
    static void AddressBackCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                    CSkinControl* control);
    int GetLevel() const { return m_Level; }
    int GetPage(int level) const { return m_Page[level]; }
    int GetActiveKey(int level) const { return m_ActiveKey[level]; }
    const CArray<AddressItem>& GetList(int level) const { return m_List[level]; }
    const CStringArray& GetGroupLabels(int level) const { return m_Labels[level]; }

protected:
    void CreateControls() override;
    // The level where the object was left, its list reloaded from the first kana row.
    void InitScreen() override;
    void OnDestroyScreen() override;

    bool IsListShown() const override { return m_Level < ADDRESS_LEVEL_ENTRY; }
    int PagedItems() const override { return static_cast<int>(m_List[m_Level].GetSize()); }
    int GetListPage() const override { return std::max(m_Page[m_Level], 0); }
    void SetListPage(int page) override { m_Page[m_Level] = page; }
    void DrawListPage() override { DrawList(m_List[m_Level], m_Labels[m_Level], m_Page[m_Level]); }

    CSkinPicture* m_SkinPicPath = nullptr;
    CSkinButton* m_SkinBtnViewMap = nullptr;
    CSkinToggle* m_SkinTglKey[KANA_INDEX_KEYS] = {};
    CSkinButton* m_SkinBtnRow[RESULT_ROWS_PER_PAGE] = {};
    CSkinButton* m_SkinBtnGroup[RESULT_ROWS_PER_PAGE] = {};

private:
    // The twelve keys in their places: the kana index and the keypad as laid out, or the Latin letters of
    // the English index moved up into the place of the hidden first key.
    void PlaceIndexKeys(bool letters);
    void ShowLevel(int level);
    void LoadLevelList(int key);
    void DrawList(const CArray<AddressItem>& list, const CStringArray& labels, int page);
    // The level reached by the chome (3) or by the house number below it (4); the level above when the
    // number is not there.
    int FindChome(const CString& text);
    int FindHouseNumber(const CString& text);
    // The town list in Japanese: one kana row at a time, loaded by its key. Every other list holds all its
    // rows, and an index key jumps to the page of its row.
    bool LoadsOneRow(int level) const;
    // The parent key of a list level: the child reference of the entry chosen on the level above.
    int ParentOf(int level) const;
    // Appends the entries of one kana row of a level below parent, labelled with the row's head.
    int AppendKanaRow(int level, int parent, int key);
    // An index key of the level: on the entry level it types a digit or the hyphen into the entry (false);
    // else it becomes the level's checked key (true).
    bool TakeIndexKey(int key);
    // The level's list and labels emptied, at its first page with nothing chosen.
    void ClearLevelList(int level);
    // The names of the entries chosen on the levels above level (at most the town), each followed by
    // separator.
    CString PathOf(int level, const CString& separator) const;
    const AddressItem& Chosen(int level) const { return m_List[level][m_Chosen[level]]; }

    CKanaIndex m_KanaIndex;
    CArray<AddressItem> m_List[ADDRESS_LIST_LEVELS];
    CStringArray m_Labels[ADDRESS_LIST_LEVELS];
    int m_Page[ADDRESS_LIST_LEVELS] = {-1, -1, -1, -1, -1};
    int m_Chosen[ADDRESS_LIST_LEVELS] = {-1, -1, -1, -1, -1};
    int m_ActiveKey[ADDRESS_LIST_LEVELS] = {-1, -1, -1, -1, -1};
    int m_Level = ADDRESS_LEVEL_PREFECTURE;
    // When set, a list entered from a row also offers the entry of a town without a name, on which the
    // house number is typed under the city itself. Nothing sets it for the data the program reads.
    int m_NoTownName = 0;

    CSkinPicture* m_SkinPicEntryFrame = nullptr;
};
