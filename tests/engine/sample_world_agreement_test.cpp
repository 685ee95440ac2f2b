// The sample world's files agree with each other, read back through the program's own readers: a place that
// the points of interest, the travel guide, the telephone data and the factory point files name stands at
// one position under one address in all of them; every address leads through the address data (prefecture,
// city, district, chome, house) to the place itself; every telephone number has the ten digits of a
// Japanese number, and each number the guide gives is found in the telephone data as the place it names;
// and no place stands in the water of the base map.
#include "engine/address.h"
#include "engine/index_file.h"
#include "engine/poi_layer.h"
#include "engine/telephone_data.h"
#include "engine/travel_layer.h"
#include "map/base_map.h"
#include "map/vector_map_records.h"
#include "platform/base/little_endian.h"
#include "platform/base/utf8.h"
#include "platform/draw/gdi_region.h"
#include "points/point_file.h"
#include "tests/engine/sample_world_scene.h"
#include "tools/writers/sample_world_factory.h"
#include "tools/writers/vector_map_sample.h"

#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace {

// Where one file puts a place: its position and, where the file gives one, its address.
struct Sighting {
    std::string file;
    MapPoint position;
    std::u16string address;
};

// A telephone number as a file writes it, and the name of the place it should reach.
struct WrittenNumber {
    std::string file;
    std::u16string number;
    std::u16string reaches;
};

std::string Text(const std::u16string& text) {
    return ToUtf8(CString(text));
}

bool Same(MapPoint a, MapPoint b) {
    return a.x == b.x && a.y == b.y;
}

