/*
 * Builds the controls that the list-type search screens share and fills the rows with a page of
 * results. The Add methods create the controls, store the raw pointers in the caller's arrays or
 * in members, and give keys and rows their index as the callback value. The Draw methods run
 * later, for a page, and rewrite the texts and enabled states of rows that already exist. They
 * leave the canvas redraw to the caller. When the canvas goes, ForgetListControls drops the
 * pointers held by this class.
 */
#include "search/search_list_dialog.h"

#include "skin/skin_button.h"
#include "skin/skin_input.h"
#include "skin/skin_text.h"
#include "skin/skin_toggle.h"
#include "skin/soft_key_tables.h"

#include <algorithm>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// The delete key's caption colour on the keyboard tables.
constexpr COLORREF kDeleteKeyColour = RGB(255, 192, 0);
// Zero-based key indices: key 10 would start the sixth line on the left, key 9 ends the fifth on
// the right.
constexpr int kWaKey = 10;
constexpr int kEmptyKey = 9;
// The grid of the 50 keys: ten columns of five.
constexpr int kTableKeysX = 20;
constexpr int kTableKeysY = 135;
constexpr int kTableKeyPitchX = 76;
constexpr int kTableKeyPitchY = 67;

} // namespace

// The label exists only once CreatePagedControls has run, so the font change has to come second.
void CSearchListDialog::CreateListPageControls() {
    CreatePagedControls();
    // These lists' page label is larger than the nearby search's.
    SetSearchFont(m_Pages.GetLabel(), 22, 700);
}

// Key i stands in column i % 2 and line i / 2: key 7 comes to x 695, y 338. The index is also the
// callback value, so one click handler can serve the whole set.
void CSearchListDialog::AddIndexKeys(CSkinToggle* keys[KANA_INDEX_KEYS], SkinEventCallback click,
                                     COLORREF lastKeyColour) {
    const CString mask = GetBitmapPath(u"btn_input_base_mask.bmp");
    const CString down = GetBitmapPath(u"btn_input_base_dn.bmp");
    for (int i = 0; i < KANA_INDEX_KEYS; ++i) {
        auto* key =
            AddControl(new CSkinToggle(595 + 100 * (i % 2), 125 + 71 * (i / 2),
                                       GetBitmapPath(u"btn_input_base.bmp"), mask, down, mask, down, mask));
        key->SetDisabledImage(GetBitmapPath(u"btn_input_base_disable.bmp"));
        SetSearchFont(key, 32, 700);
        key->SetOutlineColor(kBlack);
        key->SetTextColor(i == KANA_INDEX_KEYS - 1 ? lastKeyColour : kWhite);
        key->SetTextFormat(SEARCH_TEXT_CENTRE);
        key->SetMargins(0, 0, 0, 0);
        key->SetClickCallback(click, i);
        key->SetVisible(true);
        keys[i] = key;
    }
    // あ か / さ た / な は / ま や / ら わ.
    keys[kWaKey]->SetX(keys[kEmptyKey]->GetX());
    keys[kWaKey]->SetY(keys[kEmptyKey]->GetY());
}

// Rows and labels are two parallel arrays: groups[r] belongs to rows[r]. With the default style a
// label's top is 20 pixels below the top of its row, for example 287 against 267 for row 2.
void CSearchListDialog::AddRegionRows(CSkinButton* rows[RESULT_ROWS_PER_PAGE],
                                      CSkinButton* groups[RESULT_ROWS_PER_PAGE], SkinEventCallback click,
                                      const RegionRowStyle& style) {
    // An unmasked style passes an empty mask name for both the normal and the pressed picture.
    const CString rowMask = style.masked ? GetBitmapPath(u"btn_result_list_mask.bmp") : CString();
    for (int r = 0; r < RESULT_ROWS_PER_PAGE; ++r) {
        CSkinButton* row =
            AddControl(new CSkinButton(5, 125 + 71 * r, GetBitmapPath(u"btn_result_list.bmp"), rowMask,
                                       GetBitmapPath(u"btn_result_list_dn.bmp"), rowMask));
        row->SetDisabledImage(GetBitmapPath(u"btn_result_list_disable.bmp"));
        SetSearchFont(row, 24, 700);
        SetSearchFallbackFont(row, 24, 7, 400);
        row->SetTextColor(kWhite);
        // Without this call the row keeps the disabled text colour it was created with.
        if (style.whiteWhenDisabled)
            row->SetDisabledTextColor(kWhite);
        row->SetTextFormat(SEARCH_TEXT_LEFT);
        row->SetMargins(40, 5, 0, 0);
        row->SetEnabled(false);
        // The handler gets the row on the page, not the index in the list; it has to add the
        // page's first index itself.
        row->SetClickCallback(click, r);
        rows[r] = row;
    }
    const CString label = GetBitmapPath(u"btn_result_Grp.bmp");
    for (int r = 0; r < RESULT_ROWS_PER_PAGE; ++r) {
        CSkinButton* group = AddControl(
            new CSkinButton(style.groupX, style.groupY + 71 * r, label, CString(), label, CString()));
        SetSearchFont(group, 20, 700);
        group->SetTextColor(kBlack);
        group->SetTextFormat(SEARCH_TEXT_LEFT);
        group->SetTouchEnabled(false);
        groups[r] = group;
    }
}

