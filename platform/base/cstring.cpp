/*
 * Implements a UTF-16 string class on top of std::u16string, together with the case mapping that
 * its comparisons and conversions use. Substring, insert and delete calls fit their arguments to
 * the text, searches answer -1, and access to a single character outside the text throws. Null
 * text pointers count as empty text. Lengths and positions are in UTF-16 units, so a surrogate
 * pair counts as two. Code that writes through GetBuffer or GetBufferSetLength calls ReleaseBuffer
 * afterwards to settle the length.
 */
#include "platform/base/cstring.h"

#include "platform/base/exceptions.h"

#include <algorithm>

namespace {

bool IsTrimSpace(char16_t ch) {
    // The range from tab to carriage return also covers line feed, vertical tab and form feed;
    // U+3000 is the ideographic space. A no-break space is not trimmed.
    return ch == u' ' || (ch >= u'\t' && ch <= u'\r') || ch == u'\u3000';
}

bool Contains(const char16_t* chars, char16_t ch) {
    // A null set contains nothing, so trimming with it changes nothing. The loop ends at the
    // terminator, so a NUL character is not matched either.
    for (const char16_t* p = chars; p && *p; ++p) {
        if (*p == ch)
            return true;
    }
    return false;
}

} // namespace

std::size_t TextLength(const char16_t* text) {
    return text ? std::char_traits<char16_t>::length(text) : 0;
}

// Simple case mapping for the scripts that file names and user texts use: ASCII, Latin-1, Latin Extended-A,
// Greek, Cyrillic and the full-width Latin letters. Kana and kanji have no case.
char16_t ToLowerChar(char16_t ch) {
    if (ch < 0x80)
        return (ch >= u'A' && ch <= u'Z') ? static_cast<char16_t>(ch + 32) : ch;
    // Capitals and small letters lie 32 apart in these blocks. The multiplication sign 0xD7 and
    // the unassigned 0x3A2 sit among the capitals and are left out.
    if ((ch >= 0xC0 && ch <= 0xDE && ch != 0xD7) || (ch >= 0x391 && ch <= 0x3AB && ch != 0x3A2) ||
        (ch >= 0x410 && ch <= 0x42F))
        return static_cast<char16_t>(ch + 32);
    if (ch >= 0x400 && ch <= 0x40F)
        return static_cast<char16_t>(ch + 80);
    if (ch >= 0xFF21 && ch <= 0xFF3A)
        return static_cast<char16_t>(ch + 32);
    // The small form of this letter lies in Latin-1, away from its capital, so no offset rule
    // covers it.
    if (ch == 0x178)
        return 0xFF;
    // Latin Extended-A alternates capital and small letter, but which parity is the capital
    // changes between the stretches: 0x100 goes to 0x101, 0x139 to 0x13A. 0x138 and 0x149 lie
    // between the stretches and stay as they are.
    const bool evenUpper = (ch >= 0x100 && ch <= 0x137) || (ch >= 0x14A && ch <= 0x177);
    const bool oddUpper = (ch >= 0x139 && ch <= 0x148) || (ch >= 0x179 && ch <= 0x17E);
    if ((evenUpper && ch % 2 == 0) || (oddUpper && ch % 2 == 1))
        return static_cast<char16_t>(ch + 1);
    return ch;
}

char16_t ToUpperChar(char16_t ch) {
    if (ch < 0x80)
        return (ch >= u'a' && ch <= u'z') ? static_cast<char16_t>(ch - 32) : ch;
    // The division sign 0xF7 is left out, as the multiplication sign is in ToLowerChar. 0xDF lies
    // below the range and is returned unchanged.
    if ((ch >= 0xE0 && ch <= 0xFE && ch != 0xF7) || (ch >= 0x3B1 && ch <= 0x3CB && ch != 0x3C2) ||
        (ch >= 0x430 && ch <= 0x44F))
        return static_cast<char16_t>(ch - 32);
    if (ch >= 0x450 && ch <= 0x45F)
        return static_cast<char16_t>(ch - 80);
    if (ch >= 0xFF41 && ch <= 0xFF5A)
        return static_cast<char16_t>(ch - 32);
    if (ch == 0xFF)
        return 0x178;
    // The parities are the reverse of those in ToLowerChar, because here the small letter is
    // looked for: 0x101 goes back to 0x100, 0x13A to 0x139.
    const bool oddLower = (ch >= 0x101 && ch <= 0x137) || (ch >= 0x14B && ch <= 0x177);
    const bool evenLower = (ch >= 0x13A && ch <= 0x148) || (ch >= 0x17A && ch <= 0x17E);
    if ((oddLower && ch % 2 == 1) || (evenLower && ch % 2 == 0))
        return static_cast<char16_t>(ch - 1);
    return ch;
}

CString::CString(const char16_t* text) : m_str(text ? text : u"") {}

