/*
 * Runs the common life of a search screen, from building its controls to handing over the chosen
 * point. OnInitDialog calls the derived screen's CreateControls and InitScreen, and OnDestroy
 * calls its OnDestroyScreen before taking the shared parts down. The controls live on the canvas
 * while the members only point at them, so those pointers hold only as long as the canvas does.
 * The result members are not cleared when the window goes, which lets the opener read them after
 * DoModal has returned. Page clicks pass through here to CResultPages, and the screen redraws its
 * own rows.
 */
#include "search/search_dialog.h"

#include "common/common_services.h"
#include "common/gps_fix.h"
#include "engine/navi_engine.h"
#include "search/result_pages.h"
#include "skin/search_end_codes.h"
#include "skin/skin_button.h"
#include "skin/skin_picture.h"
#include "skin/skin_text.h"

namespace {

constexpr COLORREF kTitleColour = RGB(255, 255, 255);
constexpr COLORREF kTitleOutline = RGB(0, 0, 0);
constexpr int kFontQuality = 5;
// The search screens' matcher mode for the fixes they pass on.
constexpr std::int32_t kPassThroughMatcherMode = 1;

} // namespace

CSearchDialog::CSearchDialog(UINT templateId, CCommonServices* common, CNaviEngine* engine, CWnd* parent)
    : CSkinDialog(templateId, common, parent), m_Engine(engine) {}

CSearchDialog::~CSearchDialog() {
    // A screen whose window never went through OnDestroy must not stay in the listener list.
    if (m_GpsPassThrough && m_Common)
        m_Common->RemoveGpsListener(this);
}

BOOL CSearchDialog::GetResult(MapPoint* point, CString& name, CString& text) const {
    // All three outputs are written even when no point was chosen, so the caller has to go by the
    // return value and not by the point or the texts.
    WriteMapPoint(point, m_ResultPoint);
    name = m_ResultName;
    text = m_ResultText;
    return m_ResultPoint.x != MAP_POINT_MISSING_X;
}

BOOL CSearchDialog::OnInitDialog() {
    try {
        CSkinDialog::OnInitDialog();
        m_Common->RestoreWindowRect(this);
        CreateControls();
        InitScreen();
        // The canvas comes into being in CreateControls, through CreateFrameHead, so the redraw
        // cannot come earlier.
        m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
    } catch (CException& e) {
        e.Delete();
    }
    // These calls stand after the guard so that the wait cursor and the wait picture also go away
    // when the set-up broke off halfway.
    EndWaitCursor();
    HideWaitIcon();
    return TRUE;
}

void CSearchDialog::OnDestroy() {
    try {
        CSkinDialog::OnDestroy();
        // The screen's own steps come while the canvas and its controls still exist, so
        // OnDestroyScreen may still use them.
        OnDestroyScreen();
        if (m_GpsPassThrough) {
            m_Common->RemoveGpsListener(this);
            // Clearing the flag keeps the destructor from removing the listener a second time and
            // lets StartGpsPassThrough register again when the same object is run once more.
            m_GpsPassThrough = false;
        }
        DeleteCanvas();
        // The controls went with the canvas; with null here, ShowFrameControls and SetTitleText do
        // nothing instead of reaching a dead control.
        m_SkinPicBack = nullptr;
        m_SkinPicTitle = nullptr;
        m_SkinBtnJumpNowPos = nullptr;
        m_SkinBtnBack = nullptr;
    } catch (CException& e) {
        e.Delete();
        SendMessage(WM_CLOSE);
    }
}

void CSearchDialog::GpsToEngineListener(void* context, void* data) {
    // The cast from void* is unchecked, so whatever is registered with this function must be a
    // CSearchDialog pointer, as in StartGpsPassThrough.
    auto* screen = static_cast<CSearchDialog*>(context);
    if (screen->m_Engine != nullptr && data != nullptr)
        screen->m_Engine->FeedGpsFix(static_cast<const GpsFix*>(data), kPassThroughMatcherMode);
}

CString CSearchDialog::NoDataText(int language) {
    return language == LANG_JAPANESE ? CString(u"該当データはありません") : CString(u"There are no data.");
}