// Labels A, A, B, B, B drawn from index 0 appear on rows 0 and 2. Drawn from index 1, they appear
// on rows 0 and 1.
void CSearchListDialog::DrawRegionRows(CSkinButton* rows[RESULT_ROWS_PER_PAGE],
                                       CSkinButton* groups[RESULT_ROWS_PER_PAGE],
                                       const CArray<AddressItem>& items, const CStringArray& labels,
                                       int first, bool secondText) {
    const int count = static_cast<int>(items.GetSize());
    // Starts empty on each call, so a page that begins in the middle of a group names that group
    // again on its first row. An empty label on the first row counts as no change and stays
    // hidden.
    CString previous;
    for (int r = 0; r < RESULT_ROWS_PER_PAGE; ++r) {
        const int n = first + r;
        // Both ends are checked: with first at -2, rows 0 and 1 are empty and row 2 shows item 0.
        const bool inList = n >= 0 && n < count;
        // An entry without a second text shows its name: a row that can be tapped never reads empty.
        const bool second = inList && secondText && !items[n].secondText.IsEmpty();
        rows[r]->SetText(!inList ? CString() : second ? items[n].secondText : items[n].name);
        rows[r]->SetEnabled(inList);
        // A row's label shows where it differs from the one of the row above on the page.
        const bool head = inList && n < labels.GetSize() && labels[n] != previous;
        if (head) {
            groups[r]->SetText(labels[n]);
            previous = labels[n];
        }
        groups[r]->SetVisible(head);
    }
}

// Row r stands at top + pitch * r, so with the defaults the last of the five rows is at y 409. The
// rows stay disabled until a draw gives them a record.
void CSearchListDialog::AddResultRows(CSkinButton* rows[RESULT_ROWS_PER_PAGE], int fallbackHeight,
                                      int fallbackWidth, SkinEventCallback click, const CString& bitmap,
                                      int top, int pitch) {
    for (int r = 0; r < RESULT_ROWS_PER_PAGE; ++r) {
        CSkinButton* row =
            AddControl(new CSkinButton(5, top + pitch * r, GetBitmapPath(bitmap + u".bmp"), CString(),
                                       GetBitmapPath(bitmap + u"_dn.bmp"), CString()));
        row->SetDisabledImage(GetBitmapPath(bitmap + u"_disable.bmp"));
        SetSearchFont(row, 24, 700);
        SetSearchFallbackFont(row, fallbackHeight, fallbackWidth, 400);
        row->SetTextColor(kWhite);
        row->SetDisabledTextColor(kWhite);
        row->SetTextFormat(SEARCH_TEXT_LEFT);
        row->SetMargins(5, 5, 0, 0);
        row->SetEnabled(false);
        row->SetClickCallback(click, r);
        rows[r] = row;
    }
}

// Pages count from 0 and hold five rows: page 2 of a 12-item list shows items 10 and 11 and
// empties the other three rows. Only the upper end is checked, so page must not be negative.
void CSearchListDialog::DrawPoiRows(CSkinButton* rows[RESULT_ROWS_PER_PAGE], const CArray<PoiRecord>& list,
                                    int page, int fitWidth, bool readings) {
    const int count = static_cast<int>(list.GetSize());
    for (int r = 0; r < RESULT_ROWS_PER_PAGE; ++r) {
        CSkinButton* row = rows[r];
        const int n = RESULT_ROWS_PER_PAGE * page + r;
        if (n >= count) {
            row->SetText(CString());
            row->SetEnabled(false);
            continue;
        }
        const PoiRecord& record = list[n];
        if (readings) {
            row->SetText(record.reading);
        } else {
            // The width per character is a whole-number division, rounded down: fitWidth 500 and
            // 42 characters give 11. The length test also keeps the divisor above zero.
            const int length = record.name.GetLength();
            if (length > SEARCH_NAME_FIT_LENGTH)
                SetSearchFallbackFont(row, 20, fitWidth / length, 400);
            row->SetText(record.name);
        }
        row->SetEnabled(record.id >= 0);
    }
}

