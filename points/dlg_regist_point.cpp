// The registered-points screen: its controls, the layout of each mode, the list by category with paging,
// and the select modes for editing and deleting.
#include "points/dlg_regist_point.h"

#include "common/common_services.h"
#include "common/config_file.h"
#include "skin/search_end_codes.h"
#include "skin/skin_button.h"
#include "skin/skin_input.h"
#include "skin/skin_picture.h"
#include "skin/skin_text.h"
#include "skin/skin_toggle.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// The last key of the fifty (the keyboard's mode switch) stands out.
constexpr COLORREF kLastKeyColour = RGB(255, 192, 0);
// The left and top of the first list row and the step to the next. Row 2 lies at 125 + 71 * 2 =
// 267.
constexpr int kListRowX = 5;
constexpr int kListRowY = 125;
constexpr int kListRowPitch = 71;

const PageControlPlaces kPagePlaces = {565, 123, 157, 284, 409};

} // namespace

// The mode is only stored here; InitScreen applies it through SetScreenMode once the controls
// exist.
CDlgRegistPoint::CDlgRegistPoint(CCommonServices* common, CNaviEngine* engine, CWnd* parent, int mode)
    : CStoredPointDialog(IDD, common, engine, parent), m_Mode(mode) {}

CDlgRegistPoint::~CDlgRegistPoint() = default;

CString CDlgRegistPoint::GetCategoryName(int category) {
    return PointCategoryText(category);
}

// Gives an empty text while the input field does not exist, that is before CreateControls and
// after OnDestroyScreen.
CString CDlgRegistPoint::GetEntryText() const {
    return m_SkinInput != nullptr ? m_SkinInput->GetInputText() : CString();
}

// Opens the file at the first use and keeps it until InitScreen or OnDestroyScreen resets it. Use
// this method rather than m_PointFile, which is null after a reset.
CPointFile& CDlgRegistPoint::PointFile() {
    if (!m_PointFile)
        m_PointFile = OpenPointPin(m_Common);
    return *m_PointFile;
}

// Entries are counted by the text of their category, the same text FillPointList compares with.
int CDlgRegistPoint::CountOfCategory(int category) {
    return PointFile().CountByCategory(GetCategoryName(category));
}

// A missing configuration, and a value of zero or below, both lead to the default, so the limit
// does not come out as zero because a setting is absent.
int CDlgRegistPoint::PointLimit() const {
    const int limit = m_Common->m_Config != nullptr ? m_Common->m_Config->GetInt(u"MAX_REGIST_POINT_CNT") : 0;
    return limit > 0 ? limit : REGIST_DEFAULT_POINT_LIMIT;
}

// ---- Controls

