// The nearby-facility search: the user picks one of 15 genres and the screen lists the points of interest
// of that genre within a radius around a centre, nearest first with their distances; choosing a row ends
// the screen with that facility. While it is open, GPS fixes keep reaching route following through the
// screen.
//
// Two screens in one dialog: the genre menu and the result list. A screen run again opens where it was
// left, with the previous results and page.
#pragma once

#include "engine/poi_record.h"
#include "platform/base/arrays.h"
#include "search/search_paged_dialog.h"

class CSkinText;

constexpr int NEARBY_SCREEN_GENRE = 0;
constexpr int NEARBY_SCREEN_LIST = 1;
constexpr int NEARBY_GENRE_COUNT = 15;
// The longest name a row shows in its usual fallback font; longer names get a narrower one.
constexpr int NEARBY_NAME_FIT_LENGTH = 36;

class CDlgLocalFacility : public CSearchPagedDialog {
public:
    static constexpr UINT IDD = 131;

    CDlgLocalFacility(CCommonServices* common, CNaviEngine* engine, CWnd* parent);
    ~CDlgLocalFacility() override;

    // The centre (x = 999999 when no position is known; the screen then takes route following's current
    // position) and the radius read from the settings, before every run.
    void SetSearchCenter(const MapPoint* centre, double radius);

    // The label and genre code of a genre button; an index above 14 (or below 0) leaves both alone.
    static void GetGenreInfo(int index, CString& label, std::uint8_t& code);

    void OnGenre(int index);
    void OnResultRow(int row);
    // Back to the genre menu from the list; from the genre menu the screen ends.
    void OnBack();

    static void GenreButtonCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                    CSkinControl* control);
    static void ResultRowButtonCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                        CSkinControl* control);
    static void LocalBackButtonCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                        CSkinControl* control);

    int GetScreen() const { return m_Screen; }
    const CArray<PoiRecord>& GetResultList() const { return m_ResultList; }
    int GetPage() const { return m_Pages.GetPage(); }

protected:
    void CreateControls() override;
    // The result limit is read anew; the screen where the object was left, the GPS pass-through.
    void InitScreen() override;
    void OnDestroyScreen() override;
    // The page buttons move the result list, shown on the list screen.
    bool IsListShown() const override { return m_Screen == NEARBY_SCREEN_LIST; }
    int PagedItems() const override { return ItemCount(); }
    void DrawListPage() override { DrawResultList(m_ResultList, m_Pages.GetPage()); }

    // The result rows, on the canvas.
    CSkinButton* m_SkinBtnRow[RESULT_ROWS_PER_PAGE] = {};

private:
    void ShowScreen(int screen);
    // Fills the list around the centre; answers the number of records.
    int RunSearch(const MapPoint& centre, double radius, CArray<PoiRecord>& list);
    void DrawResultList(const CArray<PoiRecord>& list, int page);
    int ItemCount() const { return static_cast<int>(m_ResultList.GetSize()); }
    bool HoldsPlaceholderOnly() const;

    int m_NoPosition = 1;
    MapPoint m_Centre = {0, 0};
    double m_Radius = 0.0;
    int m_ResultLimit = 0;
    int m_Screen = NEARBY_SCREEN_GENRE;
    CArray<PoiRecord> m_ResultList;
    int m_ChosenIndex = -1;
    CString m_GenreLabel;
    std::uint8_t m_GenreCode = POI_GENRE_ALL;

    CSkinButton* m_SkinBtnGenre[NEARBY_GENRE_COUNT] = {};
    CSkinText* m_SkinTextGenre = nullptr;
};
