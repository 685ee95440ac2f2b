// The string helpers of the skin controls; the text-entry control measures and cuts its text with them.
#include "common/navi_common.h"
#include "platform/files/file_attributes.h"
#include "platform/files/file_system.h"
#include "skin/skin_control.h"

#include <algorithm>

void CSkinControl::Left(CString& out, const CString& text, int count) {
    out = text.Left(count);
}

void CSkinControl::Right(CString& out, const CString& text, int count) {
    out = text.Right(count);
}

void CSkinControl::Mid(CString& out, const CString& text, int position, int count) {
    // A position at or past the end gives an empty text without calling Mid; a negative one is
    // passed on unchanged.
    out = position < text.GetLength() ? text.Mid(position, count) : CString();
}

void CSkinControl::Mid(CString& out, const CString& text, int position) {
    out = text.Mid(position);
}

int CSkinControl::GetCharsFrom(const CString& text, int position) {
    // Characters left from position, at most 2: in a text of 5, position 1 gives 2, position 4
    // gives 1 and position 9 gives 0. A negative position counts from the start.
    return std::clamp(text.GetLength() - std::max(position, 0), 0, 2);
}

int CSkinControl::GetCharCount(const char16_t* text) {
    return static_cast<int>(std::min<std::size_t>(TextLength(text), 2));
}

int CSkinControl::ToAnsi(const CString& text, char* out, int outSize) {
    return CNaviCommon::ToMultiByte(text, out, outSize);
}

bool CSkinControl::FileExists(const CString& path) {
    const DWORD attributes = GetFileAttributes(path);
    // A directory answers false, as does a path whose attributes cannot be read.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}
