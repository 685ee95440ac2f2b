// The control set of the main map: every control of the screen, created once in drawing order on the
// dialog's canvas with its bitmaps, text settings, callbacks and first visibility. The screen modes then only
// show, hide, move and re-image them.
#include "common/config_file.h"
#include "mainmap/dlg_main_map.h"
#include "platform/base/text_format.h"
#include "platform/draw/gdi_text.h"
#include "skin/skin_button.h"
#include "skin/skin_canvas.h"
#include "skin/skin_image.h"
#include "skin/skin_picture.h"
#include "skin/skin_progress_bar.h"
#include "skin/skin_text.h"
#include "skin/skin_toggle.h"

namespace {

const CString kGothic = u"ＭＳ ゴシック";
const CString kPGothic = u"ＭＳ Ｐゴシック";
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
// COLORREF keeps red in the low byte, so 0x00FFFF is red plus green, which is yellow, and not cyan
// as in RGB notation.
constexpr COLORREF kYellow = 0x00FFFF;

// Text settings of one control; a zero height means no font.
struct TextStyle {
    UINT format = 0;
    // SKIN_NO_COLOUR marks an unset colour because zero cannot: 0x000000 is kBlack, which is a
    // real outline colour here.
    COLORREF colour = SKIN_NO_COLOUR;
    COLORREF outline = SKIN_NO_COLOUR;
    CString face;
    int height = 0;
    int width = 0;
    int weight = 0;
    // The fallback face counts only when fallbackHeight is not zero; otherwise it is ignored
    // together with the width and weight.
    CString fallbackFace;
    int fallbackHeight = 0;
    int fallbackWidth = 0;
    int fallbackWeight = 0;
};

// Leaves the fallback fields at their defaults, and the zero fallback height makes ApplyStyle set
// no second font.
TextStyle Style(UINT format, COLORREF colour, COLORREF outline, const CString& face, int height, int width,
                int weight) {
    TextStyle style;
    style.format = format;
    style.colour = colour;
    style.outline = outline;
    style.face = face;
    style.height = height;
    style.width = width;
    style.weight = weight;
    return style;
}

// The two fonts are independent: the current road name, for example, uses height 22 in both, but
// width 7 and weight 200 only in the fallback.
TextStyle StyleWithFallback(UINT format, COLORREF colour, COLORREF outline, const CString& face, int height,
                            int width, int weight, const CString& fallbackFace, int fallbackHeight,
                            int fallbackWidth, int fallbackWeight) {
    TextStyle style = Style(format, colour, outline, face, height, width, weight);
    style.fallbackFace = fallbackFace;
    style.fallbackHeight = fallbackHeight;
    style.fallbackWidth = fallbackWidth;
    style.fallbackWeight = fallbackWeight;
    return style;
}

// Passes on only what the style sets, so a control keeps its own value for each unset part and a
// second call does not clear what an earlier one applied. A height of zero drops the face, width
// and weight along with it.
void ApplyStyle(CSkinControl* control, const TextStyle& style) {
    if (style.format)
        control->SetTextFormat(style.format);
    if (style.colour != SKIN_NO_COLOUR)
        control->SetTextColor(style.colour);
    if (style.outline != SKIN_NO_COLOUR)
        control->SetOutlineColor(style.outline);
    if (style.height)
        control->SetFont(style.face, style.height, style.width, style.weight, 0, 5);
    if (style.fallbackHeight)
        control->SetFallbackFont(style.fallbackFace, style.fallbackHeight, style.fallbackWidth,
                                 style.fallbackWeight, 0, 5);
}

// Owner drawing runs inside the canvas's repaint, which holds the canvas: a failure is caught here rather
// than passed out through the repaint. False when the drawing failed.
template <class Body>
bool DrawGuarded(Body body) {
    try {
        body();
        return true;
    } catch (CException& e) {
        e.Delete();
        return false;
    }
}

} // namespace

// Writes the path into the caller's string and returns that same string by reference, so the
// result lives only as long as out does. An empty name gives an empty path instead of the bare
// folder; "btn_demo_end.bmp" gives the application path followed by
// SYSTEM\BITMAP\btn_demo_end.bmp.
CString& CDlgMainMap::GetSkinBitmapPath(CString* out, const CString& name) {
    if (name.IsEmpty())
        *out = CString();
    else
        *out = m_Common->GetAppPath() + u"SYSTEM\\BITMAP\\" + name;
    return *out;
}

