// The travel-guide search: sightseeing spots, lodgings and hot springs of the travel guide, found by region
// (a category, then a prefecture, then a city, the region lists with a kana index) or by name (a reading
// typed on the hiragana keyboard). The hits are listed by reading, five a page; a row ends the screen with
// its item, and its detail button opens the detail view: the item's description, scrolled with the page
// buttons, its photo from the travel guide's photo archives, and a button that puts the item on the map.
//
// One dialog holds eight screens (TRAVEL_SCREEN_*); back leads one step back along the way the user came.
// Its labels are Japanese in every display language; only the no-data row of a region list follows it.
// The lists, pages, choices and the screen live in the object: run again, it opens where it was left, with
// the detail and photo controls empty (the opener makes a new object for every opening from the menu).
#pragma once

#include "engine/address.h"
#include "engine/travel_record.h"
#include "platform/base/arrays.h"
#include "search/search_list_dialog.h"

class CSkinText;
class CSkinToggle;

constexpr int TRAVEL_SCREEN_MENU = 0;
constexpr int TRAVEL_SCREEN_CATEGORY = 1;
constexpr int TRAVEL_SCREEN_KEYWORD = 2;
constexpr int TRAVEL_SCREEN_PREFECTURE = 3;
constexpr int TRAVEL_SCREEN_CITY = 4;
constexpr int TRAVEL_SCREEN_RESULTS = 5;
constexpr int TRAVEL_SCREEN_DETAIL = 6;
constexpr int TRAVEL_SCREEN_PHOTO = 7;

constexpr int TRAVEL_MODE_REGION = 1;
constexpr int TRAVEL_MODE_NAME = 2;

constexpr int TRAVEL_CATEGORY_SIGHTSEEING = 0;
constexpr int TRAVEL_CATEGORY_LODGING = 1;
constexpr int TRAVEL_CATEGORY_HOT_SPRING = 2;

// The most hits a list keeps, and the most a prefix search fetches before it filters them.
constexpr int TRAVEL_RESULT_LIMIT = 500;
constexpr int TRAVEL_PREFIX_FETCH_LIMIT = 2000;
// The most characters of the keyword line.
constexpr int TRAVEL_KEYWORD_MAX_LENGTH = 10;
// Names longer than this get a narrower fallback font on their row.
constexpr int TRAVEL_NAME_FIT_LENGTH = 40;
// The pixels the detail text moves for one step of a page button.
constexpr int TRAVEL_DETAIL_SCROLL_STEP = 22;
// The detail text's view.
constexpr int TRAVEL_DETAIL_VIEW_WIDTH = 665;
constexpr int TRAVEL_DETAIL_VIEW_HEIGHT = 397;

class CDlgGuidebook : public CSearchListDialog {
public:
    static constexpr UINT IDD = 161;

    CDlgGuidebook(CCommonServices* common, CNaviEngine* engine, CWnd* parent);
    ~CDlgGuidebook() override;

    void OnByRegion();
    void OnByName();
    void OnSightseeing();
    void OnLodging();
    void OnHotSpring();
    // A kana index key: the region list jumps to the page of the key's row (or of the next row that has
    // entries).
    void OnKanaIndex(int key);
    // A prefecture opens its cities; a city searches the region.
    void OnRegionRow(int row);
    void OnSearch();
    // The screen ends with the hit of the row.
    void OnResultRow(int row);
    // One page of a list, or one step of the detail text.
    void OnNextPage() override;
    void OnPrevPage() override;
    // Held, a list moves ten pages every half second, the detail text a step every 20 ms.
    void OnNextPagePressed();
    void OnPrevPagePressed();
    // One step back along the way the user came; from the first screen the screen ends.
    void OnBack();
    void OnAutoRepeat(int phase, int parameter) override;

    // ---- The detail view of a hit (dlg_guidebook_detail.cpp)
    // The description of the row's hit, from the top.
    void OnDetail(int row);
    // The photo of the chosen hit over the backdrop.
    void OnViewPhoto();
    // The screen ends with the chosen hit.
    void OnViewMap();
    // Moves the detail text by delta pixels (down the text for a positive delta), within the text.
    void ScrollDetail(int delta);

    static void ByRegionCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                 CSkinControl* control);
    static void ByNameCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                               CSkinControl* control);
    static void SightseeingCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                    CSkinControl* control);
    static void LodgingCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                CSkinControl* control);
    static void HotSpringCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                  CSkinControl* control);
    static void KanaIndexCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                  CSkinControl* control);
    static void RegionRowCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                  CSkinControl* control);
    static void SearchCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                               CSkinControl* control);
    static void ResultRowCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                  CSkinControl* control);
    static void DetailCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                               CSkinControl* control);
    static void NextPagePressedCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                        CSkinControl* control);
    static void PrevPagePressedCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                        CSkinControl* control);
    static void ViewPhotoCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                  CSkinControl* control);
    static void ViewMapCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                CSkinControl* control);
    static void GuidebookBackCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                      CSkinControl* control);

    // Hiragana to katakana, every other character as it is: the keyword as the readings hold it.
    static CString ToKatakana(const CString& text);

    int GetScreen() const { return m_Screen; }
    int GetSearchMode() const { return m_SearchMode; }
    const CArray<TravelResult>& GetResultList() const { return m_ResultList; }
    const CArray<AddressItem>& GetPrefectureList() const { return m_PrefectureList; }
    const CArray<AddressItem>& GetCityList() const { return m_CityList; }
    int GetResultPage() const { return m_ResultPages.GetPage(); }
    int GetRegionPage(int screen) const;
    int GetDetailOffset() const { return m_DetailOffset; }
    int GetDetailTextHeight() const { return m_DetailTextHeight; }

