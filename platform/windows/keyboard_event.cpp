#include "platform/windows/keyboard_event.h"

#include "platform/windows/message_queue.h"
#include "platform/windows/window_input.h"

void keybd_event(BYTE virtualKey, BYTE /*scanCode*/, DWORD flags, ULONG_PTR /*extraInfo*/) {
    const bool release = (flags & KEYEVENTF_KEYUP) != 0;
    if (virtualKey == VK_OFF) {
        // The program ends through its own close; the host's power is never touched.
        if (!release)
            PostMessage(nullptr, WM_CLOSE_MAIN_FRAME, 0, 0);
        return;
    }
    InjectKey(virtualKey, !release);
}
