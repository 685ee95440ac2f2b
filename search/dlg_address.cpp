/*
 * Leads the user to an address by stepping down lists of prefectures, cities and towns and then
 * taking a typed house number, and hands the position and name found to ChoosePoint. m_Level tells
 * which screen is shown; each list level keeps its own entries, row labels, page, lit key and
 * choice. The entry chosen at one level is the parent from which the next is loaded, so a level
 * can load only once the one above it has a choice. The callbacks run the handlers, which change
 * this state and then redraw. Going back shows the lists already held, while a new choice loads
 * the level below afresh.
 */
#include "search/dlg_address.h"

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

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kDeleteKeyColour = RGB(255, 192, 0);
// The や row of the address data holds only や and よ.
constexpr int kYaRow = 7;
const CString kYaHead = u"やよ";
// A town without a name of its own: the house number is typed under the city.
const CString kNoTownName = u"大字名称なし（番地指定）";
// Goes into secondText, which the rows show in English. OnViewMap knows the unnamed town by
// kNoTownName alone.
const CString kNoTownText = u"No Name（Input Number）";
constexpr int kPagesX = 485;
constexpr int kPageLabelY = 120;

// The typed entry with its hyphens tidied: no doubled ones, none at either end.
CString TidyEntry(CString text) {
    // One pass is not enough for a longer run: "---" becomes "--", and only the second pass leaves
    // "-".
    while (text.Find(u"--") >= 0)
        text.Replace(u"--", u"-");
    // An entry of hyphens alone ends up empty, which OnViewMap takes as no number typed. IsEmpty
    // is tested first because the last character may just have been removed.
    while (!text.IsEmpty() && text[0] == u'-')
        text = text.Mid(1);
    while (!text.IsEmpty() && text[text.GetLength() - 1] == u'-')
        text = text.Left(text.GetLength() - 1);
    return text;
}

// Only the ASCII digits count: after a name that ends with a full-width digit or a kanji numeral,
// JoinNumber puts no hyphen.
bool EndsWithDigit(const CString& text) {
    return !text.IsEmpty() && text[text.GetLength() - 1] >= u'0' && text[text.GetLength() - 1] <= u'9';
}

// base, a hyphen when base ends with a digit, then part.
CString JoinNumber(const CString& base, const CString& part) {
    // "Town3" and "12" give "Town3-12", as the two numbers would otherwise run together; "Town"
    // and "12" give "Town12".
    return EndsWithDigit(base) ? base + u"-" + part : base + part;
}

} // namespace

CDlgAddress::CDlgAddress(CCommonServices* common, CNaviEngine* engine, CWnd* parent)
    : CSearchListDialog(IDD, common, engine, parent) {
    m_KanaIndex.SetHead(kYaRow, kYaHead);
}

CDlgAddress::~CDlgAddress() = default;

// Makes the controls of both the list screens and the entry screen; ShowLevel later only shows,
// hides and moves them. It must run before ShowLevel, DrawList and PlaceIndexKeys, which use the
// pointers without testing them.
void CDlgAddress::CreateControls() {
    CreateFrameControls(u"住所検索", &CDlgAddress::AddressBackCallback);

    m_SkinPicPath = AddControl(new CSkinPicture(5, 68, GetBitmapPath(u"img_addr_info.bmp"), CString()));
    SetSearchFont(m_SkinPicPath, 24, 700);
    m_SkinPicPath->SetTextColor(kWhite);
    m_SkinPicPath->SetTextFormat(SEARCH_TEXT_LEFT);
    m_SkinPicPath->SetMargins(10, 0, 0, 0);

    AddIndexKeys(m_SkinTglKey, &CDlgAddress::IndexKeyCallback, kDeleteKeyColour);
    PlaceIndexKeys(false);

    const CString viewMask = GetWordBitmapPath(u"btn_view_map_mask.bmp");
    m_SkinBtnViewMap = AddControl(new CSkinButton(587, 60, GetWordBitmapPath(u"btn_view_map.bmp"), viewMask,
                                                  GetWordBitmapPath(u"btn_view_map_dn.bmp"), viewMask));
    m_SkinBtnViewMap->SetDisabledImage(GetWordBitmapPath(u"btn_view_map_disable.bmp"));
    m_SkinBtnViewMap->SetClickCallback(&CDlgAddress::ViewMapCallback, -1);

    CreateListPageControls();
    m_Pages.PlaceControls(kPagesX, kPageLabelY);

    AddRegionRows(m_SkinBtnRow, m_SkinBtnGroup, &CDlgAddress::ListRowCallback);

    m_SkinPicEntryFrame = AddControl(new CSkinPicture(186, 126, GetBitmapPath(u"img_input_address.bmp"),
                                                      GetBitmapPath(u"img_input_address_mask.bmp")));
    // Lies at the same point as its frame picture; ShowLevel shows the two together, on the entry
    // screen only.
    m_SkinInput = AddControl(new CSkinInput(186, 126, 370, 70));
    SetSearchFont(m_SkinInput, 32, 700);
    m_SkinInput->SetTextColor(kWhite);
    m_SkinInput->SetTextFormat(SEARCH_TEXT_LEFT);
    m_SkinInput->SetMargins(20, 2, 0, 0);

    FinishFrameControls();
}

