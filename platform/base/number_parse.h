// Numbers read from UTF-16 text by the C runtime's rules: leading blanks are skipped, a sign may follow, the
// number ends at the first character that cannot continue it, and text without a number reads as 0 with the
// end pointer at the start. long is 32 bits on the device, so wcstol, wcstoul and _wtol clamp to the 32-bit
// range (errno ERANGE), as _wtoi does to int's and _wtoi64 to int64's. wcstod reads '.' as the decimal point
// in every locale. These overloads take char16_t text; the host's wchar_t functions are untouched.
#pragma once

// The host's wide-character functions must be declared, and taken into namespace std, before the overloads
// below: the library's std::stoi and friends take their addresses.
#include <cstdint>
#include <cwchar>
#include <string>

long wcstol(const char16_t* text, char16_t** end, int base);
unsigned long wcstoul(const char16_t* text, char16_t** end, int base);
double wcstod(const char16_t* text, char16_t** end);

int _wtoi(const char16_t* text);
long _wtol(const char16_t* text);
std::int64_t _wtoi64(const char16_t* text);
double _wtof(const char16_t* text);

inline int _ttoi(const char16_t* text) {
    return _wtoi(text);
}
