// What every screen shares besides its dialog: the screen's canvas, its message filter, the base's window
// timers, the battery icon with the power-off countdown, the confirmation pop-up and the wait icon, the
// logic of the on-screen keyboard, and two text functions. Screens derive from CSkinDialog
// (skin/skin_dialog.h), which joins this base to the framework's dialog.
//
// The message filter sees every window message of the screen after the screen's own handlers: it feeds the
// canvas's touch input, swallows background erasing and the F4 key, runs the base's timers, and ends the
// process when the storage card that holds the program has been removed.
//
// The base runs three window timers on the screen's window:
//   TIMER_AUTO_REPEAT   while a page button is held: OnAutoRepeat after a first delay, then at every
//   interval; TIMER_KEY_COMMIT    commits the pending character of the on-screen keyboard's field;
//   TIMER_BATTERY_ICON  every 3 s, for screens with a battery icon: the icon follows the power status, and
//                       when external power is removed the power-off countdown opens.
// A screen's own timers use other ids.
//
// The countdown is a screen of the application (it ends the program); the application registers how to
// make it with SetPowerOffDialogFactory. One countdown opens for each removal of external power, however
// many screens of the stack watch the battery: the first whose watch sees the removal opens it, and the
// others, seeing the same removal at their own timers, open none, also after it has closed, until
// external power has been seen again.
//
// User-interface thread only.
#pragma once

#include "platform/base/cstring.h"
#include "platform/windows/dialog.h"
#include "skin/skin_control.h"
#include "skin/soft_key_tables.h"

#include <memory>

class CCommonServices;
class CSkinButton;
class CSkinCanvas;
class CSkinImage;
class CSkinInput;
class CSkinPicture;
class CSkinText;

// Window timers of the base.
constexpr UINT_PTR TIMER_KEY_COMMIT = 200;
constexpr UINT_PTR TIMER_BATTERY_ICON = 301;
constexpr UINT_PTR TIMER_AUTO_REPEAT = 1001;
constexpr UINT KEY_COMMIT_DELAY_MS = 1200;
constexpr UINT BATTERY_ICON_PERIOD_MS = 3000;
// The page buttons' auto-repeat: the first repeat after a second, then two a second.
constexpr int AUTO_REPEAT_FIRST_DELAY_MS = 1000;
constexpr int AUTO_REPEAT_INTERVAL_MS = 500;

// The icon shown while the device runs on external power.
inline const CString BATTERY_ICON_ON_LINE = u"img_batte_06.bmp";

// One button of the confirmation pop-up: its normal and pressed bitmaps (full paths; the mask serves both)
// and its click callback. A button without a callback is not shown.
struct SkinPopupButton {
    CString image;
    CString pressedImage;
    CString mask;
    SkinEventCallback callback = nullptr;
};

// Makes the power-off countdown as a modal screen owned by parent; the caller runs and deletes it.
using PowerOffDialogFactory = std::unique_ptr<CDialog> (*)(CCommonServices* common, CWnd* parent);

class CSkinDialogBase {
public:
    CSkinDialogBase();
    // Deletes the canvas with every control on it.
    virtual ~CSkinDialogBase();
    CSkinDialogBase(const CSkinDialogBase&) = delete;
    CSkinDialogBase& operator=(const CSkinDialogBase&) = delete;

    // ---- Notifications a screen may take

    // While a page button is held: phase 1 for the first repeat, 2 for every later one; the parameter given
    // to StartAutoRepeat (+1 or -1, the direction of the list).
    virtual void OnAutoRepeat(int phase, int parameter) {}
    // TRUE just before the power-off countdown opens; FALSE after it has closed and OnPowerOffDialogClosed
    // has run.
    virtual void OnPowerOffDialog(BOOL opening) {}
    // The countdown's result; -1 when it could not be opened.
    virtual void OnPowerOffDialogClosed(int result) {}

    // ---- Messages