void CDlgRegistPoint::CreateControls() {
    // The controls are created here in full for all modes; SetScreenMode later decides which of
    // them show.
    CreateFrameControls(u"登録地点検索", &CDlgRegistPoint::BackCallback);
    CreateListPageControls(m_Pages, kPagePlaces, &CDlgRegistPoint::PrevPageCallback,
                           &CDlgRegistPoint::NextPageCallback, &CDlgRegistPoint::FirstLastCallback);

    for (int r = 0; r < RESULT_ROWS_PER_PAGE; ++r) {
        const int y = kListRowY + kListRowPitch * r;
        auto* row =
            AddControl(new CSkinButton(kListRowX, y, GetBitmapPath(u"btn_result_list_regi.bmp"), CString(),
                                       GetBitmapPath(u"btn_result_list_regi_dn.bmp"), CString()));
        row->SetDisabledImage(GetBitmapPath(u"btn_result_list_regi_disable.bmp"));
        SetSearchFont(row, 26, 700);
        SetSearchFallbackFont(row, 26, 9, 400);
        row->SetTextColor(kWhite);
        row->SetDisabledTextColor(kWhite);
        row->SetTextFormat(SEARCH_TEXT_LEFT);
        // The left margin of 50 leaves room for the flag icon, which starts at x 10, 5 to the
        // right of the row's edge.
        row->SetMargins(50, 3, 0, 0);
        // Enabled by ShowListPage once a real point stands on the row.
        row->SetEnabled(false);
        row->SetClickCallback(&CDlgRegistPoint::ListRowCallback, r);
        m_SkinBtnList[r] = row;
    }
    for (int r = 0; r < RESULT_ROWS_PER_PAGE; ++r) {
        const int y = kListRowY + kListRowPitch * r;
        // The select-mode twin of the button above, at the same position and with the same
        // callback. SetScreenMode shows one of the two sets.
        auto* row = AddControl(new CSkinToggle(kListRowX, y, GetBitmapPath(u"btn_result_list_regi_sel.bmp"),
                                               CString(), GetBitmapPath(u"btn_result_list_regi_sel_on.bmp"),
                                               CString(), GetBitmapPath(u"btn_result_list_regi_sel_dn.bmp"),
                                               CString()));
        row->SetDisabledImage(GetBitmapPath(u"btn_result_list_regi_sel_disable.bmp"));
        SetSearchFont(row, 26, 700);
        SetSearchFallbackFont(row, 26, 8, 400);
        row->SetTextColor(kWhite);
        row->SetTextFormat(SEARCH_TEXT_LEFT);
        row->SetMargins(50, 3, 0, 0);
        row->SetClickCallback(&CDlgRegistPoint::ListRowCallback, r);
        m_SkinBtnListSel[r] = row;
    }
    for (int r = 0; r < RESULT_ROWS_PER_PAGE; ++r) {
        // The icon starts 15 below the top of its row: 140 against 125, and 211 against 196 for
        // row 1.
        auto* icon =
            AddControl(new CSkinButton(10, 140 + kListRowPitch * r, GetWordBitmapPath(u"btn_edit_point.bmp"),
                                       CString(), GetWordBitmapPath(u"btn_edit_point_dn.bmp"), CString()));
        icon->SetDisabledImage(GetWordBitmapPath(u"btn_edit_point_disable.bmp"));
        // The icon is there to be looked at: it takes no touches and has no callback, while the
        // row it lies on has one.
        icon->SetTouchEnabled(FALSE);
        icon->SetEnabled(false);
        m_SkinBtnListIcon[r] = icon;
    }
    for (int c = 0; c < REGIST_LIST_CATEGORIES; ++c) {
        // The toggles stand side by side, 125 apart: the third, c = 2, starts at 5 + 250 = 255.
        auto* toggle = AddControl(new CSkinToggle(5 + 125 * c, 67, GetBitmapPath(u"btn_Sel_Grp.bmp"),
                                                  CString(), GetBitmapPath(u"btn_Sel_Grp_on.bmp"), CString(),
                                                  GetBitmapPath(u"btn_Sel_Grp_dn.bmp"), CString()));
        SetSearchFont(toggle, 26, 700);
        SetSearchFallbackFont(toggle, 26, 8, 400);
        toggle->SetTextColor(kWhite);
        toggle->SetOutlineColor(kBlack);
        toggle->SetTextFormat(SEARCH_TEXT_CENTRE);
        toggle->SetText(GetCategoryName(c));
        // The category number comes back as userValue and goes straight to ShowCategory.
        toggle->SetClickCallback(&CDlgRegistPoint::CategoryToggleCallback, c);
        m_SkinBtnSelGrp[c] = toggle;
    }

    m_SkinPicInputRegi =
        AddControl(new CSkinPicture(154, 63, GetBitmapPath(u"img_input_regi.bmp"), CString()));
    SetSearchFont(m_SkinPicInputRegi, 24, 700);
    m_SkinPicInputRegi->SetTextColor(kWhite);
    m_SkinPicInputRegi->SetTextFormat(SEARCH_TEXT_LEFT);
    m_SkinPicInputRegi->SetMargins(10, 0, 0, 0);

    m_SkinInput = AddControl(new CSkinInput(170, 75, 320, 45));
    SetSearchFont(m_SkinInput, 26, 700);

    for (int k = 0; k < REGIST_KEY_COUNT; ++k) {
        const CString mask = GetBitmapPath(u"btn_input_base2_mask.bmp");
        // The keys fill columns of five from top to bottom. Key 7 is in column 7 / 5 = 1 and row 7
        // % 5 = 2, which gives x 20 + 75 = 95 and y 135 + 134 = 269.
        auto* key = AddControl(new CSkinButton(20 + 75 * (k / 5), 135 + 67 * (k % 5),
                                               GetBitmapPath(u"btn_input_base2.bmp"), mask,
                                               GetBitmapPath(u"btn_input_base2_dn.bmp"), mask));
        key->SetDisabledImage(GetBitmapPath(u"btn_input_base2_disable.bmp"));
        SetSearchFont(key, 32, 700);
        key->SetTextColor(k == REGIST_KEY_COUNT - 1 ? kLastKeyColour : kWhite);
        key->SetTextFormat(SEARCH_TEXT_CENTRE);
        key->SetMargins(0, 0, 0, 0);
        key->SetClickCallback(&CDlgRegistPoint::KeyCallback, k);
        m_SkinBtnKey[k] = key;
    }
    // Has to follow the loop and the creation of m_SkinInput, because it hands the whole key array
    // and the input field to SetKeyboardMode.
    ApplyKeyboard();

    m_SkinBtnChangeInputType =
        AddControl(new CSkinButton(553, 76, GetWordBitmapPath(u"btn_change_input_type.bmp"), CString(),
                                   GetWordBitmapPath(u"btn_change_input_type_dn.bmp"), CString()));
    m_SkinBtnChangeInputType->SetDisabledImage(GetWordBitmapPath(u"btn_change_input_type_disable.bmp"));
    // The -1 given here and to the other single buttons is a filler: their callbacks leave the
    // user value unnamed and do not pass it on.
    m_SkinBtnChangeInputType->SetClickCallback(&CDlgRegistPoint::KeyboardModeCallback, -1);

    m_SkinBtnInputClear =
        AddControl(new CSkinButton(505, 76, GetWordBitmapPath(u"btn_input_clear.bmp"), CString(),
                                   GetWordBitmapPath(u"btn_input_clear_dn.bmp"), CString()));
    m_SkinBtnInputClear->SetClickCallback(&CDlgRegistPoint::ClearCallback, -1);

    const CString saveMask = GetWordBitmapPath(u"btn_save_point_mask.bmp");
    m_SkinBtnSavePoint =
        AddControl(new CSkinButton(689, 64, GetWordBitmapPath(u"btn_save_point.bmp"), saveMask,
                                   GetWordBitmapPath(u"btn_save_point_dn.bmp"), saveMask));
    m_SkinBtnSavePoint->SetDisabledImage(GetWordBitmapPath(u"btn_save_point_disable.bmp"));
    m_SkinBtnSavePoint->SetClickCallback(&CDlgRegistPoint::SavePointCallback, -1);

    m_SkinBtnRegistGrp =
        AddControl(new CSkinButton(20, 64, GetWordBitmapPath(u"btn_regist_grp.bmp"), CString(),
                                   GetWordBitmapPath(u"btn_regist_grp_dn.bmp"), CString()));
    m_SkinBtnRegistGrp->SetDisabledImage(GetWordBitmapPath(u"btn_regist_grp_disable.bmp"));
    SetSearchFont(m_SkinBtnRegistGrp, 26, 700);
    m_SkinBtnRegistGrp->SetTextColor(kWhite);
    m_SkinBtnRegistGrp->SetOutlineColor(kBlack);
    m_SkinBtnRegistGrp->SetTextFormat(SEARCH_TEXT_CENTRE);
    m_SkinBtnRegistGrp->SetMargins(0, 0, 0, 0);
    // A first text only; SetScreenMode replaces it with the name of m_Category.
    m_SkinBtnRegistGrp->SetText(GetCategoryName(POINT_CATEGORY_WORK));
    m_SkinBtnRegistGrp->SetClickCallback(&CDlgRegistPoint::CategoryButtonCallback, -1);

    // The same picture serves for the checked and the pressed state.
    const CString iconDown = GetWordBitmapPath(u"btn_regist_icon_dn.bmp");
    m_SkinBtnRegistIcon = AddControl(new CSkinToggle(627, 65, GetWordBitmapPath(u"btn_regist_icon.bmp"),
                                                     CString(), iconDown, CString(), iconDown, CString()));
    m_SkinBtnRegistIcon->SetClickCallback(&CDlgRegistPoint::FlagModeCallback, -1);

    const CString flag = GetBitmapPath(u"img_flag_00.bmp");
    const CString flagMask = GetBitmapPath(u"img_flag_00_mask.bmp");
    // Starts with flag 00 and lies 13 to the right of and 22 below the corner of the toggle just
    // created. It has no callback of its own and takes no touches.
    m_SkinBtnFlag = AddControl(new CSkinButton(640, 87, flag, flagMask, flag, flagMask));
    m_SkinBtnFlag->SetTouchEnabled(FALSE);

    for (int i = 0; i < REGIST_FLAG_COUNT; ++i) {
        CString image;
        // Two digits with a leading zero: flag 7 is img_flag_07.bmp with the mask
        // img_flag_07_mask.bmp.
        image.Format(u"img_flag_%02d.bmp", i);
        CString mask;
        mask.Format(u"img_flag_%02d_mask.bmp", i);
        // Same grid as the keys, moved by 15 both ways, so flag i lies on key i: flag 7 is at
        // (110, 284), key 7 at (95, 269).
        auto* flagKey =
            AddControl(new CSkinButton(35 + 75 * (i / 5), 150 + 67 * (i % 5), GetBitmapPath(image),
                                       GetBitmapPath(mask), GetBitmapPath(image), GetBitmapPath(mask)));
        // The flags have no callback; the key underneath keeps its own, with the same number.
        flagKey->SetTouchEnabled(FALSE);
        m_SkinBtnFlagKey[i] = flagKey;
    }

    m_SkinBtnEditRegi =
        AddControl(new CSkinToggle(682, 353, GetWordBitmapPath(u"btn_edit_regi.bmp"), CString(),
                                   GetWordBitmapPath(u"btn_edit_regi_on.bmp"), CString(),
                                   GetWordBitmapPath(u"btn_edit_regi_dn.bmp"), CString()));
    m_SkinBtnEditRegi->SetDisabledImage(GetWordBitmapPath(u"btn_edit_regi_disable.bmp"));
    m_SkinBtnEditRegi->SetClickCallback(&CDlgRegistPoint::EditSelectCallback, -1);

    m_SkinBtnRemoveRegi =
        AddControl(new CSkinToggle(682, 418, GetWordBitmapPath(u"btn_remove_regi.bmp"), CString(),
                                   GetWordBitmapPath(u"btn_remove_regi_on.bmp"), CString(),
                                   GetWordBitmapPath(u"btn_remove_regi_dn.bmp"), CString()));
    m_SkinBtnRemoveRegi->SetDisabledImage(GetWordBitmapPath(u"btn_remove_regi_disable.bmp"));
    m_SkinBtnRemoveRegi->SetClickCallback(&CDlgRegistPoint::RemoveSelectCallback, -1);

    FinishFrameControls();
    CreateConfirmPopup();
}

