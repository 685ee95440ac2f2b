/*
 * Runs what a screen does in answer to its window messages, and owns its canvas. FilterMessage
 * feeds the canvas first, then acts on timers, touch release, F4 and device changes. Auto-repeat
 * is a small state machine in m_RepeatState, which StartAutoRepeat, OnTimer and StopAutoRepeat
 * share. Timers need m_Owner, and CreateCanvas needs m_Common as well.
 */
#include "skin/skin_dialog_base.h"

#include "common/common_services.h"
#include "platform/base/exit_process.h"
#include "skin/skin_canvas.h"
#include "skin/skin_input.h"

namespace {

const CString kSeparator = u"||";

} // namespace

CSkinDialogBase::CSkinDialogBase() = default;

CSkinDialogBase::~CSkinDialogBase() {
    DeleteCanvas();
}

// ---- Canvas and helpers

CSkinCanvas* CSkinDialogBase::CreateCanvas() {
    DeleteCanvas();
    m_Canvas = new CSkinCanvas(m_Owner, &m_Common->m_FontCache, &m_Common->m_ImageCache);
    return m_Canvas;
}

void CSkinDialogBase::DeleteCanvas() {
    delete m_Canvas;
    m_Canvas = nullptr;
    // The controls went with the canvas.
    m_SkinPicWait = nullptr;
    // A commit timer may still be running; OnTimer tests this pointer and m_Canvas, so a late tick
    // touches neither.
    m_Input = nullptr;
    m_SkinImgPopupBack = nullptr;
    m_SkinPicPopupFrame = nullptr;
    m_SkinPicPopupTitle = nullptr;
    m_SkinTextPopupMessage = nullptr;
    for (CSkinButton*& button : m_SkinBtnPopup)
        button = nullptr;
    m_SkinPicPowerM = nullptr;
}

CString CSkinDialogBase::GetBitmapPath(const CString& fileName) const {
    // No backslash is added before SYSTEM, so the program path has to end in one.
    return m_Common->GetAppPath() + u"SYSTEM\\BITMAP\\" + fileName;
}

UINT_PTR CSkinDialogBase::SetOwnerTimer(UINT_PTR id, UINT elapseMs) {
    return m_Owner ? m_Owner->SetTimer(id, elapseMs) : 0;
}

void CSkinDialogBase::KillOwnerTimer(UINT_PTR id) {
    if (m_Owner)
        m_Owner->KillTimer(id);
}

void CSkinDialogBase::ExitWhenCardRemoved() {
    if (m_Common && !m_Common->FolderExists(m_Common->GetAppPath()))
        ExitProcess(0);
}

// ---- Messages

LRESULT CSkinDialogBase::FilterMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL* handled) {
    if (m_Canvas)
        m_Canvas->DispatchInput(message, wParam, lParam);
    switch (message) {
    case WM_ERASEBKGND:
        // The canvas paints the whole client area.
        *handled = TRUE;
        return 1;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // With WM_SYSKEYDOWN this is Alt+F4, which the default window procedure would turn into a
        // request to close the screen.
        if (wParam == VK_F4) {
            *handled = TRUE;
            return 1;
        }
        return 0;
    case WM_TIMER:
        OnTimer(wParam);
        return 0;
    case WM_LBUTTONUP:
        KillAutoRepeatTimer();
        return 0;
    case WM_DEVICECHANGE:
        ExitWhenCardRemoved();
        return 0;
    default:
        return 0;
    }
}

void CSkinDialogBase::OnTimer(UINT_PTR id) {
    switch (id) {
    case TIMER_AUTO_REPEAT:
        if (m_RepeatState == 1) {
            KillOwnerTimer(TIMER_AUTO_REPEAT);
            OnAutoRepeat(1, m_RepeatParam);
            // Restarting after OnAutoRepeat returns gives a full interval before the second
            // repeat, however long the first one took.
            SetOwnerTimer(TIMER_AUTO_REPEAT, static_cast<UINT>(m_RepeatInterval));
            m_RepeatState = 2;
        } else if (m_RepeatState == 2) {
            OnAutoRepeat(2, m_RepeatParam);
        }
        break;
    case TIMER_KEY_COMMIT:
        // Window timers are periodic; killing this one makes it fire once per start.
        KillOwnerTimer(TIMER_KEY_COMMIT);
        if (m_Input)
            m_Input->CommitPending();
        if (m_Canvas)
            m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
        m_PendingKey = -1;
        break;
    case TIMER_BATTERY_ICON:
        RefreshBatteryIcon();
        break;
    default:
        break;
    }
}

// ---- Auto-repeat

void CSkinDialogBase::StartAutoRepeat(int firstDelayMs, int intervalMs, int parameter) {
    m_RepeatInterval = intervalMs;
    m_RepeatParam = parameter;
    m_RepeatState = 1;
    // With 1000 and 500 ms, a button held for 2.2 s repeats at about 1.0, 1.5 and 2.0 s: phase 1
    // once, then phase 2 twice.
    SetOwnerTimer(TIMER_AUTO_REPEAT, static_cast<UINT>(firstDelayMs));
}

BOOL CSkinDialogBase::StopAutoRepeat() {
    if (m_RepeatState == 0)
        return FALSE;
    KillOwnerTimer(TIMER_AUTO_REPEAT);
    // A release during the first delay leaves state 1, so the answer is FALSE and the click
    // handler makes its single step.
    const bool repeated = m_RepeatState == 2;
    m_RepeatState = 0;
    return repeated ? TRUE : FALSE;
}

void CSkinDialogBase::KillAutoRepeatTimer() {
    if (m_RepeatState != 0)
        KillOwnerTimer(TIMER_AUTO_REPEAT);
}

// ---- Texts

void CSkinDialogBase::GetTextBeforeSeparator(CString& out, const CString& text) {
    const int at = text.Find(kSeparator);
    out = at < 0 ? text : text.Left(at);
}

void CSkinDialogBase::GetTextAfterSeparator(CString& out, const CString& text) {
    const int at = text.Find(kSeparator);
    // Only the first separator splits: "A||B||C" is found at 1, so the text from position 3,
    // "B||C", is returned.
    out = at < 0 ? CString() : text.Mid(at + kSeparator.GetLength());
}