protected:
    void CreateControls() override;
    void InitScreen() override;
    void OnDestroyScreen() override;

    void ShowScreen(int screen);
    void LoadRegionList(int screen);
    void DrawRegionList(int screen);
    void DrawResultList(int page);
    void RunSearch();
    // The list the page buttons move: a region list or the hits; none on the other screens.
    bool IsListShown() const override;
    int PagedItems() const override;
    int GetListPage() const override;
    void SetListPage(int page) override;
    void DrawListPage() override;
    // The crumb of the result list: what was searched.
    CString ResultCrumb() const;

    // ---- State of the search, kept from run to run
    CKanaIndex m_Kana;
    int m_SearchLimit = TRAVEL_RESULT_LIMIT;
    int m_Screen = TRAVEL_SCREEN_MENU;
    int m_SearchMode = -1;
    int m_Category = -1;
    CArray<AddressItem> m_PrefectureList;
    CStringArray m_PrefectureLabels;
    CArray<AddressItem> m_CityList;
    CStringArray m_CityLabels;
    CArray<TravelResult> m_ResultList;
    CResultPages m_PrefecturePages;
    CResultPages m_CityPages;
    CResultPages m_ResultPages;
    int m_ChosenPrefecture = -1;
    int m_ChosenCity = -1;
    int m_ChosenResult = -1;
    CString m_CategoryCrumb;
    CString m_KeywordCrumb;
    CString m_PrefectureCrumb;
    CString m_CityCrumb;
    int m_PrefectureKanaKey = 0;
    int m_CityKanaKey = 0;
    int m_DetailOffset = 0;
    int m_DetailTextHeight = 0;

    // ---- Controls, on the canvas
    CSkinButton* m_SkinBtnByRegion = nullptr;
    CSkinButton* m_SkinBtnByName = nullptr;
    CSkinButton* m_SkinBtnCategory[3] = {};
    CSkinPicture* m_SkinPicCrumb = nullptr;
    CSkinToggle* m_SkinTglKana[KANA_INDEX_KEYS] = {};
    CSkinButton* m_SkinBtnRegionRow[RESULT_ROWS_PER_PAGE] = {};
    CSkinButton* m_SkinBtnGroup[RESULT_ROWS_PER_PAGE] = {};
    CSkinPicture* m_SkinPicInputFrame = nullptr;
    CSkinButton* m_SkinBtnResultRow[RESULT_ROWS_PER_PAGE] = {};
    CSkinButton* m_SkinBtnDetail[RESULT_ROWS_PER_PAGE] = {};
    CSkinText* m_SkinTextReading = nullptr;
    CSkinText* m_SkinTextName = nullptr;
    CSkinPicture* m_SkinPicDetailFrame = nullptr;
    CSkinText* m_SkinTextDetail = nullptr;
    CSkinButton* m_SkinBtnViewPhoto = nullptr;
    CSkinButton* m_SkinBtnViewMap = nullptr;
    CSkinPicture* m_SkinPicBackdrop = nullptr;
    CSkinPicture* m_SkinPicPhoto = nullptr;
    CSkinText* m_SkinTextCaption = nullptr;

private:
    void ChooseCategory(int category, const char16_t* crumb);
    // The list of a region screen, its labels and its pages.
    CArray<AddressItem>& RegionList(int screen) {
        return screen == TRAVEL_SCREEN_CITY ? m_CityList : m_PrefectureList;
    }
    CStringArray& RegionLabels(int screen) {
        return screen == TRAVEL_SCREEN_CITY ? m_CityLabels : m_PrefectureLabels;
    }
    CResultPages& RegionPages(int screen) {
        return screen == TRAVEL_SCREEN_CITY ? m_CityPages : m_PrefecturePages;
    }
    bool IsRegionScreen() const {
        return m_Screen == TRAVEL_SCREEN_PREFECTURE || m_Screen == TRAVEL_SCREEN_CITY;
    }
    // A page button's tap on the detail screen: the text moves one step.
    void ClickScrollDetail(int delta);
    // The page buttons in the column of the region lists (beside the kana index) or of the others.
    void PlacePageControls(bool regionColumn);
    bool ChosenHasPhoto() const;
    // The chosen hit's detail texts, the text at the top; its photo placed below the head.
    void ShowDetail();
    void ShowPhoto();
    void CreateMenuControls();
    void CreateRegionControls();
    void CreateKeywordControls();
    void CreateResultControls();
    void CreateDetailControls();
    void ForgetControls();
};