// Brings a new or a kept screen to a known start. Resetting the file first means that the next
// PointFile call opens it again instead of using an old object.
void CDlgRegistPoint::InitScreen() {
    m_PointFile.reset();
    m_SelectMode = false;
    m_EditCategory = -1;
    // A kept screen that was left in the edit panel has no point to edit any more: it opens on the list.
    if (m_Mode == REGIST_MODE_EDIT)
        m_Mode = REGIST_MODE_LIST;
    SetScreenMode(m_Mode);
    // Comes after SetScreenMode, so the list on display is filled anew, with page 0 and no
    // selection. No sound, since no click led here.
    ShowCategory(POINT_CATEGORY_OTHER, false);
}

void CDlgRegistPoint::OnDestroyScreen() {
    // Deleting the file writes it.
    m_PointFile.reset();
    // From here on the control pointers are dropped, not deleted through. Most methods use them
    // unchecked, so they may run again only after CreateControls.
    ForgetListPageControls(m_Pages);
    m_SkinBtnList.fill(nullptr);
    m_SkinBtnListSel.fill(nullptr);
    m_SkinBtnListIcon.fill(nullptr);
    m_SkinBtnSelGrp.fill(nullptr);
    m_SkinBtnKey.fill(nullptr);
    m_SkinBtnFlagKey.fill(nullptr);
    m_SkinPicInputRegi = nullptr;
    m_SkinInput = nullptr;
    m_SkinBtnChangeInputType = nullptr;
    m_SkinBtnInputClear = nullptr;
    m_SkinBtnSavePoint = nullptr;
    m_SkinBtnRegistGrp = nullptr;
    m_SkinBtnRegistIcon = nullptr;
    m_SkinBtnFlag = nullptr;
    m_SkinBtnEditRegi = nullptr;
    m_SkinBtnRemoveRegi = nullptr;
}