void CSearchDialog::CreateFrameControls(const CString& title, SkinEventCallback back) {
    CreateFrameHead(title);
    AddFrameBackButton(back);
}

void CSearchDialog::CreateFrameHead(const CString& title) {
    // The canvas has to be made first, because AddControl uses m_Canvas without testing it.
    CreateCanvas();
    m_SkinPicBack = AddControl(new CSkinPicture(0, 0, GetBitmapPath(u"img_search_back.bmp"), CString()));
    m_SkinPicBack->SetVisible(true);

    m_SkinPicTitle = AddControl(new CSkinPicture(0, 5, GetBitmapPath(u"img_title.bmp"), CString()));
    SetSearchFont(m_SkinPicTitle, 32, 700);
    m_SkinPicTitle->SetTextColor(kTitleColour);
    m_SkinPicTitle->SetOutlineColor(kTitleOutline);
    m_SkinPicTitle->SetTextFormat(SEARCH_TEXT_LEFT);
    m_SkinPicTitle->SetMargins(30, 0, 0, 0);
    m_SkinPicTitle->SetText(title);

    m_SkinBtnJumpNowPos =
        AddControl(new CSkinButton(500, 7, GetWordBitmapPath(u"btn_jump_now_pos_search.bmp"), CString(),
                                   GetWordBitmapPath(u"btn_jump_now_pos_search_dn.bmp"), CString()));
    m_SkinBtnJumpNowPos->SetClickCallback(&CSkinDialog::JumpNowPosButtonCallback, -1);
}

void CSearchDialog::AddFrameBackButton(SkinEventCallback back) {
    m_SkinBtnBack = AddControl(new CSkinButton(630, 7, GetWordBitmapPath(u"btn_back_search.bmp"), CString(),
                                               GetWordBitmapPath(u"btn_back_search_dn.bmp"), CString()));
    m_SkinBtnBack->SetClickCallback(back, -1);
}

void CSearchDialog::FinishFrameControls() {
    CreateBatteryIcon(SEARCH_BATTERY_X, SEARCH_BATTERY_Y);
    // The timer first fires after a full period, so the icon is brought up to date once directly.
    UpdateBatteryIcon(TRUE);
    SetTimer(TIMER_BATTERY_ICON, BATTERY_ICON_PERIOD_MS);
    CreateWaitIcon();
}

void CSearchDialog::ShowFrameControls(bool visible) {
    for (CSkinControl* control :
         {static_cast<CSkinControl*>(m_SkinPicBack), static_cast<CSkinControl*>(m_SkinPicTitle),
          static_cast<CSkinControl*>(m_SkinBtnJumpNowPos), static_cast<CSkinControl*>(m_SkinBtnBack)})
        if (control != nullptr)
            control->SetVisible(visible);
}

void CSearchDialog::SetTitleText(const CString& title) {
    if (m_SkinPicTitle != nullptr)
        m_SkinPicTitle->SetText(title);
}

void CSearchDialog::AddGenreButtons(CSkinButton* buttons[], int count, int left, SkinEventCallback click) {
    for (int g = 0; g < count; ++g) {
        CString image;
        image.Format(u"btn_genre_%02d.bmp", g);
        CString mask;
        mask.Format(u"btn_genre_%02d_mask.bmp", g);
        CString pressed;
        pressed.Format(u"btn_genre_%02d_dn.bmp", g);
        // The column is g % 5 and the row g / 5: button 7 lies in column 2 of row 1, at left + 310
        // and y = 208, with the picture btn_genre_07.bmp. The array needs room for count pointers.
        buttons[g] = AddControl(new CSkinButton(left + 155 * (g % 5), 88 + 120 * (g / 5),
                                                GetWordBitmapPath(image), GetWordBitmapPath(mask),
                                                GetWordBitmapPath(pressed), GetWordBitmapPath(mask)));
        buttons[g]->SetClickCallback(click, g);
    }
}

