/*
 * Shows a position as latitude and longitude in rows of fields, one for the whole degrees and four
 * for single decimals, which up and down buttons step. The fields are the only store of the edited
 * value: FillFromPosition writes them from a map point, StepDigit changes one, and DegreesOf reads
 * them back when the map button is pressed. They hold JGD degrees while map points convert to and
 * from Tokyo degrees, so each direction passes through a datum conversion. A start position has to
 * be set before InitScreen, which fills the fields from it or from the engine's matched position.
 */
#include "search/dlg_lat_lon.h"

#include "common/common_services.h"
#include "engine/navi_engine.h"
#include "platform/base/number_parse.h"
#include "skin/skin_button.h"
#include "skin/skin_picture.h"
#include "skin/skin_text.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// The notice: centred, word-wrapped.
constexpr UINT kNoticeFormat = 0x11;
// Entry j weighs the decimal field j + 1 places after the whole degrees.
constexpr double kDecimalWeights[4] = {0.1, 0.01, 0.001, 0.0001};

bool IsWholeDegrees(int digit) {
    return digit == 0 || digit == LATLON_LONGITUDE_FIELD;
}

// The four decimals stand 70 pixels apart, and the remainder puts both rows in the same columns:
// digit 1 gives 383, digit 4 gives 593 and digit 6 gives 383 again. The 5 is the length of one
// row, one whole field and four decimals, so it has to agree with LATLON_LONGITUDE_FIELD.
int ButtonX(int digit) {
    return IsWholeDegrees(digit) ? 264 : 383 + 70 * ((digit - 1) % 5);
}

} // namespace

CDlgLatLon::CDlgLatLon(CCommonServices* common, CNaviEngine* engine, CWnd* parent)
    : CSearchDialog(IDD, common, engine, parent) {}

CDlgLatLon::~CDlgLatLon() = default;

// The x coordinate alone marks a missing point. The flag then makes every later fill ask the
// engine instead of using m_Start.
void CDlgLatLon::SetCurrentPosition(const MapPoint* point) {
    m_Start = ReadMapPoint(point);
    m_NoPosition = m_Start.x == MAP_POINT_MISSING_X ? 1 : 0;
}

void CDlgLatLon::CreateControls() {
    CreateFrameControls(u"緯度経度検索", &CSkinDialog::BackButtonCallback);

    const auto label = [&](int y, const CString& text) {
        CSkinPicture* picture =
            AddControl(new CSkinPicture(60, y, GetBitmapPath(u"img_latlon_back.bmp"), CString()));
        SetSearchFont(picture, 44, 700);
        picture->SetTextColor(kWhite);
        picture->SetOutlineColor(kBlack);
        picture->SetTextFormat(SEARCH_TEXT_LEFT);
        picture->SetMargins(20, 0, 0, 0);
        picture->SetText(text);
        return picture;
    };
    m_SkinPicLongitude = label(237, u"経度");
    m_SkinPicLatitude = label(77, u"緯度");

    for (int d = 0; d < LATLON_DIGIT_FIELDS; ++d) {
        m_SkinBtnUp[d] = AddControl(new CSkinButton(ButtonX(d), d < LATLON_LONGITUDE_FIELD ? 88 : 248,
                                                    GetBitmapPath(u"img_latlon_up.bmp"), CString(),
                                                    GetBitmapPath(u"img_latlon_up_dn.bmp"), CString()));
        // The field's index travels as the user value and comes back as the digit of OnDigitUp.
        m_SkinBtnUp[d]->SetClickCallback(&CDlgLatLon::DigitUpButtonCallback, d);
    }
    for (int d = 0; d < LATLON_DIGIT_FIELDS; ++d) {
        m_SkinBtnDown[d] = AddControl(new CSkinButton(ButtonX(d), d < LATLON_LONGITUDE_FIELD ? 188 : 348,
                                                      GetBitmapPath(u"img_latlon_down.bmp"), CString(),
                                                      GetBitmapPath(u"img_latlon_down_dn.bmp"), CString()));
        m_SkinBtnDown[d]->SetClickCallback(&CDlgLatLon::DigitDownButtonCallback, d);
    }
    for (int d = 0; d < LATLON_DIGIT_FIELDS; ++d) {
        // j is the place within the row: 0 for the whole degrees, 1 to 4 for the decimals. The
        // whole field of the longitude starts 20 pixels further left, as it holds three digits and
        // not two.
        const int j = d % LATLON_LONGITUDE_FIELD;
        const int y = d < LATLON_LONGITUDE_FIELD ? 127 : 285;
        CSkinText* field =
            j == 0 ? new CSkinText(d == 0 ? 264 : 244, y, 170, 60) : new CSkinText(320 + 70 * j, y, 70, 60);
        AddControl(field);
        SetSearchFont(field, 48, 700);
        field->SetTextColor(kWhite);
        field->SetOutlineColor(kBlack);
        field->SetTextFormat(SEARCH_TEXT_LEFT);
        field->SetMargins(5, 5, 0, 0);
        m_SkinTextDigit[d] = field;
    }

    m_SkinBtnViewMap = AddControl(new CSkinButton(
        590, 409, GetWordBitmapPath(u"btn_view_map.bmp"), GetWordBitmapPath(u"btn_view_map_mask.bmp"),
        GetWordBitmapPath(u"btn_view_map_dn.bmp"), GetWordBitmapPath(u"btn_view_map_mask.bmp")));
    m_SkinBtnViewMap->SetClickCallback(&CDlgLatLon::ViewMapButtonCallback, -1);
    m_SkinBtnGetLatLon =
        AddControl(new CSkinButton(10, 415, GetWordBitmapPath(u"btn_get_latlon.bmp"), CString(),
                                   GetWordBitmapPath(u"btn_get_latlon_dn.bmp"), CString()));
    m_SkinBtnGetLatLon->SetClickCallback(&CDlgLatLon::GetLatLonButtonCallback, -1);

    FinishFrameControls();
    CreateConfirmPopup();
}