// Takes length units as they are, NULs included, so the caller must have that many readable. A
// null pointer or a length of 0 or less gives an empty text.
CString::CString(const char16_t* text, int length) {
    if (text && length > 0)
        m_str.assign(text, static_cast<std::size_t>(length));
}

CString::CString(char16_t ch, int repeat) {
    if (repeat > 0)
        m_str.assign(static_cast<std::size_t>(repeat), ch);
}

// Puts each unit together from two bytes, so neither the host's byte order nor the alignment of
// the data matters. Five bytes give two units, and 41 00 becomes 'A'.
CString CString::FromUtf16Le(const void* bytes, std::size_t byteCount) {
    CString result;
    const auto* p = static_cast<const unsigned char*>(bytes);
    result.m_str.resize(byteCount / 2);
    for (std::size_t i = 0; i < byteCount / 2; ++i)
        result.m_str[i] = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
    return result;
}

char16_t CString::GetAt(int index) const {
    // The position of the terminator, index == GetLength(), is refused as well.
    if (index < 0 || index >= GetLength())
        AfxThrowInvalidArgException();
    return m_str[static_cast<std::size_t>(index)];
}

void CString::SetAt(int index, char16_t ch) {
    if (index < 0 || index >= GetLength())
        AfxThrowInvalidArgException();
    m_str[static_cast<std::size_t>(index)] = ch;
}

CString CString::Left(int count) const {
    count = std::clamp(count, 0, GetLength());
    return CString(m_str.substr(0, static_cast<std::size_t>(count)));
}

CString CString::Right(int count) const {
    count = std::clamp(count, 0, GetLength());
    // For "abcde" and a count of 2 the copy starts at 5 - 2 = 3 and gives "de".
    return CString(m_str.substr(static_cast<std::size_t>(GetLength() - count)));
}

