/*
 * Runs a two-screen flow in which tapping a genre fixes the genre code and the centre, fills
 * m_ResultList in one blocking search and switches to the list, where tapping a row hands that
 * record to ChoosePoint. A search without hits or without a position leaves a placeholder record,
 * so the list screen has a message to draw. The results, the screen number and the page are kept
 * apart from the controls, which is why InitScreen can draw the earlier state again once
 * CreateControls has run. The static callbacks only forward to the member functions through
 * RunGuarded.
 */
#include "search/dlg_local_facility.h"

#include "common/common_services.h"
#include "common/config_file.h"
#include "engine/navi_engine.h"
#include "engine/poi_layer.h"
#include "search/reading_search.h"
#include "skin/search_end_codes.h"
#include "skin/skin_button.h"
#include "skin/skin_picture.h"
#include "skin/skin_text.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGenreHeadingColour = RGB(255, 230, 100);

struct GenreInfo {
    const char16_t* label;
    std::uint8_t code;
};

// GetGenreInfo reads this table by button index, so a row's position decides which code a button
// searches for. The array size is fixed, and a missing row would compile and leave a null label
// with code 0.
constexpr GenreInfo kGenres[NEARBY_GENRE_COUNT] = {
    {u"全ジャンル", POI_GENRE_ALL},
    {u"公共施設・トイレ", POI_GENRE_PUBLIC},
    {u"交通機関", POI_GENRE_TRANSPORT},
    {u"学校・教育機関", POI_GENRE_SCHOOL},
    {u"病院・医療施設", POI_GENRE_HOSPITAL},
    {u"銀行・金融機関", POI_GENRE_BANK},
    {u"コンビニエンスストア", POI_GENRE_CONVENIENCE_STORE},
    {u"観光スポット・名所", POI_GENRE_SIGHTSEEING},
    {u"娯楽施設", POI_GENRE_AMUSEMENT},
    {u"スポーツ施設", POI_GENRE_SPORTS},
    {u"駐車場", POI_GENRE_PARKING},
    {u"ガソリン・車関連", POI_GENRE_CAR},
    {u"ショップ・デパート", POI_GENRE_SHOPPING},
    {u"飲食店", POI_GENRE_RESTAURANT},
    {u"ホテル・宿泊施設", POI_GENRE_HOTEL},
};

} // namespace

CDlgLocalFacility::CDlgLocalFacility(CCommonServices* common, CNaviEngine* engine, CWnd* parent)
    : CSearchPagedDialog(IDD, common, engine, parent) {}

CDlgLocalFacility::~CDlgLocalFacility() = default;

void CDlgLocalFacility::SetSearchCenter(const MapPoint* centre, double radius) {
    m_Centre = ReadMapPoint(centre);
    m_Radius = radius;
    // OnGenre tests this flag and not m_Centre, because it overwrites m_Centre with route
    // following's position. The flag stays 1 after that, so the next genre tapped asks for a fresh
    // position again.
    m_NoPosition = m_Centre.x == MAP_POINT_MISSING_X ? 1 : 0;
}

void CDlgLocalFacility::GetGenreInfo(int index, CString& label, std::uint8_t& code) {
    if (index < 0 || index >= NEARBY_GENRE_COUNT)
        return;
    label = kGenres[index].label;
    code = kGenres[index].code;
}

