/*
 * Leads the user through a travel-guide search, either by category, prefecture and city or by a
 * typed name, to a result list and on to a detail text and a photo. m_Screen holds the current
 * step: handlers store the choice, load or search, and then call ShowScreen, which shows the
 * controls of that step and redraws its list from stored data. m_SearchMode, set on the menu,
 * decides how RunSearch queries the engine, how the result line reads and where the back button
 * leads. The lists keep separate pages but share one set of page controls, so drawing a list
 * copies its page into m_Pages. Choices must be stored before the load or search that reads them.
 */
#include "search/dlg_guidebook.h"

#include "common/common_services.h"
#include "engine/navi_engine.h"
#include "engine/travel_layer.h"
#include "skin/search_end_codes.h"
#include "skin/skin_button.h"
#include "skin/skin_input.h"
#include "skin/skin_picture.h"
#include "skin/skin_text.h"
#include "skin/skin_toggle.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// The colour of the last key of a keyboard row and of the last kana index key.
constexpr COLORREF kAccent = 0x00C0FF;
constexpr const char16_t* kTitle = u"旅行ガイド検索";
// The city list's first entry: the whole prefecture.
constexpr const char16_t* kWholePrefecture = u"(指定なし)";
constexpr const char16_t* kWholePrefectureLabel = u"＊";
// The kana index keys that have no row (the わ key has taken the place of the first): hidden.
constexpr int kEmptyKanaKey1 = 9;
constexpr int kEmptyKanaKey2 = 11;
// The page controls' columns: beside the kana index on the region lists, at the right edge elsewhere.
constexpr int kRegionPageColumn = 485;
constexpr int kPageColumn = 690;
// A result row's narrow font spreads a long name over this width.
constexpr int kLongNameWidth = 575;
// The held page buttons: a list moves ten pages every half second, the detail text a step every 20 ms.
constexpr int kDetailRepeatIntervalMs = 20;
// The repeat parameter carries two things: its size tells a list from the detail text, and its
// sign gives the direction. The two sizes must differ, or OnAutoRepeat could not tell them apart.
constexpr int kListRepeat = 1;
constexpr int kDetailRepeat = 2;
// A placeholder row's category: negative as a signed byte.
constexpr std::uint8_t kPlaceholderCategory = 0xFF;

// The category is stored unsigned, so it is cast first: 0xFF becomes -1 and counts as a
// placeholder, as would any value from 0x80 up.
bool IsPlaceholder(const TravelResult& record) {
    return static_cast<std::int8_t>(record.category) < 0;
}

// The view does not own the characters, so it holds only as long as the string exists unchanged.
std::u16string_view View(const CString& text) {
    return std::u16string_view(static_cast<const char16_t*>(text),
                               static_cast<std::size_t>(text.GetLength()));
}

} // namespace

CDlgGuidebook::CDlgGuidebook(CCommonServices* common, CNaviEngine* engine, CWnd* parent)
    : CSearchListDialog(IDD, common, engine, parent) {}

CDlgGuidebook::~CDlgGuidebook() = default;

// Works character by character without changing the length: か (U+304B) becomes カ (U+30AB), while
// Latin letters, kanji and existing katakana stay as they are.
CString CDlgGuidebook::ToKatakana(const CString& text) {
    CString out = text;
    for (int i = 0; i < out.GetLength(); ++i) {
        const char16_t c = out[i];
        // ぁ .. ゖ and the iteration marks ゝ ゞ sit 0x60 below their katakana.
        if ((c >= u'ぁ' && c <= u'ゖ') || c == u'ゝ' || c == u'ゞ')
            out.SetAt(i, static_cast<char16_t>(c + 0x60));
    }
    return out;
}

// Any screen other than the city list gives the prefecture page.
int CDlgGuidebook::GetRegionPage(int screen) const {
    return screen == TRAVEL_SCREEN_CITY ? m_CityPages.GetPage() : m_PrefecturePages.GetPage();
}

// ---- Controls

void CDlgGuidebook::CreateControls() {
    // The region controls must be made before the keyword controls: both set the keyboard mode,
    // and the kana index captions are read while their own mode is active.
    CreateFrameHead(kTitle);
    // The photo is the one picture drawn smaller than its image.
    m_Canvas->GetDrawDC()->SetStretchBltMode(HALFTONE);
    m_SkinPicTitle->SetX(5);
    CreateMenuControls();
    CreateRegionControls();
    CreateKeywordControls();
    CreateResultControls();
    CreateDetailControls();
    AddFrameBackButton(&CDlgGuidebook::GuidebookBackCallback);

    m_SkinTextCaption = AddControl(new CSkinText(5, 5, 620, 54));
    m_SkinTextCaption->SetFont(SEARCH_FONT_FACE, 26, 13, 400, 0, 5);
    m_SkinTextCaption->SetTextColor(kWhite);
    m_SkinTextCaption->SetOutlineColor(RGB(0x7D, 0x7D, 0x7D));
    m_SkinTextCaption->SetTextFormat(DT_WORDBREAK | DT_NOPREFIX);
    FinishFrameControls();
}