// Builds the controls mainly through the local helpers below, which construct one, store it in its
// member and add it to the canvas. What is added later is drawn above, so moving a block changes
// what covers what. The window must exist, since its client size and its DC are used, and
// m_PendingInfoBar must still be filled. Some blocks also read members set by earlier ones.
void CDlgMainMap::SetSkin() {
    const CString lang = m_Common->GetLanguagePrefix();
    // Full paths: B a plain bitmap, L a language-specific one (the prefix alone when the name is empty).
    auto B = [this](const CString& name) {
        CString path;
        // The lambda's deduced return type is a CString by value, so the text is copied out before
        // path goes away. A return type of CString& would dangle. L below relies on this too.
        return GetSkinBitmapPath(&path, name);
    };
    auto L = [this, &lang](const CString& name) {
        CString path;
        return GetSkinBitmapPath(&path, lang + name);
    };
    // Allocates a control; a failure is reported as the system error with the member's name and passed on.
    auto make = [this](const char* tag, const char* member, auto factory) {
        try {
            // The factory runs inside the try, so a memory exception from the control's
            // constructor is caught as well as one from new itself.
            return factory();
        } catch (CMemoryException&) {
            m_Common->ShowSystemError(CString(u"メモリが足りません[") + CString(tag) + u"][" +
                                      CString(member) + u"]");
            // Passed on so that SetSkin stops here: going on would leave the member without its
            // control while later lines use it.
            throw;
        }
    };
    // Decides the drawing order: the order of these calls counts, not the order of construction,
    // which differs for the highway rows.
    auto add = [this](CSkinControl* control, bool shown) {
        m_Canvas->AddControl(control);
        control->SetVisible(shown);
    };
    // Takes the member by reference and returns the pointer, so a call can be wrapped directly in
    // ApplyStyle or followed by a setter. The name is used only in the out-of-memory message; for
    // array members it reads [i].
    auto button = [&](CSkinButton*& member, const char* name, int x, int y, const CString& image,
                      const CString& mask, const CString& pressed, const CString& pressedMask, bool shown) {
        member =
            make("MAIN_MAP", name, [&] { return new CSkinButton(x, y, image, mask, pressed, pressedMask); });
        add(member, shown);
        return member;
    };
    auto picture = [&](CSkinPicture*& member, const char* name, int x, int y, const CString& image,
                       const CString& mask, bool shown) {
        member = make("MAIN_MAP", name, [&] { return new CSkinPicture(x, y, image, mask); });
        add(member, shown);
        return member;
    };
    // Has no shown parameter, as the texts start hidden; m_SkinTxtNowRoadName is the one that
    // SetSkin makes visible afterwards.
    auto text = [&](CSkinText*& member, const char* name, int x, int y, int width, int height) {
        member = make("MAIN_MAP", name, [&] { return new CSkinText(x, y, width, height); });
        add(member, false);
        return member;
    };
    // Takes three picture pairs in the order off, on, pressed, each with its mask. All six are
    // strings, so a swap would compile unnoticed. Like the texts, the toggles start hidden.
    auto toggle = [&](CSkinToggle*& member, const char* name, int x, int y, const CString& off,
                      const CString& offMask, const CString& on, const CString& onMask,
                      const CString& pressed, const CString& pressedMask) {
        member = make("MAIN_MAP", name,
                      [&] { return new CSkinToggle(x, y, off, offMask, on, onMask, pressed, pressedMask); });
        add(member, false);
        return member;
    };

    // 1. The canvas over the client area; the window DC serves as the image surfaces' compatible DC.
    CRect client;
    GetClientRect(&client);
    // Held until ReleaseDC near the end, because the image surfaces and the progress bar are
    // constructed with it. Any control that needs it must be made before that release.
    CDC* windowDc = GetDC();
    auto image = [&](CSkinImage*& member, const char* tag, const char* name, const CRect& rect, bool shown) {
        member = make(tag, name, [&] { return new CSkinImage(windowDc, &rect); });
        add(member, shown);
        return member;
    };
    // The add helper dereferences m_Canvas, so the canvas has to exist before the first control is
    // added.
    CreateCanvas();

    // 2. Map and panel surfaces, # 1 to 5.
    image(m_SkinMapImage, "SetSkin", "m_SkinMapImage", client, true);
    // The map covers the client area and is added first, so the controls that follow lie above it.
    // DrawMapOverlays is reached through this callback when the control is drawn.
    m_SkinMapImage->SetOwnerDrawCallback(&CDlgMainMap::OnDrawMapImage, -1);
    button(m_SkinBtnReqReroute, "m_SkinBtnReqReroute", 85, 3, L(u"btn_reroute.bmp"), CString(),
           L(u"btn_reroute_dn.bmp"), CString(), false);
    // The three panels share one rectangle, the right half of an 800 by 480 screen: 800 - 400 =
    // 400 pixels wide. Shown together, the junction panel would cover the other two.
    image(m_SkinCrossDialog, "SetSkin", "m_SkinCrossDialog", CRect(400, 0, 800, 480), false);
    image(m_SkinHighWayDialog, "SetSkin", "m_SkinHighWayDialog", CRect(400, 0, 800, 480), false);
    image(m_SkinJctDialog, "SetSkin", "m_SkinJctDialog", CRect(400, 0, 800, 480), false);

    // 3. The information bar, made by the constructor.
    m_SkinPicInfoBar = m_PendingInfoBar.release();
    add(m_SkinPicInfoBar, true);
    m_SkinPicInfoBar->SetTouchEnabled(FALSE);
    m_InfoBarPhase = -1;
    UpdateInfoBar(m_Night == 1 ? 0 : 12);

    // 4. # 7 to 75.
    const bool oneseg = Config() && Config()->GetString(u"ONESEG_USE") == CString(u"YES");
    picture(m_SkinPicMapInfoSep, "m_SkinPicMapInfoSep", 392, 0, B(u"img_navi_sep.bmp"), CString(), false)
        ->SetTouchEnabled(FALSE);
    picture(m_SkinPicSep[0], "m_SkinPicSep[i]", 71, 427, B(u"img_information_bar_sep.bmp"), CString(), false)
        ->SetTouchEnabled(FALSE);
    picture(m_SkinPicSep[1], "m_SkinPicSep[i]", 719, 427, B(u"img_information_bar_sep.bmp"), CString(),
            oneseg)
        ->SetTouchEnabled(FALSE);
    const TextStyle roadMark = Style(0x25, SKIN_NO_COLOUR, SKIN_NO_COLOUR, kGothic, 20, 0, 700);
    // This mark and the next lie at the same spot, 154, 430, and both start hidden; showing one
    // means hiding the other. They share the font, but this one leaves the text colour unset while
    // the next sets white.
    ApplyStyle(picture(m_SkinPicKokudoMark, "m_SkinPicKokudoMark", 154, 430, B(u"img_Roadno1.bmp"),
                       B(u"img_Roadno1_Mask.bmp"), false),
               roadMark);
    ApplyStyle(picture(m_SkinPicKendoMark, "m_SkinPicKendoMark", 154, 430, B(u"img_Roadno2.bmp"),
                       B(u"img_Roadno2_Mask.bmp"), false),
               Style(0x25, kWhite, SKIN_NO_COLOUR, kGothic, 20, 0, 700));
    picture(m_SkinPicGoalTime, "m_SkinPicGoalTime", 554, 438, B(u"img_goal_time.bmp"),
            B(u"img_goal_time_mask.bmp"), true);
    picture(m_SkinPicGoalDist, "m_SkinPicGoalDist", 447, 430, B(u"img_goal_dist.bmp"),
            B(u"img_goal_dist_mask.bmp"), true);
    const TextStyle gpsText = Style(0x25, kWhite, SKIN_NO_COLOUR, kGothic, 18, 0, 700);
    ApplyStyle(button(m_SkinBtnGpsQuality, "m_SkinBtnGpsQuality", 5, 80, B(u"btn_gps_quality_00.bmp"),
                      B(u"btn_gps_quality_mask.bmp"), B(u"btn_gps_quality_00_dn.bmp"),
                      B(u"btn_gps_quality_mask.bmp"), true),
               gpsText);
    m_SkinBtnGpsQuality->SetMargins(5, 5, 32, 2);
    // Lies exactly on m_SkinBtnGpsQuality and has the same mask, text style and margins, so either
    // can take the other's place without the text moving. Only the GPS button starts visible.
    ApplyStyle(button(m_SkinBtnTestNavi, "m_SkinBtnTestNavi", 5, 80, B(u"btn_gps_quality_demo.bmp"),
                      B(u"btn_gps_quality_mask.bmp"), B(u"btn_gps_quality_demo_dn.bmp"),
                      B(u"btn_gps_quality_mask.bmp"), false),
               gpsText);
    m_SkinBtnTestNavi->SetMargins(5, 5, 32, 2);
    ApplyStyle(
        picture(m_SkinPicNowTime, "m_SkinPicNowTime", 0, 396, B(u"img_time_frame.bmp"), CString(), true),
        Style(0x25, kWhite, SKIN_NO_COLOUR, kGothic, 22, 0, 700));
    m_SkinPicNowTime->SetTouchEnabled(FALSE);
    const TextStyle goalText = Style(0x2A, kWhite, kBlack, kGothic, 20, 0, 700);
    ApplyStyle(text(m_SkinTxtGoalTime, "m_SkinTxtGoalTime", 580, 430, 60, 40), goalText);
    ApplyStyle(text(m_SkinTxtGoalDist, "m_SkinTxtGoalDist", 485, 430, 75, 40), goalText);
    ApplyStyle(text(m_SkinTxtNowRoadName, "m_SkinTxtNowRoadName", 152, 427, 285, 53),
               StyleWithFallback(0x24, kWhite, kBlack, kGothic, 22, 0, 700, kGothic, 22, 7, 200));
    m_SkinTxtNowRoadName->SetTouchEnabled(FALSE);
    // The text helper adds the control hidden, so its first visibility must be given here.
    m_SkinTxtNowRoadName->SetVisible(true);
    button(m_SkinBtnMenu, "m_SkinBtnMenu", 5, 428, L(u"btn_menu.bmp"), L(u"btn_menu_mask.bmp"),
           L(u"btn_menu_dn.bmp"), L(u"btn_menu_mask.bmp"), true);
    button(m_SkinBtnOneseg, "m_SkinBtnOneseg", 648, 427, L(u"btn_oneseg.bmp"), L(CString()),
           L(u"btn_oneseg_dn.bmp"), L(CString()), oneseg);
    // One mask serves the three view buttons, which are stacked at 0, 60 and hidden at first. The
    // heading-up and bird's-eye buttons also draw through OnDrawCompass; the north button gets no
    // such callback.
    const CString viewMask = B(u"btn_change_heading_mask.bmp");
    button(m_SkinBtnHeadingUp, "m_SkinBtnHeadingUp", 0, 60, B(u"btn_change_heading_up.bmp"), viewMask,
           B(u"btn_change_heading_up_dn.bmp"), viewMask, false);
    m_SkinBtnHeadingUp->SetClickCallback(&CDlgMainMap::OnClickHeadingUp, -1);
    m_SkinBtnHeadingUp->SetOwnerDrawCallback(&CDlgMainMap::OnDrawCompass, -1);
    button(m_SkinBtnNorth, "m_SkinBtnNorth", 0, 60, B(u"btn_change_north.bmp"), viewMask,
           B(u"btn_change_north_dn.bmp"), viewMask, false);
    m_SkinBtnNorth->SetClickCallback(&CDlgMainMap::OnClickNorth, -1);
    button(m_SkinBirdView, "m_SkinBirdView", 0, 60, B(u"btn_change_bird_view.bmp"), viewMask,
           B(u"btn_change_bird_view_dn.bmp"), viewMask, false);
    m_SkinBirdView->SetClickCallback(&CDlgMainMap::OnClickBirdView, -1);
    m_SkinBirdView->SetOwnerDrawCallback(&CDlgMainMap::OnDrawCompass, -1);
    ApplyStyle(button(m_SkinBtnChangeScale, "m_SkinBtnChangeScale", 5, 344, B(u"btn_change_scale.bmp"),
                      B(u"btn_change_scale_mask.bmp"), B(u"btn_change_scale_dn.bmp"),
                      B(u"btn_change_scale_mask.bmp"), true),
               Style(0x25, kWhite, kBlack, kGothic, 18, 0, 700));
    // Shared by the zoom, position and sub-menu buttons, so a change to the menu button's mask
    // bitmap changes the outline of all of these.
    const CString menuMask = L(u"btn_menu_mask.bmp");
    button(m_SkinBtnZoomDown, "m_SkinBtnZoomDown", 5, 293, L(u"btn_zoomdown.bmp"), menuMask,
           L(u"btn_zoomdown_dn.bmp"), menuMask, true);
    button(m_SkinBtnZoomUp, "m_SkinBtnZoomUp", 5, 375, L(u"btn_zoomup.bmp"), menuMask,
           L(u"btn_zoomup_dn.bmp"), menuMask, true);
    // Three buttons lie at 5, 3: this one, m_SkinBtnNaviEnd and m_SkinBtnResumeNavi. Only this one
    // starts visible, and the later ones would cover it.
    button(m_SkinBtnNowPos, "m_SkinBtnNowPos", 5, 3, L(u"btn_jump_now_pos_map.bmp"), menuMask,
           L(u"btn_jump_now_pos_map_dn.bmp"), menuMask, true);
    button(m_SkinBtnNaviEnd, "m_SkinBtnNaviEnd", 5, 3, L(u"btn_stop_navi.bmp"), L(CString()),
           L(u"btn_stop_navi_dn.bmp"), L(CString()), false);
    button(m_SkinBtnResumeNavi, "m_SkinBtnResumeNavi", 5, 3, L(u"btn_resume_navi.bmp"), L(CString()),
           L(u"btn_resume_navi_dn.bmp"), L(CString()), false);
    // Spans the whole client area, so once shown it lies over everything added before it, while
    // the sub-menu and panel controls that follow stay above it.
    image(m_SkinOperationBg, "SetSkin", "m_SkinOperationBg", client, false);
    ApplyStyle(m_SkinOperationBg, Style(0, SKIN_NO_COLOUR, SKIN_NO_COLOUR, kGothic, 22, 0, 0));
    picture(m_SkinPicNaviMenu, "m_SkinPicNaviMenu", 635, 64, B(u"img_navi_menu.bmp"), CString(), false);
    button(m_SkinBtnSubMenu, "m_SkinBtnSubMenu", 729, 428, B(u"btn_sub_menu.bmp"), menuMask,
           B(u"btn_sub_menu_dn.bmp"), menuMask, true);
    m_SkinBtnSubMenu->SetDisabledImage(B(u"btn_sub_menu_disable.bmp"));
    // Takes the place of m_SkinBtnSubMenu at 729, 428 and starts hidden; of the two, only the
    // other gets a disabled picture.
    button(m_SkinBtnSubMenuHide, "m_SkinBtnSubMenuHide", 729, 428, B(u"btn_sub_menu_hide.bmp"), menuMask,
           B(u"btn_sub_menu_hide_dn.bmp"), menuMask, false);
    button(m_SkinBtnBack, "m_SkinBtnBack", 667, 0, L(u"btn_back_map.bmp"), L(CString()),
           L(u"btn_back_map_dn.bmp"), L(CString()), true);
    // Expands one stem into a language-specific pair: "btn_regi_goal" becomes the prefix plus
    // btn_regi_goal.bmp and btn_regi_goal_dn.bmp. The six buttons share x 647 and stand 55 pixels
    // apart, from y 91 to 366, though they are added in a different order.
    const auto menuButton = [&](CSkinButton*& member, const char* name, int y, const char16_t* stem) {
        const CString base(stem);
        button(member, name, 647, y, L(base + u".bmp"), L(CString()), L(base + u"_dn.bmp"), L(CString()),
               true);
    };
    menuButton(m_SkinBtnSetGoal, "m_SkinBtnSetGoal", 201, u"btn_regi_goal");
    menuButton(m_SkinBtnSetStart, "m_SkinBtnSetStart", 146, u"btn_regi_start");
    menuButton(m_SkinBtnRegistPoint, "m_SkinBtnRegistPoint", 256, u"btn_regist_point");
    menuButton(m_SkinBtnSearchNearFacilities, "m_SkinBtnSearchNearFacilities", 311, u"btn_search_near");
    menuButton(m_SkinBtnReturnHome, "m_SkinBtnReturnHome", 366, u"btn_return_home");
    menuButton(m_SkinBtnOpenNaviCond, "m_SkinBtnOpenNaviCond", 91, u"btn_start_search");

    // The route-condition panel.
    picture(m_SkinPicNaviCondBack, "m_SkinPicNaviCondBack", 415, 15, B(u"img_navi_dialog_frame.bmp"),
            CString(), false);
    const TextStyle pointText =
        StyleWithFallback(0x24, kWhite, SKIN_NO_COLOUR, kGothic, 18, 0, 700, kGothic, 18, 7, 400);
    ApplyStyle(button(m_SkinBtnNaviCondStart, "m_SkinBtnNaviCondStart", 444, 84,
                      B(u"img_navi_dialog_list.bmp"), CString(), B(u"img_navi_dialog_list_dn.bmp"), CString(),
                      false),
               pointText);
    ApplyStyle(button(m_SkinBtnNaviCondGoal, "m_SkinBtnNaviCondGoal", 444, 154,
                      B(u"img_navi_dialog_list.bmp"), CString(), B(u"img_navi_dialog_list_dn.bmp"), CString(),
                      false),
               pointText);
    // The last point in the list names the button: with 3 points it is index 2. With none the
    // index would be -1, hence the test, and the text stays unset.
    if (m_StartPointCount > 0)
        m_SkinBtnNaviCondStart->SetText(m_StartPoint->GetName(m_StartPointCount - 1));
    if (m_GoalPointCount > 0)
        m_SkinBtnNaviCondGoal->SetText(m_GoalPoint->GetName(m_GoalPointCount - 1));
    // The number selects the bitmap and does not follow the position: from left to right, x 436,
    // 505, 575, 644 and 714 use the pictures 4, 2, 3, 1 and 0.
    const auto routeButton = [&](CSkinButton*& member, const char* name, int x, int number) {
        const CString base(FormatText(u"btn_navi_route%d", number));
        button(member, name, x, 224, L(base + u".bmp"), L(CString()), L(base + u"_dn.bmp"), L(CString()),
               false);
        member->SetDisabledImage(L(base + u"_disable.bmp"));
    };
    routeButton(m_SkinBtnNaviCondNormal, "m_SkinBtnNaviCondNormal", 505, 2);
    routeButton(m_SkinBtnNaviCondHighWay, "m_SkinBtnNaviCondHighWay", 575, 3);
    routeButton(m_SkinBtnNaviCondRecommend, "m_SkinBtnNaviCondRecommend", 436, 4);
    routeButton(m_SkinBtnNaviCondDist, "m_SkinBtnNaviCondDist", 644, 1);
    routeButton(m_SkinBtnNaviCondPlural, "m_SkinBtnNaviCondPlural", 714, 0);
    button(m_SkinBtnNaviCondDemo, "m_SkinBtnNaviCondDemo", 668, 325, L(u"btn_navi_demo.bmp"),
           B(u"btn_navi_demo_mask.bmp"), L(u"btn_navi_demo_dn.bmp"), B(u"btn_navi_demo_mask.bmp"), false);
    const CString realMask = B(u"btn_navi_real_mask.bmp");
    button(m_SkinBtnNaviCondReal, "m_SkinBtnNaviCondReal", 551, 325, L(u"btn_navi_real.bmp"), realMask,
           L(u"btn_navi_real_dn.bmp"), realMask, false);
    button(m_SkinBtnNaviCondRealWalk, "m_SkinBtnNaviCondRealWalk", 200, 180, L(u"btn_navi_real_naviwalk.bmp"),
           realMask, L(u"btn_navi_real_naviwalk_dn.bmp"), realMask, false);
    button(m_SkinBtnNaviCondCancel, "m_SkinBtnNaviCondCancel", 434, 325, L(u"btn_navi_cancel.bmp"),
           L(CString()), L(u"btn_navi_cancel_dn.bmp"), L(CString()), false);
    toggle(m_SkinBtnNaviCondNaviMode[0], "m_SkinBtnNaviCondNaviMode[i]", 432, 237,
           L(u"btn_navi_mode_navi_off.bmp"), L(CString()), L(u"btn_navi_mode_navi_on.bmp"), L(CString()),
           L(u"btn_navi_mode_navi_dn.bmp"), L(CString()));
    toggle(m_SkinBtnNaviCondNaviMode[1], "m_SkinBtnNaviCondNaviMode[i]", 612, 237,
           L(u"btn_navi_mode_test_off.bmp"), L(CString()), L(u"btn_navi_mode_test_on.bmp"), L(CString()),
           L(u"btn_navi_mode_test_dn.bmp"), L(CString()));
    for (CSkinToggle* naviMode : m_SkinBtnNaviCondNaviMode)
        naviMode->SetClickCallback(&CDlgMainMap::OnClickNaviModeCallback, -1);
    // The pair works as a choice of one, and index 0 starts checked. OnClickNaviMode tells the two
    // apart by these array positions, with index 1 meaning demo, so their order must not be
    // swapped.
    m_SkinBtnNaviCondNaviMode[0]->SetCheck(true);
    m_SkinBtnNaviCondNaviMode[1]->SetCheck(false);

    // The route-information panel.
    picture(m_SkinPicRouteInfoBk, "m_SkinPicRouteInfoBk", 480, 116, L(u"img_view_route_bk1.bmp"),
            L(CString()), false);
    button(m_SkinBtnRouteInfoCancel, "m_SkinBtnRouteInfoCancel", 504, 323, L(u"btn_navi_cancel.bmp"),
           L(CString()), L(u"btn_navi_cancel_dn.bmp"), L(CString()), false);
    const TextStyle routePointText =
        StyleWithFallback(0x24, kWhite, SKIN_NO_COLOUR, kGothic, 14, 0, 700, kGothic, 14, 5, 400);
    ApplyStyle(button(m_SkinBtnRouteStart, "m_SkinBtnRouteStart", 576, 245, B(u"img_navi_start_info.bmp"),
                      B(u"img_navi_start_info.bmp"), B(u"img_navi_start_info_dn.bmp"), CString(), false),
               routePointText);
    ApplyStyle(button(m_SkinBtnRouteGoal, "m_SkinBtnRouteGoal", 576, 281, B(u"img_navi_goal_info.bmp"),
                      B(u"img_navi_goal_info.bmp"), B(u"img_navi_goal_info_dn.bmp"), CString(), false),
               routePointText);
    // Copies the texts of the condition panel once, so these lines must come after the start and
    // goal names have been set there.
    m_SkinBtnRouteStart->SetText(m_SkinBtnNaviCondStart->GetText());
    m_SkinBtnRouteGoal->SetText(m_SkinBtnNaviCondGoal->GetText());
    button(m_SkinBtnWalkOn, "m_SkinBtnWalkOn", 658, 428, B(u"btn_walk_on.bmp"), B(u"btn_walk_on_mask.bmp"),
           B(u"btn_walk_on_dn.bmp"), B(u"btn_walk_on_mask.bmp"), false);
    button(m_SkinBtnStartNavi, "m_SkinBtnStartNavi", 624, 323, L(u"btn_navi_real_start.bmp"), L(CString()),
           L(u"btn_navi_real_start_dn.bmp"), L(CString()), false);
    constexpr int routeSelectX[3] = {500, 596, 692};
    for (int i = 0; i < 3; ++i) {
        // The picture number runs against the index: the button at x 500 uses btn_navi_route13,
        // the one at 596 btn_navi_route12 and the one at 692 btn_navi_route11.
        const CString base(FormatText(u"btn_navi_route1%d", 3 - i));
        toggle(m_SkinBtnUseRouteSelect[i], "m_SkinBtnUseRouteSelect[i]", routeSelectX[i], 122,
               L(base + u".bmp"), CString(), L(base + u"_on.bmp"), CString(), L(base + u"_dn.bmp"),
               CString());
        m_SkinBtnUseRouteSelect[i]->SetDisabledImage(L(base + u"_disable.bmp"));
        ApplyStyle(m_SkinBtnUseRouteSelect[i], Style(0x25, kWhite, SKIN_NO_COLOUR, kGothic, 22, 0, 700));
    }
    ApplyStyle(picture(m_SkinPicGoalDistInfo, "m_SkinPicGoalDistInfo", 596, 205, L(u"img_goal_dist_info.bmp"),
                       L(CString()), false),
               Style(0x26, kWhite, SKIN_NO_COLOUR, kGothic, 18, 0, 700));
    ApplyStyle(picture(m_SkinPicRunTimeInfo, "m_SkinPicRunTimeInfo", 596, 169, L(u"img_run_time_info.bmp"),
                       L(CString()), false),
               Style(0x26, kWhite, SKIN_NO_COLOUR, kGothic, 18, 0, 700));

    // The crossing panel.
    button(m_SkinBtnOpenCrossInfo, "m_SkinBtnOpenCrossInfo", 699, 107, L(u"btn_open_cross_info.bmp"),
           L(CString()), L(u"btn_open_cross_info_dn.bmp"), L(CString()), false);
    ApplyStyle(picture(m_SkinPicCrossRoadName, "m_SkinPicCrossRoadName", 393, 0, B(u"img_road_name2.bmp"),
                       CString(), false),
               StyleWithFallback(0x24, kWhite, SKIN_NO_COLOUR, kGothic, 26, 0, 700, kGothic, 22, 8, 200));
    m_SkinPicCrossRoadName->SetMargins(65, 0, 0, 0);
    image(m_SkinImgCrossZoom, "MAIN_MAP", "m_SkinImgCrossZoom", CRect(403, 58, 793, 426), false);
    m_SkinImgCrossZoom->SetOwnerDrawCallback(&CDlgMainMap::OnDrawCrossZoom, -1);
    image(m_SkinImgCrossLaneInfo, "MAIN_MAP", "m_SkinImgCrossLaneInfo", CRect(393, 50, 793, 100), false);
    m_SkinImgCrossLaneInfo->SetBackgroundImages(B(u"img_lane_info2.bmp"), CString());
    m_SkinImgCrossLaneInfo->GetDrawDC();
    image(m_SkinImgNextLaneInfo, "MAIN_MAP", "m_SkinImgNextLaneInfo", CRect(659, 50, 819, 100), false);
    m_SkinImgNextLaneInfo->SetBackgroundImages(B(u"img_lane_info3.bmp"), CString());
    m_SkinImgNextLaneInfo->GetDrawDC();
    ApplyStyle(picture(m_SkinPicNextDist, "m_SkinPicNextDist", 690, 50, B(u"img_cross_dist_next2.bmp"),
                       CString(), false),
               Style(0x24, kWhite, kBlack, kGothic, 18, 0, 700));
    m_SkinPicNextDist->SetMargins(18, 0, 3, 0);
    image(m_SkinImgBoard, "MAIN_MAP", "m_SkinImgBoard", CRect(402, 117, 797, 427), false);
    picture(m_SkinPicNextCrossInfo, "m_SkinPicNextCrossInfo", 659, 54, B(u"img_cross_allow_next_00.bmp"),
            B(u"img_cross_allow_next_00_mask.bmp"), false);
    button(m_SkinBtnCloseCrossInfo, "m_SkinBtnCloseCrossInfo", 403, 361, L(u"btn_close_info.bmp"),
           L(CString()), L(u"btn_close_info_dn.bmp"), L(CString()), false);

    // 5. The highway facility list: made column by column, drawn row by row.
    CString typeIcon, typeMask, arrowName;
    // Supplies the type icon and mask names that all three rows start with, so it has to run
    // before the type pictures are built.
    GetHighWayFacilityImages(0, 0, CString(), typeIcon, typeMask, arrowName);
    // Index 0 is the lowest row, at y 258, and index 2 the highest, at 71. Positions within a row
    // are offsets from this value: in row 0 the arrow is at 258 + 7 = 265 and the name at 258 + 9
    // = 267.
    constexpr int rowY[3] = {258, 164, 71};
    for (int i = 0; i < 3; ++i) {
        // Only the lowest row has its own plate picture; the two above it share the other.
        const CString back = B(i == 0 ? u"img_highway_info_00.bmp" : u"img_highway_info_01.bmp");
        m_SkinPicHighWayFacilitiesInfo[i] = make("MAIN_MAP", "m_SkinPicHighWayFacilitiesInfo[i]", [&] {
            return new CSkinPicture(408, rowY[i], back, CString());
        });
    }
    for (int i = 0; i < 3; ++i)
        m_SkinPicHighWayFacilitiesArrow[i] = make("MAIN_MAP", "m_SkinPicHighWayFacilitiesArrow[i]", [&] {
            return new CSkinPicture(415, rowY[i] + 7, B(u"img_highway_arrow0.bmp"), CString());
        });
    for (int i = 0; i < 3; ++i)
        m_SkinPicHighWayFacilitiesType[i] = make("MAIN_MAP", "m_SkinPicHighWayFacilitiesType[i]", [&] {
            return new CSkinPicture(681, rowY[i] + 52, B(typeIcon), B(typeMask));
        });
    for (int i = 0; i < 3; ++i)
        m_SkinTxtHighWayFacilitiesDist[i] = make("MAIN_MAP", "m_SkinTxtHighWayFacilitiesDist[i]",
                                                 [&] { return new CSkinText(495, rowY[i] + 49, 130, 48); });
    for (int i = 0; i < 3; ++i)
        m_SkinTxtHighWayFacilitiesTime[i] = make("MAIN_MAP", "m_SkinTxtHighWayFacilitiesTime[i]",
                                                 [&] { return new CSkinText(465, rowY[i] + 49, 312, 36); });
    for (int i = 0; i < 3; ++i)
        m_SkinTxtHighWayFacilitiesName[i] = make("MAIN_MAP", "m_SkinTxtHighWayFacilitiesName[i]",
                                                 [&] { return new CSkinText(506, rowY[i] + 9, 290, 38); });
    // Adding row by row puts each plate beneath its own icon, arrow and texts. The constructor
    // calls above set no drawing order, as none of those controls had been passed to the canvas
    // yet.
    for (int i = 0; i < 3; ++i) {
        add(m_SkinPicHighWayFacilitiesInfo[i], false);
        add(m_SkinPicHighWayFacilitiesType[i], false);
        add(m_SkinPicHighWayFacilitiesArrow[i], false);
        add(m_SkinTxtHighWayFacilitiesDist[i], false);
        // The time field, x 465 to 777, spans the distance field, 495 to 625, from the same top
        // edge; added later, it is drawn above it.
        add(m_SkinTxtHighWayFacilitiesTime[i], false);
        add(m_SkinTxtHighWayFacilitiesName[i], false);
        ApplyStyle(m_SkinTxtHighWayFacilitiesDist[i],
                   Style(0x20, kWhite, SKIN_NO_COLOUR, kGothic, 40, 0, 700));
        ApplyStyle(m_SkinTxtHighWayFacilitiesTime[i],
                   Style(0x26, kWhite, SKIN_NO_COLOUR, kGothic, 20, 0, 700));
        ApplyStyle(m_SkinTxtHighWayFacilitiesName[i],
                   StyleWithFallback(0x24, kWhite, SKIN_NO_COLOUR, kGothic, 26, 0, 700, kGothic, 22, 8, 200));
    }

    // 6. # 94 to 112.
    const auto pageButton = [&](CSkinButton*& member, const char* name, int x, const char16_t* stem) {
        const CString base(stem);
        button(member, name, x, 354, B(base + u".bmp"), CString(), B(base + u"_dn.bmp"), CString(), false);
        member->SetDisabledImage(B(base + u"_disable.bmp"));
    };
    pageButton(m_SkinBtnNextHighWayInfo, "m_SkinBtnNextHighWayInfo", 692, u"btn_next_highway_info");
    pageButton(m_SkinBtnPrevHighWayInfo, "m_SkinBtnPrevHighWayInfo", 589, u"btn_prev_highway_info");
    pageButton(m_SkinBtnNowHighWayInfo, "m_SkinBtnNowHighWayInfo", 486, u"btn_now_highway_info");
    picture(m_SkinPicHighWayJctInfo, "m_SkinPicHighWayJctInfo", 408, 8, B(u"img_jct_char.bmp"),
            B(u"img_jct_char_mask.bmp"), false)
        ->SetTouchEnabled(FALSE);
    ApplyStyle(text(m_SkinTxtHighWayJctInfoDist, "m_SkinTxtHighWayJctInfoDist", 408, 8, 130, 49),
               StyleWithFallback(0x26, kYellow, kBlack, kPGothic, 44, 0, 700, kPGothic, 26, 0, 700));
    // Its 44-pixel line, centred, needs 44 of the 49 pixels: margins of 2 above and below centre it where
    // margins of 5 would, and keep the whole line inside them.
    m_SkinTxtHighWayJctInfoDist->SetMargins(0, 8, 2, 2);
    m_SkinTxtHighWayJctInfoDist->SetTouchEnabled(FALSE);
    // Starts where the distance field ends, 408 + 130 = 538, and runs to 538 + 254 = 792; widening
    // the distance means moving this field.
    ApplyStyle(text(m_SkinTxtHighWayJctInfoName, "m_SkinTxtHighWayJctInfoName", 538, 8, 254, 49),
               StyleWithFallback(0x24, kWhite, SKIN_NO_COLOUR, kPGothic, 26, 0, 700, kPGothic, 20, 7, 200));
    m_SkinTxtHighWayJctInfoName->SetMargins(3, 0, 7, 5);
    m_SkinTxtHighWayJctInfoName->SetTouchEnabled(FALSE);
    // Made without the picture helper, which needs an image and a mask: this one gets only a
    // position, so it has no bitmap yet.
    m_SkinPicHighWayJctImgInfo =
        make("MAIN_MAP", "m_SkinPicHighWayJctImgInfo", [] { return new CSkinPicture(403, 189); });
    add(m_SkinPicHighWayJctImgInfo, false);
    const auto board = [&](CSkinImage*& member, const char* name, const CRect& rect,
                           const char16_t* background) {
        image(member, "MAIN_MAP", name, rect, false);
        member->SetBackgroundImages(B(background), CString());
        member->GetDrawDC();
    };
    board(m_SkinImgDirectL, "m_SkinImgDirectL", CRect(403, 66, 595, 183), u"img_direct_bg_05.bmp");
    board(m_SkinImgDirectR, "m_SkinImgDirectR", CRect(605, 66, 792, 183), u"img_direct_bg_05.bmp");
    // Has the same rectangle as m_SkinImgDirectR and lies above it, so it would hide that one if
    // both were shown. Only the background differs.
    board(m_SkinImgDirectC, "m_SkinImgDirectC", CRect(605, 66, 792, 183), u"img_direct_bg_12.bmp");
    button(m_SkinBtnOpenHighWayInfo, "m_SkinBtnOpenHighWayInfo", 697, 3, L(u"btn_open_highway_info.bmp"),
           L(CString()), L(u"btn_open_highway_info_dn.bmp"), L(CString()), false);
    button(m_SkinBtnCloseHighWayInfo, "m_SkinBtnCloseHighWayInfo", 407, 354, L(u"btn_close_info.bmp"),
           L(CString()), L(u"btn_close_info_dn.bmp"), L(CString()), false);
    // Shares 697, 3 with m_SkinBtnOpenHighWayInfo and is added later, so it would cover that
    // button if both were visible.
    button(m_SkinBtnOpenJctInfo, "m_SkinBtnOpenJctInfo", 697, 3, L(u"btn_open_jct_info.bmp"), L(CString()),
           L(u"btn_open_jct_info_dn.bmp"), L(CString()), false);
    button(m_SkinBtnCloseJctInfo, "m_SkinBtnCloseJctInfo", 403, 361, L(u"btn_close_info.bmp"), L(CString()),
           L(u"btn_close_info_dn.bmp"), L(CString()), false);
    RegisterPanelButtons();
    picture(p_clsImgOrbis, "p_clsImgOrbis", 0, 0, L(u"img_orvis.bmp"), L(u"img_orvis_mask.bmp"), false);
    button(m_SkinBtnDemoStop, "m_SkinBtnDemoStop", 287, 376, B(u"btn_demo_stop.bmp"), CString(),
           B(u"btn_demo_stop_dn.bmp"), CString(), false);
    button(m_SkinBtnDemoEnd, "m_SkinBtnDemoEnd", 240, 376, B(u"btn_demo_end.bmp"), CString(),
           B(u"btn_demo_end_dn.bmp"), CString(), false);
    ApplyStyle(button(m_SkinBtnDemoSpeedChange, "m_SkinBtnDemoSpeedChange", 332, 376,
                      B(u"btn_demo_speed_change.bmp"), CString(), B(u"btn_demo_speed_change_dn.bmp"),
                      CString(), false),
               Style(0x2A, kWhite, kBlack, kGothic, 18, 0, 700));
    m_SkinBtnDemoSpeedChange->SetMargins(4, 4, 4, 4);
    picture(m_SkinPicHighWayInfoEnter, "m_SkinPicHighWayInfoEnter", 460, 62, B(u"img_highway_info_enter.bmp"),
            CString(), false);

    // 7. The scale grid: the images count from 01 when the table starts at 2.0.
    const int first = Config() && Config()->GetInt(u"SCALE_SETTING") != 0 ? 1 : 0;
    for (int i = 0; i < MAIN_MAP_USER_SCALE_COUNT; ++i) {
        const int n = i + first;
        const CString mask = B(CString(FormatText(u"btn_scale_%02d_mask.bmp", n)));
        // Fills the grid from the bottom upwards, six to a column. With first at 1, i = 7 uses the
        // btn_scale_08 pictures at x 150, y 336 - 71 = 265. More than 12 scales would overlap,
        // since there is no third column.
        toggle(m_SkinBtnSetScale[i], "m_SkinBtnSetScale[i]", i < 6 ? 0 : 150, 336 - 71 * (i % 6),
               B(CString(FormatText(u"btn_scale_%02d_off.bmp", n))), mask,
               B(CString(FormatText(u"btn_scale_%02d_on.bmp", n))), mask,
               B(CString(FormatText(u"btn_scale_%02d_dn.bmp", n))), mask);
    }

    // 8. # 125 and 126.
    ApplyStyle(picture(m_SkinPicCrossDist, "m_SkinPicCrossDist", 260, 0, B(u"img_cross_dist2.bmp"),
                       B(u"img_cross_dist2_mask.bmp"), false),
               // 44, not 48: a 48-pixel line, drawn from the plate's top, runs 6 pixels past its foot, and
               // the plate cannot grow there: the turn arrow starts right beneath it (326, 42).
               StyleWithFallback(0x21, kYellow, kBlack, kPGothic, 44, 0, 700, kPGothic, 26, 0, 700));
    m_SkinPicCrossDist->SetMargins(0, 0, 0, 0);
    picture(m_SkinPicCrossInfo, "m_SkinPicCrossInfo", 326, 42, B(u"img_cross_allow_00.bmp"),
            B(u"img_cross_allow_00_mask.bmp"), false);

    // 9. The confirmation pop-up covers everything made so far.
    CreateConfirmPopup();

    // 10. The progress indicators above it.
    m_SkinProgressBar = make("MAIN_MAP", "m_SkinProgressBar",
                             [&] { return new CSkinProgressBar(windowDc, 50, 50, 200, 20, 10, 1000); });
    add(m_SkinProgressBar, false);
    m_SkinProgressBar->SetPeriod(2000);
    picture(m_SkinProgressBar2, "m_SkinProgressBar2", 225, 230,
            B(CString(FormatText(u"img_progress_%02d.bmp", 0))), CString(), false);

    // 11. The callbacks of touch, scale, the status bar and the screen hand-offs.
    m_SkinMapImage->SetPressCallback(&CDlgMainMap::OnMapPressCallback, -1);
    m_SkinMapImage->SetClickCallback(&CDlgMainMap::OnClickMapImage, -1);
    m_SkinBtnZoomUp->SetClickCallback(&CDlgMainMap::OnClickZoomUp, -1);
    m_SkinBtnZoomDown->SetClickCallback(&CDlgMainMap::OnClickZoomDown, -1);
    m_SkinBtnChangeScale->SetClickCallback(&CDlgMainMap::OnChangeScale, -1);
    // The index goes along as the callback's user value, so one handler serves the whole grid. The
    // other registrations in this method pass -1.
    for (int i = 0; i < MAIN_MAP_USER_SCALE_COUNT; ++i)
        m_SkinBtnSetScale[i]->SetClickCallback(&CDlgMainMap::OnClickSetScale, i);
    m_SkinBtnMenu->SetClickCallback(&CDlgMainMap::OnClickMenu, -1);
    m_SkinBtnSearchNearFacilities->SetClickCallback(&CDlgMainMap::OnClickNearby, -1);
    m_SkinBtnRegistPoint->SetClickCallback(&CDlgMainMap::OnClickRegistPoint, -1);
    m_SkinBtnGpsQuality->SetClickCallback(&CDlgMainMap::OnClickGpsInfo, -1);
    m_SkinBtnTestNavi->SetClickCallback(&CDlgMainMap::OnClickGpsInfo, -1);
    m_SkinBtnSubMenu->SetClickCallback(&CDlgMainMap::OnClickSubMenu, -1);
    m_SkinBtnSubMenuHide->SetClickCallback(&CDlgMainMap::OnClickSubMenuHide, -1);
    m_SkinBtnOneseg->SetClickCallback(&CDlgMainMap::OnClickOneseg, -1);

    // 12. The battery and wait icons lie on top of everything.
    m_SkinMapImage->SetDirty(true);
    // The progress bar was the last control constructed with this DC, so it can go back now;
    // without the release the window DC would stay held.
    ReleaseDC(windowDc);
    CreateBatteryIcon(697, 433);
    UpdateBatteryIcon(TRUE);
    SetTimer(TIMER_BATTERY_ICON, BATTERY_ICON_PERIOD_MS);
    CreateWaitIcon();
    WireRouteControls();
    WireDemoControls();
}

