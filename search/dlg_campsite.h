// The campsite and roadside-station search: the user walks down by region (a prefecture, then one of its
// cities or the whole prefecture) or types a name, and the campsites and roadside stations found are
// listed by reading, five to a page; choosing one ends the screen with it.
//
// Five screens in one dialog: the menu of the two ways, the name entry, the prefecture list, the city list
// and the result list. The region lists are grouped by the kana row of their readings with a kana index.
// A screen run again opens where it was left, with its lists and pages; the name entry starts empty.
#pragma once

#include "engine/address.h"
#include "engine/poi_record.h"
#include "platform/base/arrays.h"
#include "search/search_list_dialog.h"

class CSkinToggle;

constexpr int CAMPSITE_SCREEN_MENU = 0;
constexpr int CAMPSITE_SCREEN_NAME = 1;
constexpr int CAMPSITE_SCREEN_PREFECTURE = 2;
constexpr int CAMPSITE_SCREEN_CITY = 3;
constexpr int CAMPSITE_SCREEN_RESULT = 4;
constexpr int CAMPSITE_SCREEN_COUNT = 5;

constexpr int CAMPSITE_MODE_NONE = -1;
constexpr int CAMPSITE_MODE_REGION = 1;
constexpr int CAMPSITE_MODE_NAME = 2;

// Campsites and roadside stations: every point of the first level 1 of the detailed genres.
constexpr std::int32_t CAMPSITE_GENRE_KEY = 1;
// The result list holds at most this many records.
constexpr int CAMPSITE_MAX_RESULTS = 500;

class CDlgCampsite : public CSearchListDialog {
public:
    static constexpr UINT IDD = 162;

    CDlgCampsite(CCommonServices* common, CNaviEngine* engine, CWnd* parent);
    ~CDlgCampsite() override;

    void OnSearchByRegion();
    void OnSearchByName();
    void OnKanaIndex(int key);
    void OnRegionRow(int row);
    void OnSearch();
    void OnResultRow(int row);
    // One screen back; from the menu the screen ends.
    void OnBack();

    static void SearchByRegionCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                       CSkinControl* control);
    static void SearchByNameCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                     CSkinControl* control);
    static void KanaIndexCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                  CSkinControl* control);
    static void RegionRowCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                  CSkinControl* control);
    static void SearchButtonCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                     CSkinControl* control);
    static void ResultRowCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                  CSkinControl* control);
    static void CampsiteBackCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                     CSkinControl* control);
    int GetScreen() const { return m_Screen; }
    int GetPage(int screen) const { return m_Page[screen]; }
    const CArray<AddressItem>& GetRegionList(int screen) const { return m_RegionList[screen]; }
    const CStringArray& GetGroupLabels(int screen) const { return m_GroupLabels[screen]; }
    const CArray<PoiRecord>& GetResultList() const { return m_ResultList; }

protected:
    void CreateControls() override;
    void InitScreen() override;
    void OnDestroyScreen() override;

    CSkinPicture* m_SkinPicCrumb = nullptr;
    bool IsListShown() const override { return IsRegionScreen() || m_Screen == CAMPSITE_SCREEN_RESULT; }
    int PagedItems() const override;
    int GetListPage() const override { return m_Page[m_Screen]; }
    void SetListPage(int page) override { m_Page[m_Screen] = page; }
    void DrawListPage() override;

    CSkinToggle* m_SkinTglKana[KANA_INDEX_KEYS] = {};
    CSkinButton* m_SkinBtnRegion[RESULT_ROWS_PER_PAGE] = {};
    CSkinButton* m_SkinBtnGroup[RESULT_ROWS_PER_PAGE] = {};
    CSkinButton* m_SkinBtnResult[RESULT_ROWS_PER_PAGE] = {};

private:
    void ShowScreen(int screen);
    void LoadRegionList(int screen);
    void DrawRegionList(const CArray<AddressItem>& list, const CStringArray& labels, int page, int rowOffset);
    void SearchSites();
    void DrawResultList(const CArray<PoiRecord>& list, int page);
    bool IsRegionScreen() const {
        return m_Screen == CAMPSITE_SCREEN_PREFECTURE || m_Screen == CAMPSITE_SCREEN_CITY;
    }
    // The page buttons and label at their places of the region lists or of the result list.
    void PlacePageControls(bool regionList);

    CKanaIndex m_KanaIndex;
    int m_SearchLimit = CAMPSITE_MAX_RESULTS;
    int m_Screen = CAMPSITE_SCREEN_MENU;
    int m_SearchMode = CAMPSITE_MODE_NONE;
    CArray<AddressItem> m_RegionList[CAMPSITE_SCREEN_COUNT];
    CStringArray m_GroupLabels[CAMPSITE_SCREEN_COUNT];
    int m_Page[CAMPSITE_SCREEN_COUNT] = {};
    int m_Chosen[CAMPSITE_SCREEN_COUNT] = {-1, -1, -1, -1, -1};
    int m_RowOffset[CAMPSITE_SCREEN_COUNT] = {};
    CString m_Crumb[CAMPSITE_SCREEN_COUNT];
    int m_KanaChoice[CAMPSITE_SCREEN_COUNT] = {};
    CArray<PoiRecord> m_ResultList;

    CSkinButton* m_SkinBtnByRegion = nullptr;
    CSkinButton* m_SkinBtnByName = nullptr;
    CSkinPicture* m_SkinPicInputFrame = nullptr;
};
