/*
 * Keeps the choices as data rows and mirrors them in toggles that are built once for every slot,
 * two for a pair and three for a triple, on the same spots. Opening loads the rows and builds the
 * controls, after which ShowRows picks the visible group from each row's choice count. A tap goes
 * from a static callback, which receives the slot as its user value, through a small handler to
 * SelectChoice, which changes row and toggles together. The row, not the toggle, is what gets
 * stored in the end, so any new way of changing a choice has to update the row too.
 */
#include "app/dlg_setting.h"

#include "app/skin_texts.h"
#include "common/common_services.h"
#include "common/config_file.h"
#include "platform/base/exceptions.h"
#include "skin/search_end_codes.h"
#include "skin/skin_button.h"
#include "skin/skin_canvas.h"
#include "skin/skin_picture.h"
#include "skin/skin_text.h"
#include "skin/skin_toggle.h"

#include <algorithm>

namespace {

// Where the toggles of a slot lie: four columns, two rows of slots.
int SlotX(int slot) {
    // The remainder picks the column, so slots 4 and 5 lie under slots 0 and 1: slot 5 gives 41 +
    // 191 * 1 = 232.
    return 41 + 191 * (slot % 4);
}
int SlotY(int slot) {
    return slot < 4 ? 118 : 316;
}
// Vertical distance between the choices of one slot. The third choice of slot 0 starts at 118 + 2
// * 50 = 218, above the lower row of slots at 316.
constexpr int kChoiceStep = 50;

} // namespace

// The rows exist from construction on, so GetRows can be called before the window is made;
// LoadSettings brings in the stored values later.
CDlgSetting::CDlgSetting(CCommonServices* common, CNaviEngine*, CWnd* parent)
    : CShellScreen(IDD, common, parent), m_Rows(MakeSettingRows()) {}

CDlgSetting::~CDlgSetting() = default;

// The order matters: ShowRows, reached through UpdateScreen, reads the loaded rows and uses the
// control pointers without a null check, so both LoadSettings and SetSkin must have run before it.
BOOL CDlgSetting::OnInitDialog() {
    CShellScreen::OnInitDialog();
    m_Common->RestoreWindowRect(this);
    LoadSettings();
    SetSkin();
    UpdateScreen();
    EndWaitCursor();
    HideWaitIcon();
    return TRUE;
}

void CDlgSetting::LoadSettings() {
    LoadSettingRows(m_Rows, m_Common->m_Config);
}

