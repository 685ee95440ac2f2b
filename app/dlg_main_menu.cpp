/*
 * Builds the menu's controls and turns a tap into either a feature kind or an end code. A static
 * callback receives the owner window and the control, and CallScreen leads it to the menu object.
 * There KindOfButton maps the control to a kind for OnFeatureButton, while the back and end
 * buttons go straight to OnEndWith. The tables of kinds and places are both indexed by button
 * number minus one and must stay in step.
 */
#include "app/dlg_main_menu.h"

#include "common/common_services.h"
#include "common/config_file.h"
#include "platform/base/exceptions.h"
#include "platform/base/text_format.h"
#include "skin/search_end_codes.h"
#include "skin/skin_button.h"
#include "skin/skin_canvas.h"
#include "skin/skin_picture.h"

namespace {

// The grid of the feature buttons: four columns and three rows, in the order of the buttons.
constexpr int kGridX[4] = {16, 212, 408, 604};
// Columns are 196 pixels apart and rows 112.
constexpr int kGridY[3] = {73, 185, 297};

} // namespace

// Button 01 .. 12 of the grid, row by row.
const std::array<int, MAIN_MENU_FEATURE_BUTTONS> CDlgMainMenu::kFeatureButtonKinds = {
    SEARCH_KIND_ADDRESS,    SEARCH_KIND_FACILITY, SEARCH_KIND_STATION,      SEARCH_KIND_NEARBY,
    SEARCH_KIND_TEL,        SEARCH_KIND_HISTORY,  SEARCH_KIND_REGIST_POINT, SEARCH_KIND_LATLON,
    SEARCH_KIND_ROUTE_INFO, SEARCH_KIND_SETTING,  SEARCH_KIND_TRAVEL_GUIDE, SEARCH_KIND_CAMPSITE,
};

namespace {

// Where button NN (1 .. 12) lies: its column and row in the grid.
struct GridPlace {
    // Both members count from zero and index kGridX and kGridY.
    int column;
    int row;
};
// The place does not follow from the button's number: button 01 has {1, 1} and so lies at x = 212,
// y = 185, while button 11 takes the top left corner. The twelve entries cover each cell once; a
// change must swap two entries, or two buttons would share a cell.
constexpr GridPlace kButtonPlace[MAIN_MENU_FEATURE_BUTTONS] = {
    {1, 1}, {3, 0}, {2, 0}, {0, 1}, {2, 1}, {1, 2}, {0, 2}, {3, 1}, {2, 2}, {3, 2}, {0, 0}, {1, 0},
};

} // namespace

CDlgMainMenu::CDlgMainMenu(CCommonServices* common, CNaviEngine* engine, CWnd* parent)
    : CShellScreen(IDD, common, parent), m_Engine(engine) {
    // The last kind is included, which matches the arrays' size of SEARCH_KIND_LAST + 1.
    for (int kind = 0; kind <= SEARCH_KIND_LAST; ++kind)
        m_ScreenMakers[kind] = DefaultFeatureScreenMaker(kind);
}

CDlgMainMenu::~CDlgMainMenu() {
    // The destructor's body runs before any member is destroyed, so the kept screens go while the
    // rest of the menu's members still exist.
    for (auto& screen : m_KeptScreens)
        screen.reset();
}

BOOL CDlgMainMenu::OnInitDialog() {
    CShellScreen::OnInitDialog();
    m_Common->RestoreWindowRect(this);
    SetSkin();
    // The volume goes to a step of ten.
    m_Common->SetVolume(m_Common->GetVolume() / 10 * 10);
    EndWaitCursor();
    m_Canvas->Redraw(SKIN_REDRAW_ALL);
    return TRUE;
}

