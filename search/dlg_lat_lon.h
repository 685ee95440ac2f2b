// The latitude-longitude search: the latitude and longitude of a starting position in JGD2000 degrees with
// four decimals, every digit changed with an up and a down button, and the entered coordinates shown on the
// map. While it is open, GPS fixes keep reaching route following through the screen.
//
// A position far outside the country the map covers is refused with a notice and the screen stays open.
#pragma once

#include "search/search_dialog.h"

class CSkinText;

// The ten digit fields: 0 the latitude's whole degrees, 1 to 4 its decimals, 5 the longitude's whole
// degrees, 6 to 9 its decimals.
constexpr int LATLON_DIGIT_FIELDS = 10;
constexpr int LATLON_LONGITUDE_FIELD = 5;
// The ranges the whole degrees step through; a step that leaves one wraps to its other end.
constexpr int LATLON_LATITUDE_MIN = 20;
constexpr int LATLON_LATITUDE_MAX = 45;
constexpr int LATLON_LONGITUDE_MIN = 136;
constexpr int LATLON_LONGITUDE_MAX = 153;
// The country the map covers (JGD2000 degrees): a point outside is not shown.
constexpr double LATLON_MAP_SOUTH = 20.0;
constexpr double LATLON_MAP_NORTH = 46.0;
constexpr double LATLON_MAP_WEST = 122.0;
constexpr double LATLON_MAP_EAST = 154.0;

class CDlgLatLon : public CSearchDialog {
public:
    static constexpr UINT IDD = 159;

    CDlgLatLon(CCommonServices* common, CNaviEngine* engine, CWnd* parent);
    ~CDlgLatLon() override;

    // The starting position (Tokyo-datum map units) before a run; x = 999999 when none is known, and the
    // screen then takes route following's current position.
    void SetCurrentPosition(const MapPoint* point);

    void OnDigitUp(int digit);
    void OnDigitDown(int digit);
    // Ends the screen with the entered point; nothing while the latitude's degrees are empty, a notice for
    // a point outside the map.
    void OnViewMap();
    // The fields back to the starting position.
    void OnGetLatLon();

    static void DigitUpButtonCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                      CSkinControl* control);
    static void DigitDownButtonCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                        CSkinControl* control);
    static void ViewMapButtonCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                      CSkinControl* control);
    static void GetLatLonButtonCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                        CSkinControl* control);

    // The text of a digit field; empty outside 0 to 9 or without controls.
    CString GetDigitText(int digit) const;

protected:
    void CreateControls() override;
    // Every control shown, the GPS pass-through registered, the fields filled from the starting position.
    void InitScreen() override;
    void OnDestroyScreen() override;

private:
    void ShowControls();
    // The fields from the starting position (or route following's current one), through the datum
    // conversion; the notice "現在位置が不明です。" when no position is known.
    void FillFromPosition();
    // Steps a field by +1 or -1 inside its range.
    void StepDigit(int digit, int step);
    // The centred notice with an OK button that closes it.
    void ShowNotice(const CString& message);
    // The degrees of fields first to first + 4, summed in their order.
    double DegreesOf(int first) const;

protected:
    CSkinText* m_SkinTextDigit[LATLON_DIGIT_FIELDS] = {};

private:
    int m_NoPosition = 1;
    MapPoint m_Start = {0, 0};

    CSkinPicture* m_SkinPicLongitude = nullptr;
    CSkinPicture* m_SkinPicLatitude = nullptr;
    CSkinButton* m_SkinBtnUp[LATLON_DIGIT_FIELDS] = {};
    CSkinButton* m_SkinBtnDown[LATLON_DIGIT_FIELDS] = {};
    CSkinButton* m_SkinBtnViewMap = nullptr;
    CSkinButton* m_SkinBtnGetLatLon = nullptr;
};