// Opens at whatever level m_Level holds. The choices above it are kept, since ParentOf needs them,
// but the level's own list is loaded again from its first page and its choice is dropped.
void CDlgAddress::InitScreen() {
    ShowLevel(m_Level);
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
    // The house-number entry opens empty: a key is typed only when the user presses it.
    if (m_Level != ADDRESS_LEVEL_ENTRY)
        LoadLevelList(0);
}

// Forgets the control pointers only. The level, the lists and the choices stay, so a screen built
// again can open where the user was.
void CDlgAddress::OnDestroyScreen() {
    ForgetListControls();
    m_SkinPicPath = nullptr;
    m_SkinBtnViewMap = nullptr;
    m_SkinPicEntryFrame = nullptr;
    std::fill(std::begin(m_SkinTglKey), std::end(m_SkinTglKey), nullptr);
    std::fill(std::begin(m_SkinBtnRow), std::end(m_SkinBtnRow), nullptr);
    std::fill(std::begin(m_SkinBtnGroup), std::end(m_SkinBtnGroup), nullptr);
}

// Joins the names chosen above the given level, each followed by the separator; the level's own
// choice is left out. At the town level with "> " this gives "Prefecture> City> ". The loop stops
// before the chome level, so a chome found for an earlier typed number does not get into the path.
CString CDlgAddress::PathOf(int level, const CString& separator) const {
    CString path;
    for (int l = 0; l < std::min(level, ADDRESS_LEVEL_CHOME); ++l)
        if (m_Chosen[l] != -1)
            path += Chosen(l).name + separator;
    return path;
}

void CDlgAddress::PlaceIndexKeys(bool letters) {
    for (int i = 0; i < KANA_INDEX_KEYS; ++i) {
        // The letters ABC to WXYZ (keys 1 to 8) stand two to a row from the top, in order, with no gap
        // where the hidden first key would be.
        const int place = letters && i >= 1 && i <= 8 ? i - 1 : i;
        // Two columns 100 apart and rows 71 apart. Key 5 stands at place 5, x 695 and y 267; with
        // letters it moves to place 4, x 595 in the same row. Keys 9 to 11 also get a place here,
        // which the lines after the loop replace.
        m_SkinTglKey[i]->SetX(595 + 100 * (place % 2));
        m_SkinTglKey[i]->SetY(125 + 71 * (place / 2));
    }
    // The わ key takes the place of the empty ninth; the hyphen and delete keys of the keypad lie to the
    // left.
    m_SkinTglKey[10]->SetX(695);
    m_SkinTglKey[10]->SetY(409);
    m_SkinTglKey[9]->SetX(495);
    m_SkinTglKey[9]->SetY(409);
    m_SkinTglKey[11]->SetX(495);
    m_SkinTglKey[11]->SetY(338);
}