void CDlgLatLon::InitScreen() {
    ShowControls();
    StartGpsPassThrough();
    // Filling comes last because it writes into the text controls and may open the notice over
    // them.
    FillFromPosition();
}

// GetDigitText and StepDigit test these pointers for null, so once the screen is gone they return
// an empty text or do nothing.
void CDlgLatLon::OnDestroyScreen() {
    for (int d = 0; d < LATLON_DIGIT_FIELDS; ++d)
        m_SkinTextDigit[d] = nullptr;
}

void CDlgLatLon::ShowControls() {
    ShowFrameControls(true);
    m_SkinPicLongitude->SetVisible(true);
    m_SkinPicLatitude->SetVisible(true);
    for (int d = 0; d < LATLON_DIGIT_FIELDS; ++d) {
        m_SkinBtnUp[d]->SetVisible(true);
        m_SkinBtnDown[d]->SetVisible(true);
        m_SkinTextDigit[d]->SetVisible(true);
    }
    m_SkinBtnViewMap->SetVisible(true);
    m_SkinBtnGetLatLon->SetVisible(true);
    m_Canvas->Redraw(SKIN_REDRAW_ALL);
}

CString CDlgLatLon::GetDigitText(int digit) const {
    if (digit < 0 || digit >= LATLON_DIGIT_FIELDS || m_SkinTextDigit[digit] == nullptr)
        return CString();
    return m_SkinTextDigit[digit]->GetText();
}

// With a start position given, each call restores that position; without one, each call reads the
// engine's matched position afresh. If that is missing too, the notice appears and the fields keep
// what they held.
void CDlgLatLon::FillFromPosition() {
    if (m_NoPosition == 1) {
        MatchedPosition matched;
        m_Engine->GetMatchedPosition(&matched, 0);
        if (matched.point.x == MAP_POINT_MISSING_X) {
            ShowNotice(u"\n現在位置が不明です。");
            return;
        }
        m_Start = matched.point;
    }
    double tokyoLatitude = 0.0;
    double tokyoLongitude = 0.0;
    double latitude = 0.0;
    double longitude = 0.0;
    m_Common->PointToLatLon(&m_Start, &tokyoLatitude, &tokyoLongitude);
    m_Common->TokyoToJgd(tokyoLatitude, tokyoLongitude, &latitude, &longitude);

    // Fixed character places: two whole digits of latitude and three of longitude.
    CString text;
    // Rounding to four decimals moves the point by up to 0.00005 degrees, about 6 m of latitude,
    // even when no digit is changed. For 35.6812, Left(2) gives 35 and Mid(3, 1) gives 6, skipping
    // the point.
    text.Format(u"%.04f", latitude);
    m_SkinTextDigit[0]->SetText(text.Left(2));
    for (int j = 1; j <= 4; ++j)
        m_SkinTextDigit[j]->SetText(text.Mid(2 + j, 1));
    text.Format(u"%.04f", longitude);
    m_SkinTextDigit[LATLON_LONGITUDE_FIELD]->SetText(text.Left(3));
    for (int j = 1; j <= 4; ++j)
        m_SkinTextDigit[LATLON_LONGITUDE_FIELD + j]->SetText(text.Mid(3 + j, 1));
    m_Canvas->Redraw(SKIN_REDRAW_ALL);
}

// Steps one field without carrying into its neighbours: a decimal 9 goes up to 0 and 0 goes down
// to 9. The caller has to check the index.
void CDlgLatLon::StepDigit(int digit, int step) {
    CSkinText* field = m_SkinTextDigit[digit];
    if (field == nullptr)
        return;
    int low = 0;
    int high = 9;
    if (digit == 0) {
        low = LATLON_LATITUDE_MIN;
        high = LATLON_LATITUDE_MAX;
    } else if (digit == LATLON_LONGITUDE_FIELD) {
        low = LATLON_LONGITUDE_MIN;
        high = LATLON_LONGITUDE_MAX;
    }
    // An empty decimal field counts as 0, so up gives 1 and down gives 9.
    int value = _wtoi(field->GetText()) + step;
    // Only the end in the direction of the step is tested, so whole degrees filled in from below
    // the range count up towards it one by one.
    if (step > 0 && value > high)
        value = low;
    if (step < 0 && value < low)
        value = high;
    CString text;
    text.Format(u"%d", value);
    field->SetText(text);
    m_Canvas->Redraw(SKIN_REDRAW_ALL);
}

