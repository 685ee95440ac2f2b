/*
 * Drives the whole search through one member, m_Screen. ShowScreen shows or hides the controls,
 * which are all created up front, and draws the list of the screen it enters. Handlers of the skin
 * controls first fill the data (LoadRegionList for prefectures and cities, SearchSites for the
 * results) and then call ShowScreen, which loads nothing itself. Page, chosen row, crumb and lit
 * kana key are kept in arrays indexed by screen, so stepping back finds a list as it was left.
 * m_SearchMode, set on leaving the menu, decides which query SearchSites runs, how the result
 * crumb reads and where back leads from the results.
 */
#include "search/dlg_campsite.h"

#include "common/common_services.h"
#include "engine/navi_engine.h"
#include "search/reading_search.h"
#include "skin/search_end_codes.h"
#include "skin/skin_button.h"
#include "skin/skin_input.h"
#include "skin/skin_picture.h"
#include "skin/skin_toggle.h"
#include "skin/soft_key_tables.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
// The search-type toggle off fetches more and keeps the readings that begin with the name.
constexpr int kPrefixLimit = 2000;
constexpr int kNameLength = 10;
// The width a long name's narrow font spreads it over.
constexpr int kNameFitWidth = 675;
// The first entry of every city list: the whole prefecture.
const CString kWholePrefecture = u"(指定なし)";
// Doubles as the mark by which OnKanaIndex skips this entry. The sign is U+FF0A, above the kana at
// U+30xx, so without the skip a kana head would already match at row 0.
const CString kWholePrefectureLabel = u"＊";
// Tells the whole-prefecture entry from a real city. SearchSites turns it into city code 0, and
// the result crumb then names the prefecture alone.
constexpr std::int32_t kWholePrefectureCode = -1;
// Where the page controls stand beside the region lists and beside the result list.
constexpr int kRegionPagesX = 485;
constexpr int kRegionPageLabelY = 120;
constexpr int kResultPagesX = 690;
constexpr int kResultPageLabelY = 123;

} // namespace

CDlgCampsite::CDlgCampsite(CCommonServices* common, CNaviEngine* engine, CWnd* parent)
    : CSearchListDialog(IDD, common, engine, parent) {}

CDlgCampsite::~CDlgCampsite() = default;

// Creates the controls of all the screens at once. Which of them are seen is settled later by
// ShowScreen, so a control added here also needs its SetVisible line there.
void CDlgCampsite::CreateControls() {
    CreateFrameControls(u"キャンプ場・道の駅検索", &CDlgCampsite::CampsiteBackCallback);

    m_SkinBtnByRegion = AddControl(new CSkinButton(100, 105, GetBitmapPath(u"btn_rrb_menu_1.bmp"), CString(),
                                                   GetBitmapPath(u"btn_rrb_menu_1_dn.bmp"), CString()));
    // The user value -1 carries nothing: the menu callbacks ignore it, unlike the row and key
    // callbacks, which pass theirs on as an index.
    m_SkinBtnByRegion->SetClickCallback(&CDlgCampsite::SearchByRegionCallback, -1);
    m_SkinBtnByName = AddControl(new CSkinButton(425, 105, GetBitmapPath(u"btn_rrb_menu_2.bmp"), CString(),
                                                 GetBitmapPath(u"btn_rrb_menu_2_dn.bmp"), CString()));
    m_SkinBtnByName->SetClickCallback(&CDlgCampsite::SearchByNameCallback, -1);

    m_SkinPicCrumb = AddControl(new CSkinPicture(5, 68, GetBitmapPath(u"img_guidebook_info.bmp"), CString()));
    SetSearchFont(m_SkinPicCrumb, 24, 700);
    m_SkinPicCrumb->SetTextColor(kWhite);
    m_SkinPicCrumb->SetTextFormat(SEARCH_TEXT_LEFT);
    m_SkinPicCrumb->SetMargins(10, 0, 0, 0);

    AddIndexKeys(m_SkinTglKana, &CDlgCampsite::KanaIndexCallback, kWhite);
    CaptionIndexKeys(KEYBOARD_KANA_INDEX, m_SkinTglKana, KANA_INDEX_KEYS);

    AddRegionRows(m_SkinBtnRegion, m_SkinBtnGroup, &CDlgCampsite::RegionRowCallback);

    m_SkinPicInputFrame =
        AddControl(new CSkinPicture(5, 65, GetBitmapPath(u"img_input_faci.bmp"), CString()));
    m_SkinInput = AddControl(new CSkinInput(10, 76, 560, 45));
    SetSearchFont(m_SkinInput, 26, 700);
    m_SkinInput->SetTextColor(kWhite);
    m_SkinInput->SetTextFormat(SEARCH_TEXT_LEFT);
    m_SkinInput->SetMargins(5, 5, 0, 0);

    AddTableKeys(m_SkinBtnKey);
    // Comes after the keys and the input are created, because both are handed over here.
    SetKeyboardMode(KEYBOARD_HIRAGANA_TABLE, m_SkinBtnKey, m_SkinInput, kNameLength);

    AddEntryButtons(&CDlgCampsite::SearchButtonCallback);

    AddResultRows(m_SkinBtnResult, 24, 8, &CDlgCampsite::ResultRowCallback);

    CreateListPageControls();
    FinishFrameControls();
}