// Switches the controls and the keyboard to a level but loads nothing: a list level shows what
// m_List already holds. m_Level is set first because DrawList builds the path from it.
void CDlgAddress::ShowLevel(int level) {
    m_Level = level;
    ShowFrameControls(true);
    m_SkinPicPath->SetVisible(true);
    m_SkinBtnViewMap->SetVisible(true);
    // From the town list on a city has been chosen, so OnViewMap has a place to show; at the
    // levels above it does nothing.
    m_SkinBtnViewMap->SetEnabled(level > ADDRESS_LEVEL_CITY);
    const bool list = level < ADDRESS_LEVEL_ENTRY;
    m_Pages.ShowControls(list);
    for (int r = 0; r < RESULT_ROWS_PER_PAGE; ++r) {
        m_SkinBtnRow[r]->SetVisible(list);
        m_SkinBtnGroup[r]->SetVisible(false);
    }
    m_SkinPicEntryFrame->SetVisible(!list);
    m_SkinInput->SetVisible(!list);

    if (list) {
        DrawList(m_List[level], m_Labels[level], m_Page[level]);
        PlaceIndexKeys(!IsJapanese());
        if (IsJapanese()) {
            SetKeyboardMode(KEYBOARD_KANA_INDEX, nullptr, nullptr, 0);
            CaptionIndexKeys(KEYBOARD_KANA_INDEX, m_SkinTglKey, KANA_INDEX_KEYS);
        } else {
            // The letter keys jump like the kana keys in their places.
            SetKeyboardMode(KEYBOARD_LATIN, nullptr, nullptr, 0);
            CaptionIndexKeys(KEYBOARD_LATIN, m_SkinTglKey, KANA_INDEX_KEYS);
            for (const int hidden : {0, 9, 10, 11})
                m_SkinTglKey[hidden]->SetVisible(false);
        }
        CKanaIndex::CheckIndexKey(m_SkinTglKey, m_ActiveKey[level]);
    } else {
        if (IsJapanese())
            m_SkinPicPath->SetText(PathOf(ADDRESS_LEVEL_ENTRY, u">"));
        // On the keypad each press types a character, so no key stays lit as the current row.
        CKanaIndex::CheckIndexKey(m_SkinTglKey, -1);
        PlaceIndexKeys(false);
        SetKeyboardMode(KEYBOARD_DIGITS_HYPHEN, nullptr, m_SkinInput, ADDRESS_ENTRY_MAX_LENGTH);
        CaptionIndexKeys(KEYBOARD_DIGITS_HYPHEN, m_SkinTglKey, KANA_INDEX_KEYS);
    }
}

void CDlgAddress::DrawList(const CArray<AddressItem>& list, const CStringArray& labels, int page) {
    const int count = static_cast<int>(list.GetSize());
    const bool japanese = IsJapanese();
    // A list not loaded yet (page -1) shows five empty rows; an empty one the no-data row. In English the
    // rows show the second texts, without group labels.
    static const CArray<AddressItem> kNone;
    static const CStringArray kNoLabels;
    // With five rows to a page, page 2 starts at entry 10. The lower bound of 0 keeps page -1 from
    // giving a negative start.
    DrawRegionRows(m_SkinBtnRow, m_SkinBtnGroup, page < 0 ? kNone : list, japanese ? labels : kNoLabels,
                   RESULT_ROWS_PER_PAGE * std::max(page, 0), !japanese);
    if (page >= 0 && count == 0)
        m_SkinBtnRow[0]->SetText(NoDataText(m_Common->GetLanguage()));
    m_Pages.SetPage(std::max(page, 0));
    m_Pages.UpdateControls(page < 0 ? 0 : count, false);
    m_SkinPicPath->SetText(PathOf(m_Level, u"> "));
}

// Adds the entries of one kana row to the end of the level's list, with one label for each, so
// that list and labels share their indexes. It does not clear the list: callers run ClearLevelList
// first. The count returned lets LoadLevelList go on to the next row when it is 0.
int CDlgAddress::AppendKanaRow(int level, int parent, int key) {
    CArray<AddressItem> row;
    m_Engine->GetAddressList(m_KanaIndex.GetRow(key), level, parent, 0, row);
    for (const AddressItem& item : row) {
        m_List[level].Add(item);
        m_Labels[level].Add(m_KanaIndex.GetHead(key));
    }
    return static_cast<int>(row.GetSize());
}

// Returns true when the caller should go on to load or turn a list. On the entry screen the key is
// typed instead and the caller must stop. The base class is named in the call, so an override of
// OnKeyboardKey is passed over.
bool CDlgAddress::TakeIndexKey(int key) {
    if (m_Level == ADDRESS_LEVEL_ENTRY) {
        CKanaIndex::CheckIndexKey(m_SkinTglKey, -1);
        CSkinDialogBase::OnKeyboardKey(key);
        m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
        return false;
    }
    m_ActiveKey[m_Level] = key;
    CKanaIndex::CheckIndexKey(m_SkinTglKey, key);
    return true;
}

// Resets the page and the choice along with the entries, since old indexes could point past the
// end of the next list. PathOf skips a choice of -1.
void CDlgAddress::ClearLevelList(int level) {
    m_List[level].RemoveAll();
    m_Labels[level].RemoveAll();
    m_Page[level] = 0;
    m_Chosen[level] = -1;
}

bool CDlgAddress::LoadsOneRow(int level) const {
    // Towns are many, and the kana keys reach every row. The English letters stand for rows か to ら only,
    // so there the town list holds every row, as the prefecture and city lists do, and the letters jump.
    return level == ADDRESS_LEVEL_TOWN && IsJapanese();
}