std::string At(MapPoint p) {
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

// Full-width digits as ASCII, everything else as it stands.
std::u16string AsciiDigits(std::u16string_view text) {
    std::u16string out;
    for (const char16_t c : text) {
        out += c >= u'０' && c <= u'９' ? static_cast<char16_t>(u'0' + (c - u'０')) : c;
    }
    return out;
}

class SampleWorldAgreementTest : public SampleWorldScene {
protected:
    SampleWorldAgreementTest() {
        ReadPoints();
        ReadGuide();
        ReadTelephoneData();
        ReadFactoryPoints();
    }

    void See(const std::u16string& name, std::string file, MapPoint position, std::u16string address = {}) {
        m_Places[name].push_back(Sighting{std::move(file), position, std::move(address)});
    }

    // Every record offset that a reading index lists under its one-character keys: every record whose
    // reading is not empty.
    static std::set<std::uint32_t> IndexedOffsets(const std::u16string& path) {
        std::set<std::uint32_t> offsets;
        CIndexFile index;
        EXPECT_TRUE(index.Open(CString(path))) << Text(path);
        const IndexTable table = index.ReadTable(INDEX_HEADER_SIZE, 2);
        for (std::uint32_t i = 0; i < table.count; ++i) {
            std::uint8_t ref[8] = {};
            if (!index.ReadAt(static_cast<std::int64_t>(table.offset + i * table.EntrySize() + table.keySize),
                              ref, sizeof ref)) {
                continue;
            }
            std::vector<std::uint32_t> list;
            index.ReadList(IndexListRef{ReadUInt32Le(ref), ReadUInt32Le(ref + 4)}, list);
            offsets.insert(list.begin(), list.end());
        }
        return offsets;
    }

    void ReadPoints() {
        const std::u16string folder = SampleWorldFolder(ProgramDataReceiver::Poi);
        CPoi poi(&m_Common, CString(SampleWorldPath(ProgramDataReceiver::Poi)));
        for (const std::uint32_t offset : IndexedOffsets(folder + u"QXPOI.IDX")) {
            PoiRecord record;
            ASSERT_TRUE(poi.ReadRecordAt(offset, record));
            See(record.name.Str(), "points of interest", record.position);
        }
    }

    void ReadGuide() {
        const std::u16string path = SampleWorldProgramPaths().travelPath.Str();
        CTravel guide(&m_Common, CString(path));
        for (const std::uint32_t offset :
             IndexedOffsets(path.substr(0, path.rfind(u'\\') + 1) + u"GUIDEBOOK.IDX")) {
            TravelResult item;
            ASSERT_EQ(guide.ReadResult(static_cast<std::int32_t>(offset), item), 1);
            TravelDetail detail;
            ASSERT_EQ(guide.GetDetail(static_cast<std::int8_t>(item.category), item.detailOffset, detail), 1);
            const std::u16string name = item.name.Str();
            std::u16string address;
            const auto number = [&](const CString& written, std::u16string reaches) {
                m_Numbers.push_back(WrittenNumber{"travel guide", written.Str(), std::move(reaches)});
            };
            if (const auto* sight = std::get_if<TravelSightDetail>(&detail)) {
                address = sight->texts[SIGHT_ADDRESS].Str();
                number(sight->texts[SIGHT_TELEPHONE], name);
            } else if (const auto* lodging = std::get_if<TravelLodgingDetail>(&detail)) {
                address = lodging->texts[LODGING_ADDRESS].Str();
                number(lodging->texts[LODGING_TELEPHONE], name);
            } else if (const auto* spring = std::get_if<TravelHotSpringDetail>(&detail)) {
                address = spring->texts[HOT_SPRING_ADDRESS].Str();
                number(spring->texts[HOT_SPRING_TELEPHONE_1], name);
                // The second number is that of whom its label names.
                number(spring->texts[HOT_SPRING_TELEPHONE_2],
                       spring->texts[HOT_SPRING_TELEPHONE_2_LABEL].Str());
            }
            See(name, "travel guide", item.position, address);
        }
    }

    // The numbers of the telephone data's index, each looked up as the telephone search looks it up.
    void ReadTelephoneData() {
        const std::u16string path = SampleWorldPath(ProgramDataReceiver::Telephone);
        CBoundedFile file;
        ASSERT_TRUE(file.Open(CString(path)));
        std::uint8_t count[4] = {};
        ASSERT_TRUE(file.ReadAt(7, count, sizeof count));
        CTel tel(&m_Common, CString(path));
        for (std::uint32_t i = 0; i < ReadUInt32Le(count); ++i) {
            std::uint8_t entry[8] = {};
            ASSERT_TRUE(file.ReadAt(80 + 12 * static_cast<std::int64_t>(i), entry, sizeof entry));
            const std::uint64_t number =
                ReadUInt32Le(entry) | static_cast<std::uint64_t>(ReadUInt32Le(entry + 4)) << 32;
            TelRecord record;
            ASSERT_EQ(tel.FindNumber(number, &record), 1) << number;
            m_TelNumbers.push_back(number);
            See(record.name.Str(), "telephone data", record.position, record.address.Str());
        }
    }

    void ReadFactoryPoints() {
        for (const auto& [name, desc] : SampleWorldFactoryPoints(m_Common)) {
            CPointFile points(&m_Common, CString(SAMPLE_WORLD_FACTORY_FOLDER + name), CString());
            for (int i = 0; i < points.GetCount(); ++i) {
                See(points.GetName(i).Str(), "factory point file " + Text(name), points.GetPoint(i));
            }
        }
    }

    // Where the address data puts an address, walked level by level as the address search walks it; an
    // explanation of the first level it does not find otherwise.
    std::variant<MapPoint, std::string> Resolve(const std::u16string& address) {
        CAddress data(&m_Common, CString(SampleWorldPath(ProgramDataReceiver::Address)));
        std::u16string rest = AsciiDigits(address);
        int parent = 0;
        const char* const levels[] = {"prefecture", "city", "district"};
        for (int level = 0; level < 3; ++level) {
            CArray<AddressItem> items;
            data.GetList(CString(), level, parent, 1, items);
            const AddressItem* found = nullptr;
            for (int i = 0; i < items.GetSize(); ++i) {
                if (rest.starts_with(items[i].name.Str())) {
                    found = &items[i];
                }
            }
            if (found == nullptr) {
                return std::string("no ") + levels[level] + " at the start of \"" + Text(rest) + "\"";
            }
            rest = rest.substr(static_cast<std::size_t>(found->name.GetLength()));
            parent = found->childRef;
        }
        const std::size_t dash = rest.find(u'－');
        if (dash == std::u16string::npos) {
            return "no chome and house number in \"" + Text(rest) + "\"";
        }
        MapPoint position{};
        for (const auto& [level, number] :
             {std::pair{3, rest.substr(0, dash)}, std::pair{4, rest.substr(dash + 1)}}) {
            CArray<AddressItem> items;
            data.GetList(CString(number), level, parent, 1, items);
            if (items.GetSize() != 1 || items[0].name.Str() != number) {
                return std::string(level == 3 ? "no chome " : "no house ") + Text(number);
            }
            parent = items[0].childRef;
            position = items[0].position;
        }
        return position;
    }

    std::map<std::u16string, std::vector<Sighting>> m_Places;
    std::vector<WrittenNumber> m_Numbers;
    std::vector<std::uint64_t> m_TelNumbers;
};

} // namespace

TEST_F(SampleWorldAgreementTest, APlaceHasOnePositionAndOneAddressInEveryFile) {
    ASSERT_GT(m_Places.size(), 90u);
    int shared = 0;
    for (const auto& [name, sightings] : m_Places) {
        SCOPED_TRACE(Text(name));
        shared += sightings.size() > 1 ? 1 : 0;
        const Sighting& first = sightings.front();
        const Sighting* addressed = nullptr;
        for (const Sighting& sighting : sightings) {
            EXPECT_TRUE(Same(sighting.position, first.position))
                << first.file << " puts it at " << At(first.position) << ", " << sighting.file << " at "
                << At(sighting.position);
            if (sighting.address.empty()) {
                continue;
            }
            if (addressed == nullptr) {
                addressed = &sighting;
            }
            EXPECT_EQ(Text(sighting.address), Text(addressed->address))
                << "the address in the " << sighting.file << " and in the " << addressed->file;
        }
    }
    // The stations, hospitals and guide items are named in more than one file, and so is the city's hall.
    EXPECT_GT(shared, 20);
    EXPECT_GT(m_Places[u"青葉市役所"].size(), 1u);
}

