// Message boxes. Who shows them is replaceable: the window layer installs a presenter that draws a modal box
// on the screen, and tests install one that records the request and answers a chosen button.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

#include <functional>

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;
constexpr UINT MB_TYPEMASK = 0x0000000F;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

struct MessageBoxRequest {
    HWND owner = nullptr;
    CString text;
    CString caption;
    UINT type = MB_OK;
};

// Shows the box and answers the button pressed.
using MessageBoxPresenter = std::function<int(const MessageBoxRequest&)>;

// Installs a presenter and answers the previous one. An empty presenter restores the default, which writes
// the text to standard error and answers the box's first button.
MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter);

int MessageBox(HWND owner, const char16_t* text, const char16_t* caption, UINT type);

// The framework's box, captioned with the application title.
int AfxMessageBox(const char16_t* text, UINT type = MB_OK, UINT helpId = 0);
void AfxSetAppTitle(const CString& title);
CString AfxGetAppTitle();