// Prefectures have no parent and use 0. At any other level the level above must already have a
// choice.
int CDlgAddress::ParentOf(int level) const {
    return level == ADDRESS_LEVEL_PREFECTURE ? 0 : Chosen(level - 1).childRef;
}

void CDlgAddress::LoadLevelList(int key) {
    const int level = m_Level;
    if (!TakeIndexKey(key))
        return;
    ShowWaitIcon();
    ClearLevelList(level);
    if (!LoadsOneRow(level)) {
        m_KanaIndex.LoadRegionList(m_Engine, level, ParentOf(level), 0, m_List[level], m_Labels[level]);
        // The lit key names the row the list opens with.
        m_ActiveKey[level] = m_KanaIndex.FirstRowKey(m_Labels[level]);
        CKanaIndex::CheckIndexKey(m_SkinTglKey, m_ActiveKey[level]);
    } else {
        // Only the first kana row that has towns is loaded; the others by their keys.
        for (int row = 0; row < KANA_INDEX_KEYS && !m_KanaIndex.GetRow(row).IsEmpty(); ++row) {
            // If rows 0 and 1 hold no towns and row 2 does, row 2 is loaded and its key lit. If no
            // row holds any, the list stays empty, the key passed in stays lit and DrawList shows
            // the no-data row.
            if (AppendKanaRow(level, ParentOf(level), row) > 0) {
                m_ActiveKey[level] = row;
                CKanaIndex::CheckIndexKey(m_SkinTglKey, row);
                break;
            }
        }
    }
    m_Canvas->Redraw(SKIN_REDRAW_ALL);
    HideWaitIcon();
    m_Page[level] = 0;
    DrawList(m_List[level], m_Labels[level], 0);
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

// A key either replaces the list with its own row, where one row is held at a time, or turns to a
// page of the full list. When JumpPage finds no page the list stays as it is, though the key
// pressed is already lit.
void CDlgAddress::OnKanaIndex(int key) {
    PlayClickSound();
    const int level = m_Level;
    if (!TakeIndexKey(key))
        return;
    if (LoadsOneRow(level)) {
        ShowWaitIcon();
        ClearLevelList(level);
        AppendKanaRow(level, ParentOf(level), key);
        m_Canvas->Redraw(SKIN_REDRAW_ALL);
        HideWaitIcon();
        DrawList(m_List[level], m_Labels[level], 0);
    } else if (const int page = m_KanaIndex.JumpPage(m_Labels[level], key); page >= 0) {
        m_Page[level] = page;
        DrawList(m_List[level], m_Labels[level], page);
    }
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

void CDlgAddress::OnListRow(int row) {
    PlayClickSound();
    const int level = m_Level;
    // The row counts from the top of the page: row 3 on page 2 is entry 13 with five rows to a
    // page.
    m_Chosen[level] = RESULT_ROWS_PER_PAGE * m_Page[level] + row;
    const AddressItem& entry = Chosen(level);
    if ((level == ADDRESS_LEVEL_CITY || level == ADDRESS_LEVEL_TOWN) && entry.childRef < 0) {
        // Nothing lies below the entry: it is the address.
        ChoosePoint(entry.position, entry.name, entry.secondText);
        return;
    }
    if (level == ADDRESS_LEVEL_TOWN) {
        ShowLevel(ADDRESS_LEVEL_ENTRY);
    } else if (level < ADDRESS_LEVEL_TOWN) {
        // The level moves on before LoadLevelList, which works on m_Level and takes the parent
        // from the choice just stored above it. ShowLevel is not needed, as the list levels share
        // their controls; only the map button is set again below.
        m_Level = level + 1;
        m_Page[m_Level] = -1;
        m_Chosen[m_Level] = -1;
        m_List[m_Level].RemoveAll();
        m_Labels[m_Level].RemoveAll();
        LoadLevelList(0);
        if (m_NoTownName != 0) {
            AddressItem unnamed;
            unnamed.name = kNoTownName;
            unnamed.secondText = kNoTownText;
            m_List[m_Level].Add(unnamed);
            m_Labels[m_Level].Add(CString());
            // LoadLevelList has already drawn the list without the added entry, so it is drawn
            // again to bring the row and the page count up to date.
            DrawList(m_List[m_Level], m_Labels[m_Level], m_Page[m_Level]);
        }
        m_SkinBtnViewMap->SetEnabled(m_Level > ADDRESS_LEVEL_CITY);
    }
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

// Takes the first match under the chosen town. With no match it returns the town level and leaves
// the chome choice untouched, so that choice may be used only when the chome level is returned.
int CDlgAddress::FindChome(const CString& text) {
    m_Engine->GetAddressList(text, ADDRESS_LEVEL_CHOME, Chosen(ADDRESS_LEVEL_TOWN).childRef, 0,
                             m_List[ADDRESS_LEVEL_CHOME]);
    if (m_List[ADDRESS_LEVEL_CHOME].IsEmpty())
        return ADDRESS_LEVEL_TOWN;
    m_Chosen[ADDRESS_LEVEL_CHOME] = 0;
    return ADDRESS_LEVEL_CHOME;
}

// Needs a chome just found by FindChome, whose childRef is the parent here. With no match the
// result falls back to that chome.
int CDlgAddress::FindHouseNumber(const CString& text) {
    m_Engine->GetAddressList(text, ADDRESS_LEVEL_HOUSE, Chosen(ADDRESS_LEVEL_CHOME).childRef, 0,
                             m_List[ADDRESS_LEVEL_HOUSE]);
    if (m_List[ADDRESS_LEVEL_HOUSE].IsEmpty())
        return ADDRESS_LEVEL_CHOME;
    m_Chosen[ADDRESS_LEVEL_HOUSE] = 0;
    return ADDRESS_LEVEL_HOUSE;
}

void CDlgAddress::OnViewMap() {
    PlayClickSound();
    if (m_Level == ADDRESS_LEVEL_TOWN) {
        const AddressItem& city = Chosen(ADDRESS_LEVEL_CITY);
        ChoosePoint(city.position, city.name, city.secondText);
        return;
    }
    if (m_Level != ADDRESS_LEVEL_ENTRY)
        return;

    // "1-2-3" looks up chome "1" and then house "2"; "5" looks up a chome only. An empty entry
    // leaves the town itself as the result.
    const CString text = TidyEntry(m_SkinInput->GetInputText());
    int reached = ADDRESS_LEVEL_TOWN;
    if (!text.IsEmpty()) {
        const int hyphen = text.Find(u'-');
        if (hyphen < 0) {
            reached = FindChome(text);
        } else {
            reached = FindChome(text.Left(hyphen));
            if (reached == ADDRESS_LEVEL_CHOME) {
                // Anything after a second hyphen is not looked at.
                const CString rest = text.Mid(hyphen + 1);
                const int next = rest.Find(u'-');
                reached = FindHouseNumber(next < 0 ? rest : rest.Left(next));
            }
        }
    }

    const AddressItem& town = Chosen(ADDRESS_LEVEL_TOWN);
    const AddressItem& base = town.name == kNoTownName ? Chosen(ADDRESS_LEVEL_CITY) : town;
    CString name = base.name;
    CString secondText = base.secondText;
    if (reached >= ADDRESS_LEVEL_CHOME) {
        const AddressItem& chome = Chosen(ADDRESS_LEVEL_CHOME);
        name = JoinNumber(name, chome.name);
        secondText = JoinNumber(secondText, chome.secondText);
    }
    if (reached == ADDRESS_LEVEL_HOUSE) {
        const AddressItem& house = Chosen(ADDRESS_LEVEL_HOUSE);
        name += u"-" + house.name;
        secondText += u"-" + house.secondText;
    }
    // The position comes from the deepest level found: for "1-99", where chome 1 exists but house
    // 99 does not, it is that of chome 1, and the name ends there too.
    ChoosePoint(Chosen(reached).position, name, secondText);
}

void CDlgAddress::OnBack() {
    PlayClickSound();
    if (m_Level == ADDRESS_LEVEL_PREFECTURE) {
        EndDialog(SEARCH_END_BACK);
        return;
    }
    // The chome and house levels only hold lookup results and have no screen, so the entry screen
    // goes back straight to the town list.
    ShowLevel(m_Level == ADDRESS_LEVEL_ENTRY ? ADDRESS_LEVEL_TOWN : m_Level - 1);
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

// The callbacks are plain functions that get the dialog as owner, and RunGuarded calls the handler
// on it. Here userValue is the index of the key.
void CDlgAddress::IndexKeyCallback(CWnd* owner, WPARAM, int, int, int userValue, CSkinControl*) {
    RunGuarded(owner, &CDlgAddress::OnKanaIndex, userValue);
}

// Here userValue is the row on the page, to which OnListRow adds the entries of the pages before
// it.
void CDlgAddress::ListRowCallback(CWnd* owner, WPARAM, int, int, int userValue, CSkinControl*) {
    RunGuarded(owner, &CDlgAddress::OnListRow, userValue);
}

void CDlgAddress::ViewMapCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgAddress::OnViewMap);
}

void CDlgAddress::AddressBackCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgAddress::OnBack);
}
