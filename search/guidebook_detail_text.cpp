/*
 * Composes the text of a guidebook entry from whichever kind of detail the variant holds, and
 * works out the caption and screen place of its photo. GuidebookDetailText picks the builder for
 * the kind, and the builder appends headed blocks in a fixed order. The small Append helpers skip
 * empty values, so builders can pass optional fields unchecked; explicit tests remain where one
 * field decides about a whole block. Nothing is stored between calls.
 */
#include "search/guidebook_detail_text.h"

#include <algorithm>

namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 480;

// The text and a line break.
CString Line(const CString& text) {
    return text + u"\n";
}

// A block heading after an empty line.
CString Heading(const char16_t* title) {
    return CString(u"\n") + title + u"\n";
}

// "label" n "unit" and a line break, when the number is stated.
void AppendCount(CString& text, const char16_t* label, unsigned value, bool stated, const char16_t* unit) {
    if (stated)
        text.AppendFormat(u"%s%u%s\n", label, value, unit);
}

// An empty label gives a plain line; an empty value leaves the text as it was, without a stray
// label or line break.
void AppendLabelled(CString& text, const char16_t* label, const CString& value) {
    if (!value.IsEmpty())
        text += Line(label + value);
}

void AppendAccess(CString& text, const CString& station, const CString& access1, const CString& access2) {
    // All three are tested before the heading is written, so that it never stands without a line
    // below it.
    if (station.IsEmpty() && access1.IsEmpty() && access2.IsEmpty())
        return;
    text += Heading(u"■アクセス");
    AppendLabelled(text, u"最寄り駅：", station);
    AppendLabelled(text, u"", access1);
    AppendLabelled(text, u"", access2);
}

// A block of one text under its heading, when the text is set.
void AppendBlock(CString& text, const char16_t* title, const CString& value) {
    if (!value.IsEmpty())
        text += Heading(title) + Line(value);
}

CString SightText(const TravelSightDetail& d) {
    const auto& t = d.texts;
    CString text = u"\n【観光】\n";
    if (!t[SIGHT_INTRODUCTION].IsEmpty())
        text += u"\n" + Line(t[SIGHT_INTRODUCTION]);
    // The address decides about the block: a postal code without an address is not shown. The
    // telephone block below works alike, its number deciding about the notes before and after it.
    if (!t[SIGHT_ADDRESS].IsEmpty()) {
        text += Heading(u"■住所");
        AppendLabelled(text, u"〒", t[SIGHT_POSTAL_CODE]);
        text += Line(t[SIGHT_ADDRESS]);
    }
    if (!t[SIGHT_TELEPHONE].IsEmpty()) {
        text += Heading(u"■電話番号");
        AppendLabelled(text, u"", t[SIGHT_TELEPHONE_BEFORE]);
        text += Line(t[SIGHT_TELEPHONE]);
        AppendLabelled(text, u"", t[SIGHT_TELEPHONE_AFTER]);
    }
    const CString parking = TravelParkingText(d.parking);
    // Repeats the condition under which AppendAccess writes its heading, and the two must stay
    // alike. The parking line has no heading of its own, and without the access block it would
    // seem to belong to the block above.
    const bool access =
        !t[SIGHT_NEAREST_STATION].IsEmpty() || !t[SIGHT_ACCESS_1].IsEmpty() || !t[SIGHT_ACCESS_2].IsEmpty();
    AppendAccess(text, t[SIGHT_NEAREST_STATION], t[SIGHT_ACCESS_1], t[SIGHT_ACCESS_2]);
    if (access)
        AppendLabelled(text, u"", parking);
    AppendBlock(text, u"■料金", t[SIGHT_FEES]);
    AppendBlock(text, u"■営業時間", t[SIGHT_OPENING_HOURS]);
    AppendBlock(text, u"■定休日", t[SIGHT_CLOSING_DAYS]);
    return text + u"\n";
}

// Building, rooms and cottages, a line for each stated value.
CString EquipmentText(const TravelLodgingDetail& d) {
    // Labels and d.rooms share the index, so the labels must keep the order of the room kinds.
    static constexpr const char16_t* kRoomLabels[ROOM_KIND_COUNT] = {
        u"室数(和室)：",   u"室数(和洋)：", u"室数(離れ)：",   u"室数(シングル)：",
        u"室数(ツイン)：", u"室数(他)：",   u"室数(バス付)：", u"室数(総数)："};
    CString text;
    AppendLabelled(text, u"建物構造：", d.texts[LODGING_STRUCTURE]);
    AppendCount(text, u"建物階数：", d.floors, d.floors != TRAVEL_NOT_STATED_U8, u"階");
    // Only the mark suppresses a line. A count of 0 is a stated value and prints as 0室.
    for (int kind = 0; kind < ROOM_KIND_COUNT; ++kind)
        AppendCount(text, kRoomLabels[kind], d.rooms[kind], d.rooms[kind] != TRAVEL_NOT_STATED_U16, u"室");
    AppendLabelled(text, u"コテージ収容：", d.texts[LODGING_COTTAGE_CAPACITY]);
    // The cottage count is signed and is formatted here with %d; AppendCount takes unsigned and
    // would turn a negative count into a huge one.
    if (d.cottages != TRAVEL_NOT_STATED_I16)
        text.AppendFormat(u"コテージ棟数：%d棟\n", static_cast<int>(d.cottages));
    return text;
}

