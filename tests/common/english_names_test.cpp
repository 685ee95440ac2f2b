/*
 * Runs a table of Japanese names and their romanised readings through GetEnglishPlaceName and
 * GetEnglishFacilityName and compares the English text. The reading is what gets rewritten, while
 * the Japanese text can decide whether a word in it is translated. Parts of a reading that no rule
 * touches stay romanised.
 */
#include "common/common_services.h"
#include "platform/base/utf8.h"

#include <gtest/gtest.h>
#include <string>

namespace {

enum class Names { Place, Facility };

struct NameCase {
    // Chooses the function, since the two follow different rules: the station word is shortened
    // for a Place but stays in the Facility reading shinjukueki(kitaguchi).
    Names function;
    // Empty in rows where the reading alone has to trigger the rule, as with kasaijankushon, which
    // gives kasai JCT.
    const char16_t* japanese;
    const char16_t* romanised;
    const char16_t* english;
};

TEST(EnglishNames, RulesApplyInOrderToTheWorkText) {
    using enum Names;
    // Near misses stand beside the hits: shinjukueki becomes shinjuku Sta. when the Japanese holds
    // the station character and stays whole when it does not. One reading can meet several rules,
    // as tanakanaikaiin does for both naika and iin. The blank belongs to the replacement, so
    // kenchou with nothing before it gives a result with a leading space.
    const NameCase cases[] = {
        {Place, u"新宿駅", u"shinjukueki", u"shinjuku Sta."},
        {Place, u"成田空港", u"naritakuukou", u"narita Airport"},
        {Place, u"神戸港", u"koubekou", u"koube Port"},
        {Place, u"札幌市街", u"sapporoshigai", u"Central sapporo"},
        {Place, u"県庁", u"kenchou", u" Pref Office."},
        {Place, u"千葉県庁", u"chibakenchou", u"chiba Pref Office."},
        {Place, u"横浜市役所", u"yokohamasiyakusho", u"yokohama Town Office."},
        {Place, u"箱根有料道路", u"hakoneyuuryoudouro", u"hakone Toll Road"},
        {Place, u"", u"kasaijankushon", u"kasai JCT"},
        {Place, u"", u"ebinasabisueria", u"ebina SA"},
        {Place, u"", u"atsugiintachenji", u"atsugi IC"},
        {Place, u"上野公園", u"uenokouen", u"ueno Park"},
        {Place, u"表参道", u"omotesandoudoori", u"omotesandoudoori"},
        {Place, u"本町通り", u"honmachidoori", u"honmachi St."},
        {Place, u"東口出口", u"higashiguchideguchi", u"higashiguchi Exit"},
        {Place, u"新宿", u"shinjukueki", u"shinjukueki"},
        {Place, u"駅", u"Eki", u"Eki"},
        {Place, u"", u"", u""},
        {Facility, u"田中内科医院", u"tanakanaikaiin", u"tanaka Internal medicine Clinic"},
        {Facility, u"鈴木医院", u"suzukiiin", u"suzuki Clinic"},
        {Facility, u"ホテルニュー", u"Hoterunyuu", u"Hotel nyuu"},
        {Facility, u"ニューホテル", u"nyuuhoteru", u"nyuu Hotel"},
        {Facility, u"何でも", u"Roson", u"LAWSON"},
        {Facility, u"ローソン", u"roson", u"roson"},
        {Facility, u"", u"Yuubinkyoku", u"Post office"},
        {Facility, u"", u"Sebunirebun", u"7-ELEVEN"},
        {Facility, u"新宿警察署", u"shinjukukeisatsusho", u"shinjuku Police Sta."},
        {Facility, u"新宿消防署", u"shinjukushoubousho", u"shinjuku Fire Sta."},
        {Facility, u"東京大学", u"toukyoudaigaku", u"toukyou Univ."},
        {Facility, u"東京短期大学", u"toukyoutankidaigaku", u"toukyou College"},
        {Facility, u"新宿駅(北口)", u"shinjukueki(kitaguchi)", u"shinjukueki(north)"},
        {Facility, u"", u"atsugiintachenji(Iriguchi)", u"atsugi IC(Ent.)"},
        {Facility, u"", u"(Deguchi)x(Deguchi)", u"(Exit)x(Exit)"},
        {Facility, u"", u"(higashiiriguchi)", u"(higashi Ent.)"},
        {Facility, u"ＵＦＪ銀行", u"yuefuje", u" UFJ"},
        {Facility, u"みずほ銀行", u"mizuhoginkou", u"mizuho Bank"},
        {Facility, u"国立科学博物館", u"Kokuritsukagakuhakubutsukan", u"National kagaku Museum"},
        {Facility, u"日産レンタカー", u"nissanrentaka", u"nissan rental car"},
        {Facility, u"", u"", u""},
    };
    const CCommonServices services;
    for (const NameCase& c : cases) {
        const CString result = c.function == Place ? services.GetEnglishPlaceName(c.japanese, c.romanised)
                                                   : services.GetEnglishFacilityName(c.japanese, c.romanised);
        // The row number comes from pointer subtraction, which works because c is a reference into
        // cases; a loop over copies would break it.
        EXPECT_EQ(ToUtf8(result), ToUtf8(c.english)) << "case #" << (&c - cases);
    }
}

} // namespace