void CDlgMainMenu::SetSkin() {
    CreateCanvas();
    m_SkinPicBack = new CSkinPicture(0, 0, GetBitmapPath(u"img_menu_back.bmp"), CString());
    m_Canvas->AddControl(m_SkinPicBack);
    m_SkinPicBack->SetVisible(true);
    m_SkinPicTitle = AddTitle(u"ＭＥＮＵ");
    m_SkinPicTitle->SetVisible(true);
    m_SkinBtnJumpNowPos = AddJumpNowPosButton();
    m_SkinBtnJumpNowPos->SetVisible(true);
    m_SkinBtnBack = AddBackButton(&CDlgMainMenu::BackButtonCallback);
    m_SkinBtnBack->SetVisible(true);

    for (int i = 0; i < MAIN_MENU_FEATURE_BUTTONS; ++i) {
        CString name;
        // Index 0 gives btn_menu_01. The normal and the pressed picture share one mask.
        name.Format(u"btn_menu_%02d", i + 1);
        auto* button = new CSkinButton(kGridX[kButtonPlace[i].column], kGridY[kButtonPlace[i].row],
                                       GetBitmapPath(name + u".bmp"), GetBitmapPath(name + u"_mask.bmp"),
                                       GetBitmapPath(name + u"_dn.bmp"), GetBitmapPath(name + u"_mask.bmp"));
        m_Canvas->AddControl(button);
        button->SetVisible(true);
        // The feature buttons share this callback with the GPS information button; the control
        // pointer tells them apart, not the user value, which is -1 for all of them.
        button->SetClickCallback(&CDlgMainMenu::FeatureButtonCallback, -1);
        m_SkinBtnMenu[i] = button;
    }
    m_SkinBtnEnd = new CSkinButton(647, 410, GetLanguageBitmapPath(u"btn_end.bmp"), CString(),
                                   GetLanguageBitmapPath(u"btn_end_dn.bmp"), CString());
    m_Canvas->AddControl(m_SkinBtnEnd);
    m_SkinBtnEnd->SetVisible(true);
    m_SkinBtnEnd->SetClickCallback(&CDlgMainMenu::EndButtonCallback, -1);
    m_SkinBtnGpsInfo = new CSkinButton(488, 410, GetLanguageBitmapPath(u"btn_gps_info.bmp"), CString(),
                                       GetLanguageBitmapPath(u"btn_gps_info_dn.bmp"), CString());
    m_Canvas->AddControl(m_SkinBtnGpsInfo);
    m_SkinBtnGpsInfo->SetVisible(true);
    m_SkinBtnGpsInfo->SetClickCallback(&CDlgMainMenu::FeatureButtonCallback, -1);

    if (m_Common->m_Config)
        m_Common->m_Config->SetString(u"SOUND", m_Common->IsSoundOn() ? u"YES" : u"NO");
    AddBatteryIcon();
    CreateWaitIcon();
}

void CDlgMainMenu::OnDestroy() {
    CShellScreen::OnDestroy();
}

// ---- Buttons

int CDlgMainMenu::KindOfButton(const CSkinControl* control) const {
    // The null test keeps a null control from matching a button pointer that has not been set yet.
    if (control != nullptr && control == m_SkinBtnGpsInfo)
        return SEARCH_KIND_GPS_INFO;
    for (int i = 0; i < MAIN_MENU_FEATURE_BUTTONS; ++i) {
        if (control != nullptr && control == m_SkinBtnMenu[i])
            return kFeatureButtonKinds[i];
    }
    return 0;
}

void CDlgMainMenu::OnFeatureButton(int kind) {
    PlayClickSound();
    // The null parent opens the screen over this menu. SEARCH_END_BACK leaves the menu open for
    // another choice.
    const int result = OpenFeature(kind, nullptr);
    if (result != SEARCH_END_BACK)
        EndDialog(result);
}

void CDlgMainMenu::OnEndWith(int code) {
    PlayClickSound();
    // The wait icon goes up before the dialog ends, so it shows while the menu closes.
    ShowWaitIcon();
    EndDialog(code);
}

void CDlgMainMenu::FeatureButtonCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl* control) {
    // The lambda captures the control because the kind can be looked up only once the menu object
    // is at hand.
    CallScreen<CDlgMainMenu>(
        owner, [control](CDlgMainMenu& menu) { menu.OnFeatureButton(menu.KindOfButton(control)); });
}

void CDlgMainMenu::BackButtonCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    CallScreen<CDlgMainMenu>(owner, [](CDlgMainMenu& menu) { menu.OnEndWith(SEARCH_END_BACK); });
}

void CDlgMainMenu::EndButtonCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    CallScreen<CDlgMainMenu>(owner, [](CDlgMainMenu& menu) { menu.OnEndWith(SEARCH_END_QUIT); });
}
