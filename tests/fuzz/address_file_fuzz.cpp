// Address files ("ADDRDATA.DAT"): every level listed and counted from the prefectures down, following the
// first entries of each list one level further (by the first initials too), each chome and house-number
// list asked for a number as well, and the prefectures and cities found by the codes the lists give.
#include "engine/address.h"
#include "platform/base/exceptions.h"
#include "tests/fuzz/fuzz_harness.h"
#include "tools/writers/address_file_writer.h"

#include <algorithm>

namespace {

constexpr const char16_t* kPath = u"\\Storage Card\\adr_data\\address.dat";
// Entries of each list followed one level down; a wider walk adds nothing but time.
constexpr INT_PTR kFollowed = 2;

// A small tree, in slot order where the walk follows it: a prefecture whose hidden city comes before the
// one with towns, towns with chome and house-number lists (two houses of one number) and one without, and a
// prefecture without cities.
std::vector<AddressPrefectureDesc> SampleTree() {
    AddressTownDesc marunouchi{1001, u"丸の内", u"まるのうち", {110, 210}, {}};
    marunouchi.english = u"Marunouchi";
    marunouchi.chomes = {{1, {111, 211}, {{1, {1, 1}}, {2, {2, 2}}}}, {3, {113, 213}, {}}};
    AddressTownDesc otemachi{1003, u"大手町", u"おおてまち", {130, 230}, {}};
    otemachi.chomes = {{1, {131, 231}, {{4, {4, 4}}, {4, {44, 44}}}}};
    const AddressCityDesc chiyoda{
        101,
        u"千代田区",
        u"ちよだく",
        {100, 200},
        {marunouchi, otemachi, {1002, u"有楽町", u"ゆうらくちょう", {120, 220}, {}}}};
    AddressCityDesc islands{103, u"島しょ", u"しましょ", {150, 250}, {}};
    islands.hidden = true;
    return {{13, u"東京都", u"とうきょうと", {10, 20}, {chiyoda, islands}},
            {29, u"奈良県", u"ならけん", {90, 100}, {}}};
}

// Lists and counts the level below parent in both modes, then by the first entry's initial (or, on the
// numbered levels, by the first entry's number), finds the first entry by its code, and follows the first
// entries of the whole list one level down.
void Walk(CAddress& address, int level, int parent) {
    CArray<AddressItem> items;
    for (const int mode : {0, 1}) {
        address.CountList(CString(), level, parent, mode);
        address.GetList(CString(), level, parent, mode, items);
    }
    CArray<AddressItem> narrowed;
    if (level >= ADDRESS_LEVEL_CHOME) {
        const CString number = items.IsEmpty() ? CString(u"1") : items[0].name;
        address.CountList(number, level, parent, 0);
        address.GetList(number, level, parent, 0, narrowed);
    } else if (!items.IsEmpty() && !items[0].reading.IsEmpty()) {
        const CString initial = items[0].reading.Left(1);
        address.CountList(initial, level, parent, 1);
        address.GetList(initial, level, parent, 1, narrowed);
    }
    if (level <= ADDRESS_LEVEL_CITY && !items.IsEmpty()) {
        AddressItem found;
        address.FindItem(items[0].areaCode, level, parent, &found);
    }
    if (level == ADDRESS_LEVEL_HOUSE) {
        return;
    }
    for (INT_PTR i = 0; i < std::min(items.GetSize(), kFollowed); ++i) {
        if (items[i].childRef >= 0) {
            Walk(address, level + 1, items[i].childRef);
        }
    }
}

} // namespace

std::vector<std::string> FuzzSeeds() {
    const LeBytes sound = AddressFileBytes(SampleTree());
    // The slot of と counts more prefectures than the file holds; the slot of な starts before the file.
    LeBytes overCounted = sound;
    PatchLe(overCounted, ADDRESS_PREFECTURE_TABLE + ADDRESS_SLOT_INITIALS.find(u'と') * 10 + 6,
            std::int32_t{0x7fffffff});
    PatchLe(overCounted, ADDRESS_PREFECTURE_TABLE + ADDRESS_SLOT_INITIALS.find(u'な') * 10 + 2,
            std::int32_t{-100});
    const LeBytes cut(sound.begin(), sound.end() - 30);
    return {AsSeed(sound), AsSeed(overCounted), AsSeed(cut), AsSeed(AddressFileBytes({}))};
}

void FuzzOne(std::string_view bytes) {
    FuzzDevice().WriteFile(kPath, bytes);
    try {
        CAddress address(nullptr, CString(kPath));
        Walk(address, ADDRESS_LEVEL_PREFECTURE, 0);
    } catch (CException& e) {
        e.Delete();
    }
}