TEST_F(SampleWorldAgreementTest, EveryAddressLeadsThroughTheAddressDataToItsPlace) {
    int addresses = 0;
    for (const auto& [name, sightings] : m_Places) {
        for (const Sighting& sighting : sightings) {
            if (sighting.address.empty()) {
                continue;
            }
            ++addresses;
            SCOPED_TRACE(Text(name) + " in the " + sighting.file + ": " + Text(sighting.address));
            const auto resolved = Resolve(sighting.address);
            if (const auto* why = std::get_if<std::string>(&resolved)) {
                ADD_FAILURE() << *why;
            } else {
                EXPECT_TRUE(Same(std::get<MapPoint>(resolved), sighting.position))
                    << "the address data puts it at " << At(std::get<MapPoint>(resolved)) << ", not at "
                    << At(sighting.position);
            }
        }
    }
    EXPECT_GT(addresses, 100);
}

TEST_F(SampleWorldAgreementTest, EveryNumberHasTenDigitsAndReachesThePlaceItIsGivenFor) {
    // Kept as one integer, a ten-digit number that begins with the trunk prefix 0 has nine digits.
    ASSERT_GT(m_TelNumbers.size(), 80u);
    for (const std::uint64_t number : m_TelNumbers) {
        EXPECT_TRUE(number >= 100000000 && number <= 999999999) << "0" << number;
    }
    // Written with its area code, exchange and subscriber's number, as 046-100-1111 or 0466-54-4444.
    const std::regex written("0[0-9]{1,4}-[0-9]{1,4}-[0-9]{4}");
    ASSERT_GT(m_Numbers.size(), 18u);
    CTel tel(&m_Common, CString(SampleWorldPath(ProgramDataReceiver::Telephone)));
    for (const WrittenNumber& number : m_Numbers) {
        const std::string text = Text(number.number);
        SCOPED_TRACE(text + " in the " + number.file + " for " + Text(number.reaches));
        EXPECT_TRUE(std::regex_match(text, written));
        const std::u16string digits = AsciiDigits(number.number);
        std::uint64_t value = 0;
        int count = 0;
        for (const char16_t c : digits) {
            if (c >= u'0' && c <= u'9') {
                value = value * 10 + static_cast<std::uint64_t>(c - u'0');
                ++count;
            }
        }
        EXPECT_EQ(count, 10);
        TelRecord record;
        ASSERT_EQ(tel.FindNumber(value, &record), 1);
        EXPECT_EQ(Text(record.name.Str()), Text(number.reaches));
    }
}

TEST_F(SampleWorldAgreementTest, NoPlaceStandsInTheWater) {
    CBaseMap base(&m_Common, CString(SampleWorldPath(ProgramDataReceiver::BaseMap)));
    std::vector<std::unique_ptr<CRgn>> water;
    const std::uint32_t token = base.Lock();
    for (int row = 0; row < SAMPLE_WORLD_ROWS; ++row) {
        for (int column = -1; column < SAMPLE_WORLD_COLUMNS; ++column) {
            const std::uint32_t mesh = m_Common.MoveMeshCode(SAMPLE_WORLD_SOUTH_WEST, column, row, 2);
            const MapPoint corner = InMesh(mesh, 0, 0);
            const MeshCacheEntry* entry = base.GetMeshData(mesh, token);
            ASSERT_NE(entry, nullptr) << mesh;
            MeshKind kind{};
            if (!GetMeshKind(entry, BASE_MESH_INFO_SIZE, base.GetKindCount(), base.GetDataSize(entry),
                             SAMPLE_WATER, &kind)) {
                continue;
            }
            CShortRecordReader areas(kind);
            ShortArea area{};
            while (areas.NextArea(area)) {
                std::vector<POINT> ring;
                for (int i = 0; i < std::abs(area.vertexCount); ++i) {
                    const ShortPoint p = ShortPointAt(area.vertices, i);
                    ring.push_back({corner.x + p.x, corner.y + p.y});
                }
                auto region = std::make_unique<CRgn>();
                ASSERT_TRUE(region->CreatePolygonRgn(ring.data(), static_cast<int>(ring.size()), ALTERNATE));
                water.push_back(std::move(region));
            }
        }
    }
    base.ClearCache(token);
    base.Unlock(token);
    ASSERT_GT(water.size(), 10u);
    for (const auto& [name, sightings] : m_Places) {
        for (const Sighting& sighting : sightings) {
            for (const std::unique_ptr<CRgn>& region : water) {
                EXPECT_FALSE(region->PtInRegion(sighting.position.x, sighting.position.y))
                    << Text(name) << " of the " << sighting.file << " at " << At(sighting.position);
            }
        }
    }
}