// The keys run down the columns: key 7 is in column 1, row 2, at x 96, y 269. These places and
// colours are a starting state, which ShowTableKeys adjusts to the keyboard mode. It works on
// m_SkinBtnKey, so that array has to be filled before it is called.
void CSearchListDialog::AddTableKeys(CSkinButton* keys[SEARCH_TABLE_KEYS]) {
    const CString mask = GetBitmapPath(u"btn_input_base2_mask.bmp");
    for (int k = 0; k < SEARCH_TABLE_KEYS; ++k) {
        CSkinButton* key = AddControl(new CSkinButton(
            kTableKeysX + kTableKeyPitchX * (k / 5), kTableKeysY + kTableKeyPitchY * (k % 5),
            GetBitmapPath(u"btn_input_base2.bmp"), mask, GetBitmapPath(u"btn_input_base2_dn.bmp"), mask));
        key->SetDisabledImage(GetBitmapPath(u"btn_input_base2_disable.bmp"));
        SetSearchFont(key, 32, 700);
        key->SetTextColor(k == SEARCH_TABLE_KEYS - 1 ? kDeleteKeyColour : kWhite);
        key->SetOutlineColor(kBlack);
        key->SetTextFormat(SEARCH_TEXT_CENTRE);
        key->SetMargins(0, 0, 0, 0);
        key->SetClickCallback(&CSkinDialog::KeyboardKeyCallback, k);
        keys[k] = key;
    }
}

// Uses m_SkinInput and m_Canvas without a test, so both must be set while the clear button can be
// tapped.
void CSearchListDialog::OnInputClear() {
    PlayClickSound();
    m_SkinInput->SetText(CString());
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

// Controls call a plain function with the owner window; RunGuarded leads from there to the member
// function.
void CSearchListDialog::InputClearCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CSearchListDialog::OnInputClear);
}

void CSearchListDialog::AddEntryButtons(SkinEventCallback search) {
    m_SkinBtnClear = AddControl(new CSkinButton(533, 77, GetWordBitmapPath(u"btn_input_clear.bmp"), CString(),
                                                GetWordBitmapPath(u"btn_input_clear_dn.bmp"), CString()));
    // The value -1 stands in for an index, as this is a single button and its callback ignores the
    // value.
    m_SkinBtnClear->SetClickCallback(&CSearchListDialog::InputClearCallback, -1);

    m_SkinTglSearchType =
        AddControl(new CSkinToggle(582, 77, GetWordBitmapPath(u"btn_search_type.bmp"), CString(),
                                   GetWordBitmapPath(u"btn_search_type_on.bmp"), CString(),
                                   GetWordBitmapPath(u"btn_search_type_dn.bmp"), CString()));
    m_SkinTglSearchType->SetCheck(true);
    // The click handler is only the sound. This class keeps no copy of the choice; the toggle's
    // check state holds it.
    m_SkinTglSearchType->SetClickCallback(&CSkinDialog::ClickSoundCallback, -1);

    const CString searchMask = GetWordBitmapPath(u"btn_search_mask.bmp");
    m_SkinBtnSearch = AddControl(new CSkinButton(687, 65, GetWordBitmapPath(u"btn_search.bmp"), searchMask,
                                                 GetWordBitmapPath(u"btn_search_dn.bmp"), searchMask));
    m_SkinBtnSearch->SetDisabledImage(GetWordBitmapPath(u"btn_search_disable.bmp"));
    m_SkinBtnSearch->SetClickCallback(search, -1);
}

// Places depend on m_SoftKey and m_KeyboardMode, so call this again after either changes. A cell
// at column 3, row 1 puts its key at x 248, y 202.
void CSearchListDialog::ShowTableKeys(bool visible) {
    // Each key in its place on the grid for the mode: a keypad mode's keys stand as a keypad, in order.
    for (int k = 0; k < SEARCH_TABLE_KEYS; ++k) {
        const SoftKeyCell cell = SoftKeyGridCell(m_SoftKey, m_KeyboardMode, k);
        CSkinButton* key = m_SkinBtnKey[k];
        // A negative column means the key has no place in this mode; it keeps its old position and
        // is hidden below.
        if (cell.column >= 0) {
            key->SetX(kTableKeysX + kTableKeyPitchX * cell.column);
            key->SetY(kTableKeysY + kTableKeyPitchY * cell.row);
        }
        key->SetVisible(visible && cell.column >= 0 && !GetSoftKey(k, 0).IsEmpty());
        // The delete key reads in its own colour wherever the mode puts it.
        key->SetTextColor(GetSoftKey(k, 1) == SOFT_KEY_DELETE ? kDeleteKeyColour : kWhite);
    }
    // The casts give the braced list one element type, which the loop needs to deduce it. The null
    // test lets a screen without these buttons use the method too.
    for (CSkinControl* control :
         {static_cast<CSkinControl*>(m_SkinBtnClear), static_cast<CSkinControl*>(m_SkinTglSearchType),
          static_cast<CSkinControl*>(m_SkinBtnSearch)})
        if (control != nullptr)
            control->SetVisible(visible);
}

// Clears pointers and deletes nothing. Row and index-key arrays that a screen passed to the Add
// methods are not reached from here, so the screen has to clear its own.
void CSearchListDialog::ForgetListControls() {
    m_Pages.SetControls(nullptr, nullptr, nullptr, nullptr);
    m_SkinInput = nullptr;
    std::fill(std::begin(m_SkinBtnKey), std::end(m_SkinBtnKey), nullptr);
    m_SkinBtnClear = nullptr;
    m_SkinTglSearchType = nullptr;
    m_SkinBtnSearch = nullptr;
}