// Creates every control once. The row toggles get neither caption nor visibility here; both depend
// on the rows and are left to ShowRows.
void CDlgSetting::SetSkin() {
    CreateCanvas();
    m_SkinPicSettingBack = new CSkinPicture(0, 0, GetBitmapPath(u"img_setting_back.bmp"), CString());
    m_Canvas->AddControl(m_SkinPicSettingBack);
    m_SkinPicSettingBack->SetVisible(true);
    m_SkinPicTitle = AddTitle(u"設定");
    m_SkinBtnJumpNowPos = AddJumpNowPosButton();
    m_SkinBtnBack = AddBackButton(&CSkinDialog::BackWaitButtonCallback);

    const CString off = GetBitmapPath(u"btn_settingsel.bmp");
    const CString on = GetBitmapPath(u"btn_settingsel_on.bmp");
    const CString down = GetBitmapPath(u"btn_settingsel_dn.bmp");
    const SkinEventCallback pairCallbacks[2] = {&SelectPair1Callback, &SelectPair2Callback};
    const SkinEventCallback tripleCallbacks[3] = {&SelectTriple1Callback, &SelectTriple2Callback,
                                                  &SelectTriple3Callback};
    // Choice 0 of the pair and of the triple share one position, as do the two toggles of choice
    // 1, so just one group of a slot may be visible. For slot 5, choice 1 lies at x 232 and y 316
    // + 50 = 366.
    auto makeToggle = [&](int slot, int choice, SkinEventCallback callback) {
        auto* toggle = new CSkinToggle(SlotX(slot), SlotY(slot) + choice * kChoiceStep, off, CString(), on,
                                       CString(), down, CString());
        m_Canvas->AddControl(toggle);
        StyleText(toggle, 22, SKIN_TEXT_LINE_LEFT, false);
        toggle->SetMargins(30, 0, 0, 0);
        // The slot travels as the callback's user value, which lets five callbacks serve all the
        // slots.
        toggle->SetClickCallback(callback, slot);
        return toggle;
    };
    for (int slot = 0; slot < SETTING_ROW_SLOTS; ++slot) {
        m_SkinBtnSelPair1[slot] = makeToggle(slot, 0, pairCallbacks[0]);
        m_SkinBtnSelPair2[slot] = makeToggle(slot, 1, pairCallbacks[1]);
        m_SkinBtnSelTriple1[slot] = makeToggle(slot, 0, tripleCallbacks[0]);
        m_SkinBtnSelTriple2[slot] = makeToggle(slot, 1, tripleCallbacks[1]);
        m_SkinBtnSelTriple3[slot] = makeToggle(slot, 2, tripleCallbacks[2]);
    }

    const CString volume = GetBitmapPath(u"btn_vol.bmp");
    const CString volumeDown = GetBitmapPath(u"btn_vol_dn.bmp");
    m_SkinBtnVolUp = new CSkinButton(340, 415, volume, CString(), volumeDown, CString());
    m_Canvas->AddControl(m_SkinBtnVolUp);
    m_SkinBtnVolUp->SetFont(SKIN_TEXT_FACE, 32, 0, 700, 0, 5);
    m_SkinBtnVolUp->SetText(u"＋");
    // The volume callbacks ignore their user value, so -1 carries no meaning here.
    m_SkinBtnVolUp->SetClickCallback(&VolumeUpButtonCallback, -1);
    m_SkinBtnVolUp->SetVisible(true);
    m_SkinBtnVolDown = new CSkinButton(231, 415, volume, CString(), volumeDown, CString());
    m_Canvas->AddControl(m_SkinBtnVolDown);
    m_SkinBtnVolDown->SetFont(SKIN_TEXT_FACE, 32, 0, 700, 0, 5);
    m_SkinBtnVolDown->SetText(u"－");
    m_SkinBtnVolDown->SetClickCallback(&VolumeDownButtonCallback, -1);
    m_SkinBtnVolDown->SetVisible(true);
    // Made without an image; ShowVolumeLevel below supplies the one for the current level, so the
    // control has to exist before that call.
    m_SkinPicVol = new CSkinPicture(278, 415);
    m_Canvas->AddControl(m_SkinPicVol);
    // Integer division rounds down to a whole ten, because the level pictures are chosen by tens:
    // a volume of 47 shows as 40. The volume itself is not changed.
    ShowVolumeLevel(m_Common->GetVolume() / 10 * 10);

    m_TxtVer = new CSkinText(430, 370, 150, 35);
    m_Canvas->AddControl(m_TxtVer);
    StyleText(m_TxtVer, 24, SKIN_TEXT_LINE_LEFT, false);
    m_TxtVer->SetVisible(true);

    AddBatteryIcon();

    m_SkinBtnInitialize = new CSkinButton(614, 415, GetBitmapPath(u"btn_initialize.bmp"), CString(),
                                          GetBitmapPath(u"btn_initialize_dn.bmp"), CString());
    m_Canvas->AddControl(m_SkinBtnInitialize);
    m_SkinBtnInitialize->SetClickCallback(&InitializeButtonCallback, -1);
    m_SkinBtnInitialize->SetVisible(true);
    m_SkinBtnUpdate = new CSkinButton(423, 415, GetBitmapPath(u"btn_update.bmp"), CString(),
                                      GetBitmapPath(u"btn_update_dn.bmp"), CString());
    m_Canvas->AddControl(m_SkinBtnUpdate);
    m_SkinBtnUpdate->SetClickCallback(&UpdateButtonCallback, -1);
    m_SkinBtnUpdate->SetVisible(true);

    CreateWaitIcon();
    CreateConfirmPopup();
}