void CDlgGuidebook::CreateMenuControls() {
    // Builds a large menu button from a base name, with the pressed image under the same name plus
    // "_dn".
    const auto bigButton = [this](int x, const CString& name, SkinEventCallback click) {
        auto* button = AddControl(new CSkinButton(x, 105, GetBitmapPath(name + u".bmp"), CString(),
                                                  GetBitmapPath(name + u"_dn.bmp"), CString()));
        button->SetClickCallback(click, -1);
        return button;
    };
    m_SkinBtnByRegion = bigButton(100, u"btn_rrb_menu_1", &CDlgGuidebook::ByRegionCallback);
    m_SkinBtnByName = bigButton(425, u"btn_rrb_menu_2", &CDlgGuidebook::ByNameCallback);
    m_SkinBtnCategory[0] = bigButton(15, u"btn_rrb_cate_1", &CDlgGuidebook::SightseeingCallback);
    m_SkinBtnCategory[1] = bigButton(275, u"btn_rrb_cate_2", &CDlgGuidebook::LodgingCallback);
    m_SkinBtnCategory[2] = bigButton(535, u"btn_rrb_cate_3", &CDlgGuidebook::HotSpringCallback);

    m_SkinPicCrumb = AddControl(new CSkinPicture(5, 68, GetBitmapPath(u"img_guidebook_info.bmp"), CString()));
    SetSearchFont(m_SkinPicCrumb, 24, 700);
    m_SkinPicCrumb->SetTextColor(kWhite);
    m_SkinPicCrumb->SetTextFormat(SEARCH_TEXT_LEFT);
    m_SkinPicCrumb->SetMargins(10, 0, 0, 0);
}

void CDlgGuidebook::CreateRegionControls() {
    AddIndexKeys(m_SkinTglKana, &CDlgGuidebook::KanaIndexCallback, kAccent);
    // The captions of the kana index mode; the screen handles the keys itself.
    CSkinButton* const noKeys[SOFT_KEY_COUNT] = {};
    // Empty keys and no input control are passed because only the captions are wanted. They are
    // copied onto the toggles at once, since CreateKeywordControls later selects the hiragana
    // table.
    SetKeyboardMode(KEYBOARD_KANA_INDEX, noKeys, nullptr, 0);
    for (int i = 0; i < KANA_INDEX_KEYS; ++i)
        m_SkinTglKana[i]->SetText(GetSoftKey(i, 0));
    AddRegionRows(m_SkinBtnRegionRow, m_SkinBtnGroup, &CDlgGuidebook::RegionRowCallback,
                  RegionRowStyle{.masked = false, .whiteWhenDisabled = false, .groupX = 12, .groupY = 142});
}

void CDlgGuidebook::CreateKeywordControls() {
    m_SkinPicInputFrame =
        AddControl(new CSkinPicture(5, 65, GetBitmapPath(u"img_input_faci.bmp"), CString()));
    m_SkinInput = AddControl(new CSkinInput(20, 76, 600, 45));
    SetSearchFont(m_SkinInput, 26, 700);
    m_SkinInput->SetTextColor(kWhite);
    m_SkinInput->SetTextFormat(SEARCH_TEXT_LEFT);
    m_SkinInput->SetMargins(5, 5, 0, 0);

    AddTableKeys(m_SkinBtnKey);
    // Hiragana in every display language.
    SetKeyboardMode(KEYBOARD_HIRAGANA_TABLE, m_SkinBtnKey, m_SkinInput, TRAVEL_KEYWORD_MAX_LENGTH);
    AddEntryButtons(&CDlgGuidebook::SearchCallback);
}

void CDlgGuidebook::CreateResultControls() {
    AddResultRows(m_SkinBtnResultRow, 24, 8, &CDlgGuidebook::ResultRowCallback, u"btn_result_list4", 128, 70);
    // Each result row gets a detail button at the same height, so 128 and 70 must match the values
    // given to AddResultRows: row 2 lies at 128 + 140 = 268. The buttons start disabled, and
    // DrawResultList enables those that have a record.
    for (int r = 0; r < RESULT_ROWS_PER_PAGE; ++r) {
        auto* detail = AddControl(new CSkinButton(580, 128 + 70 * r, GetBitmapPath(u"btn_detail.bmp"),
                                                  CString(), GetBitmapPath(u"btn_detail_dn.bmp"), CString()));
        detail->SetDisabledImage(GetBitmapPath(u"btn_detail_disable.bmp"));
        detail->SetEnabled(false);
        detail->SetClickCallback(&CDlgGuidebook::DetailCallback, r);
        m_SkinBtnDetail[r] = detail;
    }

    CreateListPageControls();
    // The detail text scrolls faster than a list pages while a button is held.
    m_Pages.GetNext()->SetPressCallback(&CDlgGuidebook::NextPagePressedCallback, -1);
    m_Pages.GetPrevious()->SetPressCallback(&CDlgGuidebook::PrevPagePressedCallback, -1);
}

