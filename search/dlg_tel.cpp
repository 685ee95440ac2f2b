/*
 * Turns the typed number into a telephone lookup and offers the place found on the result button.
 * Pad keys edit m_SkinInput through the shared keyboard code, OnSearch puts the answer in
 * m_Record, and ShowResult copies it to the button and to the texts that OnViewMap later passes
 * on. A change to m_Record therefore has to be followed by ShowResult, or the button and those
 * texts keep the old place. The record, the found flag and the saved number outlive the controls
 * and restore the screen on the next run.
 */
#include "search/dlg_tel.h"

#include "engine/navi_engine.h"
#include "platform/base/number_parse.h"
#include "skin/skin_button.h"
#include "skin/skin_input.h"
#include "skin/skin_picture.h"
#include "skin/soft_key_tables.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// The delete key's caption colour.
constexpr COLORREF kDeleteKeyColour = RGB(255, 192, 0);
constexpr int kDeleteKey = 11;
// More than a message: OnSearch stores it as the record's name and then compares the name with it
// to tell a miss from a hit.
const CString kNotFound = u"該当データはありません";

} // namespace

CDlgTel::CDlgTel(CCommonServices* common, CNaviEngine* engine, CWnd* parent)
    : CSearchDialog(IDD, common, engine, parent) {}

CDlgTel::~CDlgTel() = default;

void CDlgTel::CreateControls() {
    CreateFrameControls(u"電話番号検索", &CSkinDialog::BackButtonCallback);

    for (int k = 0; k < TEL_PAD_KEYS; ++k) {
        // Keys run left to right in rows of three: key 5 has column 2 and row 1, so it lies at x
        // 450, y 269. The delete key, 11, ends the fourth row at x 450, y 407.
        CSkinButton* key = AddControl(new CSkinButton(
            250 + 100 * (k % 3), 200 + 69 * (k / 3), GetBitmapPath(u"btn_input_base.bmp"),
            GetBitmapPath(u"btn_input_base_mask.bmp"), GetBitmapPath(u"btn_input_base_dn.bmp"),
            GetBitmapPath(u"btn_input_base_mask.bmp")));
        SetSearchFont(key, 44, 700);
        key->SetTextColor(k == kDeleteKey ? kDeleteKeyColour : kWhite);
        key->SetOutlineColor(kBlack);
        key->SetTextFormat(SEARCH_TEXT_CENTRE);
        key->SetMargins(0, 0, 0, 0);
        key->SetClickCallback(&CDlgTel::KeyButtonCallback, k);
        key->SetVisible(true);
        m_SkinBtnKey[k] = key;
    }

    m_SkinPicInputFrame =
        AddControl(new CSkinPicture(74, 72, GetBitmapPath(u"img_input_number.bmp"), CString()));

    m_SkinInput = AddControl(new CSkinInput(90, 90, 500, 50));
    SetSearchFont(m_SkinInput, 44, 700);
    m_SkinInput->SetTextColor(kWhite);
    m_SkinInput->SetOutlineColor(kBlack);
    m_SkinInput->SetTextFormat(SEARCH_TEXT_LEFT);
    m_SkinInput->SetMargins(5, 5, 0, 0);

    m_SkinBtnSearch = AddControl(new CSkinButton(583, 84, GetWordBitmapPath(u"btn_search2.bmp"), CString(),
                                                 GetWordBitmapPath(u"btn_search2_dn.bmp"), CString()));
    // The -1 is a filler, as this callback ignores its user value; only the pad keys need one.
    m_SkinBtnSearch->SetClickCallback(&CDlgTel::SearchButtonCallback, -1);

    m_SkinBtnResult = AddControl(new CSkinButton(74, 152, GetBitmapPath(u"btn_view_map2.bmp"), CString(),
                                                 GetBitmapPath(u"btn_view_map2_dn.bmp"), CString()));
    m_SkinBtnResult->SetDisabledImage(GetBitmapPath(u"btn_view_map2_disable.bmp"));
    SetSearchFont(m_SkinBtnResult, 26, 700);
    SetSearchFallbackFont(m_SkinBtnResult, 26, 9, 700);
    m_SkinBtnResult->SetTextColor(kWhite);
    m_SkinBtnResult->SetDisabledTextColor(kWhite);
    m_SkinBtnResult->SetTextFormat(SEARCH_TEXT_CENTRE);
    m_SkinBtnResult->SetMargins(5, 5, 0, 0);
    m_SkinBtnResult->SetClickCallback(&CDlgTel::ViewMapButtonCallback, -1);

    // Comes after the pad loop and the input line because it is handed both, and the pointers must
    // already be set.
    SetKeyboardMode(KEYBOARD_DIGITS_HYPHEN, m_SkinBtnKey, m_SkinInput, TEL_NUMBER_MAX_LENGTH);

    m_SkinBtnClear = AddControl(new CSkinButton(
        551, 407, GetBitmapPath(u"btn_input_base.bmp"), GetBitmapPath(u"btn_input_base_mask.bmp"),
        GetBitmapPath(u"btn_input_base_dn.bmp"), GetBitmapPath(u"btn_input_base_mask.bmp")));
    SetSearchFont(m_SkinBtnClear, 26, 700);
    m_SkinBtnClear->SetTextColor(kWhite);
    m_SkinBtnClear->SetTextFormat(SEARCH_TEXT_CENTRE);
    m_SkinBtnClear->SetText(u"クリア");
    m_SkinBtnClear->SetClickCallback(&CDlgTel::ClearButtonCallback, -1);

    FinishFrameControls();
}