void CDlgLocalFacility::CreateControls() {
    // The screen brings its own back callback because back on the list has to return to the genre
    // menu and must not end the dialog.
    CreateFrameControls(u"周辺施設検索", &CDlgLocalFacility::LocalBackButtonCallback);

    AddGenreButtons(m_SkinBtnGenre, NEARBY_GENRE_COUNT, 7, &CDlgLocalFacility::GenreButtonCallback);

    m_SkinTextGenre = AddControl(new CSkinText(10, 73, 534, 45));
    SetSearchFont(m_SkinTextGenre, 26, 700);
    m_SkinTextGenre->SetTextColor(kGenreHeadingColour);
    m_SkinTextGenre->SetTextFormat(SEARCH_TEXT_LEFT);
    m_SkinTextGenre->SetMargins(5, 5, 0, 0);

    CreatePagedControls();

    for (int r = 0; r < RESULT_ROWS_PER_PAGE; ++r) {
        CSkinButton* row =
            AddControl(new CSkinButton(5, 125 + 71 * r, GetBitmapPath(u"btn_result_list3.bmp"), CString(),
                                       GetBitmapPath(u"btn_result_list3_dn.bmp"), CString()));
        row->SetDisabledImage(GetBitmapPath(u"btn_result_list3_disable.bmp"));
        SetSearchFont(row, 24, 700);
        SetSearchFallbackFont(row, 24, 8, 400);
        row->SetTextColor(kWhite);
        row->SetDisabledTextColor(kWhite);
        row->SetTextFormat(SEARCH_TEXT_LEFT);
        row->SetMargins(5, 5, 0, 0);
        // The captions are columns: the name with 550 pixels, a gap of 6, and the distance with
        // 95, aligned right. DrawResultList fills columns 0 and 2 only.
        row->SetCaptionCount(3);
        row->SetCaptionWidth(0, 550);
        row->SetCaptionFormat(0, SEARCH_TEXT_LEFT);
        row->SetCaptionColor(0, kWhite);
        row->SetCaptionWidth(1, 6);
        row->SetCaptionWidth(2, 95);
        row->SetCaptionFormat(2, SEARCH_TEXT_RIGHT);
        row->SetCaptionColor(2, kWhite);
        // The user value is the row's place on the page, not an index into the list; OnResultRow
        // converts it with the current page.
        row->SetClickCallback(&CDlgLocalFacility::ResultRowButtonCallback, r);
        m_SkinBtnRow[r] = row;
    }

    m_SkinPicBack->SetVisible(true);
    m_SkinTextGenre->SetVisible(true);
    FinishFrameControls();
}

void CDlgLocalFacility::InitScreen() {
    m_ResultLimit = m_Common->m_Config != nullptr ? m_Common->m_Config->GetInt(u"SEARCH_MAX_AREA") : 0;
    ShowScreen(m_Screen);
    StartGpsPassThrough();
}

void CDlgLocalFacility::OnDestroyScreen() {
    // Only control pointers are dropped here. The result list and m_Screen stay for the next run.
    m_Pages.SetControls(nullptr, nullptr, nullptr, nullptr);
    m_SkinTextGenre = nullptr;
    for (CSkinButton*& row : m_SkinBtnRow)
        row = nullptr;
    for (CSkinButton*& genre : m_SkinBtnGenre)
        genre = nullptr;
}