void CDlgGuidebook::CreateDetailControls() {
    m_SkinTextReading = AddControl(new CSkinText(15, 9, 480, 20));
    SetSearchFont(m_SkinTextReading, 18, 700);
    SetSearchFallbackFont(m_SkinTextReading, 18, 6, 400);
    m_SkinTextName = AddControl(new CSkinText(15, 29, 480, 28));
    SetSearchFont(m_SkinTextName, 24, 700);
    SetSearchFallbackFont(m_SkinTextName, 24, 7, 400);
    // The reading and the name form a two-line title, so they share colour, alignment and zero
    // margins.
    for (CSkinText* text : {m_SkinTextReading, m_SkinTextName}) {
        text->SetTextColor(kWhite);
        text->SetTextFormat(SEARCH_TEXT_LEFT);
        text->SetMargins(0, 0, 0, 0);
    }

    m_SkinPicDetailFrame =
        AddControl(new CSkinPicture(5, 68, GetBitmapPath(u"img_detail_frame.bmp"), CString()));
    SetSearchFont(m_SkinPicDetailFrame, 24, 700);
    m_SkinPicDetailFrame->SetTextColor(kWhite);
    m_SkinPicDetailFrame->SetOutlineColor(kBlack);
    m_SkinPicDetailFrame->SetTextFormat(SEARCH_TEXT_LEFT);
    m_SkinPicDetailFrame->SetMargins(10, 10, 10, 10);

    m_SkinTextDetail = AddControl(new CSkinText(10, 73, TRAVEL_DETAIL_VIEW_WIDTH, TRAVEL_DETAIL_VIEW_HEIGHT));
    SetSearchFont(m_SkinTextDetail, 22, 700);
    m_SkinTextDetail->SetTextColor(kWhite);
    m_SkinTextDetail->SetTextFormat(DT_WORDBREAK | DT_NOPREFIX);

    m_SkinBtnViewPhoto = AddControl(new CSkinButton(690, 90, GetBitmapPath(u"btn_view_image.bmp"), CString(),
                                                    GetBitmapPath(u"btn_view_image_dn.bmp"), CString()));
    m_SkinBtnViewPhoto->SetDisabledImage(GetBitmapPath(u"btn_view_image_disable.bmp"));
    m_SkinBtnViewPhoto->SetClickCallback(&CDlgGuidebook::ViewPhotoCallback, -1);
    m_SkinBtnViewMap = AddControl(new CSkinButton(690, 424, GetBitmapPath(u"btn_view_map3.bmp"), CString(),
                                                  GetBitmapPath(u"btn_view_map3_dn.bmp"), CString()));
    m_SkinBtnViewMap->SetClickCallback(&CDlgGuidebook::ViewMapCallback, -1);

    m_SkinPicBackdrop = AddControl(
        new CSkinPicture(0, 0, GetBitmapPath(u"img_mesh.bmp"), GetBitmapPath(u"img_mesh_mask.bmp")));
    // Created without an image, because the photo depends on the hit chosen.
    m_SkinPicPhoto = AddControl(new CSkinPicture(0, 0));
}

// ShowScreen redraws the lists by itself but only switches the detail controls on, so their
// contents are filled in beforehand. The photo screen needs both steps: the detail controls stay
// visible there, and the back button returns to them.
void CDlgGuidebook::InitScreen() {
    // Run again on the detail or photo screen, the rebuilt controls get the chosen hit's texts and photo.
    if (m_Screen == TRAVEL_SCREEN_DETAIL || m_Screen == TRAVEL_SCREEN_PHOTO)
        ShowDetail();
    if (m_Screen == TRAVEL_SCREEN_PHOTO)
        ShowPhoto();
    ShowScreen(m_Screen);
    if (m_Screen == TRAVEL_SCREEN_DETAIL || m_Screen == TRAVEL_SCREEN_PHOTO)
        ScrollDetail(0);
}

void CDlgGuidebook::OnDestroyScreen() {
    ForgetControls();
}

// Drops only the control pointers; lists, pages, choices and crumbs stay for the next run. A
// control pointer added to the class needs a line here too, or it would keep its old value after
// the screen is destroyed.
void CDlgGuidebook::ForgetControls() {
    ForgetListControls();
    m_SkinBtnByRegion = m_SkinBtnByName = nullptr;
    std::fill(std::begin(m_SkinBtnCategory), std::end(m_SkinBtnCategory), nullptr);
    m_SkinPicCrumb = nullptr;
    std::fill(std::begin(m_SkinTglKana), std::end(m_SkinTglKana), nullptr);
    std::fill(std::begin(m_SkinBtnRegionRow), std::end(m_SkinBtnRegionRow), nullptr);
    std::fill(std::begin(m_SkinBtnGroup), std::end(m_SkinBtnGroup), nullptr);
    m_SkinPicInputFrame = nullptr;
    std::fill(std::begin(m_SkinBtnResultRow), std::end(m_SkinBtnResultRow), nullptr);
    std::fill(std::begin(m_SkinBtnDetail), std::end(m_SkinBtnDetail), nullptr);
    m_SkinTextReading = m_SkinTextName = m_SkinTextDetail = m_SkinTextCaption = nullptr;
    m_SkinPicDetailFrame = m_SkinPicBackdrop = m_SkinPicPhoto = nullptr;
    m_SkinBtnViewPhoto = m_SkinBtnViewMap = nullptr;
}

// ---- Screens

