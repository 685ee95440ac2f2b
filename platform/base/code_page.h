// Conversion between the program's UTF-16 text and 8-bit code pages. The ANSI code page is 932 (Shift-JIS
// as Windows extends it): ASCII and half-width katakana take one byte, kana and kanji two.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

#include <string>
#include <string_view>

constexpr UINT CP_ACP = 0;
constexpr UINT CP_OEMCP = 1;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_SHIFT_JIS = 932;
constexpr UINT CP_UTF8 = 65001;

// UTF-16 to bytes. srcLen -1 takes src up to its NUL and counts the NUL in the result; dstSize 0 asks only
// for the byte count. A character that the code page lacks becomes defaultChar (its first character, "?"
// when null) and sets *usedDefault; for CP_UTF8 both must be null and lone surrogates become U+FFFD.
// Answers the bytes written (or needed), or 0 with the last error ERROR_INSUFFICIENT_BUFFER when dst is too
// small (dst then holds the whole characters that fit) or ERROR_INVALID_PARAMETER. Flags are not used.
int WideCharToMultiByte(UINT codePage, DWORD flags, const char16_t* src, int srcLen, char* dst, int dstSize,
                        const char* defaultChar, BOOL* usedDefault);

// Bytes to UTF-16, with the same length, size query and buffer rules. A byte sequence that the code page does
// not define becomes U+30FB (katakana middle dot) in code page 932 and U+FFFD in UTF-8.
int MultiByteToWideChar(UINT codePage, DWORD flags, const char* src, int srcLen, char16_t* dst, int dstSize);

// Text of the ANSI code page (files and data records in Shift-JIS); length -1 reads up to the NUL.
CString AnsiToString(const char* bytes, int length = -1);
// The text in the ANSI code page, unmappable characters as '?'.
std::string StringToAnsi(const CString& text);

// Appends bytes of the ANSI code page, decoded, to out.
void AppendAnsiDecoded(std::u16string& out, std::string_view bytes);