// m_Screen still holds the screen of the last run, and the lists are drawn as they stand, without
// a new load or search.
void CDlgCampsite::InitScreen() {
    ShowScreen(m_Screen);
}

// Drops only pointers to controls. Lists, pages, choices, crumbs and m_Screen stay, since
// InitScreen draws from them on the next run.
void CDlgCampsite::OnDestroyScreen() {
    ForgetListControls();
    m_SkinPicCrumb = nullptr;
    m_SkinBtnByRegion = nullptr;
    m_SkinBtnByName = nullptr;
    m_SkinPicInputFrame = nullptr;
    std::fill(std::begin(m_SkinTglKana), std::end(m_SkinTglKana), nullptr);
    std::fill(std::begin(m_SkinBtnRegion), std::end(m_SkinBtnRegion), nullptr);
    std::fill(std::begin(m_SkinBtnGroup), std::end(m_SkinBtnGroup), nullptr);
    std::fill(std::begin(m_SkinBtnResult), std::end(m_SkinBtnResult), nullptr);
}

// Enters a screen. The list to be shown must already be loaded. m_Screen is set first because
// IsRegionScreen and DrawRegionList read it rather than the argument.
void CDlgCampsite::ShowScreen(int screen) {
    m_Screen = screen;
    ShowFrameControls(true);
    const bool menu = screen == CAMPSITE_SCREEN_MENU;
    const bool name = screen == CAMPSITE_SCREEN_NAME;
    const bool region = IsRegionScreen();
    const bool result = screen == CAMPSITE_SCREEN_RESULT;
    m_SkinBtnByRegion->SetVisible(menu);
    m_SkinBtnByName->SetVisible(menu);
    ShowTableKeys(name);
    m_SkinPicInputFrame->SetVisible(name);
    m_SkinInput->SetVisible(name);
    m_SkinPicCrumb->SetVisible(region || result);
    m_Pages.ShowControls(region || result);
    // A key without a kana head has no row to jump to and stays hidden on the region screens too.
    for (int i = 0; i < KANA_INDEX_KEYS; ++i)
        m_SkinTglKana[i]->SetVisible(region && !m_KanaIndex.GetHead(i).IsEmpty());
    for (int r = 0; r < RESULT_ROWS_PER_PAGE; ++r) {
        m_SkinBtnRegion[r]->SetVisible(region);
        // Hidden even for a region screen at this point; DrawRegionList further down hands these
        // buttons to DrawRegionRows together with the group labels.
        m_SkinBtnGroup[r]->SetVisible(false);
        m_SkinBtnResult[r]->SetVisible(result);
    }

    switch (screen) {
    case CAMPSITE_SCREEN_PREFECTURE:
        SetTitleText(u"都道府県選択");
        break;
    case CAMPSITE_SCREEN_CITY:
        SetTitleText(u"市町村選択");
        break;
    case CAMPSITE_SCREEN_RESULT:
        SetTitleText(u"キャンプ場・道の駅検索結果");
        break;
    default:
        SetTitleText(u"キャンプ場・道の駅検索");
        break;
    }
    if (region) {
        // The page controls are shared by the region lists and the result list, so they are moved
        // on each entry to a list screen.
        m_Pages.PlaceControls(kRegionPagesX, kRegionPageLabelY);
        m_SkinPicCrumb->SetText(screen == CAMPSITE_SCREEN_CITY ? m_Crumb[CAMPSITE_SCREEN_PREFECTURE] + u">"
                                                               : CString());
        CKanaIndex::CheckIndexKey(m_SkinTglKana, m_KanaChoice[screen]);
        DrawRegionList(m_RegionList[screen], m_GroupLabels[screen], m_Page[screen], m_RowOffset[screen]);
    } else if (result) {
        m_Pages.PlaceControls(kResultPagesX, kResultPageLabelY);
        CString crumb;
        if (m_SearchMode == CAMPSITE_MODE_NAME) {
            crumb = u"「" + m_Crumb[CAMPSITE_SCREEN_NAME] + u"」 で検索";
        } else {
            const CArray<AddressItem>& cities = m_RegionList[CAMPSITE_SCREEN_CITY];
            const int city = m_Chosen[CAMPSITE_SCREEN_CITY];
            // The range checks stand before the code comparison so that cities is not indexed with
            // -1 or past its end; both cases read as the whole prefecture.
            const bool whole =
                city < 0 || city >= cities.GetSize() || cities[city].areaCode == kWholePrefectureCode;
            crumb = whole ? m_Crumb[CAMPSITE_SCREEN_PREFECTURE] + u" で検索"
                          : m_Crumb[CAMPSITE_SCREEN_PREFECTURE] + u"> " + m_Crumb[CAMPSITE_SCREEN_CITY] +
                                u" で検索";
        }
        m_SkinPicCrumb->SetText(crumb);
        DrawResultList(m_ResultList, m_Page[CAMPSITE_SCREEN_RESULT]);
    }
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

// Sets the mode before anything is shown, as SearchSites and OnBack depend on it later. Coming
// from the menu reloads the prefectures, so an earlier page and choice there are lost.
void CDlgCampsite::OnSearchByRegion() {
    PlayClickSound();
    m_SearchMode = CAMPSITE_MODE_REGION;
    LoadRegionList(CAMPSITE_SCREEN_PREFECTURE);
    ShowScreen(CAMPSITE_SCREEN_PREFECTURE);
}

void CDlgCampsite::OnSearchByName() {
    PlayClickSound();
    m_SearchMode = CAMPSITE_MODE_NAME;
    ShowScreen(CAMPSITE_SCREEN_NAME);
}

// Fills the list and labels of a region screen and resets its page, offset and choice. The city
// list is read below the chosen prefecture, so m_Chosen of the prefecture screen must be a valid
// index before the call; OnRegionRow sees to that.
void CDlgCampsite::LoadRegionList(int screen) {
    ShowWaitIcon();
    CArray<AddressItem>& list = m_RegionList[screen];
    CStringArray& labels = m_GroupLabels[screen];
    list.RemoveAll();
    labels.RemoveAll();
    m_Chosen[screen] = -1;
    m_Page[screen] = 0;
    m_RowOffset[screen] = 0;
    if (screen == CAMPSITE_SCREEN_CITY) {
        AddressItem whole;
        whole.name = kWholePrefecture;
        whole.areaCode = kWholePrefectureCode;
        list.Add(whole);
        labels.Add(kWholePrefectureLabel);
        const AddressItem& prefecture =
            m_RegionList[CAMPSITE_SCREEN_PREFECTURE][m_Chosen[CAMPSITE_SCREEN_PREFECTURE]];
        // The cities are loaded into arrays of their own and then appended, which keeps the
        // whole-prefecture entry at index 0. List and labels grow by the same steps, as an index
        // into one is used for the other.
        CArray<AddressItem> cities;
        CStringArray cityLabels;
        m_KanaIndex.LoadRegionList(m_Engine, ADDRESS_LEVEL_CITY, prefecture.childRef, 0, cities, cityLabels);
        list.Append(cities);
        labels.Append(cityLabels);
    } else {
        m_KanaIndex.LoadRegionList(m_Engine, ADDRESS_LEVEL_PREFECTURE, 0, 0, list, labels);
    }
    // The lit key names the row the list opens with.
    m_KanaChoice[screen] = m_KanaIndex.FirstRowKey(labels, kWholePrefectureLabel);
    m_Canvas->Redraw(SKIN_REDRAW_ALL);
    HideWaitIcon();
}

// Draws one page of a region list, starting at entry RESULT_ROWS_PER_PAGE * page + rowOffset: with
// five rows, page 2 and offset 0 start at entry 10. The offset is stored for the current screen
// because OnRegionRow repeats this sum to find the entry under a pressed row.
void CDlgCampsite::DrawRegionList(const CArray<AddressItem>& list, const CStringArray& labels, int page,
                                  int rowOffset) {
    const int count = static_cast<int>(list.GetSize());
    DrawRegionRows(m_SkinBtnRegion, m_SkinBtnGroup, list, labels, RESULT_ROWS_PER_PAGE * page + rowOffset,
                   false);
    if (count == 0)
        m_SkinBtnRegion[0]->SetText(NoDataText(m_Common->GetLanguage()));
    m_Pages.SetPage(page);
    m_Pages.UpdateControls(count, false);
    m_RowOffset[m_Screen] = rowOffset;
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

// Lights the key and turns to the page holding the first label not below the key's head. With
// labels あ, か, な the key た finds な, the next group present. When no label reaches the head, the
// page stays as it is and only the key changes.
void CDlgCampsite::OnKanaIndex(int key) {
    PlayClickSound();
    if (!IsRegionScreen())
        return;
    m_KanaChoice[m_Screen] = key;
    CKanaIndex::CheckIndexKey(m_SkinTglKana, key);
    const CStringArray& labels = m_GroupLabels[m_Screen];
    const std::u16string_view head = static_cast<const char16_t*>(m_KanaIndex.GetHead(key));
    for (INT_PTR i = 0; i < labels.GetSize(); ++i) {
        if (labels[i] == kWholePrefectureLabel)
            continue;
        // Code units compared as unsigned numbers, a prefix counting as smaller.
        if (std::u16string_view(static_cast<const char16_t*>(labels[i])) >= head) {
            // The jump goes to a whole page, not to the entry itself: with five rows, a match at
            // index 12 opens page 2, where it stands third.
            m_Page[m_Screen] = static_cast<int>(i / RESULT_ROWS_PER_PAGE);
            DrawRegionList(m_RegionList[m_Screen], labels, m_Page[m_Screen], 0);
            break;
        }
    }
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

// Turns the pressed row into a list index and goes one step down. The choice and the crumb are
// stored before the next call, since LoadRegionList and SearchSites read the choice and ShowScreen
// the crumb.
void CDlgCampsite::OnRegionRow(int row) {
    PlayClickSound();
    // Kept in a local because ShowScreen changes m_Screen.
    const int screen = m_Screen;
    const int n = RESULT_ROWS_PER_PAGE * m_Page[screen] + m_RowOffset[screen] + row;
    const AddressItem& entry = m_RegionList[screen][n];
    m_Chosen[screen] = n;
    m_Crumb[screen] = entry.name;
    if (screen == CAMPSITE_SCREEN_PREFECTURE) {
        LoadRegionList(CAMPSITE_SCREEN_CITY);
        ShowScreen(CAMPSITE_SCREEN_CITY);
    } else if (screen == CAMPSITE_SCREEN_CITY) {
        SearchSites();
        ShowScreen(CAMPSITE_SCREEN_RESULT);
    }
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

void CDlgCampsite::OnSearch() {
    PlayClickSound();
    // The name is kept as typed for the result crumb, while SearchSites converts its own copy to
    // katakana. A later run can still show the crumb although its input control is new.
    m_Crumb[CAMPSITE_SCREEN_NAME] = m_SkinInput->GetInputText();
    SearchSites();
    ShowScreen(CAMPSITE_SCREEN_RESULT);
}

// Runs the query of the current mode, then sorts, filters and cuts the records into m_ResultList.
// In region mode both the prefecture and the city must have been chosen. The list is never left
// empty: a placeholder record stands in when nothing was found.
void CDlgCampsite::SearchSites() {
    ShowWaitIcon();
    const CString folder = m_Common->GetAppPath() + u"POI\\";
    const CString nameIndex = folder + u"QXPOI.IDX";
    const CString genreIndex = folder + u"POIGENRE.IDX";
    const CString regionIndex = folder + u"POIADDR.IDX";
    const bool name = m_SearchMode == CAMPSITE_MODE_NAME;
    const bool prefixOnly = name && !m_SkinTglSearchType->GetCheck();
    // The prefix filter throws records away after the query, so more are fetched than the list may
    // hold; the cut to CAMPSITE_MAX_RESULTS follows the filter.
    m_SearchLimit = prefixOnly ? kPrefixLimit : CAMPSITE_MAX_RESULTS;

    m_ResultList.RemoveAll();
    CArray<PoiRecord> found;
    CString keyword;
    if (!name) {
        const AddressItem& prefecture =
            m_RegionList[CAMPSITE_SCREEN_PREFECTURE][m_Chosen[CAMPSITE_SCREEN_PREFECTURE]];
        const AddressItem& city = m_RegionList[CAMPSITE_SCREEN_CITY][m_Chosen[CAMPSITE_SCREEN_CITY]];
        const auto prefectureCode = static_cast<std::uint8_t>(prefecture.areaCode & 0xFF);
        const auto cityCode = city.areaCode == kWholePrefectureCode
                                  ? std::uint16_t{0}
                                  : static_cast<std::uint16_t>(city.areaCode & 0xFFFF);
        // Packs the prefecture into the low 8 bits and the city into the upper 16: codes 13 and
        // 101 give 0x0065000D, and the whole of prefecture 13 gives 0x0000000D. The shift is done
        // unsigned because a city code from 0x8000 up would reach the sign bit of an int.
        const std::int32_t region =
            static_cast<std::int32_t>(prefectureCode | (static_cast<std::uint32_t>(cityCode) << 16));
        m_Engine->SearchPoiByCriteria(POI_GENRE_ALL, CString(), region, regionIndex, CAMPSITE_GENRE_KEY,
                                      genreIndex, CString(), CString(), 0, m_SearchLimit, found);
        m_ResultList.Append(found);
    } else {
        keyword = HiraganaToKatakana(m_SkinInput->GetInputText());
        // An empty name runs no query at all and ends with the placeholder.
        if (!keyword.IsEmpty()) {
            m_Engine->SearchPoiByCriteria(POI_GENRE_ALL, CString(), 0, CString(), CAMPSITE_GENRE_KEY,
                                          genreIndex, keyword, nameIndex, 0, m_SearchLimit, found);
            m_ResultList.Append(found);
        }
    }
    // Sorting comes before the cut, so what is dropped from an overlong list is its end in reading
    // order.
    SortByReading(m_ResultList);
    if (prefixOnly)
        KeepReadingsStartingWith(m_ResultList, keyword);
    if (m_ResultList.GetSize() > CAMPSITE_MAX_RESULTS)
        m_ResultList.SetSize(CAMPSITE_MAX_RESULTS);
    if (m_ResultList.IsEmpty())
        m_ResultList.Add(PlaceholderRecord(NoDataText(LANG_JAPANESE), CString()));
    // A new result starts at its first page; ShowScreen draws whichever page is stored here.
    m_Page[CAMPSITE_SCREEN_RESULT] = 0;
    m_Chosen[CAMPSITE_SCREEN_RESULT] = -1;
    m_Canvas->Redraw(SKIN_REDRAW_ALL);
    HideWaitIcon();
}

void CDlgCampsite::DrawResultList(const CArray<PoiRecord>& list, int page) {
    const int count = static_cast<int>(list.GetSize());
    DrawPoiRows(m_SkinBtnResult, list, page, kNameFitWidth, false);
    m_Pages.SetPage(page);
    // A negative id in the first record marks the placeholder. It is passed on as a flag because
    // the count alone, 1, would look like one real result.
    m_Pages.UpdateControls(count, !list.IsEmpty() && list[0].id < 0);
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

// Ends the search with the record under the pressed row, found from the stored page: with five
// rows, row 3 of page 2 is record 13.
void CDlgCampsite::OnResultRow(int row) {
    StopAutoRepeat();
    PlayClickSound();
    const int n = RESULT_ROWS_PER_PAGE * m_Page[CAMPSITE_SCREEN_RESULT] + row;
    const PoiRecord& record = m_ResultList[n];
    m_Chosen[CAMPSITE_SCREEN_RESULT] = n;
    ChoosePoint(record.position, record.name, record.reading);
}

// Counts entries as listed, so the whole-prefecture entry and the placeholder are included.
int CDlgCampsite::PagedItems() const {
    if (IsRegionScreen())
        return static_cast<int>(m_RegionList[m_Screen].GetSize());
    return static_cast<int>(m_ResultList.GetSize());
}

// Draws the page last stored through SetListPage. Region lists are drawn with offset 0, which
// lines the rows up with page boundaries again.
void CDlgCampsite::DrawListPage() {
    if (IsRegionScreen())
        DrawRegionList(m_RegionList[m_Screen], m_GroupLabels[m_Screen], m_Page[m_Screen], 0);
    else
        DrawResultList(m_ResultList, m_Page[CAMPSITE_SCREEN_RESULT]);
}

// Steps back without reloading: the prefecture or city list reappears with its page and lit key,
// and the name entry with the text still in its input. The results can be reached two ways, so the
// search mode picks the screen to return to. On the menu the default case closes the dialog.
void CDlgCampsite::OnBack() {
    PlayClickSound();
    switch (m_Screen) {
    case CAMPSITE_SCREEN_NAME:
    case CAMPSITE_SCREEN_PREFECTURE:
        ShowScreen(CAMPSITE_SCREEN_MENU);
        break;
    case CAMPSITE_SCREEN_CITY:
        ShowScreen(CAMPSITE_SCREEN_PREFECTURE);
        break;
    case CAMPSITE_SCREEN_RESULT:
        ShowScreen(m_SearchMode == CAMPSITE_MODE_NAME ? CAMPSITE_SCREEN_NAME : CAMPSITE_SCREEN_CITY);
        break;
    default:
        EndDialog(SEARCH_END_BACK);
        break;
    }
}

// The skin controls call static functions, so each callback passes the owner window and a member
// function to RunGuarded, which leads back to the dialog's handler.
void CDlgCampsite::SearchByRegionCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgCampsite::OnSearchByRegion);
}

void CDlgCampsite::SearchByNameCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgCampsite::OnSearchByName);
}

// userValue is the key's index, used by OnKanaIndex to look up the head; in the row callbacks it
// is the row on the page, counted from 0.
void CDlgCampsite::KanaIndexCallback(CWnd* owner, WPARAM, int, int, int userValue, CSkinControl*) {
    RunGuarded(owner, &CDlgCampsite::OnKanaIndex, userValue);
}

void CDlgCampsite::RegionRowCallback(CWnd* owner, WPARAM, int, int, int userValue, CSkinControl*) {
    RunGuarded(owner, &CDlgCampsite::OnRegionRow, userValue);
}

void CDlgCampsite::SearchButtonCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgCampsite::OnSearch);
}

void CDlgCampsite::ResultRowCallback(CWnd* owner, WPARAM, int, int, int userValue, CSkinControl*) {
    RunGuarded(owner, &CDlgCampsite::OnResultRow, userValue);
}

void CDlgCampsite::CampsiteBackCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgCampsite::OnBack);
}
