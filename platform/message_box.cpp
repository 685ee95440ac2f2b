/*
 * Shows message boxes through a replaceable presenter, or prints them to standard error and picks
 * an answer when none is set. AfxMessageBox adds the application title and goes through
 * MessageBox. One mutex guards the presenter and the title.
 */
#include "platform/message_box.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

namespace {

std::mutex g_mutex;
MessageBoxPresenter g_presenter;
CString g_appTitle(u"Maplark");

std::string ToUtf8(const CString& text) {
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i) {
        char32_t c = text.GetAt(i);
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.GetLength()) {
            const char32_t low = text.GetAt(i + 1);
            if (low >= 0xDC00 && low < 0xE000) {
                // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600,
                // written below as F0 9F 98 80.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

int FirstButton(UINT type) {
    // The mask leaves the button set and drops the icon and other flags.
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

// Returns the previous presenter so that a caller can put it back; an empty one restores standard
// error.
MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter) {
    std::lock_guard lock(g_mutex);
    return std::exchange(g_presenter, std::move(presenter));
}

int MessageBox(HWND owner, const char16_t* text, const char16_t* caption, UINT type) {
    MessageBoxRequest request{owner, CString(text), CString(caption), type};
    MessageBoxPresenter presenter;
    {
        // Copied under the lock but called after it is released, so a presenter can itself read
        // the title or show another box without deadlock.
        std::lock_guard lock(g_mutex);
        presenter = g_presenter;
    }
    return presenter ? presenter(request) : PresentToStandardError(request);
}

int AfxMessageBox(const char16_t* text, UINT type, UINT /*helpId*/) {
    // The temporary title lives until MessageBox returns, so its text stays valid throughout the
    // call.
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