    // Sees a message of the screen; sets *handled and answers the window procedure's result when it
    // handles the message, else leaves *handled alone and answers 0.
    LRESULT FilterMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled);
    // The base's timer actions; any other id does nothing.
    void OnTimer(UINT_PTR id);

    // ---- Auto-repeat of a held button

    // Starts timer TIMER_AUTO_REPEAT with the first delay; the repeats then come every interval.
    void StartAutoRepeat(int firstDelayMs, int intervalMs, int parameter);
    // Ends the auto-repeat: TRUE when at least one repeat has run (the click handler then does not step),
    // FALSE when none had or none was armed.
    BOOL StopAutoRepeat();
    // Stops the timer (at the release of a touch) but keeps the state for StopAutoRepeat.
    void KillAutoRepeatTimer();
    int GetRepeatState() const { return m_RepeatState; }

    // ---- Battery and power

    // The battery icon's file name for the present power status; TRUE on every 21st call, when the icon is
    // to be set again even if the name has not changed. A status the platform cannot tell counts as external
    // power.
    BOOL GetBatteryIconName(CString& name);
    // -1 while on external power (or when the status is not known), else the battery's percentage.
    int GetBatteryPercent();
    // Puts the battery icon at (x, y) on the canvas, shown. Screens use (760, 12).
    void CreateBatteryIcon(int x, int y);
    // Brings the icon up to date without repainting; powerOffOnUnplug: open the countdown when external
    // power is removed. Screens call it right after CreateBatteryIcon, with TRUE.
    void UpdateBatteryIcon(BOOL powerOffOnUnplug);
    // The action of TIMER_BATTERY_ICON.
    void RefreshBatteryIcon();
    // Runs the power-off countdown modally and answers its result; -1 when it cannot be made or another
    // countdown is open.
    int RunPowerOffDialog();
    static void SetPowerOffDialogFactory(PowerOffDialogFactory factory);
    static bool IsPowerOffDialogOpen();

    // ---- Confirmation pop-up and wait icon

    // Creates the pop-up's controls on the canvas, hidden. Called once, after the controls it is to cover.
    void CreateConfirmPopup();
    // Shows a pop-up of width x height centred in the screen: an optional title bar, the message ("\n"
    // breaks lines) in the message format, and the buttons that have callbacks. Only the pop-up's buttons
    // take taps until HideConfirmPopup. Does not repaint.
    void ShowConfirmPopup(int width, int height, const CString& title, const CString& message,
                          const SkinPopupButton& left, const SkinPopupButton& centre,
                          const SkinPopupButton& right, const CString& frameImage, const CString& frameMask,
                          UINT messageFormat);
    // The same with its top-left corner at (x, y).
    void ShowConfirmPopupAt(int x, int y, int width, int height, const CString& title, const CString& message,
                            const SkinPopupButton& left, const SkinPopupButton& centre,
                            const SkinPopupButton& right, const CString& frameImage, const CString& frameMask,
                            UINT messageFormat);
    // Hides the pop-up and lets the screen take taps again. Does not repaint.
    void HideConfirmPopup();
    // Creates the wait icon on the canvas, hidden.
    void CreateWaitIcon();
    // Shows the wait icon and repaints; the frame number is recorded (-1 as 1) but the picture is always
    // the same. Nothing without a canvas or a wait icon.
    void ShowWaitIcon(int frame);
    void ShowWaitIcon();
    // Hides the wait icon and repaints.
    void HideWaitIcon();
    int GetWaitFrame() const { return m_WaitFrame; }

    // ---- On-screen keyboard
    //
    // The keyboard has no window of its own: a screen lays out its key buttons and a text field (CSkinInput),
    // and the base decides what each key enters. To wire one, a screen makes SoftKeyboardKeyCount(mode)
    // buttons, gives key k the click callback CSkinDialog::KeyboardKeyCallback with the user value k, and
    // calls SetKeyboardMode with the buttons, the field and the length limit; switching modes is another
    // SetKeyboardMode. The field then holds the committed text and at most one pending character: the
    // character of a multi-tap key, cycled by further presses of the same key and committed by any other
    // key or TIMER_KEY_COMMIT; or, once the text is full, the last character, which the next key replaces.

    // Fills the key table of the mode (skin/soft_key_tables.h) and gives the buttons, held by key index,
    // their captions: a key without a caption is hidden and disabled, a blank is shown but disabled, every
    // other key shown and enabled; a null button is skipped. input may be null while the screen handles the
    // keys itself. maxLength > 0 allows that many characters, < 0 that many bytes in the ANSI code page (-32:
    // 32 bytes), 0 any length. A pending character stays, but the next key starts a new one. Does not
    // repaint. Always TRUE.
    BOOL SetKeyboardMode(int mode, CSkinButton* const keys[], CSkinInput* input, int maxLength);
    // One press of a key: a character key enters its character (a multi-tap key a pending one), "<DEL>"
    // deletes the last character, the mark keys put their mark on the last kana. Text beyond the limit is
    // cut from the end before a character is placed; the character itself is never refused. A key with
    // nothing to enter, or an index outside the table, does nothing. Repaints what changed. Always TRUE.
    BOOL OnKeyboardKey(int key);
    // Puts the character with the mark of the kind (VoicedMarkKind) into out and answers out; a character
    // without such a form comes back as it is. In the hiragana modes (the kana index, the hiragana keypads
    // and the hiragana table) every character goes through the hiragana rules; in the others hiragana go
    // through those, katakana through the katakana rules, and nothing else changes.
    CString& ConvertVoicedMark(CString& out, const CString& character, int kind) const;
    int GetKeyboardMode() const { return m_KeyboardMode; }
    // An entry of the key table (0 the caption); empty outside the table.
    CString GetSoftKey(int key, int entry) const;

    // ---- Texts of two lines in one, split at "||"

    // The text before the first "||"; the whole text without one.
    static void GetTextBeforeSeparator(CString& out, const CString& text);
    // The text after the first "||"; empty without one.
    static void GetTextAfterSeparator(CString& out, const CString& text);

    CSkinCanvas* GetCanvas() const { return m_Canvas; }