void CDlgGuidebook::ShowScreen(int screen) {
    // Stored first, because IsRegionScreen, PagedItems and GetListPage answer from m_Screen. The
    // rest works out every control's visibility afresh, so a screen can be entered from any other
    // without undoing the one before.
    m_Screen = screen;
    // True when the new screen is one of those listed.
    const auto on = [screen](std::initializer_list<int> screens) {
        return std::find(screens.begin(), screens.end(), screen) != screens.end();
    };
    ShowFrameControls(true);
    m_SkinBtnByRegion->SetVisible(on({TRAVEL_SCREEN_MENU}));
    m_SkinBtnByName->SetVisible(on({TRAVEL_SCREEN_MENU}));
    for (CSkinButton* category : m_SkinBtnCategory)
        category->SetVisible(on({TRAVEL_SCREEN_CATEGORY}));

    const bool keyword = on({TRAVEL_SCREEN_KEYWORD});
    m_SkinPicInputFrame->SetVisible(keyword);
    m_SkinInput->SetVisible(keyword);
    ShowTableKeys(keyword);

    const bool lists = on({TRAVEL_SCREEN_PREFECTURE, TRAVEL_SCREEN_CITY, TRAVEL_SCREEN_RESULTS});
    m_SkinPicCrumb->SetVisible(lists);
    m_Pages.GetFirstLast()->SetVisible(lists);
    m_Pages.GetLabel()->SetVisible(lists);
    // The detail text uses the next and previous buttons for scrolling, but has no page label or
    // first/last control.
    const bool paged = lists || on({TRAVEL_SCREEN_DETAIL, TRAVEL_SCREEN_PHOTO});
    m_Pages.GetNext()->SetVisible(paged);
    m_Pages.GetPrevious()->SetVisible(paged);

    const bool region = on({TRAVEL_SCREEN_PREFECTURE, TRAVEL_SCREEN_CITY});
    for (int i = 0; i < KANA_INDEX_KEYS; ++i)
        m_SkinTglKana[i]->SetVisible(region && i != kEmptyKanaKey1 && i != kEmptyKanaKey2);
    for (CSkinButton* row : m_SkinBtnRegionRow)
        row->SetVisible(region);
    // The group buttons are hidden on every screen change; a region list hands them to
    // DrawRegionRows when it is drawn below.
    for (CSkinButton* group : m_SkinBtnGroup)
        group->SetVisible(false);

    const bool results = on({TRAVEL_SCREEN_RESULTS});
    for (int r = 0; r < RESULT_ROWS_PER_PAGE; ++r) {
        m_SkinBtnResultRow[r]->SetVisible(results);
        m_SkinBtnDetail[r]->SetVisible(results);
    }

    const bool detail = on({TRAVEL_SCREEN_DETAIL, TRAVEL_SCREEN_PHOTO});
    for (CSkinControl* control :
         {static_cast<CSkinControl*>(m_SkinTextReading), static_cast<CSkinControl*>(m_SkinTextName),
          static_cast<CSkinControl*>(m_SkinPicDetailFrame), static_cast<CSkinControl*>(m_SkinTextDetail),
          static_cast<CSkinControl*>(m_SkinBtnViewMap)})
        control->SetVisible(detail);
    // The order of the test matters: ChosenHasPhoto is asked only on the detail and photo screens,
    // where a hit has been chosen.
    m_SkinBtnViewPhoto->SetVisible(detail && ChosenHasPhoto());
    const bool photo = on({TRAVEL_SCREEN_PHOTO});
    m_SkinPicBackdrop->SetVisible(photo);
    m_SkinTextCaption->SetVisible(photo);
    m_SkinPicPhoto->SetVisible(photo);

    if (on({TRAVEL_SCREEN_MENU, TRAVEL_SCREEN_CATEGORY, TRAVEL_SCREEN_KEYWORD}))
        SetTitleText(kTitle);
    else if (screen == TRAVEL_SCREEN_PREFECTURE)
        SetTitleText(u"都道府県選択");
    else if (screen == TRAVEL_SCREEN_CITY)
        SetTitleText(u"市区町村選択");
    else if (results)
        SetTitleText(u"旅行ガイド検索結果");
    else
        SetTitleText(CString());
    PlacePageControls(region);

    // Each region list has its own key and page, so coming back to the prefectures from the cities
    // shows the same key lit and the same page.
    if (screen == TRAVEL_SCREEN_PREFECTURE) {
        m_SkinPicCrumb->SetText(m_CategoryCrumb + u">");
        CKanaIndex::CheckIndexKey(m_SkinTglKana, m_PrefectureKanaKey);
        DrawRegionList(screen);
    } else if (screen == TRAVEL_SCREEN_CITY) {
        m_SkinPicCrumb->SetText(m_CategoryCrumb + u"> " + m_PrefectureCrumb + u">");
        CKanaIndex::CheckIndexKey(m_SkinTglKana, m_CityKanaKey);
        DrawRegionList(screen);
    } else if (results) {
        m_SkinPicCrumb->SetText(ResultCrumb());
        DrawResultList(m_ResultPages.GetPage());
    }
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

// One set of page controls serves all screens, so it is moved on each change: x 485 on the region
// lists and 690 elsewhere, with the label 3 pixels higher on the region lists.
void CDlgGuidebook::PlacePageControls(bool regionColumn) {
    const int x = regionColumn ? kRegionPageColumn : kPageColumn;
    for (CSkinControl* control :
         {static_cast<CSkinControl*>(m_Pages.GetNext()), static_cast<CSkinControl*>(m_Pages.GetPrevious()),
          static_cast<CSkinControl*>(m_Pages.GetFirstLast()), static_cast<CSkinControl*>(m_Pages.GetLabel())})
        control->SetX(x);
    m_Pages.GetLabel()->SetY(regionColumn ? 120 : 123);
}

// Builds the line above the results from the widest case to the narrowest. Category 観光 with 東京都
// and 新宿区 gives "観光> 東京都> 新宿区 で検索"; with the whole prefecture chosen it ends after 東京都, and with
// the whole country after 観光.
CString CDlgGuidebook::ResultCrumb() const {
    if (m_SearchMode != TRAVEL_MODE_REGION)
        return u"「" + m_KeywordCrumb + u"」 で検索";
    // The range checks stand before the list access, so a choice of -1 or an emptied list counts
    // as the whole country. The city test below works in the same way.
    const bool wholeCountry = m_ChosenPrefecture < 0 || m_ChosenPrefecture >= m_PrefectureList.GetSize() ||
                              m_PrefectureList[m_ChosenPrefecture].areaCode == -1;
    if (wholeCountry)
        return m_CategoryCrumb + u" で検索";
    const bool wholePrefecture =
        m_ChosenCity < 0 || m_ChosenCity >= m_CityList.GetSize() || m_CityList[m_ChosenCity].areaCode == -1;
    if (wholePrefecture)
        return m_CategoryCrumb + u"> " + m_PrefectureCrumb + u" で検索";
    return m_CategoryCrumb + u"> " + m_PrefectureCrumb + u"> " + m_CityCrumb + u" で検索";
}

// ---- Region lists

void CDlgGuidebook::LoadRegionList(int screen) {
    // Refills one region list with its labels, goes back to page 0 and clears the choice made in
    // it. For cities m_ChosenPrefecture must already point into the prefecture list, because its
    // childRef selects the parent.
    ShowWaitIcon();
    CArray<AddressItem>& list = RegionList(screen);
    CStringArray& labels = RegionLabels(screen);
    list.RemoveAll();
    labels.RemoveAll();
    RegionPages(screen).SetPage(0);
    int parent = 0;
    if (screen == TRAVEL_SCREEN_CITY) {
        m_ChosenCity = -1;
        parent = m_PrefectureList[m_ChosenPrefecture].childRef;
        // The whole-prefecture entry goes in front with area code -1, by which ResultCrumb
        // recognises it. It gets a label as well, so that list and labels keep the same indexes.
        AddressItem whole;
        whole.areaCode = -1;
        whole.name = kWholePrefecture;
        list.Add(whole);
        labels.Add(kWholePrefectureLabel);
    } else {
        m_ChosenPrefecture = -1;
    }
    // Address data that cannot be read leaves the list without regions: its no-data row shows.
    CArray<AddressItem> regions;
    CStringArray regionLabels;
    try {
        m_Kana.LoadRegionList(m_Engine,
                              screen == TRAVEL_SCREEN_CITY ? ADDRESS_LEVEL_CITY : ADDRESS_LEVEL_PREFECTURE,
                              parent, 0, regions, regionLabels);
    } catch (CException& e) {
        e.Delete();
        regions.RemoveAll();
        regionLabels.RemoveAll();
    }
    // Both arrays are appended together to stay parallel. The key to light is then taken from the
    // loaded labels alone, which leaves out the ＊ of the added entry.
    list.Append(regions);
    labels.Append(regionLabels);
    // The lit key names the row the list opens with.
    (screen == TRAVEL_SCREEN_CITY ? m_CityKanaKey : m_PrefectureKanaKey) = m_Kana.FirstRowKey(regionLabels);
    m_Canvas->Redraw(SKIN_REDRAW_ALL);
    HideWaitIcon();
}

// Draws the stored page of a region list, starting at index rows per page * page: with five rows,
// page 2 starts at index 10.
void CDlgGuidebook::DrawRegionList(int screen) {
    const CArray<AddressItem>& list = RegionList(screen);
    const CStringArray& labels = RegionLabels(screen);
    const int page = RegionPages(screen).GetPage();
    const int count = static_cast<int>(list.GetSize());
    DrawRegionRows(m_SkinBtnRegionRow, m_SkinBtnGroup, list, labels, RESULT_ROWS_PER_PAGE * page, false);
    // An empty list says so on its first row, which stays disabled.
    if (count == 0)
        m_SkinBtnRegionRow[0]->SetText(NoDataText(m_Common->GetLanguage()));
    // The list's page is copied into the shared controls before they are updated, since they may
    // still hold the page of another list.
    m_Pages.SetPage(page);
    m_Pages.UpdateControls(count, false);
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

// Remembers the key for the list on view and goes to the page that JumpPage finds for it. A
// negative page means there is nowhere to go: the list stays and only the changed keys are
// redrawn.
void CDlgGuidebook::OnKanaIndex(int key) {
    PlayClickSound();
    if (!IsRegionScreen())
        return;
    (m_Screen == TRAVEL_SCREEN_CITY ? m_CityKanaKey : m_PrefectureKanaKey) = key;
    CKanaIndex::CheckIndexKey(m_SkinTglKana, key);
    const int page = m_Kana.JumpPage(RegionLabels(m_Screen), key, kWholePrefectureLabel);
    if (page >= 0) {
        RegionPages(m_Screen).SetPage(page);
        DrawRegionList(m_Screen);
    } else {
        m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
    }
}

void CDlgGuidebook::OnRegionRow(int row) {
    PlayClickSound();
    const int screen = m_Screen;
    const int n = RegionPages(screen).ItemOf(row);
    // A copy, so the name does not depend on the list while the next one is loaded.
    const CString name = RegionList(screen)[n].name;
    if (screen == TRAVEL_SCREEN_PREFECTURE) {
        // The index is stored before LoadRegionList, which reads the chosen prefecture's childRef,
        // and the crumb before ShowScreen, which prints it.
        m_ChosenPrefecture = n;
        m_PrefectureCrumb = name;
        LoadRegionList(TRAVEL_SCREEN_CITY);
        ShowScreen(TRAVEL_SCREEN_CITY);
    } else if (screen == TRAVEL_SCREEN_CITY) {
        // Row 0 of page 0 is the whole-prefecture entry, so the search may run with a city area
        // code of -1.
        m_ChosenCity = n;
        m_CityCrumb = name;
        RunSearch();
        ShowScreen(TRAVEL_SCREEN_RESULTS);
    }
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

// ---- The way to the list

void CDlgGuidebook::OnByRegion() {
    PlayClickSound();
    m_SearchMode = TRAVEL_MODE_REGION;
    ShowScreen(TRAVEL_SCREEN_CATEGORY);
}

void CDlgGuidebook::OnByName() {
    PlayClickSound();
    m_SearchMode = TRAVEL_MODE_NAME;
    ShowScreen(TRAVEL_SCREEN_KEYWORD);
}

// Loads the prefectures anew for each category choice, which also resets their page and clears the
// earlier prefecture. The crumb is the text later shown above the region and result lists.
void CDlgGuidebook::ChooseCategory(int category, const char16_t* crumb) {
    PlayClickSound();
    m_Category = category;
    m_CategoryCrumb = crumb;
    LoadRegionList(TRAVEL_SCREEN_PREFECTURE);
    ShowScreen(TRAVEL_SCREEN_PREFECTURE);
}

void CDlgGuidebook::OnSightseeing() {
    ChooseCategory(TRAVEL_CATEGORY_SIGHTSEEING, u"観光");
}

void CDlgGuidebook::OnLodging() {
    ChooseCategory(TRAVEL_CATEGORY_LODGING, u"宿泊");
}

void CDlgGuidebook::OnHotSpring() {
    ChooseCategory(TRAVEL_CATEGORY_HOT_SPRING, u"温泉");
}

void CDlgGuidebook::OnSearch() {
    PlayClickSound();
    // Keeps the words as typed for the result line; RunSearch converts its own copy to katakana.
    m_KeywordCrumb = m_SkinInput->GetInputText();
    RunSearch();
    ShowScreen(TRAVEL_SCREEN_RESULTS);
}

// Runs the search for the current mode and leaves m_ResultList sorted by reading, cut to the limit
// and never empty. The caller then shows the result screen.
void CDlgGuidebook::RunSearch() {
    ShowWaitIcon();
    const CString folder = m_Common->GetAppPath() + u"GUIDEBOOK\\";
    // The search-type toggle counts only in a name search: switched off, it keeps readings that
    // begin with the keyword. That case has its own fetch limit, as the filter below drops some of
    // what the engine returns.
    const bool prefixOnly = m_SearchMode == TRAVEL_MODE_NAME && !m_SkinTglSearchType->GetCheck();
    m_SearchLimit = prefixOnly ? TRAVEL_PREFIX_FETCH_LIMIT : TRAVEL_RESULT_LIMIT;
    m_ResultList.RemoveAll();

    CArray<TravelResult> found;
    const CString keyword = ToKatakana(m_SkinInput->GetInputText());
    if (m_SearchMode == TRAVEL_MODE_REGION) {
        // Area codes are narrowed to the widths the engine takes. A whole-country entry with code
        // -1 goes out as 0xFF for the prefecture, and the whole-prefecture entry as city -1.
        const auto prefecture = static_cast<std::int8_t>(m_PrefectureList[m_ChosenPrefecture].areaCode);
        const std::int16_t city =
            m_ChosenCity >= 0 ? static_cast<std::int16_t>(m_CityList[m_ChosenCity].areaCode) : TRAVEL_NO_CITY;
        m_Engine->SearchTravel(static_cast<std::uint8_t>(m_Category), folder + u"CATEGORY.IDX",
                               static_cast<std::uint8_t>(prefecture), city, folder + u"REGION.IDX",
                               TRAVEL_NO_GUIDE_CODE, CString(), CString(), CString(), m_SearchLimit, found);
    } else {
        m_Engine->SearchTravel(TRAVEL_NO_CATEGORY, CString(), TRAVEL_NO_PREFECTURE, TRAVEL_NO_CITY, CString(),
                               TRAVEL_NO_GUIDE_CODE, CString(), keyword, folder + u"GUIDEBOOK.IDX",
                               m_SearchLimit, found);
    }
    m_ResultList.Append(found);
    // Sorted before the cut below, so that the hits kept are the first ones in reading order.
    std::sort(
        m_ResultList.GetData(), m_ResultList.GetData() + m_ResultList.GetSize(),
        [](const TravelResult& a, const TravelResult& b) { return CTravel::CompareByReading(a, b) < 0; });

    if (prefixOnly) {
        const std::u16string_view prefix = View(keyword);
        // Goes from the end to the front, because RemoveAt shifts the later records down and a
        // forward loop would skip one after each removal. An empty keyword keeps everything, as
        // every reading starts with an empty prefix.
        for (INT_PTR i = m_ResultList.GetSize() - 1; i >= 0; --i)
            if (!View(m_ResultList[i].reading).starts_with(prefix))
                m_ResultList.RemoveAt(i);
    }
    // Cut only after the filter, so that records without the prefix do not use up places in the
    // list.
    if (m_ResultList.GetSize() > TRAVEL_RESULT_LIMIT)
        m_ResultList.SetSize(TRAVEL_RESULT_LIMIT);
    // One placeholder record stands in for an empty result; DrawResultList shows its text but
    // disables the row and its detail button.
    if (m_ResultList.IsEmpty()) {
        TravelResult none;
        none.category = kPlaceholderCategory;
        none.name = NoDataText(LANG_JAPANESE);
        m_ResultList.Add(none);
    }
    m_ResultPages.SetPage(0);
    // The old index belonged to the previous list and could point at a different hit, or past the
    // end, in this one.
    m_ChosenResult = -1;
    m_Canvas->Redraw(SKIN_REDRAW_ALL);
    HideWaitIcon();
}

// ---- The result list

void CDlgGuidebook::DrawResultList(int page) {
    const int count = static_cast<int>(m_ResultList.GetSize());
    for (int r = 0; r < RESULT_ROWS_PER_PAGE; ++r) {
        CSkinButton* row = m_SkinBtnResultRow[r];
        const int n = RESULT_ROWS_PER_PAGE * page + r;
        // Rows past the last record are cleared and disabled, or they would still show the
        // previous page: with 7 records and five rows, page 1 fills two rows and empties three.
        if (n >= count) {
            row->SetText(CString());
            row->SetEnabled(false);
            m_SkinBtnDetail[r]->SetEnabled(false);
            continue;
        }
        const TravelResult& record = m_ResultList[n];
        const int length = record.name.GetLength();
        // The character width for a long name is the row width shared out among its characters,
        // rounded down: 50 characters would get 575 / 50 = 11. The length cannot be zero inside
        // this branch.
        if (length > TRAVEL_NAME_FIT_LENGTH)
            row->SetFallbackFont(SEARCH_FONT_FACE, 20, kLongNameWidth / length, 400, 0, 5);
        row->SetText(record.name);
        row->SetEnabled(!IsPlaceholder(record));
        m_SkinBtnDetail[r]->SetEnabled(!IsPlaceholder(record));
    }
    m_Pages.SetPage(page);
    m_Pages.UpdateControls(count, count > 0 && IsPlaceholder(m_ResultList[0]));
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

void CDlgGuidebook::OnResultRow(int row) {
    PlayClickSound();
    // The row is turned into a list index by the results' own page, and the index is kept as the
    // current choice before the point is handed on.
    m_ChosenResult = m_ResultPages.ItemOf(row);
    const TravelResult& record = m_ResultList[m_ChosenResult];
    ChoosePoint(record.position, record.name, record.reading);
}

// ---- Paging

bool CDlgGuidebook::IsListShown() const {
    // The detail and photo screens do not count as lists, although they show the next and previous
    // buttons.
    return IsRegionScreen() || m_Screen == TRAVEL_SCREEN_RESULTS;
}

// Tells the shared paging code how many entries the current screen has; screens without a list
// give 0. GetListPage, SetListPage and DrawListPage choose by the same tests, so a new list screen
// must be added to all four.
int CDlgGuidebook::PagedItems() const {
    if (IsRegionScreen())
        return static_cast<int>((m_Screen == TRAVEL_SCREEN_CITY ? m_CityList : m_PrefectureList).GetSize());
    return m_Screen == TRAVEL_SCREEN_RESULTS ? static_cast<int>(m_ResultList.GetSize()) : 0;
}

int CDlgGuidebook::GetListPage() const {
    if (IsRegionScreen())
        return GetRegionPage(m_Screen);
    return m_Screen == TRAVEL_SCREEN_RESULTS ? m_ResultPages.GetPage() : 0;
}

// Writes to the page of the list on view, so that paging through the cities leaves the prefecture
// page alone. On other screens the call does nothing.
void CDlgGuidebook::SetListPage(int page) {
    if (IsRegionScreen())
        RegionPages(m_Screen).SetPage(page);
    else if (m_Screen == TRAVEL_SCREEN_RESULTS)
        m_ResultPages.SetPage(page);
}

void CDlgGuidebook::DrawListPage() {
    if (IsRegionScreen())
        DrawRegionList(m_Screen);
    else if (m_Screen == TRAVEL_SCREEN_RESULTS)
        DrawResultList(m_ResultPages.GetPage());
}

// When StopAutoRepeat returns true, the click is the end of a held button that has already been
// repeating, so no further step is added and no sound is played.
void CDlgGuidebook::ClickScrollDetail(int delta) {
    if (StopAutoRepeat())
        return;
    PlayClickSound();
    ScrollDetail(delta);
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

// On the detail screen the page buttons scroll the text one step; elsewhere the base class turns
// the list page.
void CDlgGuidebook::OnNextPage() {
    if (m_Screen == TRAVEL_SCREEN_DETAIL)
        ClickScrollDetail(+TRAVEL_DETAIL_SCROLL_STEP);
    else
        CSearchListDialog::OnNextPage();
}

void CDlgGuidebook::OnPrevPage() {
    if (m_Screen == TRAVEL_SCREEN_DETAIL)
        ClickScrollDetail(-TRAVEL_DETAIL_SCROLL_STEP);
    else
        CSearchListDialog::OnPrevPage();
}

// Starts the repeat for a held button. The parameter is +2 for the detail text and +1 for a list;
// OnPrevPagePressed uses the same sizes with a minus sign.
void CDlgGuidebook::OnNextPagePressed() {
    if (m_Screen == TRAVEL_SCREEN_DETAIL)
        StartAutoRepeat(AUTO_REPEAT_FIRST_DELAY_MS, kDetailRepeatIntervalMs, +kDetailRepeat);
    else
        StartAutoRepeat(AUTO_REPEAT_FIRST_DELAY_MS, AUTO_REPEAT_INTERVAL_MS, +kListRepeat);
}

void CDlgGuidebook::OnPrevPagePressed() {
    if (m_Screen == TRAVEL_SCREEN_DETAIL)
        StartAutoRepeat(AUTO_REPEAT_FIRST_DELAY_MS, kDetailRepeatIntervalMs, -kDetailRepeat);
    else
        StartAutoRepeat(AUTO_REPEAT_FIRST_DELAY_MS, AUTO_REPEAT_INTERVAL_MS, -kListRepeat);
}

// Parameters other than +2 and -2 belong to the lists and go to the base class. For the detail
// text the sign picks the direction: -2 scrolls up by one step.
void CDlgGuidebook::OnAutoRepeat(int phase, int parameter) {
    if (parameter != +kDetailRepeat && parameter != -kDetailRepeat) {
        CSearchListDialog::OnAutoRepeat(phase, parameter);
        return;
    }
    // A repeat may still arrive after the screen has changed or the canvas is gone, so both are
    // checked before anything is drawn.
    if (m_Canvas == nullptr || m_Screen != TRAVEL_SCREEN_DETAIL)
        return;
    ScrollDetail(parameter > 0 ? TRAVEL_DETAIL_SCROLL_STEP : -TRAVEL_DETAIL_SCROLL_STEP);
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

// Goes one step back along the path taken, closing the dialog only from the menu. ShowScreen
// redraws from stored lists, so nothing is loaded or searched again.
void CDlgGuidebook::OnBack() {
    PlayClickSound();
    switch (m_Screen) {
    case TRAVEL_SCREEN_MENU:
        EndDialog(SEARCH_END_BACK);
        return;
    case TRAVEL_SCREEN_CATEGORY:
    case TRAVEL_SCREEN_KEYWORD:
        ShowScreen(TRAVEL_SCREEN_MENU);
        return;
    case TRAVEL_SCREEN_PREFECTURE:
        ShowScreen(TRAVEL_SCREEN_CATEGORY);
        return;
    case TRAVEL_SCREEN_CITY:
        ShowScreen(TRAVEL_SCREEN_PREFECTURE);
        return;
    case TRAVEL_SCREEN_RESULTS:
        // Both search modes end on the same result screen, so the mode decides whether the city
        // list or the keyword entry comes back.
        ShowScreen(m_SearchMode == TRAVEL_MODE_REGION ? TRAVEL_SCREEN_CITY : TRAVEL_SCREEN_KEYWORD);
        return;
    case TRAVEL_SCREEN_DETAIL:
        ShowScreen(TRAVEL_SCREEN_RESULTS);
        return;
    case TRAVEL_SCREEN_PHOTO:
        ShowScreen(TRAVEL_SCREEN_DETAIL);
        return;
    default:
        return;
    }
}

// ---- Callbacks

void CDlgGuidebook::ByRegionCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    // The callbacks from here on only pass a control event to the dialog: RunGuarded gets the
    // owner window and the member function to run.
    RunGuarded(owner, &CDlgGuidebook::OnByRegion);
}

void CDlgGuidebook::ByNameCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgGuidebook::OnByName);
}

void CDlgGuidebook::SightseeingCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgGuidebook::OnSightseeing);
}

void CDlgGuidebook::LodgingCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgGuidebook::OnLodging);
}

