// What the shell's full-screen screens (main menu, settings, GPS information) share: the title bar, the
// current-position and back buttons of the header, the battery icon with its watch, and texts in the
// shell's font.
#pragma once

#include "platform/base/exceptions.h"
#include "skin/skin_dialog.h"

class CSkinButton;
class CSkinControl;
class CSkinPicture;

class CShellScreen : public CSkinDialog {
public:
    using CSkinDialog::CSkinDialog;

    // Runs a handler on the screen that owns the canvas (a static button callback's owner window); a
    // framework exception leaves the screen open.
    template <class Screen, class Handler>
    static void CallScreen(CWnd* owner, Handler handler) {
        try {
            handler(*static_cast<Screen*>(owner));
        } catch (CException& e) {
            e.Delete();
        }
    }

protected:
    // The bitmap of the skin folder with the display language's prefix in front of its name.
    CString GetLanguageBitmapPath(const CString& fileName) const;
    // Sets the shell's bold font of the height, the text colour and the format on a control already on the
    // canvas; an outline in black when asked.
    static void StyleText(CSkinControl* control, int height, UINT format, bool outlined);
    // The title bar at (0, 5) with the text in white on a black outline, 30 pixels in from the left.
    CSkinPicture* AddTitle(const CString& text);
    // The header's current-position button at (500, 7), ending the screen with SEARCH_END_CURRENT_POSITION.
    CSkinButton* AddJumpNowPosButton();
    // The header's back button at (630, 7) with the click callback given.
    CSkinButton* AddBackButton(SkinEventCallback callback);
    // The battery icon at its place, with the power-off countdown when external power is removed, and its
    // watch every 3 s.
    void AddBatteryIcon();
};
