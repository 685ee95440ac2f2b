// String resources: the texts that the device keeps in the program's resource section, found by number.
// The program enters its own table at start (SetResourceString); the framework's own texts are built in.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

// The application title, the caption of the framework's message boxes.
constexpr UINT AFX_IDS_APP_TITLE = 0xE000;
// The name the framework gives a new document whose template names none.
constexpr UINT AFX_IDS_UNTITLED = 0xE001;
// The framework's message when a new document, its frame or its view cannot be made.
constexpr UINT AFX_IDP_FAILED_TO_CREATE_DOC = 0xF104;

// Enters or replaces a text of the program's table.
void SetResourceString(UINT id, const CString& text);
// The program's text of that number, else the framework's own; FALSE, with `text` emptied, when neither has
// one.
BOOL LoadResourceString(UINT id, CString& text);
