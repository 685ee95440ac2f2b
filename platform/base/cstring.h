// The framework's string class: UTF-16 text with the device's clamping and search rules.
#pragma once

#include "platform/base/text_format.h"
#include "platform/base/wintypes.h"

#include <compare>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class CString {
public:
    CString() = default;
    CString(const char16_t* text);
    CString(const char16_t* text, int length);
    CString(char16_t ch, int repeat = 1);
    CString(std::u16string text) : m_str(std::move(text)) {}
    CString(std::u16string_view text) : m_str(text) {}
    // 8-bit text in the ANSI code page (Shift-JIS), as the framework converts it.
    CString(const char* ansi);

    // Text stored as UTF-16 little-endian bytes (files, archives); a trailing odd byte is ignored.
    static CString FromUtf16Le(const void* bytes, std::size_t byteCount);

    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    char16_t GetAt(int index) const;
    void SetAt(int index, char16_t ch);
    char16_t operator[](int index) const { return GetAt(index); }

    // Substrings clamp their arguments to the text, as the framework does.
    CString Left(int count) const;
    CString Right(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;

    // Searches answer -1 when nothing is found or the start lies outside the text.
    int Find(char16_t ch, int start = 0) const;
    int Find(const char16_t* sub, int start = 0) const;
    int ReverseFind(char16_t ch) const;
    int FindOneOf(const char16_t* chars) const;

    int Replace(char16_t oldCh, char16_t newCh);
    int Replace(const char16_t* oldText, const char16_t* newText);
    int Remove(char16_t ch);
    int Insert(int index, char16_t ch);
    int Insert(int index, const char16_t* text);
    int Delete(int index, int count = 1);

    CString& Trim();
    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim(char16_t ch);
    CString& TrimLeft(char16_t ch);
    CString& TrimRight(char16_t ch);
    CString& Trim(const char16_t* chars);
    CString& TrimLeft(const char16_t* chars);
    CString& TrimRight(const char16_t* chars);

    // printf-style formatting (see platform/base/text_format.h); an argument may be this string itself.
    template <class... Args>
    void Format(const char16_t* format, const Args&... args) {
        m_str = FormatText(format, args...);
    }
    template <class... Args>
    void AppendFormat(const char16_t* format, const Args&... args) {
        m_str += FormatText(format, args...);
    }

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    // Ordinal comparison: negative, 0 or positive.
    int Compare(const char16_t* other) const;
    int CompareNoCase(const char16_t* other) const;

    // Direct access to the characters; ReleaseBuffer(-1) ends the text at its first NUL.
    char16_t* GetBuffer(int minLength = 0);
    char16_t* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    const char16_t* GetString() const { return m_str.c_str(); }
    operator const char16_t*() const { return m_str.c_str(); }
    const std::u16string& Str() const { return m_str; }
    std::u16string_view View() const { return m_str; }

    CString& operator=(const char16_t* text);
    CString& operator=(char16_t ch);
    CString& operator+=(const CString& text);
    CString& operator+=(const char16_t* text);
    CString& operator+=(char16_t ch);

    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, const char16_t* b);
    friend CString operator+(const char16_t* a, const CString& b);
    friend CString operator+(const CString& a, char16_t b);
    friend CString operator+(char16_t a, const CString& b);

    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, const char16_t* b) { return a.Compare(b) == 0; }
    friend std::strong_ordering operator<=>(const CString& a, const CString& b) {
        return a.m_str <=> b.m_str;
    }
    friend std::strong_ordering operator<=>(const CString& a, const char16_t* b) {
        return a.Compare(b) <=> 0;
    }

private:
    std::u16string m_str;
};

// Length of a NUL-terminated UTF-16 text; 0 for a null pointer.
std::size_t TextLength(const char16_t* text);

// Unicode simple case mapping of one UTF-16 unit (archive names and case-insensitive comparison use it).
char16_t ToLowerChar(char16_t ch);
char16_t ToUpperChar(char16_t ch);

template <>
struct std::hash<CString> {
    std::size_t operator()(const CString& s) const noexcept { return std::hash<std::u16string>()(s.Str()); }
};