// ---- Modes

void CDlgRegistPoint::SetScreenMode(int mode) {
    // The mode first: the rows drawn below show their flags in the list mode only.
    m_Mode = mode;
    // Shows the list or the entry panel and hides the other. Handlers call it again in the same
    // mode too, when m_SelectMode has changed or a popup has closed.
    ShowFrameControls(true);
    const bool list = mode == REGIST_MODE_LIST;
    m_Pages.ShowControls(list);
    m_SkinBtnEditRegi->SetVisible(list);
    m_SkinBtnRemoveRegi->SetVisible(list);
    for (CSkinToggle* toggle : m_SkinBtnSelGrp)
        toggle->SetVisible(list);
    if (list) {
        SetTitleText(u"登録地点検索");
        // The list has no flag choice. Clearing it here sends the code below into the branch that
        // hides the flags.
        m_FlagChoice = false;
    }

    for (int r = 0; r < RESULT_ROWS_PER_PAGE; ++r) {
        // Button and toggle of a row share one place, so at most one of them may show: the toggle
        // in a select mode, the button otherwise.
        m_SkinBtnList[r]->SetVisible(list && !m_SelectMode);
        m_SkinBtnListSel[r]->SetVisible(list && m_SelectMode);
        m_SkinBtnListIcon[r]->SetVisible(list);
    }
    // The page is drawn after the icons were switched on above, because ShowListPage hides them
    // again on blank and placeholder rows.
    if (list)
        ShowListPage(m_Pages.GetPage());

    const bool panel = mode == REGIST_MODE_EDIT || mode == REGIST_MODE_REGISTER;
    // The casts give all elements one type. A braced list of different pointer types would not
    // compile in a range-based for.
    for (CSkinControl* control :
         {static_cast<CSkinControl*>(m_SkinInput), static_cast<CSkinControl*>(m_SkinBtnChangeInputType),
          static_cast<CSkinControl*>(m_SkinBtnInputClear), static_cast<CSkinControl*>(m_SkinBtnSavePoint),
          static_cast<CSkinControl*>(m_SkinBtnRegistGrp), static_cast<CSkinControl*>(m_SkinBtnFlag),
          static_cast<CSkinControl*>(m_SkinBtnRegistIcon), static_cast<CSkinControl*>(m_SkinPicInputRegi)})
        control->SetVisible(panel);
    m_SkinBtnChangeInputType->SetEnabled(true);
    m_SkinBtnRegistGrp->SetEnabled(true);
    if (panel)
        SetTitleText(u"地点登録");
    // The keys stay visible during the flag choice as well, where they are the blank ground under
    // the flags.
    for (CSkinButton* key : m_SkinBtnKey)
        key->SetVisible(panel);

    if (!m_FlagChoice) {
        m_SkinBtnRegistIcon->SetCheck(false);
        for (CSkinButton* flagKey : m_SkinBtnFlagKey)
            flagKey->SetVisible(false);
        // The flag choice has wiped the key texts, so they are written again on the way back to
        // text entry.
        if (panel)
            ApplyKeyboard();
    } else {
        m_SkinBtnRegistIcon->SetCheck(true);
        // Only the texts go. The flags drawn over the keys take their place.
        for (CSkinButton* key : m_SkinBtnKey)
            key->SetText(CString());
        for (CSkinButton* flagKey : m_SkinBtnFlagKey)
            flagKey->SetVisible(true);
    }

    m_SkinBtnRegistGrp->SetText(GetCategoryName(m_Category));
    // Both panel modes select the category, but only a new registration has its position settled
    // first.
    if (mode == REGIST_MODE_REGISTER) {
        SettlePosition();
        SelectCategory(m_Category);
    } else if (mode == REGIST_MODE_EDIT) {
        SelectCategory(m_Category);
    }
    m_Canvas->Redraw(SKIN_REDRAW_ALL);
}

