/*
 * Routes a message box request to a replaceable presenter, or to standard error when none is
 * installed, and keeps the title that captions the framework's boxes, both under one mutex.
 */
#include "platform/windows/message_box.h"

#include "platform/base/utf8.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace {

std::mutex g_mutex;
MessageBoxPresenter g_presenter;
CString g_appTitle(u"Maplark");

// The icon bits are masked off first: MB_YESNO | MB_ICONQUESTION is 0x24, which leaves 4 and
// answers IDYES.
int FirstButton(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return IDYES;
    default:
        return IDOK;
    }
}

int PresentToStandardError(const MessageBoxRequest& request) {
    std::fprintf(stderr, "[%s] %s\n", ToUtf8(request.caption).c_str(), ToUtf8(request.text).c_str());
    return FirstButton(request.type);
}

} // namespace

MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter) {
    std::lock_guard lock(g_mutex);
    return std::exchange(g_presenter, std::move(presenter));
}

int MessageBox(HWND owner, const char16_t* text, const char16_t* caption, UINT type) {
    MessageBoxRequest request{owner, CString(text), CString(caption), type};
    MessageBoxPresenter presenter;
    {
        // Copied under the lock but called after it: a presenter may open another box, which would
        // deadlock on this non-recursive mutex.
        std::lock_guard lock(g_mutex);
        presenter = g_presenter;
    }
    return presenter ? presenter(request) : PresentToStandardError(request);
}

int AfxMessageBox(const char16_t* text, UINT type, UINT /*helpId*/) {
    return MessageBox(nullptr, text, AfxGetAppTitle(), type);
}

void AfxSetAppTitle(const CString& title) {
    std::lock_guard lock(g_mutex);
    g_appTitle = title;
}

CString AfxGetAppTitle() {
    std::lock_guard lock(g_mutex);
    return g_appTitle;
}