// Sets captions, visibility and checks from the rows but paints nothing; the caller has to redraw.
// It goes through all the slots, so that those beyond the last row are hidden as well.
void CDlgSetting::ShowRows() {
    for (int slot = 0; slot < SETTING_ROW_SLOTS; ++slot) {
        CSkinToggle* pair[2] = {m_SkinBtnSelPair1[slot], m_SkinBtnSelPair2[slot]};
        CSkinToggle* triple[3] = {m_SkinBtnSelTriple1[slot], m_SkinBtnSelTriple2[slot],
                                  m_SkinBtnSelTriple3[slot]};
        if (slot >= static_cast<int>(m_Rows.size())) {
            for (CSkinToggle* toggle : pair) {
                toggle->SetText(CString());
                toggle->SetVisible(false);
            }
            for (CSkinToggle* toggle : triple)
                toggle->SetVisible(false);
            continue;
        }
        const SettingRow& row = m_Rows[slot];
        // Any count other than 2 is treated as a triple, which reads three captions.
        const bool isPair = row.choiceCount == 2;
        for (int i = 0; i < 2; ++i) {
            if (isPair) {
                pair[i]->SetText(row.caption[i]);
                pair[i]->SetVisible(true);
                // The first choice when it is selected, the second otherwise.
                pair[i]->SetCheck((row.selected == 1) == (i == 0));
            } else {
                pair[i]->SetVisible(false);
            }
        }
        // The group that is not in use is hidden explicitly, since it occupies the same area as
        // the visible one.
        for (int i = 0; i < 3; ++i) {
            if (!isPair) {
                triple[i]->SetText(row.caption[i]);
                triple[i]->SetVisible(true);
                // A stored value other than 1 or 2 shows as the third choice, so 0 and 7 both
                // check it. The row keeps its value until the user selects something.
                const int checked = row.selected == 1 || row.selected == 2 ? row.selected : 3;
                triple[i]->SetCheck(checked == i + 1);
            } else {
                triple[i]->SetVisible(false);
            }
        }
    }
    // Without a settings store the version text is simply empty.
    m_TxtVer->SetText(m_Common->m_Config ? m_Common->m_Config->GetString(u"PRODUCT_VERSION") : CString());
}

void CDlgSetting::UpdateScreen() {
    m_SkinPicSettingBack->SetVisible(true);
    m_SkinPicTitle->SetVisible(true);
    m_SkinBtnJumpNowPos->SetVisible(true);
    m_SkinBtnBack->SetVisible(true);
    ShowRows();
    m_Canvas->Redraw(SKIN_REDRAW_ALL);
}

// Storing needs the rows but not the toggles, so it does not depend on the state of the controls.
void CDlgSetting::OnDestroy() {
    CShellScreen::OnDestroy();
    StoreSettingRows(m_Rows, m_Common->m_Config);
    DeleteCanvas();
}

// ---- Choices