// Writes the key texts for the current m_KeyboardMode. CreateControls uses it for the first texts,
// SetScreenMode to bring them back after a flag choice.
void CDlgRegistPoint::ApplyKeyboard() {
    SetKeyboardMode(m_KeyboardMode, m_SkinBtnKey.data(), m_SkinInput, -REGIST_NAME_MAX_BYTES);
}

// ---- The list

void CDlgRegistPoint::FillPointList(int category) {
    // Builds the list for one category. Each item keeps its index in the file, which usually
    // differs from its place in the list, so file calls need item.index and not the list position.
    CPointFile& file = PointFile();
    m_PointList.clear();
    auto addAll = [&](const CString& text) {
        for (int i = 0; i < file.GetCount(); ++i)
            if (file.GetCategory(i) == text)
                m_PointList.push_back({i, file.GetName(i), file.GetPoint(i)});
    };
    // Home points are listed at the top of the "other" category, ahead of its own entries.
    if (category == POINT_CATEGORY_OTHER)
        addAll(GetCategoryName(POINT_CATEGORY_HOME));
    addAll(GetCategoryName(category));
    // The list is not left empty: without a match it holds one placeholder with index -1. Code
    // that uses an item as a point has to test the index first.
    if (m_PointList.empty())
        m_PointList.push_back(
            {-1, NoDataText(m_Common->GetLanguage()), {MAP_POINT_MISSING_X, MAP_POINT_MISSING_X}});
}