CString LodgingText(const TravelLodgingDetail& d) {
    const auto& t = d.texts;
    CString text = u"\n【宿泊】\n";
    if (!t[LODGING_INTRODUCTION].IsEmpty())
        text += u"\n" + Line(t[LODGING_INTRODUCTION]);
    AppendBlock(text, u"■住所", t[LODGING_ADDRESS]);
    AppendBlock(text, u"■電話番号", t[LODGING_TELEPHONE]);
    // As for sights, parking is shown only below an access text, here together with its capacity.
    if (!t[LODGING_ACCESS].IsEmpty()) {
        AppendBlock(text, u"■アクセス", t[LODGING_ACCESS]);
        AppendLabelled(text, u"", TravelParkingText(d.parking, d.parkingCapacity));
    }
    AppendBlock(text, u"■チェックイン", t[LODGING_CHECK_IN]);
    AppendBlock(text, u"■チェックアウト", t[LODGING_CHECK_OUT]);
    // Either fee opens the block. The accepted cards are listed only inside it, so they don't
    // appear when both fees are empty.
    if (!t[LODGING_FEE_1].IsEmpty() || !t[LODGING_FEE_2].IsEmpty()) {
        text += Heading(u"■料金");
        AppendLabelled(text, u"", t[LODGING_FEE_1]);
        AppendLabelled(text, u"", t[LODGING_FEE_2]);
        AppendLabelled(text, u"対応カード：", t[LODGING_CARDS]);
    }
    const CString equipment = EquipmentText(d);
    if (!equipment.IsEmpty())
        text += Heading(u"■設備") + equipment;
    AppendBlock(text, u"■受入", t[LODGING_ACCEPTANCE]);
    AppendBlock(text, u"■開業", t[LODGING_OPENING]);
    AppendBlock(text, u"■改装", t[LODGING_RENOVATION]);
    AppendBlock(text, u"■新築", t[LODGING_NEW_BUILDING]);
    AppendBlock(text, u"■施設・設備", t[LODGING_FACILITIES]);
    AppendBlock(text, u"■温泉区分", t[LODGING_HOT_SPRING_CLASS]);
    AppendBlock(text, u"■温泉名称", t[LODGING_HOT_SPRING_NAME]);
    AppendBlock(text, u"■立地", t[LODGING_LOCATION]);
    if (d.silverStar != TRAVEL_NOT_STATED_U8) {
        text += Heading(u"■シルバースター");
        AppendLabelled(text, u"", TravelSilverStarText(d.silverStar));
    }
    return text + u"\n";
}

// A telephone block of a hot spring: numbered headings when it has both numbers.
void AppendSpringPhone(CString& text, const CString& number, const CString& label, bool both,
                       const char16_t* numberedTitle) {
    if (number.IsEmpty())
        return;
    text += Heading(both ? numberedTitle : u"■電話番号");
    AppendLabelled(text, u"", label);
    text += Line(number);
}