void CDlgSetting::SelectChoice(int slot, int group, int choice) {
    // The click comes before the slot check and before the sound switch, so it is requested even
    // for a slot without a row and ahead of any change to the sound setting.
    PlayClickSound();
    if (slot < 0 || slot >= static_cast<int>(m_Rows.size()))
        return;
    SettingRow& row = m_Rows[slot];
    // Choices count from 1, as in ShowRows, while slots count from 0.
    row.selected = choice;
    if (group == 2) {
        m_SkinBtnSelPair1[slot]->SetCheck(choice == 1);
        m_SkinBtnSelPair2[slot]->SetCheck(choice == 2);
        // In the sound row choice 1 is on and choice 2 is off. The switch is made at once, without
        // waiting for the rows to be stored.
        if (slot == SETTING_ROW_SOUND)
            m_Common->SetSoundOn(choice == 1 ? TRUE : FALSE);
    } else {
        m_SkinBtnSelTriple1[slot]->SetCheck(choice == 1);
        m_SkinBtnSelTriple2[slot]->SetCheck(choice == 2);
        m_SkinBtnSelTriple3[slot]->SetCheck(choice == 3);
    }
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

// This handler and the four after it only turn a toggle into a group size and a choice counted
// from 1: the third toggle of a triple in slot 1 becomes SelectChoice(1, 3, 3).
void CDlgSetting::OnSelectPair1(int slot) {
    SelectChoice(slot, 2, 1);
}
void CDlgSetting::OnSelectPair2(int slot) {
    SelectChoice(slot, 2, 2);
}
void CDlgSetting::OnSelectTriple1(int slot) {
    SelectChoice(slot, 3, 1);
}
void CDlgSetting::OnSelectTriple2(int slot) {
    SelectChoice(slot, 3, 2);
}
void CDlgSetting::OnSelectTriple3(int slot) {
    SelectChoice(slot, 3, 3);
}

// ---- Volume

void CDlgSetting::OnVolumeUp() {
    // Steps from the level shown to the next ten: 47 becomes (4 + 1) * 10 = 50, and 100 would give
    // 110 but is held at 100.
    ApplyVolume(std::min((m_Common->GetVolume() / 10 + 1) * 10, 100));
}

void CDlgSetting::OnVolumeDown() {
    // Rounds down first and then takes ten off, so 47, shown as 40, becomes 30. Anything below 10
    // gives -10 and is held at 0.
    ApplyVolume(std::max(m_Common->GetVolume() / 10 * 10 - 10, 0));
}

// Both callers pass a whole ten from 0 to 100, which ShowVolumeLevel relies on for its picture
// name.
void CDlgSetting::ApplyVolume(int percent) {
    // The program's own output volume; the host's mixer is never touched.
    m_Common->SetVolume(percent);
    // The click sounds at the new volume.
    PlayClickSound();
    ShowVolumeLevel(percent);
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
}

void CDlgSetting::ShowVolumeLevel(int percent) {
    CString name;
    // Three digits with leading zeros: 0 gives img_vol_000.bmp, 50 gives img_vol_050.bmp and 100
    // gives img_vol_100.bmp. A value between the tens would ask for a name outside this series.
    name.Format(u"img_vol_%03d.bmp", percent);
    m_SkinPicVol->SetImages(GetBitmapPath(name), CString());
    m_SkinPicVol->SetVisible(true);
    // Marked changed without losing a change of size, whose old area must be repainted too.
    if (!m_SkinPicVol->IsDirty())
        m_SkinPicVol->SetDirty(true);
}

// ---- Callbacks

void CDlgSetting::SelectPair1Callback(CWnd* owner, WPARAM, int, int, int slot, CSkinControl*) {
    // A static callback has no object of its own, so the screen is reached through the owner
    // window; the slot is captured by value for the call.
    CallScreen<CDlgSetting>(owner, [slot](CDlgSetting& s) { s.OnSelectPair1(slot); });
}
void CDlgSetting::SelectPair2Callback(CWnd* owner, WPARAM, int, int, int slot, CSkinControl*) {
    CallScreen<CDlgSetting>(owner, [slot](CDlgSetting& s) { s.OnSelectPair2(slot); });
}
void CDlgSetting::SelectTriple1Callback(CWnd* owner, WPARAM, int, int, int slot, CSkinControl*) {
    CallScreen<CDlgSetting>(owner, [slot](CDlgSetting& s) { s.OnSelectTriple1(slot); });
}
void CDlgSetting::SelectTriple2Callback(CWnd* owner, WPARAM, int, int, int slot, CSkinControl*) {
    CallScreen<CDlgSetting>(owner, [slot](CDlgSetting& s) { s.OnSelectTriple2(slot); });
}
void CDlgSetting::SelectTriple3Callback(CWnd* owner, WPARAM, int, int, int slot, CSkinControl*) {
    CallScreen<CDlgSetting>(owner, [slot](CDlgSetting& s) { s.OnSelectTriple3(slot); });
}
void CDlgSetting::VolumeUpButtonCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    CallScreen<CDlgSetting>(owner, [](CDlgSetting& s) { s.OnVolumeUp(); });
}
void CDlgSetting::VolumeDownButtonCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    CallScreen<CDlgSetting>(owner, [](CDlgSetting& s) { s.OnVolumeDown(); });
}
void CDlgSetting::InitializeButtonCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    // Leads only to the confirmation pop-up. The reset result is set by the callback of that
    // pop-up's OK button, the next one below.
    CallScreen<CDlgSetting>(owner, [](CDlgSetting& s) { s.OnInitialize(); });
}
void CDlgSetting::ResetOkButtonCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    CallScreen<CDlgSetting>(owner, [](CDlgSetting& s) { s.OnResetConfirmed(); });
}
void CDlgSetting::UpdateButtonCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    // Works in the same two steps: this opens the pop-up, and the callback after it, hung on OK,
    // tries the hand-over to the updater.
    CallScreen<CDlgSetting>(owner, [](CDlgSetting& s) { s.OnUpdate(); });
}
void CDlgSetting::UpdateOkButtonCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    CallScreen<CDlgSetting>(owner, [](CDlgSetting& s) { s.OnUpdateConfirmed(); });
}