void CDlgTel::InitScreen() {
    // After a miss the record still holds the notice as its name, so a reopened screen shows the
    // notice again on a disabled button.
    ShowResult(m_Found);
    m_SkinInput->SetText(m_SavedNumber);
}

void CDlgTel::OnDestroyScreen() {
    // The text has to be read before the pointer is cleared. Without an input line the number
    // saved earlier is kept.
    if (m_SkinInput != nullptr)
        m_SavedNumber = m_SkinInput->GetInputText();
    m_SkinInput = nullptr;
    m_SkinBtnResult = nullptr;
}

// Works with the screen open or closed, because OnDestroyScreen saves the text and clears
// m_SkinInput together.
CString CDlgTel::GetNumberText() const {
    return m_SkinInput != nullptr ? m_SkinInput->GetInputText() : m_SavedNumber;
}

void CDlgTel::ShowResult(int found) {
    ShowFrameControls(true);
    // The casts give the braced list one element type; pointers to different control classes would
    // not deduce to a common one.
    for (CSkinControl* control :
         {static_cast<CSkinControl*>(m_SkinPicInputFrame), static_cast<CSkinControl*>(m_SkinInput),
          static_cast<CSkinControl*>(m_SkinBtnSearch), static_cast<CSkinControl*>(m_SkinBtnResult),
          static_cast<CSkinControl*>(m_SkinBtnClear)})
        control->SetVisible(true);
    m_SkinBtnResult->SetEnabled(found == 1);
    m_SkinBtnResult->SetText(m_Record.name);
    m_ResultName = m_Record.name;
    m_ResultText = m_Record.address;
    m_Found = found;
    m_Canvas->Redraw(SKIN_REDRAW_ALL);
}

void CDlgTel::OnKey(int key) {
    PlayClickSound();
    CSkinDialogBase::OnKeyboardKey(key);
    // A changed number no longer belongs to the result, so the result goes. The test limits
    // ShowResult's full redraw to the first key after a search; later keys redraw only what
    // changed.
    if (!m_Record.name.IsEmpty()) {
        m_Record.name = CString();
        m_Record.address = CString();
        ShowResult(0);
    }
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

void CDlgTel::OnSearch() {
    PlayClickSound();
    ShowWaitIcon();
    CString digits = m_SkinInput->GetInputText();
    digits.Remove(u'-');
    // Leading zeros vanish in the integer: "012-345" becomes "012345" and then 12345. An empty
    // line reads as 0 and is looked up as such. Thirteen characters at most stay well inside 64
    // bits.
    const std::int64_t number = _wtoi64(digits);
    // A separate record takes the answer, so a miss replaces only the name in m_Record.
    TelRecord found;
    if (m_Engine->FindTelNumber(static_cast<std::uint64_t>(number), &found) == 1)
        m_Record = found;
    else
        m_Record.name = kNotFound;
    HideWaitIcon();
    ShowResult(m_Record.name == kNotFound ? 0 : 1);
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

void CDlgTel::OnClear() {
    PlayClickSound();
    m_SkinInput->SetText(CString());
    m_Record.name = CString();
    ShowResult(0);
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

// Meant for a found record: ShowResult enables the button only for found == 1 and has by then
// filled the two result texts.
void CDlgTel::OnViewMap() {
    PlayClickSound();
    ChoosePoint(m_Record.position, m_ResultName, m_ResultText);
}

void CDlgTel::KeyButtonCallback(CWnd* owner, WPARAM, int, int, int userValue, CSkinControl*) {
    RunGuarded(owner, &CDlgTel::OnKey, userValue);
}

void CDlgTel::SearchButtonCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgTel::OnSearch);
}

void CDlgTel::ClearButtonCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgTel::OnClear);
}

void CDlgTel::ViewMapButtonCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgTel::OnViewMap);
}
