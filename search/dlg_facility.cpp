/*
 * Runs a place-name search as one dialog that switches groups of controls on and off. ShowScreen
 * decides what is visible from a screen number, and the click handlers move between screens: a
 * genre choice fills the labels and the genre code, the search fills m_ResultList, and a result
 * row passes its record to ChoosePoint. Station mode has no genre step and picks an index file by
 * m_StationKind instead. Control pointers last for one run, while the screen, labels, results and
 * keyword stay in the object, so the controls must exist before InitScreen puts that state back.
 */
#include "search/dlg_facility.h"

#include "common/common_services.h"
#include "engine/navi_engine.h"
#include "platform/windows/window_dc.h"
#include "search/reading_search.h"
#include "skin/search_end_codes.h"
#include "skin/skin_button.h"
#include "skin/skin_input.h"
#include "skin/skin_picture.h"
#include "skin/skin_text.h"
#include "skin/skin_toggle.h"
#include "skin/soft_key_tables.h"

#include <algorithm>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kHeadingColour = RGB(255, 230, 100);
// Limits of the keyword search: the search-type toggle on takes what the search returns, off asks for more
// and keeps those that begin with the keyword.
constexpr int kContainsLimit = 500;
// The larger figure leaves room for hits that the prefix filter drops, since OnSearch filters only
// after the engine has stopped at its limit.
constexpr int kPrefixLimit = 2000;
// The most characters a keyword takes in Japanese and in the Latin keyboard.
constexpr int kJapaneseKeywordLength = 10;
constexpr int kLatinKeywordLength = 20;
// The width a long name's narrow font spreads it over.
constexpr int kNameFitWidth = 650;

// The long label heads the result list, the short one heads the keyword entry, and the code goes
// to the engine's genre search.
struct GenreInfo {
    const char16_t* longLabel;
    const char16_t* shortLabel;
    std::uint8_t code;
};

// Indexed by the user value of a genre button, so the order must match the buttons. Raising
// FACILITY_GENRE_COUNT without adding an entry compiles, but leaves null labels at the end.
constexpr GenreInfo kGenres[FACILITY_GENRE_COUNT] = {
    {u"全ジャンル", u"全ジャンル", POI_GENRE_ALL},
    {u"公共施設・トイレ", u"公共施設", POI_GENRE_PUBLIC},
    {u"交通機関", u"交通機関", POI_GENRE_TRANSPORT},
    {u"学校・教育機関", u"学校・教育", POI_GENRE_SCHOOL},
    {u"病院・医療機関", u"病院・医療", POI_GENRE_HOSPITAL},
    {u"銀行・金融機関", u"銀行・金融", POI_GENRE_BANK},
    {u"コンビニエンスストア", u"コンビニ", POI_GENRE_CONVENIENCE_STORE},
    {u"観光スポット・名所", u"観光・名所", POI_GENRE_SIGHTSEEING},
    {u"娯楽施設", u"娯楽", POI_GENRE_AMUSEMENT},
    {u"スポーツ施設", u"スポーツ", POI_GENRE_SPORTS},
    {u"駐車場", u"駐車場", POI_GENRE_PARKING},
    {u"ガソリン・車関連", u"ガソリン", POI_GENRE_CAR},
    {u"ショップ・デパート", u"ショップ", POI_GENRE_SHOPPING},
    {u"飲食店", u"飲食店", POI_GENRE_RESTAURANT},
    {u"ホテル・宿泊施設", u"ホテル", POI_GENRE_HOTEL},
};

// What changes with the station kind: the heading label, the normal and pressed images of the kind
// button, and the index file searched in the POI folder.
struct StationKindInfo {
    const char16_t* label;
    const char16_t* image;
    const char16_t* pressed;
    const char16_t* index;
};

// Keep the order of the STATION_KIND constants, because StationKindOf turns a kind into an index
// by subtraction.
constexpr StationKindInfo kStationKinds[] = {
    {u"駅", u"btn_StationMenu1.bmp", u"btn_StationMenu1_dn.bmp", u"POISTA.IDX"},
    {u"インターチェンジ", u"btn_StationMenu2.bmp", u"btn_StationMenu2_dn.bmp", u"POIIC.IDX"},
    {u"空港", u"btn_StationMenu3.bmp", u"btn_StationMenu3_dn.bmp", u"POIAIR.IDX"},
};

// Clamps before subtracting, so a kind out of range still yields an entry: 2 gives index 1 (the
// interchanges), 0 gives index 0 and 7 gives index 2.
const StationKindInfo& StationKindOf(int kind) {
    return kStationKinds[std::clamp(kind, STATION_KIND_STATION, STATION_KIND_AIRPORT) - STATION_KIND_STATION];
}

} // namespace

