/*
 * Draws a guide in two stages: SampleTravelGuide scatters places over the meshes, and
 * SampleTravelGuideOf completes places, drawn or given by the caller, into items. Each stage
 * starts its own generator from the seed, so a place list passed in directly gets the same
 * treatment. Within a stage all draws share one generator, and adding or removing a draw changes
 * the values that come after it. The code catalogue and the photo maker draw nothing and fit the
 * items by their fixed ranges and categories.
 */
#include "tools/writers/travel_sample.h"

#include "common/navi_common.h"
#include "tools/writers/jpeg_writer.h"

#include <random>

namespace {

const char16_t* const kSyllables[] = {u"ア", u"カ", u"サ", u"タ", u"ナ", u"ハ", u"マ", u"ヤ", u"ラ", u"ワ"};
// This table and the two below are indexed by category, so their entries must stay in the same
// order.
const char16_t* const kKinds[] = {u"の滝", u"温泉旅館", u"の湯"};
const char16_t* const kKindReadings[] = {u"ノタキ", u"オンセンリョカン", u"ノユ"};
const char* const kPhotoPrefixes[] = {"sight", "inn", "spa"};

int Between(std::mt19937& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

// Texts named by the item and their place.
template <std::size_t N>
std::array<std::u16string, N> DetailTexts(const std::u16string& name) {
    std::array<std::u16string, N> texts;
    for (std::size_t i = 0; i < N; ++i) {
        // The name and a running letter make each text of an item different, so a text read from
        // the wrong place can be told. The letters run from Ａ to Ｎ for 14 texts and to Ｔ for 20.
        texts[i] = name + u"：" + std::u16string(1, static_cast<char16_t>(u'Ａ' + i));
    }
    return texts;
}

TravelDetailDesc Detail(std::uint8_t category, const std::u16string& name, std::mt19937& random) {
    if (category == 0) {
        TravelSightDesc sight;
        sight.texts = DetailTexts<14>(name);
        sight.parking = static_cast<std::uint8_t>(Between(random, 0, 2));
        return sight;
    }
    if (category == 1) {
        TravelLodgingDesc lodging;
        lodging.texts = DetailTexts<19>(name);
        // About half of the lodgings get 0xFFFF, the descriptor's own default, and the others 1 to
        // 40.
        lodging.parkingCapacity =
            static_cast<std::uint16_t>(Between(random, 0, 1) == 0 ? 0xFFFF : Between(random, 1, 40));
        lodging.floors = static_cast<std::uint8_t>(Between(random, 1, 9));
        for (std::uint16_t& rooms : lodging.rooms) {
            rooms = static_cast<std::uint16_t>(Between(random, 0, 30));
        }
        lodging.cottages = static_cast<std::int16_t>(Between(random, -1, 4));
        lodging.silverStar = static_cast<std::uint8_t>(Between(random, 0, 1));
        lodging.values = {static_cast<std::uint32_t>(Between(random, 0, 1000))};
        return lodging;
    }
    // Categories other than 0 and 1 end here.
    TravelHotSpringDesc spring;
    spring.texts = DetailTexts<20>(name);
    spring.values = {1, 2};
    return spring;
}

} // namespace

CTravelDataWriter SampleTravelGuide(const CNaviCommon& common, std::uint32_t southWest, int columns, int rows,
                                    int itemsPerMesh, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<TravelSpot> spots;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // Places are made row by row from the south-west mesh, which fixes their order and so
            // the numbers they get later.
            const std::uint32_t mesh = common.MoveMeshCode(southWest, column, row, 2);
            for (int i = 0; i < itemsPerMesh; ++i) {
                TravelSpot spot;
                spot.category = static_cast<std::uint8_t>(Between(random, 0, 2));
                common.MeshToPoint(mesh, Between(random, 0, 9999), Between(random, 0, 9999), &spot.position);
                std::u16string stem;
                // The length is drawn once, in the loop's initialiser, giving two or three
                // syllables. Names can repeat between places.
                for (int c = Between(random, 2, 3); c > 0; --c) {
                    stem += kSyllables[Between(random, 0, 9)];
                }
                spot.name = stem + kKinds[spot.category];
                spot.reading = stem + kKindReadings[spot.category];
                spots.push_back(std::move(spot));
            }
        }
    }
    return SampleTravelGuideOf(common, spots, seed);
}