// The controls of both screens exist together on one canvas, so a switch has to set the visibility
// of both groups. The loops use the pointers unchecked and need CreateControls to have run.
void CDlgLocalFacility::ShowScreen(int screen) {
    ShowFrameControls(true);
    if (screen == NEARBY_SCREEN_GENRE)
        SetTitleText(IsJapanese() ? CString(u"周辺施設検索") : CString(u"Local Facilities Search"));
    for (CSkinButton* genre : m_SkinBtnGenre)
        genre->SetVisible(screen == NEARBY_SCREEN_GENRE);
    const bool list = screen == NEARBY_SCREEN_LIST;
    m_SkinTextGenre->SetVisible(list);
    m_Pages.ShowControls(list);
    for (CSkinButton* row : m_SkinBtnRow)
        row->SetVisible(list);
    if (list)
        DrawResultList(m_ResultList, m_Pages.GetPage());
    m_Screen = screen;
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

void CDlgLocalFacility::OnGenre(int index) {
    PlayClickSound();
    GetGenreInfo(index, m_GenreLabel, m_GenreCode);
    m_SkinTextGenre->SetText(m_GenreLabel + u"> ");
    if (m_NoPosition == 1) {
        // Every search without a given centre takes route following's newest position.
        MatchedPosition matched;
        m_Engine->GetMatchedPosition(&matched, 0);
        // When route following has no position either, m_Centre keeps its value: the missing mark,
        // which RunSearch answers with a placeholder, or the position taken for an earlier genre.
        if (matched.point.x != MAP_POINT_MISSING_X)
            m_Centre = matched.point;
    }
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
    ShowWaitIcon();
    // The page goes back to 0 before the new list is drawn; a page kept from a longer list could
    // lie past the end of a shorter one.
    m_Pages.SetPage(0);
    m_ChosenIndex = -1;
    m_ResultList.RemoveAll();

    RunSearch(m_Centre, m_Radius, m_ResultList);

    m_Canvas->Redraw(SKIN_REDRAW_ALL);
    HideWaitIcon();
    // An empty list means that the search failed or found nothing. An unknown position does not
    // come here, as RunSearch has then added its own placeholder.
    if (m_ResultList.IsEmpty())
        m_ResultList.Add(PlaceholderRecord(NoDataText(LANG_JAPANESE), NoDataText(LANG_ENGLISH)));
    ShowScreen(NEARBY_SCREEN_LIST);
    EndWaitCursor();
    HideWaitIcon();
}

// Answers 0 for an unknown position although the list then holds one placeholder, so the answer
// counts real hits and not list entries.
int CDlgLocalFacility::RunSearch(const MapPoint& centre, double radius, CArray<PoiRecord>& list) {
    if (centre.x == MAP_POINT_MISSING_X) {
        list.RemoveAll();
        list.Add(PlaceholderRecord(u"現在位置不明", u"now confirming a position."));
        return 0;
    }
    // The setting is held to the radius the search supports before it becomes an integer.
    const std::int32_t searchRadius = PoiSearchRadiusFromSetting(radius);
    // An answer of 0 from the engine discards whatever it may have put in the list.
    if (m_Engine->SearchPoiNearby(centre, searchRadius, static_cast<std::int8_t>(m_GenreCode), m_ResultLimit,
                                  list) == 0)
        list.RemoveAll();
    return static_cast<int>(list.GetSize());
}

// A negative id marks a placeholder. Testing the first record is enough, since placeholders are
// added only to an empty list.
bool CDlgLocalFacility::HoldsPlaceholderOnly() const {
    return !m_ResultList.IsEmpty() && m_ResultList[0].id < 0;
}

void CDlgLocalFacility::DrawResultList(const CArray<PoiRecord>& list, int page) {
    const int count = static_cast<int>(list.GetSize());
    for (int r = 0; r < RESULT_ROWS_PER_PAGE; ++r) {
        CSkinButton* row = m_SkinBtnRow[r];
        // Page and row give the list index: with P rows a page, row 2 of page 1 is record P + 2.
        // Rows past the end are blanked and disabled.
        const int n = RESULT_ROWS_PER_PAGE * page + r;
        if (n >= count) {
            row->SetCaptionText(0, CString());
            row->SetCaptionText(2, CString());
            row->SetEnabled(false);
            continue;
        }
        const PoiRecord& record = list[n];
        if (IsJapanese()) {
            const int length = record.name.GetLength();
            // The character width shares the column's 550 pixels among the characters: a name of
            // 40 gets 13, one of 50 gets 11. The test also keeps an empty name away from the
            // division.
            if (length > NEARBY_NAME_FIT_LENGTH)
                row->SetFallbackFont(SEARCH_FONT_FACE, 20, 550 / length, 400, 0, 5);
            row->SetCaptionText(0, record.name);
        } else {
            row->SetCaptionText(0, record.reading);
        }
        // OnResultRow does not look at the id, so the disabled row is what keeps a placeholder
        // from being chosen.
        if (record.id < 0) {
            row->SetCaptionText(2, CString());
            row->SetEnabled(false);
        } else {
            row->SetCaptionText(2, m_Common->FormatDistance(record.distance));
            row->SetEnabled(true);
        }
    }
    m_Pages.UpdateControls(count, HoldsPlaceholderOnly());
}

void CDlgLocalFacility::OnResultRow(int row) {
    StopAutoRepeat();
    PlayClickSound();
    const int n = m_Pages.ItemOf(row);
    m_ChosenIndex = n;
    const PoiRecord& record = m_ResultList[n];
    ChoosePoint(record.position, record.name, record.reading);
}

void CDlgLocalFacility::OnBack() {
    PlayClickSound();
    if (m_Screen == NEARBY_SCREEN_GENRE)
        EndDialog(SEARCH_END_BACK);
    else
        ShowScreen(NEARBY_SCREEN_GENRE);
}

void CDlgLocalFacility::GenreButtonCallback(CWnd* owner, WPARAM, int, int, int userValue, CSkinControl*) {
    RunGuarded(owner, &CDlgLocalFacility::OnGenre, userValue);
}

void CDlgLocalFacility::ResultRowButtonCallback(CWnd* owner, WPARAM, int, int, int userValue, CSkinControl*) {
    RunGuarded(owner, &CDlgLocalFacility::OnResultRow, userValue);
}

void CDlgLocalFacility::LocalBackButtonCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgLocalFacility::OnBack);
}
