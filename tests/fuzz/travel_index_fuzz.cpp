// Index files of the travel guide: the input taken as the category, region, guide-code and reading index of a
// sample guide in turn (each searched for a few keys and combined with the other criteria), and as its
// guide-code catalogue, walked from the first level down.
#include "common/navi_common.h"
#include "engine/travel_layer.h"
#include "platform/base/exceptions.h"
#include "tests/fuzz/fuzz_harness.h"
#include "tools/writers/little_endian_bytes.h"
#include "tools/writers/travel_sample.h"

#include <memory>

namespace {

// One input file plays every index role against a single, unchanging sample guide, so only the
// index bytes differ between runs. The guide's data file is written and opened on first use and
// then kept, while the index file is rewritten for each input. The searches name that file in the
// place of the index under test and leave the other criteria at their "none" values. Results are
// dropped.
constexpr const char16_t* kDataPath = u"\\Storage Card\\GUIDEBOOK\\GUIDEBOOK.DAT";
constexpr const char16_t* kIndexPath = u"\\Storage Card\\GUIDEBOOK\\FUZZ.IDX";
constexpr std::uint32_t kSouthWest = 533946;

CNaviCommon& Common() {
    static CNaviCommon common;
    return common;
}

const CTravelDataWriter& Guide() {
    static const CTravelDataWriter guide = SampleTravelGuide(Common(), kSouthWest, 2, 1, 4);
    return guide;
}

CTravel& Travel() {
    // Runs once: the data file must be on the device before CTravel opens it. Later calls return
    // the same object, so anything it keeps carries over from input to input.
    static const std::unique_ptr<CTravel> travel = [] {
        const ByteVector bytes = Guide().Bytes();
        FuzzDevice().WriteFile(kDataPath, std::string(bytes.begin(), bytes.end()));
        return std::make_unique<CTravel>(&Common(), CString(kDataPath));
    }();
    return *travel;
}

// Passes its arguments straight on with a limit of 50 results, and drops what is found.
void Search(std::uint8_t category, const CString& categoryPath, std::uint8_t prefecture, std::int16_t city,
            const CString& regionPath, std::int32_t code, const CString& codePath, const CString& keyword,
            const CString& readingPath) {
    CArray<TravelResult> out;
    Travel().Search(category, categoryPath, prefecture, city, regionPath, code, codePath, keyword,
                    readingPath, 50, out);
}

} // namespace

std::vector<std::string> FuzzSeeds() {
    ByteVector overCounted = TravelCategoryIndexBytes(Guide());
    PatchLe<std::uint32_t>(overCounted, 82, 0x40000000); // the first list far longer than the file
    return {AsSeed(TravelCategoryIndexBytes(Guide())),
            AsSeed(TravelRegionIndexBytes(Guide())),
            AsSeed(TravelGuideCodeIndexBytes(TravelGuideCodeListsOf(Guide()))),
            AsSeed(TravelReadingIndexBytes(Guide())),
            AsSeed(TravelCodeCatalogueBytes(SampleTravelCodeCatalogue())),
            AsSeed(overCounted)};
}

void FuzzOne(std::string_view bytes) {
    FuzzDevice().WriteFile(kIndexPath, bytes);
    const CString index(kIndexPath);
    const CString none;
    // One try covers all the searches, so a CException in one of them skips the rest for this
    // input.
    try {
        for (const std::uint8_t category : {0, 1, 2}) {
            Search(category, index, TRAVEL_NO_PREFECTURE, TRAVEL_NO_CITY, none, TRAVEL_NO_GUIDE_CODE, none,
                   none, none);
        }
        // The region searches keep prefecture 1 and vary the city, starting with no city at all.
        for (const std::int16_t city : {TRAVEL_NO_CITY, std::int16_t{101}, std::int16_t{103}}) {
            Search(TRAVEL_NO_CATEGORY, none, 1, city, index, TRAVEL_NO_GUIDE_CODE, none, none, none);
        }
        for (const std::int32_t code : {1000000, 2003000, 1001002}) {
            Search(TRAVEL_NO_CATEGORY, none, TRAVEL_NO_PREFECTURE, TRAVEL_NO_CITY, none, code, index, none,
                   none);
        }
        for (const CString& keyword :
             {CString(u"カ"), CString(u"ノタ"), CString(u"ンセン"), CString(u"カサノタキ")}) {
            // The same file serves as category and reading index within one search, so both
            // readers meet the input and their results are combined. The keywords are 1, 2, 3 and
            // 5 characters long; the second lies in the middle of the last.
            Search(1, index, TRAVEL_NO_PREFECTURE, TRAVEL_NO_CITY, none, TRAVEL_NO_GUIDE_CODE, none, keyword,
                   index);
        }
        // Code 0 asks for the first level; the others ask for entries further down.
        for (const std::int32_t code : {0, 1000000, 2001000, 2002000}) {
            CArray<TravelCodeEntry> entries;
            Travel().GetCodeTree(code, index, entries);
        }
    } catch (CException& e) {
        e.Delete();
    }
}