// The category of each spot must be 0 to 2, because it picks an entry of kPhotoPrefixes.
CTravelDataWriter SampleTravelGuideOf(const CNaviCommon& common, const std::vector<TravelSpot>& spots,
                                      std::uint32_t seed) {
    std::mt19937 random(seed);
    CTravelDataWriter data;
    int number = 0;
    for (const TravelSpot& spot : spots) {
        TravelItem item;
        std::int32_t x = 0;
        std::int32_t y = 0;
        // The mesh is worked out from the position, so a spot needs none of its own; x and y only
        // receive the call's other results.
        common.GetMeshCodeOfPoint(&spot.position, 2, &item.mesh, &x, &y);
        item.category = spot.category;
        item.position = spot.position;
        item.name = spot.name;
        item.reading = spot.reading;
        // The code must fit the record's 8 characters: number 0 gives G100000, which takes 7.
        item.code = "G" + std::to_string(100000 + number);
        // The running number keeps photo names distinct even where item names repeat.
        const std::string photo = kPhotoPrefixes[item.category] + std::to_string(number) + ".jpg";
        item.photo = std::u16string(photo.begin(), photo.end());
        item.attrWord = static_cast<std::uint16_t>(number);
        item.prefecture = static_cast<std::int8_t>(Between(random, 1, 2));
        // About three items in four get a city, from 101 to 103; the others have only a
        // prefecture.
        if (Between(random, 0, 3) != 0) {
            item.city = static_cast<std::int16_t>(100 + Between(random, 1, 3));
        }
        // Gives third-level codes from 1001001 to 2003002. The ranges must match the loops of
        // SampleTravelCodeCatalogue, or items would carry codes the catalogue lacks.
        item.guideCode =
            Between(random, 1, 2) * 1000000 + Between(random, 1, 3) * 1000 + Between(random, 1, 2);
        item.detail = Detail(item.category, item.name, random);
        data.Add(item);
        ++number;
    }
    return data;
}

std::vector<TravelCodeNode> SampleTravelCodeCatalogue() {
    const char16_t* const areas[] = {u"山の旅", u"海の旅"};
    const char16_t* const themes[] = {u"自然", u"歴史", u"温泉"};
    const char16_t* const spots[] = {u"名所", u"穴場"};
    std::vector<TravelCodeNode> firstLevel;
    for (int a = 1; a <= 2; ++a) {
        TravelCodeNode area{a * 1000000, areas[a - 1], {}};
        for (int t = 1; t <= 3; ++t) {
            TravelCodeNode theme{a * 1000000 + t * 1000, themes[t - 1], {}};
            for (int s = 1; s <= 2; ++s) {
                theme.children.push_back(TravelCodeNode{theme.code + s, spots[s - 1], {}});
            }
            // The node is copied here, so its children must be complete by now; the same holds for
            // the area below.
            area.children.push_back(theme);
        }
        firstLevel.push_back(area);
    }
    return firstLevel;
}

std::string SampleTravelPhoto(const TravelItem& item) {
    const COLORREF colours[] = {RGB(60, 140, 60), RGB(160, 90, 40), RGB(200, 80, 80)};
    const COLORREF colour = colours[item.category % 3];
    // Pixels whose coordinates add up to a multiple of 4 are white, such as (0, 0) and (1, 3),
    // which draws diagonal stripes over the category's colour.
    return WriteJpeg(16, 12,
                     [colour](int x, int y) { return (x + y) % 4 == 0 ? RGB(255, 255, 255) : colour; });
}