void CSearchDialog::CreatePageControls(CResultPages& pages, SkinEventCallback previousClick,
                                       SkinEventCallback nextClick, SkinEventCallback firstLastClick) {
    CSkinButton* next = AddPageButton(284, u"btn_next_page", nextClick, &CSkinDialog::NextPageButtonCallback);
    CSkinButton* previous =
        AddPageButton(157, u"btn_prev_page", previousClick, &CSkinDialog::PrevPageButtonCallback);

    auto* label = AddControl(new CSkinText(690, 123, 100, 35));
    SetSearchFont(label, 18, 700);
    label->SetTextColor(RGB(255, 255, 255));
    label->SetTextFormat(SEARCH_TEXT_CENTRE);
    label->SetMargins(0, 0, 0, 0);

    auto* firstLast = AddControl(new CSkinButton(690, 409, GetBitmapPath(u"btn_nextprev.bmp"), CString(),
                                                 GetBitmapPath(u"btn_nextprev_dn.bmp"), CString()));
    firstLast->SetDisabledImage(GetBitmapPath(u"btn_nextprev_disable.bmp"));
    SetSearchFont(firstLast, 18, 700);
    firstLast->SetTextColor(RGB(255, 255, 255));
    firstLast->SetTextFormat(SEARCH_TEXT_CENTRE);
    firstLast->SetClickCallback(firstLastClick, -1);

    // The pages object only borrows these pointers, so it must not use its controls after the
    // canvas is deleted.
    pages.SetControls(label, previous, next, firstLast);
}

CSkinButton* CSearchDialog::AddPageButton(int y, const CString& name, SkinEventCallback click,
                                          SkinEventCallback press) {
    // The bitmap names all grow from the one stem: btn_next_page gives btn_next_page.bmp, _dn.bmp,
    // _mask.bmp and _disable.bmp. One mask serves both the normal and the pressed picture, so the
    // two must have the same outline.
    const CString mask = GetBitmapPath(name + u"_mask.bmp");
    auto* button = AddControl(
        new CSkinButton(690, y, GetBitmapPath(name + u".bmp"), mask, GetBitmapPath(name + u"_dn.bmp"), mask));
    button->SetDisabledImage(GetBitmapPath(name + u"_disable.bmp"));
    button->SetClickCallback(click, -1);
    button->SetPressCallback(press, -1);
    return button;
}

bool CSearchDialog::ClickPageStep(CResultPages& pages, int direction, int items) {
    // Letting go of a held button also arrives as a click. Leaving here keeps the list on the page
    // the fast scroll reached, where a further step would carry it from page 13 to 14.
    if (StopAutoRepeat())
        return false;
    PlayClickSound();
    return pages.Step(direction, items);
}

void CSearchDialog::ClickFirstOrLast(CResultPages& pages, int items) {
    PlayClickSound();
    pages.FirstOrLast(items);
}

void CSearchDialog::ChoosePoint(const MapPoint& point, const CString& name, const CString& text) {
    // The result is stored before EndDialog, since the opener reads it as soon as DoModal returns.
    // A later choice overwrites all three members together, so point and texts always belong to
    // the same item.
    WriteMapPoint(&m_ResultPoint, point);
    m_ResultName = name;
    m_ResultText = text;
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
    ShowWaitIcon();
    EndDialog(SEARCH_END_SHOW_POINT);
}

void CSearchDialog::StartGpsPassThrough() {
    // A second call is ignored, so the screen is registered once and the single removal in
    // OnDestroy is enough.
    if (m_GpsPassThrough)
        return;
    m_Common->AddGpsListener(this, &CSearchDialog::GpsToEngineListener);
    m_GpsPassThrough = true;
}

bool CSearchDialog::IsJapanese() const {
    return m_Common->GetLanguage() == LANG_JAPANESE;
}

CString CSearchDialog::GetWordBitmapPath(const CString& fileName) const {
    // The prefix goes before the bare file name, and only then does GetBitmapPath make the full
    // path; a name that already holds a folder would get the prefix in the wrong place.
    return GetBitmapPath(m_Common->GetLanguagePrefix() + fileName);
}

void CSearchDialog::SetSearchFont(CSkinControl* control, int height, int weight) {
    control->SetFont(SEARCH_FONT_FACE, height, 0, weight, 0, kFontQuality);
}

void CSearchDialog::SetSearchFallbackFont(CSkinControl* control, int height, int width, int weight) {
    control->SetFallbackFont(SEARCH_FONT_FACE, height, width, weight, 0, kFontQuality);
}
