#include "common/navi_common.h"
#include "platform/base/code_page.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

int CNaviCommon::ToMultiByte(const CString& text, char* buffer) {
    return ToMultiByte(text, buffer, std::numeric_limits<int>::max());
}

int CNaviCommon::ToMultiByte(const CString& text, char* buffer, int bufferSize) {
    const int needed = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (needed > bufferSize) {
        if (bufferSize > 0)
            buffer[0] = '\0';
        return 0;
    }
    return WideCharToMultiByte(CP_ACP, 0, text, -1, buffer, needed, nullptr, nullptr);
}

int CNaviCommon::GetMultiByteLength(const CString& text) {
    return std::max(0, WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr) - 1);
}

int CNaviCommon::GetLength(const CString& text) const {
    return text.GetLength();
}

CString CNaviCommon::Left(const CString& text, int count) const {
    return text.Left(count);
}

CString CNaviCommon::Right(const CString& text, int count) const {
    return text.Right(count);
}

CString CNaviCommon::Mid(const CString& text, int start, int count) const {
    return text.Mid(start, count);
}

CString CNaviCommon::Mid(const CString& text, int start) const {
    return text.Mid(start);
}

int CNaviCommon::GetCharSize(const CString& text, int index) const {
    return std::clamp(text.GetLength() - std::max(index, 0), 0, 2);
}

int CNaviCommon::GetCharSize(const char16_t* text) const {
    return static_cast<int>(std::min<std::size_t>(TextLength(text), 2));
}

int CNaviCommon::GetCharSize(char16_t) const {
    return 1;
}

namespace {

// The characters a text's initial must be among to belong to a group named by its key letter.
struct InitialGroup {
    char16_t key;
    std::u16string_view initials;
};

// The rows of the syllabary by their romaji initial. The T row holds じ ず ジ ズ like the S row, and no ぢ
// づ.
constexpr std::array<InitialGroup, 10> kKanaRowGroups = {{
    {u'A', u"あいうえおぁぃぅぇぉアイウエオァィゥェォヴAIUEOVaiueov"},
    {u'K', u"かきくけこがぎぐげごカキクケコガギグゲゴKGkg"},
    {u'S', u"さしすせそざじずぜぞサシスセソザジズゼゾSJZsjz"},
    {u'T', u"たちつてとだじずでどタチツテトダジズデドTCDtcd"},
    {u'N', u"なにぬねのナニヌネノNn"},
    {u'H', u"はひふへほばびぶべぼぱぴぷぺぽハヒフヘホバビブベボパピプペポHBPhbp"},
    {u'M', u"まみむめもマミムメモMm"},
    {u'Y', u"やゆよゃゅょヤユヨャュョYy"},
    {u'R', u"らりるれろラリルレロRr"},
    {u'W', u"わをんワヲンWw"},
}};

// The letter groups of a telephone keypad, named by their first letter.
constexpr std::array<InitialGroup, 8> kKeypadGroups = {{
    {u'A', u"ABCabc"},
    {u'D', u"DEFdef"},
    {u'G', u"GHIghi"},
    {u'J', u"JKLjkl"},
    {u'M', u"MNOmno"},
    {u'P', u"PQRSpqrs"},
    {u'T', u"TUVtuv"},
    {u'W', u"WXYZwxyz"},
}};

// Whether the text's initial lies in the group that the one-letter key names (ASCII, either case). An empty
// text has an empty initial, which every group holds.
template <std::size_t N>
bool InitialInGroup(std::u16string_view text, std::u16string_view key,
                    const std::array<InitialGroup, N>& groups) {
    if (key.size() != 1)
        return false;
    const char16_t letter =
        key[0] >= u'a' && key[0] <= u'z' ? static_cast<char16_t>(key[0] - u'a' + u'A') : key[0];
    const auto group = std::find_if(groups.begin(), groups.end(),
                                    [letter](const InitialGroup& g) { return g.key == letter; });
    return group != groups.end() && group->initials.find(text.substr(0, 1)) != std::u16string_view::npos;
}

} // namespace

int CNaviCommon::MatchText(const CString& text, const CString& key, int mode) const {
    const std::u16string_view t = text.View();
    const std::u16string_view k = key.View();
    switch (mode) {
    case 0:
        return t.starts_with(k) ? 1 : 0;
    case 1:
        return t.ends_with(k) ? 1 : 0;
    case 2:
        return t.find(k) != std::u16string_view::npos ? 1 : 0;
    case 3:
        return InitialInGroup(t, k, kKanaRowGroups) ? 1 : 0;
    case 4:
        return InitialInGroup(t, k, kKeypadGroups) ? 1 : 0;
    default:
        return 0;
    }
}
