/*
 * Turns romanised Japanese names into English display names by running them through a fixed,
 * ordered table of text rules. The two public methods differ only in the table they choose; one
 * shared function walks it and edits a private copy of the romanised text. The Japanese spelling
 * serves only as a condition, since the same romanised ending can stand for different words.
 * Nothing is kept between calls, and a name that matches no rule comes back unchanged.
 */
#include "common/common_services.h"

#include <span>
#include <string_view>

namespace {

// All tests compare exact characters, upper and lower case included. That is why the tables write
// R with a capital where it starts a name and in lower case where it ends one.
enum class NameRuleKind {
    Suffix,          // the Japanese name ends with J and work ends with R: R at the end becomes E
    RomanisedSuffix, // work ends with R: R at the end becomes E
    SuffixToPrefix,  // the Japanese name ends with J and work ends with R: R is dropped and E put in front
    Prefix,          // the Japanese name begins with J and work begins with R: R at the start becomes E
    Whole,           // work is exactly R: it becomes E
    Replace,         // every R in work becomes E
};

// The views point at string literals, which live as long as the program, so a table owns no text.
// Kinds that do not test the Japanese name leave J empty. E carries its own space, in front for a
// suffix and behind for a prefix, because no space is added when it is put in.
struct NameRule {
    NameRuleKind kind;
    std::u16string_view japanese;  // J
    std::u16string_view romanised; // R
    std::u16string_view english;   // E
};

using enum NameRuleKind;

// Order matters where one ending contains another. The rule for 空港 must precede the one for 港:
// "naritakuukou" becomes "narita Airport", which no longer ends in "kou". The other way round it
// would become "naritakuu Port".
constexpr NameRule kPlaceRules[] = {
    {Suffix, u"県庁", u"kenchou", u" Pref Office."},
    {Suffix, u"市役所", u"siyakusho", u" Town Office."},
    {Suffix, u"町役所", u"matchiyakuba", u" Town Office."},
    {Suffix, u"村役所", u"murayakuba", u" Town Office."},
    {SuffixToPrefix, u"市街", u"shigai", u"Central "},
    {Suffix, u"空港", u"kuukou", u" Airport"},
    {Suffix, u"港", u"kou", u" Port"},
    {Suffix, u"駅", u"eki", u" Sta."},
    {Suffix, u"有料道路", u"yuuryoudouro", u" Toll Road"},
    {RomanisedSuffix, u"", u"jankushon", u" JCT"},
    {RomanisedSuffix, u"", u"ranpu", u" RAMP"},
    {RomanisedSuffix, u"", u"pakingueria", u" PA"},
    {RomanisedSuffix, u"", u"sabisueria", u" SA"},
    {RomanisedSuffix, u"", u"intachenji", u" IC"},
    {Suffix, u"公園", u"kouen", u" Park"},
    {Suffix, u"通り", u"doori", u" St."},
    {Suffix, u"街道", u"kaidou", u" St."},
    {Suffix, u"入口", u"iriguchi", u" Ent."},
    {Suffix, u"出口", u"deguchi", u" Exit"},
};
// Adding or removing a row stops the build until this count is changed as well.
static_assert(std::size(kPlaceRules) == 19);

// Longer endings come before the shorter ones they contain: 内科医院 before 医院, 短期大学 before 大学 and 空港
// before 港. With 医院 first, "naikaiin" would end as "naika Clinic". The 消防署 row may follow the 署
// row, because "shoubousho" does not end in "keisatsusho".
constexpr NameRule kFacilityRules[] = {
    {Suffix, u"署", u"keisatsusho", u" Police Sta."},
    {Suffix, u"消防署", u"shoubousho", u" Fire Sta."},
    {Whole, u"", u"Yuubinkyoku", u"Post office"},
    {Suffix, u"病院", u"byouin", u" Hospital"},
    {Suffix, u"クリニック", u"kurinikku", u" Clinic"},
    {Suffix, u"内科医院", u"naikaiin", u" Internal medicine Clinic"},
    {Suffix, u"医院", u"iin", u" Clinic"},
    {Suffix, u"小学校", u"shougakkou", u" Elementary School"},
    {Suffix, u"中学校", u"cyuugakkou", u" Jr. High School"},
    {Suffix, u"高校", u"koukou", u" High School"},
    {Suffix, u"短期大学", u"tankidaigaku", u" College"},
    {Suffix, u"大学", u"daigaku", u" Univ."},
    {RomanisedSuffix, u"", u"(kitaguchi)", u"(north)"},
    {RomanisedSuffix, u"", u"(minamiguchi)", u"(south)"},
    {RomanisedSuffix, u"", u"(higashiguchi)", u"(east)"},
    {RomanisedSuffix, u"", u"(nishiguchi)", u"(west)"},
    {Replace, u"", u"intachenji", u" IC"},
    {Replace, u"", u"(Iriguchi)", u"(Ent.)"},
    {Replace, u"", u"iriguchi)", u" Ent.)"},
    {Replace, u"", u"(Deguchi)", u"(Exit)"},
    {Replace, u"", u"deguchi)", u" Exit)"},
    {Suffix, u"空港", u"kuukou", u" Airport"},
    {Suffix, u"港", u"kou", u" Port"},
    {Suffix, u"駅", u"eki", u" Sta."},
    {Suffix, u"公園", u"kouen", u" Park"},
    {Suffix, u"ＵＦＪ銀行", u"yuefuje", u" UFJ"},
    {Suffix, u"銀行", u"ginkou", u" Bank"},
    {Suffix, u"ホテル", u"hoteru", u" Hotel"},
    {Prefix, u"ホテル", u"Hoteru", u"Hotel "},
    {Suffix, u"博物館", u"hakubutsukan", u" Museum"},
    {Suffix, u"美術館", u"bijutsukan", u" Art museum"},
    {Suffix, u"科学館", u"kagakukan", u" Science museum"},
    {Suffix, u"資料館", u"siryoukan", u" Museum"},
    {Suffix, u"記念館", u"kinenkan", u" Memorial"},
    {Whole, u"", u"Chuushajou", u"Parking"},
    {Whole, u"", u"Gasorinsutando", u"Gas Station"},
    {Whole, u"", u"Konbini", u"Convenience store"},
    {Whole, u"", u"Famirimato", u"FamilyMart"},
    {Whole, u"", u"Minisutoppu", u"MINI STOP"},
    {Whole, u"", u"Sankusu", u"sunkus"},
    {Whole, u"", u"Roson", u"LAWSON"},
    {Whole, u"", u"Sebunirebun", u"7-ELEVEN"},
    {Whole, u"", u"Deiriyamazaki", u"Daily YAMAZAKI"},
    {Whole, u"", u"Eemupiemu", u"ampm"},
    {Whole, u"", u"Suriefu", u"Three F"},
    {Suffix, u"レンタカー", u"rentaka", u" rental car"},
    {Suffix, u"センター", u"senta", u" center"},
    {Prefix, u"国立", u"Kokuritsu", u"National "},
};
static_assert(std::size(kFacilityRules) == 48);

// Applies the rules in order to the romanised name; each rule sees the work text that the earlier rules
// left, while the Japanese tests always look at the Japanese name as given.
CString ApplyNameRules(std::span<const NameRule> rules, const CString& japaneseName,
                       const CString& romanisedName) {
    const std::u16string_view japanese = japaneseName.View();
    std::u16string work = romanisedName.Str();
    for (const NameRule& rule : rules) {
        // Taken anew for every rule, because an edit of work may move its buffer and leave an
        // older view dangling. For the same reason it is not read after an edit.
        const std::u16string_view current = work;
        switch (rule.kind) {
        case Suffix:
        case RomanisedSuffix:
            // The ends_with test also guarantees that the subtraction below cannot go under zero.
            // With 公園, "uenokouen" has 9 characters and R has 5, so the text from index 4 is
            // replaced and "ueno Park" results.
            if ((rule.kind == RomanisedSuffix || japanese.ends_with(rule.japanese)) &&
                current.ends_with(rule.romanised))
                work.replace(work.size() - rule.romanised.size(), rule.romanised.size(), rule.english);
            break;
        case SuffixToPrefix:
            // With 市街, "shinjukushigai" is first cut to "shinjuku" and then becomes "Central
            // shinjuku".
            if (japanese.ends_with(rule.japanese) && current.ends_with(rule.romanised)) {
                work.resize(work.size() - rule.romanised.size());
                work.insert(0, rule.english);
            }
            break;
        case Prefix:
            // With ホテル at the start, "Hoteruokura" becomes "Hotel okura".
            if (japanese.starts_with(rule.japanese) && current.starts_with(rule.romanised))
                work.replace(0, rule.romanised.size(), rule.english);
            break;
        case Whole:
            // A longer name that merely contains R is left alone: "Konbini" is replaced,
            // "Konbiniueno" is not.
            if (current == rule.romanised)
                work = rule.english;
            break;
        case Replace:
            // The search resumes behind the inserted text, so E is never searched again. R must
            // not be empty in a Replace row: an empty text is found at every position and the loop
            // would not end.
            for (std::size_t at = work.find(rule.romanised); at != std::u16string::npos;
                 at = work.find(rule.romanised, at + rule.english.size()))
                work.replace(at, rule.romanised.size(), rule.english);
            break;
        }
    }
    return CString(std::move(work));
}

} // namespace

CString CCommonServices::GetEnglishPlaceName(const CString& japaneseName,
                                             const CString& romanisedName) const {
    return ApplyNameRules(kPlaceRules, japaneseName, romanisedName);
}

// Whole, Prefix and Replace rows occur only in this table. "intachenji" is therefore replaced
// anywhere in a facility name, so that "intachenji(Iriguchi)" becomes " IC(Ent.)", while a place
// name must end in it.
CString CCommonServices::GetEnglishFacilityName(const CString& japaneseName,
                                                const CString& romanisedName) const {
    return ApplyNameRules(kFacilityRules, japaneseName, romanisedName);
}
