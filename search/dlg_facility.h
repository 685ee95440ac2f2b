// The facility-name search and the station search. In the first the user picks one of 15 genres and types
// a name; in the second (station mode, set before the run) railway stations, interchanges or airports are
// searched by a typed name. The hits are listed by reading, five to a page, and choosing one ends the screen
// with that facility.
//
// Four screens in one dialog: the genre buttons, the keyword entry of the facility search, the result list
// and the keyword entry of the station search. A screen run again opens where it was left, with the genre,
// the station kind, the results, the page and the typed keyword.
#pragma once

#include "engine/poi_record.h"
#include "platform/base/arrays.h"
#include "search/search_list_dialog.h"

class CSkinText;

constexpr int FACILITY_SCREEN_GENRE = 0;
constexpr int FACILITY_SCREEN_KEYWORD = 1;
constexpr int FACILITY_SCREEN_LIST = 2;
constexpr int FACILITY_SCREEN_STATION_KEYWORD = 3;

constexpr int STATION_KIND_STATION = 1;
constexpr int STATION_KIND_INTERCHANGE = 2;
constexpr int STATION_KIND_AIRPORT = 3;

constexpr int FACILITY_GENRE_COUNT = 15;
// The list shows at most 100 pages.
constexpr int FACILITY_MAX_PAGES = 100;

class CDlgFacility : public CSearchListDialog {
public:
    static constexpr UINT IDD = 141;

    CDlgFacility(CCommonServices* common, CNaviEngine* engine, CWnd* parent);
    ~CDlgFacility() override;

    // Station mode, opening on the screen given (the station keyword entry, 3).
    void SetStationMode(int screen);

    // The long and short labels and the genre code of a genre button; an index outside 0 .. 14 leaves the
    // three alone.
    static void GetGenreInfo(int index, CString& longLabel, CString& shortLabel, std::uint8_t& code);

    void OnGenre(int index);
    void OnStationKind();
    void OnSearch();
    void OnResultRow(int row);
    // One screen back; from the genre buttons and the station keyword entry the screen ends.
    void OnBack();

    static void GenreButtonCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                    CSkinControl* control);
    static void StationKindCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                    CSkinControl* control);
    static void SearchButtonCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                     CSkinControl* control);
    static void ResultRowCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                  CSkinControl* control);
    static void FacilityBackCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                     CSkinControl* control);

    int GetScreen() const { return m_Screen; }
    int GetStationKind() const { return m_StationKind; }
    int GetPage() const { return m_Pages.GetPage(); }
    const CArray<PoiRecord>& GetResultList() const { return m_ResultList; }

protected:
    void CreateControls() override;
    // The screen where the object was left, the saved keyword on the input line.
    void InitScreen() override;
    // Keeps the typed keyword for the next run.
    void OnDestroyScreen() override;

    bool IsListShown() const override { return m_Screen == FACILITY_SCREEN_LIST; }
    // The records the pages reach: the list, at most 100 pages of it.
    int PagedItems() const override;
    void DrawListPage() override { DrawResultList(m_ResultList, m_Pages.GetPage()); }

    CSkinText* m_SkinTextHeading = nullptr;
    CSkinButton* m_SkinBtnRow[RESULT_ROWS_PER_PAGE] = {};

private:
    void ShowScreen(int screen);
    void DrawResultList(const CArray<PoiRecord>& list, int page);
    bool HoldsPlaceholderOnly() const;
    void ShowKeywordControls(bool visible);

    int m_Screen = FACILITY_SCREEN_GENRE;
    CArray<PoiRecord> m_ResultList;
    CString m_LongLabel;
    CString m_ShortLabel;
    std::uint8_t m_GenreCode = POI_GENRE_ALL;
    CString m_SavedKeyword;
    int m_StationKind = STATION_KIND_STATION;
    std::uint8_t m_StationMode = 0;

    CSkinPicture* m_SkinPicInputFrame = nullptr;
    CSkinButton* m_SkinBtnGenre[FACILITY_GENRE_COUNT] = {};
    CSkinButton* m_SkinBtnStationKind = nullptr;
};