// Switches the list to another category. The page and the selection refer to places in the old
// list, so both are reset with it.
void CDlgRegistPoint::ShowCategory(int category, bool sound) {
    if (sound)
        PlayClickSound();
    // Setting each toggle makes them work as a group with one checked at a time; clicking the
    // checked one keeps it checked. A category outside the range checks none.
    for (int c = 0; c < REGIST_LIST_CATEGORIES; ++c)
        m_SkinBtnSelGrp[c]->SetCheck(c == category);
    m_Category = category;
    FillPointList(category);
    m_Pages.SetPage(0);
    m_Selected = -1;
    ShowListPage(0);
    m_Canvas->Redraw(SKIN_REDRAW_ALL);
}

// Fills both the buttons and the toggles, whichever of them shows, so the two sets agree when the
// select mode changes.
void CDlgRegistPoint::ShowListPage(int page) {
    const bool list = m_Mode == REGIST_MODE_LIST;
    const int count = static_cast<int>(m_PointList.size());
    for (int r = 0; r < RESULT_ROWS_PER_PAGE; ++r) {
        const int i = page * RESULT_ROWS_PER_PAGE + r;
        CSkinButton* row = m_SkinBtnList[r];
        CSkinToggle* toggle = m_SkinBtnListSel[r];
        CSkinButton* icon = m_SkinBtnListIcon[r];
        // Blanks the rows past the end, which may still hold a point of the page drawn before.
        // With page 1 and a list of RESULT_ROWS_PER_PAGE + 2 items, rows 0 and 1 are filled and
        // the rest come through here.
        if (i >= count) {
            row->SetText(CString());
            toggle->SetText(CString());
            toggle->SetCheck(false);
            row->SetEnabled(false);
            toggle->SetEnabled(false);
            icon->SetVisible(false);
            continue;
        }
        const PointListItem& item = m_PointList[i];
        row->SetText(item.name);
        toggle->SetText(item.name);
        // A toggle here stands for a single choice, not a lasting mark, so each drawing unchecks
        // it. That is also how a tapped row returns to normal after a cancelled deletion.
        toggle->SetCheck(false);
        const bool real = item.index >= 0;
        row->SetEnabled(real);
        toggle->SetEnabled(real);
        icon->SetEnabled(real);
        // The mode counts because InitScreen calls ShowCategory in the register mode as well; the
        // icons would otherwise appear on the entry panel.
        icon->SetVisible(real && list);
        if (real) {
            // Read from the file at each drawing, so item.index has to be up to date:
            // FillPointList must run after entries were removed and before a page is drawn.
            const CString image = FlagPath(PointFile().GetIconFile(item.index));
            const CString mask = FlagPath(PointFile().GetMaskFile(item.index));
            icon->SetImages(image, mask, image, mask);
        }
    }
    // The placeholder stands alone in its list, so the first item tells whether there is a real
    // point at all.
    const bool placeholderOnly = count > 0 && m_PointList.front().index < 0;
    m_Pages.UpdateControls(count, placeholderOnly);
}

void CDlgRegistPoint::OnNextPage() {
    // The page is drawn again only if ClickPageStep reports true.
    if (ClickPageStep(m_Pages, +1, static_cast<int>(m_PointList.size()))) {
        ShowListPage(m_Pages.GetPage());
        m_Canvas->Redraw(SKIN_REDRAW_ALL);
    }
}

void CDlgRegistPoint::OnPrevPage() {
    if (ClickPageStep(m_Pages, -1, static_cast<int>(m_PointList.size()))) {
        ShowListPage(m_Pages.GetPage());
        m_Canvas->Redraw(SKIN_REDRAW_ALL);
    }
}

void CDlgRegistPoint::OnFirstLastPage() {
    ClickFirstOrLast(m_Pages, static_cast<int>(m_PointList.size()));
    ShowListPage(m_Pages.GetPage());
    m_Canvas->Redraw(SKIN_REDRAW_ALL);
}