void CDlgGuidebook::HotSpringCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgGuidebook::OnHotSpring);
}

void CDlgGuidebook::KanaIndexCallback(CWnd* owner, WPARAM, int, int, int userValue, CSkinControl*) {
    // Here userValue is the kana key's index, the same numbering as m_SkinTglKana.
    RunGuarded(owner, &CDlgGuidebook::OnKanaIndex, userValue);
}

void CDlgGuidebook::RegionRowCallback(CWnd* owner, WPARAM, int, int, int userValue, CSkinControl*) {
    // Here userValue is the row on the visible page; OnRegionRow adds the page to find the entry.
    RunGuarded(owner, &CDlgGuidebook::OnRegionRow, userValue);
}

void CDlgGuidebook::SearchCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgGuidebook::OnSearch);
}

void CDlgGuidebook::ResultRowCallback(CWnd* owner, WPARAM, int, int, int userValue, CSkinControl*) {
    RunGuarded(owner, &CDlgGuidebook::OnResultRow, userValue);
}

void CDlgGuidebook::DetailCallback(CWnd* owner, WPARAM, int, int, int userValue, CSkinControl*) {
    // The row number r given when the detail button was created comes back as userValue.
    RunGuarded(owner, &CDlgGuidebook::OnDetail, userValue);
}

void CDlgGuidebook::NextPagePressedCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    // Runs when the button goes down and starts the repeat; the page turn or scroll step for a
    // short click comes from OnNextPage.
    RunGuarded(owner, &CDlgGuidebook::OnNextPagePressed);
}

void CDlgGuidebook::PrevPagePressedCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgGuidebook::OnPrevPagePressed);
}

void CDlgGuidebook::ViewPhotoCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgGuidebook::OnViewPhoto);
}

void CDlgGuidebook::ViewMapCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgGuidebook::OnViewMap);
}

void CDlgGuidebook::GuidebookBackCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgGuidebook::OnBack);
}
