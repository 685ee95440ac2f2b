// The frame of every search screen (and of the stored-point screens): a skin screen that hands one chosen
// point with two texts back to its opener, under a common head of background, title, current-position and
// back buttons, with the battery icon and the wait picture on top.
//
// A screen derives from CSearchDialog, builds its controls in CreateControls (the frame's head first with
// CreateFrameControls, its own controls, then FinishFrameControls) and shows its first step in InitScreen.
// Choosing a point goes through ChoosePoint. The opener constructs the screen, may call one setter, runs it
// with DoModal and reads the point with GetResult after every run, whatever the end code: the result stays
// from one run to the next until a new choice replaces it.
//
// Every handler runs inside a guard (RunGuarded) that swallows the framework's exceptions, so that an index
// outside a list ends the handler quietly and leaves the screen open. When the screen's window goes and the
// program's folder has gone with the storage card, the process ends at once.
#pragma once

#include "common/map_point.h"
#include "platform/base/exceptions.h"
#include "skin/skin_canvas.h"
#include "skin/skin_dialog.h"

class CNaviEngine;
class CResultPages;
class CSkinButton;
class CSkinControl;
class CSkinPicture;

// The face of every text of the search screens.
inline const CString SEARCH_FONT_FACE = u"ＭＳ ゴシック";
// DrawText formats: one line, vertically centred, left-aligned, centred or right-aligned.
constexpr UINT SEARCH_TEXT_LEFT = 0x24;
constexpr UINT SEARCH_TEXT_CENTRE = 0x25;
constexpr UINT SEARCH_TEXT_RIGHT = 0x26;
// The battery icon's place on every search screen.
constexpr int SEARCH_BATTERY_X = 760;
constexpr int SEARCH_BATTERY_Y = 12;

class CSearchDialog : public CSkinDialog {
public:
    CSearchDialog(UINT templateId, CCommonServices* common, CNaviEngine* engine, CWnd* parent);
    ~CSearchDialog() override;

    // The chosen point and its two texts; TRUE when a point was ever chosen (x is not 999999).
    BOOL GetResult(MapPoint* point, CString& name, CString& text) const;

    // The framework's set-up, the remembered screen rectangle, CreateControls and InitScreen, then a
    // repaint without the wait picture. A failure inside ends the set-up where it stands; the screen still
    // opens.
    BOOL OnInitDialog() override;
    // The storage-card check, the screen's own OnDestroyScreen, the GPS pass-through removed, the canvas
    // deleted.
    void OnDestroy() override;

    // The GPS listener of the screens that keep route following fed while they cover the map: the context
    // is the screen, the data the published GpsFix.
    static void GpsToEngineListener(void* context, void* data);

    // "該当データはありません" for Japanese (0), "There are no data." for every other language.
    static CString NoDataText(int language);

protected:
    // The screen's controls, on a new canvas.
    virtual void CreateControls() = 0;
    // The step the screen opens on, and what it registers while it is open.
    virtual void InitScreen() = 0;
    // The screen's own steps when its window goes, before the canvas is deleted.
    virtual void OnDestroyScreen() {}

    // A new canvas with the background, the title and the two head buttons; the back button clicks into
    // back. Everything but the background starts hidden.
    void CreateFrameControls(const CString& title, SkinEventCallback back);
    // The same in two parts, for a screen whose back button lies above its own controls: the canvas with
    // the background, the title and the current-position button; then, after the screen's controls, the
    // back button.
    void CreateFrameHead(const CString& title);
    void AddFrameBackButton(SkinEventCallback back);
    // The battery icon (it opens the power-off countdown when external power goes), its timer and the wait
    // picture; last, on top of the screen's own controls.
    void FinishFrameControls();
    // Shows or hides the background, the title and the two head buttons together.
    void ShowFrameControls(bool visible);
    void SetTitleText(const CString& title);

    // The page label and the page buttons of a result list at their usual places, handed to pages: the
    // clicks go to the screen's handlers, the presses of the previous and next buttons arm the fast scroll
    // (OnAutoRepeat). All start hidden.
    void CreatePageControls(CResultPages& pages, SkinEventCallback previousClick, SkinEventCallback nextClick,
                            SkinEventCallback firstLastClick);
    // The fifteen genre buttons in three rows of five from (left, 88), 155 x 120 apart, their word bitmaps
    // "btn_genre_NN"; each clicks with its number.
    void AddGenreButtons(CSkinButton* buttons[], int count, int left, SkinEventCallback click);
    // The click of the previous (-1) or next (+1) page button: nothing more when the held button has already
    // scrolled; else the click sound and one page. TRUE when the page changed.
    bool ClickPageStep(CResultPages& pages, int direction, int items);
    // The click of the first / last button: the click sound and the page.
    void ClickFirstOrLast(CResultPages& pages, int items);

    // Keeps the point as the result, repaints, shows the wait picture and ends with SEARCH_END_SHOW_POINT.
    void ChoosePoint(const MapPoint& point, const CString& name, const CString& text);
    // Registers GpsToEngineListener for as long as the window exists.
    void StartGpsPassThrough();

    bool IsJapanese() const;
    // The full name of a skin bitmap whose picture carries words: the language prefix comes first.
    CString GetWordBitmapPath(const CString& fileName) const;
    // The screens' font: the common face at the height and weight, escapement 0, quality 5.
    static void SetSearchFont(CSkinControl* control, int height, int weight);
    static void SetSearchFallbackFont(CSkinControl* control, int height, int width, int weight);
    // Adds the control to the canvas and answers it, for the controls the screen keeps.
    template <class Control>
    Control* AddControl(Control* control);

    CNaviEngine* m_Engine = nullptr;
    MapPoint m_ResultPoint = {MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    CString m_ResultName;
    CString m_ResultText;

    // The head, on the canvas.
    CSkinPicture* m_SkinPicBack = nullptr;
    CSkinPicture* m_SkinPicTitle = nullptr;
    CSkinButton* m_SkinBtnJumpNowPos = nullptr;
    CSkinButton* m_SkinBtnBack = nullptr;

private:
    // A previous- or next-page button at (690, y) with its normal, pressed, mask and disabled bitmaps named
    // after name; the press arms the fast scroll.
    CSkinButton* AddPageButton(int y, const CString& name, SkinEventCallback click, SkinEventCallback press);

    bool m_GpsPassThrough = false;
};

template <class Control>
Control* CSearchDialog::AddControl(Control* control) {
    m_Canvas->AddControl(control);
    return control;
}