void CDlgLatLon::OnDigitUp(int digit) {
    PlayClickSound();
    // The index is checked here because StepDigit uses it on the array directly.
    if (digit >= 0 && digit < LATLON_DIGIT_FIELDS)
        StepDigit(digit, +1);
}

void CDlgLatLon::OnDigitDown(int digit) {
    PlayClickSound();
    if (digit >= 0 && digit < LATLON_DIGIT_FIELDS)
        StepDigit(digit, -1);
}

// Adds the four fields after first to its whole degrees: 35 with 6, 8, 1 and 2 gives 35 + 0.6 +
// 0.08 + 0.001 + 0.0002 = 35.6812. Empty fields add 0.
double CDlgLatLon::DegreesOf(int first) const {
    double degrees = static_cast<double>(_wtoi(GetDigitText(first)));
    for (int j = 0; j < 4; ++j)
        degrees += static_cast<double>(_wtoi(GetDigitText(first + 1 + j))) * kDecimalWeights[j];
    return degrees;
}

void CDlgLatLon::OnViewMap() {
    PlayClickSound();
    // The first field is empty until a position or a step has filled it; the button then only
    // clicks.
    if (GetDigitText(0).IsEmpty())
        return;
    // The map limits are compared with these JGD values, before the conversion to Tokyo degrees,
    // and a value exactly on a limit passes.
    const double latitude = DegreesOf(0);
    const double longitude = DegreesOf(LATLON_LONGITUDE_FIELD);
    // Whatever the fields hold is converted, but a point far off the map would show nothing but an empty
    // map: it is refused.
    if (!(latitude >= LATLON_MAP_SOUTH && latitude <= LATLON_MAP_NORTH && longitude >= LATLON_MAP_WEST &&
          longitude <= LATLON_MAP_EAST)) {
        ShowNotice(u"\n地図の範囲外です。");
        m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
        return;
    }
    double tokyoLatitude = 0.0;
    double tokyoLongitude = 0.0;
    m_Common->JgdToTokyo(latitude, longitude, &tokyoLatitude, &tokyoLongitude);
    MapPoint point{0, 0};
    m_Common->LatLonToPoint(tokyoLatitude, tokyoLongitude, &point);

    // The name repeats the fields' own digits, such as 緯度35.6812 経度139.7671, and serves as the
    // reading too.
    CString name = u"緯度" + GetDigitText(0) + u".";
    for (int j = 1; j <= 4; ++j)
        name += GetDigitText(j);
    name += u" 経度" + GetDigitText(LATLON_LONGITUDE_FIELD) + u".";
    for (int j = 1; j <= 4; ++j)
        name += GetDigitText(LATLON_LONGITUDE_FIELD + j);
    ChoosePoint(point, name, name);
}

void CDlgLatLon::OnGetLatLon() {
    PlayClickSound();
    FillFromPosition();
    // FillFromPosition returns before its own redraw when it shows the notice, so the canvas is
    // redrawn here for both outcomes.
    m_Canvas->Redraw(SKIN_REDRAW_ALL);
}

// Only the second of the three popup buttons gets images and a callback. The messages start with a
// line break, which sets their text one line lower.
void CDlgLatLon::ShowNotice(const CString& message) {
    SkinPopupButton ok;
    ok.image = GetWordBitmapPath(u"btn_dialog_ok2.bmp");
    ok.pressedImage = GetWordBitmapPath(u"btn_dialog_ok2_dn.bmp");
    ok.callback = &CSkinDialog::ConfirmCancelButtonCallback;
    ShowConfirmPopup(400, 150, u"確認", message, SkinPopupButton(), ok, SkinPopupButton(),
                     GetBitmapPath(u"img_dialog_frame2.bmp"), CString(), kNoticeFormat);
}

void CDlgLatLon::DigitUpButtonCallback(CWnd* owner, WPARAM, int, int, int userValue, CSkinControl*) {
    RunGuarded(owner, &CDlgLatLon::OnDigitUp, userValue);
}

void CDlgLatLon::DigitDownButtonCallback(CWnd* owner, WPARAM, int, int, int userValue, CSkinControl*) {
    RunGuarded(owner, &CDlgLatLon::OnDigitDown, userValue);
}

void CDlgLatLon::ViewMapButtonCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgLatLon::OnViewMap);
}

void CDlgLatLon::GetLatLonButtonCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgLatLon::OnGetLatLon);
}