// Paging belongs to the list mode; a repeat in the entry panel, or without a canvas, is dropped
// before the page can move.
void CDlgRegistPoint::OnAutoRepeat(int, int direction) {
    if (m_Mode != REGIST_MODE_LIST || m_Canvas == nullptr)
        return;
    if (m_Pages.FastScroll(direction, static_cast<int>(m_PointList.size()))) {
        ShowListPage(m_Pages.GetPage());
        m_Canvas->Redraw(SKIN_REDRAW_ALL);
    }
}

void CDlgRegistPoint::OnListRow(int row) {
    PlayClickSound();
    // Stored in a member because it is needed after this call: OnDeleteConfirmed reads it when the
    // popup is answered.
    m_Selected = m_Pages.ItemOf(row);
    // Rejects a blank row and the placeholder, so a real point is certain in the three branches
    // below.
    if (m_Selected < 0 || m_Selected >= static_cast<int>(m_PointList.size()) ||
        m_PointList[m_Selected].index < 0)
        return;
    if (!m_SelectMode) {
        const PointListItem& item = m_PointList[m_Selected];
        // The result members are filled before EndDialog, so the chosen point is complete when the
        // screen ends.
        m_ResultPoint = item.position;
        m_ResultName = item.name;
        m_ResultText = item.name;
        m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
        ShowWaitIcon();
        EndDialog(SEARCH_END_SHOW_ROUTE_POINT);
    } else if (m_SelectForEdit) {
        OpenForEdit();
    } else {
        ShowDeleteConfirm();
    }
}

// ---- Select modes and deleting

void CDlgRegistPoint::OnEditSelectButton() {
    PlayClickSound();
    // The same button enters and leaves the select mode. m_SelectForEdit is what later tells
    // OnListRow to open the panel rather than ask about a deletion.
    m_SelectMode = !m_SelectMode;
    m_SelectForEdit = true;
    // The other button is disabled while this select mode is on, so the two cannot be active
    // together.
    m_SkinBtnRemoveRegi->SetEnabled(!m_SelectMode);
    SetScreenMode(REGIST_MODE_LIST);
}

void CDlgRegistPoint::OnRemoveSelectButton() {
    PlayClickSound();
    // Mirrors OnEditSelectButton: the same m_SelectMode, but with m_SelectForEdit off, so a row
    // click leads to ShowDeleteConfirm.
    m_SelectMode = !m_SelectMode;
    m_SelectForEdit = false;
    m_SkinBtnEditRegi->SetEnabled(!m_SelectMode);
    SetScreenMode(REGIST_MODE_LIST);
}

