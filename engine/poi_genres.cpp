/*
 * Turns a genre code into its Japanese display text, empty for codes outside the table.
 */
#include "engine/poi_record.h"

CString PoiGenreLabel(int genre) {
    static const char16_t* const labels[] = {
        u"娯楽施設",
        u"スポーツ施設",
        u"ショップ・デパート",
        u"飲食店",
        u"コンビニエンスストア",
        u"観光スポット・名所",
        u"ホテル・宿泊施設",
        u"銀行・金融機関",
        u"駐車場",
        u"ガソリン・車関連",
        u"交通機関",
        u"公共施設・トイレ",
        u"病院・医療施設",
        u"学校・教育機関",
    };
    if (genre == POI_GENRE_ALL) {
        return u"全ジャンル";
    }
    if (genre >= POI_GENRE_AMUSEMENT && genre <= POI_GENRE_SCHOOL) {
        // The array order must follow the constants: code 4 reads labels[3], 飲食店.
        return labels[genre - POI_GENRE_AMUSEMENT];
    }
    return CString();
}