CDlgFacility::CDlgFacility(CCommonServices* common, CNaviEngine* engine, CWnd* parent)
    : CSearchListDialog(IDD, common, engine, parent) {}

CDlgFacility::~CDlgFacility() = default;

// Has to come before the controls are created: CreateControls picks the title, the input frame and
// the input's position by the mode, and InitScreen opens whatever m_Screen holds.
void CDlgFacility::SetStationMode(int screen) {
    m_StationMode = 1;
    m_Screen = screen;
}

// OnGenre passes its own members as the outputs, so a bad index keeps the genre chosen before.
void CDlgFacility::GetGenreInfo(int index, CString& longLabel, CString& shortLabel, std::uint8_t& code) {
    if (index < 0 || index >= FACILITY_GENRE_COUNT)
        return;
    longLabel = kGenres[index].longLabel;
    shortLabel = kGenres[index].shortLabel;
    code = kGenres[index].code;
}

void CDlgFacility::CreateControls() {
    const bool station = m_StationMode != 0;
    CreateFrameControls(station ? CString(u"駅名・インターチェンジ検索") : CString(u"施設名称検索"),
                        &CDlgFacility::FacilityBackCallback);

    // In station mode the frame starts at x 177 instead of 5 and the input at 190 instead of 10,
    // which leaves the left side to the kind button at x 20.
    m_SkinPicInputFrame =
        station ? AddControl(new CSkinPicture(177, 65, GetBitmapPath(u"img_input_faci2.bmp"), CString()))
                : AddControl(new CSkinPicture(5, 65, GetBitmapPath(u"img_input_faci.bmp"), CString()));
    SetSearchFont(m_SkinPicInputFrame, 24, 700);
    m_SkinPicInputFrame->SetTextColor(kWhite);
    m_SkinPicInputFrame->SetTextFormat(SEARCH_TEXT_LEFT);
    m_SkinPicInputFrame->SetMargins(10, 0, 0, 0);

    m_SkinInput =
        station ? AddControl(new CSkinInput(190, 76, 390, 45)) : AddControl(new CSkinInput(10, 76, 560, 45));
    SetSearchFont(m_SkinInput, 26, 700);
    m_SkinInput->SetTextColor(kWhite);
    m_SkinInput->SetTextFormat(SEARCH_TEXT_LEFT);
    m_SkinInput->SetMargins(5, 5, 0, 0);

    AddTableKeys(m_SkinBtnKey);

    // Lies on the same line as the input. In the facility search ShowScreen moves the input to the
    // right of the heading's text, so the two do not overlap.
    m_SkinTextHeading = AddControl(new CSkinText(10, 76, 750, 45));
    SetSearchFont(m_SkinTextHeading, 26, 700);
    SetSearchFallbackFont(m_SkinTextHeading, 24, 12, 400);
    m_SkinTextHeading->SetTextColor(kHeadingColour);
    m_SkinTextHeading->SetTextFormat(SEARCH_TEXT_LEFT);
    m_SkinTextHeading->SetMargins(5, 5, 0, 0);

    AddEntryButtons(&CDlgFacility::SearchButtonCallback);

    AddGenreButtons(m_SkinBtnGenre, FACILITY_GENRE_COUNT, 10, &CDlgFacility::GenreButtonCallback);

    CreateListPageControls();

    AddResultRows(m_SkinBtnRow, 22, 7, &CDlgFacility::ResultRowCallback);

    // Created in both modes because ShowScreen sets its visibility in both. The images given here
    // are only a start; in station mode ShowScreen replaces them with those of m_StationKind.
    m_SkinBtnStationKind =
        AddControl(new CSkinButton(20, 65, GetWordBitmapPath(kStationKinds[0].image), CString(),
                                   GetWordBitmapPath(kStationKinds[0].pressed), CString()));
    m_SkinBtnStationKind->SetClickCallback(&CDlgFacility::StationKindCallback, -1);

    if (IsJapanese())
        SetKeyboardMode(KEYBOARD_HIRAGANA_TABLE, m_SkinBtnKey, m_SkinInput, kJapaneseKeywordLength);
    else
        SetKeyboardMode(KEYBOARD_LATIN, m_SkinBtnKey, m_SkinInput, kLatinKeywordLength);

    FinishFrameControls();
    // ShowScreen changes the heading's text but not its visibility, so it is switched on here.
    m_SkinTextHeading->SetVisible(true);
}

void CDlgFacility::InitScreen() {
    ShowScreen(m_Screen);
    m_SkinInput->SetText(m_SavedKeyword);
}