// Keeps one of the two toggles checked and m_Demo in step with them. The toggle is identified by
// its pointer, not by the user value, which is -1 for both. Clicks arrive through
// OnClickNaviModeCallback, inside its guard.
void CDlgMainMap::OnClickNaviMode(CWnd*, WPARAM, int, int, int, CSkinControl* control) {
    m_Common->PlayClickSound();
    const bool demo = control == m_SkinBtnNaviCondNaviMode[1];
    // A control that is neither toggle changes nothing, though the click sound has been played by
    // then.
    if (!demo && control != m_SkinBtnNaviCondNaviMode[0])
        return;
    // Both are set outright rather than flipped: a press on the second gives false, true and
    // m_Demo 1, and pressing it again gives the same state, so the pair cannot end up both off.
    m_SkinBtnNaviCondNaviMode[0]->SetCheck(!demo);
    m_SkinBtnNaviCondNaviMode[1]->SetCheck(demo);
    m_Demo = demo ? 1 : 0;
    RepaintChanged();
}

// ---- Static callbacks: each forwards to one member operation of the dialog inside a guard.

void CDlgMainMap::OnClickHeadingUp(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    // The cast is unchecked, so these callbacks may be registered only on controls whose owner is
    // a CDlgMainMap. Each view button leads to the next mode, not to its own: heading-up to
    // bird's-eye, bird's-eye to north-up, north-up to heading-up.
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([map] { map->OnBirdViewMode(); });
}