// Removes nothing itself. The answer arrives in DeleteOkCallback or DeleteCancelCallback, and
// m_Selected has to stay unchanged until then.
void CDlgRegistPoint::ShowDeleteConfirm() {
    PlayClickSound();
    ShowOkCancelConfirm(ConfirmTitle(),
                        IsJapanese() ? CString(u"選択登録地点を削除します。\nよろしいですか？")
                                     : CString(u"delete it ?"),
                        &CDlgRegistPoint::DeleteOkCallback, &CDlgRegistPoint::DeleteCancelCallback);
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

void CDlgRegistPoint::OnDeleteConfirmed() {
    PlayClickSound();
    // Stays true if the selection is out of range: nothing was tried, so there is no failure to
    // report.
    bool saved = true;
    if (m_Selected >= 0 && m_Selected < static_cast<int>(m_PointList.size())) {
        PointFile().Remove(m_PointList[m_Selected].index);
        saved = SaveOrRestore();
    }
    // Home points are shown in the "other" list, so that is the list to come back to.
    if (m_Category == POINT_CATEGORY_HOME)
        m_Category = POINT_CATEGORY_OTHER;
    // The items hold indices from before the removal, so the list is read again before anything is
    // drawn from it.
    FillPointList(m_Category);
    // The row deleted was the last of the list: the selection moves back onto the list, and the page with it.
    const int remaining = CountOfCategory(m_Category);
    int page = m_Pages.GetPage();
    if (remaining <= m_Selected) {
        if (m_Selected > 0)
            --m_Selected;
        if (m_Selected / RESULT_ROWS_PER_PAGE < page && page > 0)
            --page;
    }
    // FillPointList leaves at least one item, so the count is not zero. If page 2 was on display
    // and two pages remain, min(2, 1) gives page 1; the max keeps the result from going below 0.
    const int lastPage = CResultPages::PageCount(static_cast<int>(m_PointList.size())) - 1;
    m_Pages.SetPage(std::max(0, std::min(page, lastPage)));
    // The selected point is gone, and its number may now belong to another one.
    m_Selected = -1;
    ShowListPage(m_Pages.GetPage());
    HideConfirmPopup();
    // m_SelectMode is not touched, so the toggles stay and another point can be picked for
    // deletion at once.
    SetScreenMode(REGIST_MODE_LIST);
    // Comes last, after the confirmation has been hidden and the list drawn.
    if (!saved)
        ShowNotSavedNotice();
}

void CDlgRegistPoint::OnDeleteCancelled() {
    PlayClickSound();
    HideConfirmPopup();
    // Draws the page again, which unchecks the tapped row. The select mode stays on.
    SetScreenMode(REGIST_MODE_LIST);
}

// Goes back one step at a time: from a select mode to the plain list, from the edit panel to the
// list, and from the plain list or the register panel out of the screen.
void CDlgRegistPoint::OnBackButton() {
    PlayClickSound();
    if (m_Mode == REGIST_MODE_LIST) {
        if (!m_SelectMode) {
            EndDialog(SEARCH_END_BACK);
            return;
        }
        m_SelectMode = false;
        // The mode ends here without a click on its own toggle, so the check is removed by hand,
        // and the other button, disabled on entry, is enabled again.
        for (CSkinToggle* toggle : {m_SkinBtnEditRegi, m_SkinBtnRemoveRegi}) {
            toggle->SetEnabled(true);
            toggle->SetCheck(false);
        }
        SetScreenMode(REGIST_MODE_LIST);
    } else if (m_Mode == REGIST_MODE_EDIT) {
        // m_Category is set back before SetScreenMode, which uses it for the text of the category
        // button. m_SelectMode is left alone, so the list returns in the select mode if that was
        // on.
        m_Category = m_EditCategory;
        m_FlagChoice = false;
        SetScreenMode(REGIST_MODE_LIST);
    } else {
        EndDialog(SEARCH_END_BACK);
    }
}

// ---- Static callbacks

void CDlgRegistPoint::BackCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    // As in the other callbacks here, owner is the dialog window, and RunGuarded calls the member
    // function on it.
    RunGuarded(owner, &CDlgRegistPoint::OnBackButton);
}
void CDlgRegistPoint::NextPageCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgRegistPoint::OnNextPage);
}
void CDlgRegistPoint::PrevPageCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgRegistPoint::OnPrevPage);
}
void CDlgRegistPoint::FirstLastCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgRegistPoint::OnFirstLastPage);
}
void CDlgRegistPoint::ListRowCallback(CWnd* owner, WPARAM, int, int, int userValue, CSkinControl*) {
    // userValue is the row on the page, from 0. OnListRow turns it into a list item with ItemOf.
    RunGuarded(owner, &CDlgRegistPoint::OnListRow, userValue);
}
void CDlgRegistPoint::CategoryToggleCallback(CWnd* owner, WPARAM, int, int, int userValue, CSkinControl*) {
    // Passes true for the click sound, as a user's click led here; InitScreen calls the same
    // method with false.
    RunGuarded(owner, &CDlgRegistPoint::ShowCategory, userValue, true);
}
void CDlgRegistPoint::EditSelectCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgRegistPoint::OnEditSelectButton);
}
void CDlgRegistPoint::RemoveSelectCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgRegistPoint::OnRemoveSelectButton);
}
void CDlgRegistPoint::DeleteOkCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgRegistPoint::OnDeleteConfirmed);
}
void CDlgRegistPoint::DeleteCancelCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgRegistPoint::OnDeleteCancelled);
}
void CDlgRegistPoint::KeyCallback(CWnd* owner, WPARAM, int, int, int userValue, CSkinControl*) {
    // userValue is the key's number in creation order, column by column.
    RunGuarded(owner, &CDlgRegistPoint::OnKeyButton, userValue);
}
void CDlgRegistPoint::KeyboardModeCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgRegistPoint::OnKeyboardModeButton);
}
void CDlgRegistPoint::ClearCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgRegistPoint::OnClearButton);
}
void CDlgRegistPoint::SavePointCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    // The save button leads to a confirmation first; OnRegisterConfirmed is reached through
    // RegisterOkCallback.
    RunGuarded(owner, &CDlgRegistPoint::ShowRegisterConfirm);
}
void CDlgRegistPoint::CategoryButtonCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgRegistPoint::OnCategoryButton);
}
void CDlgRegistPoint::FlagModeCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgRegistPoint::OnFlagModeButton);
}
void CDlgRegistPoint::RegisterOkCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgRegistPoint::OnRegisterConfirmed);
}