protected:
    // The screen's canvas over its whole client area, with the caches of the common-services object; an
    // earlier canvas is deleted with its controls first.
    CSkinCanvas* CreateCanvas();
    // Deletes the canvas with its controls; the base forgets the controls it kept.
    void DeleteCanvas();
    // The full name of a skin bitmap: the program folder's "SYSTEM\BITMAP\" and the file name.
    CString GetBitmapPath(const CString& fileName) const;
    // A window timer of the screen; 0 without a window.
    UINT_PTR SetOwnerTimer(UINT_PTR id, UINT elapseMs);
    void KillOwnerTimer(UINT_PTR id);
    // Ends the process at once, saving nothing, when the program's folder has gone: the storage card that
    // holds the program was pulled, and nothing can be read or saved any more.
    void ExitWhenCardRemoved();

    CCommonServices* m_Common = nullptr;
    // Owned.
    CSkinCanvas* m_Canvas = nullptr;
    // The screen itself; the base's timers are timers of its window.
    CDialog* m_Owner = nullptr;
    CSkinPicture* m_SkinPicWait = nullptr;
    int m_RepeatInterval = 0;
    int m_RepeatParam = 0;
    // 0 off, 1 armed (the first delay runs), 2 repeating.
    int m_RepeatState = 0;
    // The frame last given to ShowWaitIcon; -2 once hidden.
    int m_WaitFrame = 0;
    // The file name of the battery icon shown, without folder.
    CString m_BatteryIconName;
    // Calls of GetBatteryIconName, 0 to 20.
    int m_BatteryCallCount = 0;
    BOOL m_PowerOffOnUnplug = FALSE;
    // The on-screen keyboard: per key the caption and what the key enters.
    SoftKeyTable m_SoftKey;
    // The entry of m_PendingKey that is pending (1 and up).
    int m_KeyCycle = 0;
    // The key pressed last; -1 after a mode change or a commit by the timer.
    int m_PendingKey = -1;
    // > 0 characters, < 0 bytes in the ANSI code page, 0 no limit.
    int m_MaxLength = 0;
    // The mode last set; -1 before the first.
    int m_KeyboardMode = -1;
    // The text field fed; the canvas owns it.
    CSkinInput* m_Input = nullptr;
    // The confirmation pop-up: background (the input barrier, never shown), frame, title, message and the
    // left, centre and right button.
    CSkinImage* m_SkinImgPopupBack = nullptr;
    CSkinPicture* m_SkinPicPopupFrame = nullptr;
    CSkinPicture* m_SkinPicPopupTitle = nullptr;
    CSkinText* m_SkinTextPopupMessage = nullptr;
    CSkinButton* m_SkinBtnPopup[3] = {nullptr, nullptr, nullptr};
    // The battery icon.
    CSkinPicture* m_SkinPicPowerM = nullptr;

private:
    void SetBatteryImages(const CString& name);
    // Lays out the pop-up's button of a slot (0 left, 1 centre, 2 right) in the pop-up at (x, y) of
    // width x height; hidden without a callback.
    void PlacePopupButton(int slot, const SkinPopupButton& desc, int x, int y, int width, int height);
    // The keyboard's view of its field: the text with the pending character, empty without a field.
    CString KeyboardText() const;
    // Cuts the text from the end until the character fits in the limit with it.
    void MakeRoomFor(const CString& character);
    // The text (with its pending character) lies below the limit; always without a limit.
    bool IsBelowKeyboardLimit() const;
    void EnterSingleCharacter(const CString& character);
    void EnterMultiTapCharacter(int key);
};