CString HotSpringText(const TravelHotSpringDetail& d) {
    const auto& t = d.texts;
    CString text = u"\n【温泉】\n";
    if (!t[HOT_SPRING_HEADLINE].IsEmpty())
        text += u"\n" + Line(t[HOT_SPRING_HEADLINE]);
    if (!t[HOT_SPRING_INTRODUCTION].IsEmpty())
        text += u"\n" + Line(t[HOT_SPRING_INTRODUCTION]);
    AppendBlock(text, u"■住所", t[HOT_SPRING_ADDRESS]);
    // Worked out before both calls because each call sees just one number. With only the second
    // number set, its block gets the plain heading ■電話番号 and not ２.
    const bool both = !t[HOT_SPRING_TELEPHONE_1].IsEmpty() && !t[HOT_SPRING_TELEPHONE_2].IsEmpty();
    AppendSpringPhone(text, t[HOT_SPRING_TELEPHONE_1], t[HOT_SPRING_TELEPHONE_1_LABEL], both, u"■電話番号１");
    AppendSpringPhone(text, t[HOT_SPRING_TELEPHONE_2], t[HOT_SPRING_TELEPHONE_2_LABEL], both, u"■電話番号２");
    AppendAccess(text, t[HOT_SPRING_NEAREST_STATION], t[HOT_SPRING_ACCESS_1], t[HOT_SPRING_ACCESS_2]);
    // The spring quality decides about the whole block; without it the temperature, effects and
    // other values below are left out too.
    if (!t[HOT_SPRING_QUALITY].IsEmpty()) {
        text += Heading(u"■温泉情報");
        text += Line(u"泉質：" + t[HOT_SPRING_QUALITY]);
        AppendLabelled(text, u"泉温：", t[HOT_SPRING_TEMPERATURE]);
        AppendLabelled(text, u"効能：", t[HOT_SPRING_EFFECTS]);
        AppendLabelled(text, u"源泉数：", t[HOT_SPRING_SOURCES]);
        AppendLabelled(text, u"湯量：", t[HOT_SPRING_VOLUME]);
        AppendLabelled(text, u"飲用：", t[HOT_SPRING_DRINKABLE]);
    }
    if (!t[HOT_SPRING_LODGINGS].IsEmpty() || !t[HOT_SPRING_DAY_USE_FACILITIES].IsEmpty()) {
        text += Heading(u"■関連施設");
        AppendLabelled(text, u"宿泊施設数：", t[HOT_SPRING_LODGINGS]);
        AppendLabelled(text, u"日帰り温泉施設数：", t[HOT_SPRING_DAY_USE_FACILITIES]);
    }
    return text + u"\n";
}

} // namespace

// Gives a detail of the right kind for an entry without data, so the text still gets its category
// title. An unknown category gives monostate, for which GuidebookDetailText returns an empty
// string.
TravelDetail EmptyGuidebookDetail(int category) {
    switch (category) {
    case TRAVEL_SIGHTSEEING: {
        TravelSightDetail sight;
        sight.parking = TRAVEL_NOT_STATED_U8;
        return sight;
    }
    case TRAVEL_LODGING: {
        TravelLodgingDetail lodging;
        lodging.parking = TRAVEL_NOT_STATED_U8;
        // Filled with the mark because a 0 left here would be printed as a count of zero rooms.
        lodging.rooms.fill(TRAVEL_NOT_STATED_U16);
        return lodging;
    }
    case TRAVEL_HOT_SPRING:
        return TravelHotSpringDetail{};
    default:
        return std::monostate{};
    }
}

CString GuidebookDetailText(const TravelDetail& detail) {
    // get_if answers null unless the variant holds that type, so at most one branch runs.
    if (const auto* sight = std::get_if<TravelSightDetail>(&detail))
        return SightText(*sight);
    if (const auto* lodging = std::get_if<TravelLodgingDetail>(&detail))
        return LodgingText(*lodging);
    if (const auto* spring = std::get_if<TravelHotSpringDetail>(&detail))
        return HotSpringText(*spring);
    return CString();
}

// Only hot springs carry a note for the photo; other kinds get an empty caption.
CString GuidebookPhotoCaption(const TravelDetail& detail) {
    const auto* spring = std::get_if<TravelHotSpringDetail>(&detail);
    return spring != nullptr ? spring->texts[HOT_SPRING_NOTE] : CString();
}

// Centres the photo in the area below areaTop and shrinks it only when it does not fit; smaller
// photos keep their size. With areaTop 80 the area is 400 high, so a 400 x 300 photo goes to x
// 200, y 130. areaTop has to be below 480, or no height is left to scale to.
GuidebookPhotoPlace PlaceGuidebookPhoto(int width, int height, int areaTop) {
    const int areaHeight = kScreenHeight - areaTop;
    GuidebookPhotoPlace place{(kScreenWidth - width) / 2, areaTop + (areaHeight - height) / 2, width, height};
    if (width > kScreenWidth || height > areaHeight) {
        // The smaller ratio makes both sides fit and keeps the proportions: 1600 x 600 in a height
        // of 400 gives min(0.5, 0.67), so 800 x 300. The casts matter, as 800 / 1600 in integers
        // would be 0.
        const double scale =
            std::min(static_cast<double>(kScreenWidth) / width, static_cast<double>(areaHeight) / height);
        place.width = static_cast<int>(width * scale);
        place.height = static_cast<int>(height * scale);
        // The first position came from the unscaled size, -400 for a width of 1600, so both
        // coordinates are worked out again.
        place.x = kScreenWidth / 2 - place.width / 2;
        place.y = areaTop + (areaHeight - place.height) / 2;
    }
    return place;
}