void CDlgMainMap::OnClickNorth(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([map] { map->OnHeadingUpMode(); });
}

void CDlgMainMap::OnClickBirdView(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([map] { map->OnNorthUpMode(); });
}

// Captures the arguments by value and passes them on unchanged, since OnClickNaviMode needs the
// control pointer to tell which toggle was pressed.
void CDlgMainMap::OnClickNaviModeCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                          CSkinControl* control) {
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([=] { map->OnClickNaviMode(owner, wParam, x, y, userValue, control); });
}

// Serves both the heading-up and the bird's-eye button. It uses DrawGuarded and not Guard: the
// failure comes back as false after the body has unwound, and CloseAfterFailure is then called
// outside the try block. The two drawing callbacks below keep to the same pattern.
void CDlgMainMap::OnDrawCompass(CWnd* owner, CDC* dc, RECT rect, int, CSkinControl*) {
    auto* map = static_cast<CDlgMainMap*>(owner);
    if (!DrawGuarded([=] { map->DrawCompass(dc, rect); }))
        map->CloseAfterFailure();
}

void CDlgMainMap::OnDrawMapImage(CWnd* owner, CDC* dc, RECT rect, int, CSkinControl*) {
    auto* map = static_cast<CDlgMainMap*>(owner);
    if (!DrawGuarded([=] { map->DrawMapOverlays(dc, rect); }))
        map->CloseAfterFailure();
}

// Bound to m_SkinImgCrossZoom; a failed drawing is answered with CloseAfterFailure only after the
// overlay's exception has been deleted.
void CDlgMainMap::OnDrawCrossZoom(CWnd* owner, CDC* dc, RECT rect, int, CSkinControl*) {
    auto* map = static_cast<CDlgMainMap*>(owner);
    if (!DrawGuarded([=] { map->DrawCrossZoomOverlay(dc, rect); }))
        map->CloseAfterFailure();
}