CString CString::Mid(int first) const {
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const {
    // first is clamped before count because the limit for count depends on it. Mid(3, 10) of
    // "abcde" becomes first 3 and count 2. The start then stays within what substr accepts without
    // throwing.
    first = std::clamp(first, 0, GetLength());
    count = std::clamp(count, 0, GetLength() - first);
    return CString(m_str.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

int CString::Find(char16_t ch, int start) const {
    if (start < 0 || start >= GetLength())
        return -1;
    auto pos = m_str.find(ch, static_cast<std::size_t>(start));
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const char16_t* sub, int start) const {
    // A start equal to the length is allowed here, unlike in the search for one character, so an
    // empty sub is found at the very end.
    if (!sub || start < 0 || start > GetLength())
        return -1;
    auto pos = m_str.find(sub, static_cast<std::size_t>(start));
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char16_t ch) const {
    auto pos = m_str.rfind(ch);
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(const char16_t* chars) const {
    if (!chars)
        return -1;
    auto pos = m_str.find_first_of(chars);
    return pos == std::u16string::npos ? -1 : static_cast<int>(pos);
}

int CString::Replace(char16_t oldCh, char16_t newCh) {
    int count = 0;
    for (auto& c : m_str) {
        if (c == oldCh) {
            c = newCh;
            ++count;
        }
    }
    return count;
}

// Searches the old text from left to right and builds the result separately, so inserted text is
// not searched again. Replacing "aa" by "b" in "aaa" matches at 0, goes on at 2 and gives "ba"
// with a count of 1. A null newText deletes the matches. Both arguments may point into this
// string, because it stays unchanged until the swap.
int CString::Replace(const char16_t* oldText, const char16_t* newText) {
    const std::size_t oldLen = TextLength(oldText);
    if (oldLen == 0)
        return 0;
    const std::u16string_view replacement(newText ? newText : u"");
    std::u16string result;
    int count = 0;
    std::size_t from = 0;
    for (std::size_t pos; (pos = m_str.find(oldText, from, oldLen)) != std::u16string::npos;
         from = pos + oldLen) {
        result.append(m_str, from, pos - from);
        result.append(replacement);
        ++count;
    }
    if (count) {
        result.append(m_str, from);
        m_str.swap(result);
    }
    return count;
}

int CString::Remove(char16_t ch) {
    const auto before = m_str.size();
    std::erase(m_str, ch);
    return static_cast<int>(before - m_str.size());
}

int CString::Insert(int index, char16_t ch) {
    // The character passes through a NUL-terminated text, so inserting a NUL adds nothing.
    return Insert(index, CString(ch).GetString());
}

int CString::Insert(int index, const char16_t* text) {
    index = std::clamp(index, 0, GetLength());
    m_str.insert(static_cast<std::size_t>(index), text ? text : u"");
    return GetLength();
}

int CString::Delete(int index, int count) {
    // A negative index moves to 0 without shortening count: Delete(-2, 3) on "abcde" removes "abc"
    // and returns 2. A count beyond the end is cut off by erase.
    index = std::max(index, 0);
    if (count > 0 && index < GetLength())
        m_str.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
    return GetLength();
}

CString& CString::TrimLeft() {
    auto it = std::find_if_not(m_str.begin(), m_str.end(), IsTrimSpace);
    m_str.erase(m_str.begin(), it);
    return *this;
}

CString& CString::TrimRight() {
    auto it = std::find_if_not(m_str.rbegin(), m_str.rend(), IsTrimSpace);
    // base() of the reverse iterator points just behind the last character kept. If nothing is
    // kept it is begin(), and the text becomes empty.
    m_str.erase(it.base(), m_str.end());
    return *this;
}

CString& CString::Trim() {
    return TrimRight().TrimLeft();
}

CString& CString::TrimLeft(char16_t ch) {
    // The set needs its own terminator because Contains reads up to a NUL.
    const char16_t chars[2] = {ch, 0};
    return TrimLeft(chars);
}

CString& CString::TrimRight(char16_t ch) {
    const char16_t chars[2] = {ch, 0};
    return TrimRight(chars);
}

CString& CString::Trim(char16_t ch) {
    return TrimRight(ch).TrimLeft(ch);
}

CString& CString::TrimLeft(const char16_t* chars) {
    auto it = std::find_if_not(m_str.begin(), m_str.end(), [&](char16_t c) { return Contains(chars, c); });
    m_str.erase(m_str.begin(), it);
    return *this;
}

CString& CString::TrimRight(const char16_t* chars) {
    auto it = std::find_if_not(m_str.rbegin(), m_str.rend(), [&](char16_t c) { return Contains(chars, c); });
    m_str.erase(it.base(), m_str.end());
    return *this;
}

CString& CString::Trim(const char16_t* chars) {
    return TrimRight(chars).TrimLeft(chars);
}

CString& CString::MakeUpper() {
    std::transform(m_str.begin(), m_str.end(), m_str.begin(), ToUpperChar);
    return *this;
}

CString& CString::MakeLower() {
    std::transform(m_str.begin(), m_str.end(), m_str.begin(), ToLowerChar);
    return *this;
}

CString& CString::MakeReverse() {
    std::reverse(m_str.begin(), m_str.end());
    return *this;
}

int CString::Compare(const char16_t* other) const {
    const int c = m_str.compare(other ? other : u"");
    // Reduces the result to -1, 0 or 1, since the size of compare's value is unspecified.
    return (c > 0) - (c < 0);
}

// Folds to lower case, which also fixes the order of the signs between 'Z' and 'a': '_' sorts
// before the letters. If one text is the beginning of the other, the shorter one comes first.
int CString::CompareNoCase(const char16_t* other) const {
    const std::u16string_view b(other ? other : u"");
    const std::size_t n = std::min(m_str.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t x = ToLowerChar(m_str[i]);
        const char16_t y = ToLowerChar(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return (m_str.size() > b.size()) - (m_str.size() < b.size());
}

char16_t* CString::GetBuffer(int minLength) {
    // Added units are NUL, so ReleaseBuffer(-1) finds the end of what was written. Until then
    // GetLength reports the enlarged size: 10 after GetBuffer(10) on "abc". The pointer holds
    // until a change to the string moves its storage.
    if (minLength > GetLength())
        m_str.resize(static_cast<std::size_t>(minLength));
    return m_str.data();
}

char16_t* CString::GetBufferSetLength(int length) {
    m_str.resize(static_cast<std::size_t>(std::max(length, 0)));
    return m_str.data();
}

void CString::ReleaseBuffer(int newLength) {
    if (newLength < 0)
        m_str.resize(std::char_traits<char16_t>::length(m_str.c_str()));
    else
        m_str.resize(std::min(static_cast<std::size_t>(newLength), m_str.size()));
}

CString& CString::operator=(const char16_t* text) {
    m_str = text ? text : u"";
    return *this;
}

CString& CString::operator=(char16_t ch) {
    m_str.assign(1, ch);
    return *this;
}

CString& CString::operator+=(const CString& text) {
    m_str += text.m_str;
    return *this;
}

CString& CString::operator+=(const char16_t* text) {
    if (text)
        m_str += text;
    return *this;
}

CString& CString::operator+=(char16_t ch) {
    m_str += ch;
    return *this;
}

CString operator+(const CString& a, const CString& b) {
    return CString(a.m_str + b.m_str);
}
CString operator+(const CString& a, const char16_t* b) {
    // Copying first and appending with += lets a null b count as empty text.
    CString r(a);
    r += b;
    return r;
}
CString operator+(const char16_t* a, const CString& b) {
    CString r(a);
    r += b;
    return r;
}
CString operator+(const CString& a, char16_t b) {
    return CString(a.m_str + b);
}
CString operator+(char16_t a, const CString& b) {
    return CString(a + b.m_str);
}