// The keyword is read first, while the input control can still be reached. The null check covers
// an end without an input control, where the keyword saved earlier stays.
void CDlgFacility::OnDestroyScreen() {
    if (m_SkinInput != nullptr)
        m_SavedKeyword = m_SkinInput->GetInputText();
    ForgetListControls();
    m_SkinTextHeading = nullptr;
    m_SkinPicInputFrame = nullptr;
    m_SkinBtnStationKind = nullptr;
    std::fill(std::begin(m_SkinBtnRow), std::end(m_SkinBtnRow), nullptr);
    std::fill(std::begin(m_SkinBtnGenre), std::end(m_SkinBtnGenre), nullptr);
    // The next screen's set-up ends it.
    BeginWaitCursor();
}

void CDlgFacility::ShowKeywordControls(bool visible) {
    m_SkinPicInputFrame->SetVisible(visible);
    ShowTableKeys(visible);
    m_SkinInput->SetVisible(visible);
}

// Every change of screen goes through here. It sets visibility, heading, title and rows from the
// screen number and the stored state, so it also serves to restore a screen on a new run.
void CDlgFacility::ShowScreen(int screen) {
    ShowFrameControls(true);
    for (CSkinButton* genre : m_SkinBtnGenre)
        genre->SetVisible(screen == FACILITY_SCREEN_GENRE);
    if (screen == FACILITY_SCREEN_GENRE)
        m_SkinTextHeading->SetText(CString());

    const bool keyword = screen == FACILITY_SCREEN_KEYWORD || screen == FACILITY_SCREEN_STATION_KEYWORD;
    if (m_StationMode != 0) {
        m_SkinBtnStationKind->SetVisible(keyword);
        const StationKindInfo& kind = StationKindOf(m_StationKind);
        m_SkinBtnStationKind->SetImages(GetWordBitmapPath(kind.image), CString(),
                                        GetWordBitmapPath(kind.pressed), CString());
        // In station mode the kind takes the place of the genre label, so OnSearch can build its
        // heading from m_LongLabel in both modes.
        m_LongLabel = kind.label;
        m_SkinBtnStationKind->SetDirty(true);
        if (screen == FACILITY_SCREEN_STATION_KEYWORD)
            m_SkinTextHeading->SetText(CString());
    } else {
        m_SkinBtnStationKind->SetVisible(false);
    }
    ShowKeywordControls(keyword);

    // With a heading at x 10 whose text is 130 wide, the input starts at 140; a back button at 600
    // would make it 460 wide. The heading's text must therefore be set before this call.
    if (m_StationMode == 0 && keyword) {
        // The input line starts where the heading's text ends and reaches the back button.
        CSize extent;
        CClientDC dc(this);
        m_SkinTextHeading->MeasureText(&extent, &dc);
        const int x = m_SkinTextHeading->GetX() + static_cast<int>(extent.cx);
        m_SkinInput->SetX(x);
        m_SkinInput->SetWidth(m_SkinBtnBack->GetX() - x);
    }

    const bool list = screen == FACILITY_SCREEN_LIST;
    m_Pages.ShowControls(list);
    for (CSkinButton* row : m_SkinBtnRow)
        row->SetVisible(list);

    if (screen == FACILITY_SCREEN_GENRE)
        SetTitleText(IsJapanese() ? CString(u"施設名称検索") : CString(u"Facilities Search"));
    else
        DrawResultList(m_ResultList, m_Pages.GetPage());
    m_Screen = screen;
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

// Old hits and the page are dropped because they belong to the previous genre. The heading is set
// before ShowScreen, which measures it to place the input.
void CDlgFacility::OnGenre(int index) {
    PlayClickSound();
    GetGenreInfo(index, m_LongLabel, m_ShortLabel, m_GenreCode);
    m_SkinTextHeading->SetText(m_ShortLabel + u"> ");
    m_ResultList.RemoveAll();
    m_Pages.SetPage(0);
    ShowScreen(FACILITY_SCREEN_KEYWORD);
}

// Steps through the kinds 1, 2, 3 and back to 1; ShowScreen then puts the new image and label in
// place.
void CDlgFacility::OnStationKind() {
    PlayClickSound();
    m_StationKind = m_StationKind >= STATION_KIND_AIRPORT ? STATION_KIND_STATION : m_StationKind + 1;
    ShowScreen(FACILITY_SCREEN_STATION_KEYWORD);
}

void CDlgFacility::OnSearch() {
    PlayClickSound();
    ShowWaitIcon();
    // The typed form is kept for the heading, while the search and the prefix filter use the
    // katakana form.
    const CString typed = m_SkinInput->GetInputText();
    const CString keyword = HiraganaToKatakana(typed);
    const CString folder = m_Common->GetAppPath() + u"POI\\";
    const CString dataFile = folder + u"QXPOI.DAT";
    const bool containing = m_SkinTglSearchType->GetCheck();
    const int limit = containing ? kContainsLimit : kPrefixLimit;

    // The list is emptied here as well: a search that cannot run (no point data) leaves the engine's list
    // untouched, and the previous hits must not show under the new heading.
    m_ResultList.RemoveAll();
    if (m_StationMode == 0) {
        m_Engine->SearchPoiByKeywordInGenre(keyword, m_GenreCode, dataFile, folder + u"QXPOI.IDX",
                                            folder + u"POICATE.IDX", limit, m_ResultList);
    } else {
        // Stations need no genre code: the kind alone selects the index file, and the hits are
        // collected apart and then appended.
        CArray<PoiRecord> found;
        m_Engine->SearchPoiByKeyword(keyword, dataFile, folder + StationKindOf(m_StationKind).index, limit,
                                     found);
        m_ResultList.Append(found);
    }
    SortByReading(m_ResultList);

    m_Canvas->Redraw(SKIN_REDRAW_ALL);
    HideWaitIcon();
    if (!containing)
        KeepReadingsStartingWith(m_ResultList, keyword);
    if (m_ResultList.IsEmpty())
        m_ResultList.Add(PlaceholderRecord(NoDataText(LANG_JAPANESE), NoDataText(LANG_ENGLISH)));

    m_Pages.SetPage(0);
    DrawResultList(m_ResultList, 0);
    ShowScreen(FACILITY_SCREEN_LIST);
    // Set after ShowScreen has drawn the list, hence the further redraw below.
    m_SkinTextHeading->SetText(m_LongLabel + u"> 「" + typed + u"」で検索");
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

bool CDlgFacility::HoldsPlaceholderOnly() const {
    return !m_ResultList.IsEmpty() && m_ResultList[0].id < 0;
}

// A prefix search may keep more than the pages can show. At five rows a page the limit is 100 * 5
// = 500, so 730 hits count as 500.
int CDlgFacility::PagedItems() const {
    return std::min(static_cast<int>(m_ResultList.GetSize()), FACILITY_MAX_PAGES * RESULT_ROWS_PER_PAGE);
}

void CDlgFacility::DrawResultList(const CArray<PoiRecord>& list, int page) {
    DrawPoiRows(m_SkinBtnRow, list, page, kNameFitWidth, !IsJapanese());
    m_Pages.UpdateControls(PagedItems(), HoldsPlaceholderOnly());
}

// The row number counts within the page, and ItemOf turns it into an index in the whole list. The
// record is a reference, so the list must stay unchanged until ChoosePoint returns.
void CDlgFacility::OnResultRow(int row) {
    StopAutoRepeat();
    PlayClickSound();
    const PoiRecord& record = m_ResultList[m_Pages.ItemOf(row)];
    ChoosePoint(record.position, record.name, record.reading);
}

void CDlgFacility::OnBack() {
    PlayClickSound();
    // Replaces the result heading before the keyword entry is shown, because ShowScreen measures
    // this text. The genre screen and the station entry clear it again.
    m_SkinTextHeading->SetText(m_ShortLabel + u"> ");
    switch (m_Screen) {
    case FACILITY_SCREEN_KEYWORD:
        ShowScreen(FACILITY_SCREEN_GENRE);
        break;
    case FACILITY_SCREEN_LIST:
        ShowScreen(m_StationMode != 0 ? FACILITY_SCREEN_STATION_KEYWORD : FACILITY_SCREEN_KEYWORD);
        break;
    // The genre buttons and the station keyword entry are the first screens of their modes, so
    // going back from them closes the dialog.
    default:
        EndDialog(SEARCH_END_BACK);
        return;
    }
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

// The callbacks are static functions that get the owner window and pass the call on to a member
// function through RunGuarded. Here userValue is the index into kGenres.
void CDlgFacility::GenreButtonCallback(CWnd* owner, WPARAM, int, int, int userValue, CSkinControl*) {
    RunGuarded(owner, &CDlgFacility::OnGenre, userValue);
}

void CDlgFacility::StationKindCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgFacility::OnStationKind);
}

void CDlgFacility::SearchButtonCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgFacility::OnSearch);
}

// Here userValue is the row on the visible page, not the index in the list.
void CDlgFacility::ResultRowCallback(CWnd* owner, WPARAM, int, int, int userValue, CSkinControl*) {
    RunGuarded(owner, &CDlgFacility::OnResultRow, userValue);
}

void CDlgFacility::FacilityBackCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgFacility::OnBack);
}
